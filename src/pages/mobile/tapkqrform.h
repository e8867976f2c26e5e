#pragma once
// "Linki do pobrania aplikacji mobilnej ZorekKyr": QR codes of the mobile application's
// pages in the two stores, each of which can be saved as a picture. The two addresses are
// settings of config.ini ([MOBILEAPP] ANDROID and IOS); there is no built-in one: while an
// address is not set (or is not a web address) its place says so and carries no code.
#include <array>
#include <functional>

#include <QString>

#include "image/store_addresses.h"
#include "widgets/shell_window.h"

class QLabel;
class QPushButton;

namespace kyr {

class Feedback;

class TAPKQRForm : public ShellWindow {
    Q_OBJECT
public:
    explicit TAPKQRForm(QWidget* parent = nullptr);
    void attach(Feedback& feedback) { feedback_ = &feedback; }
    void setStoreAddresses(const StoreAddresses& addresses);
    // Of store 0 (Google Play) or 1 (App Store); empty while not set.
    QString address(int store) const { return addresses_[store == 0 ? 0 : 1]; }

    void FormShow();
    // Saves the code of one store (0 Google Play, 1 App Store) as a PNG picture; false when
    // its address is not set.
    bool saveImage(int store, const QString& path);
    std::function<QString(const QString& suggestedName)> chooseSaveFile;

    QLabel* kodqrAndroid() const { return codes_[0]; }
    QLabel* kodQRIOS() const { return codes_[1]; }
    QPushButton* saveButton(int store) const { return saves_[store == 0 ? 0 : 1]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Feedback* feedback_ = nullptr;
    QLabel* codes_[2] = {};
    QPushButton* saves_[2] = {};
    std::array<QString, 2> addresses_;
};

} // namespace kyr
