#pragma once
// "Linki do pobrania aplikacji mobilnej ZorekKyr": QR codes of the mobile application's
// pages in the two stores, each of which can be saved as a picture.
#include <functional>

#include "widgets/shell_window.h"

class QLabel;

namespace kyr {

class Feedback;

// The store pages of the maker's application.
extern const char* const AndroidStoreAddress;
extern const char* const IosStoreAddress;

class TAPKQRForm : public ShellWindow {
    Q_OBJECT
public:
    explicit TAPKQRForm(QWidget* parent = nullptr);
    void attach(Feedback& feedback) { feedback_ = &feedback; }

    void FormShow();
    // Saves the code of one store (0 Google Play, 1 App Store) as a PNG picture.
    bool saveImage(int store, const QString& path);
    std::function<QString(const QString& suggestedName)> chooseSaveFile;

    QLabel* kodqrAndroid() const { return codes_[0]; }
    QLabel* kodQRIOS() const { return codes_[1]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Feedback* feedback_ = nullptr;
    QLabel* codes_[2] = {};
};

} // namespace kyr
