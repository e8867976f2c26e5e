#pragma once
// The site data window "Dane obiektu": what the mobile application needs to connect to the
// panel, and the QR code that carries it. The code and the TCP/IP key it holds are shown
// only when asked for, under a warning; hiding the window hides them again.
#include <functional>

#include "widgets/shell_window.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kyr {

class Feedback;

// Where the window takes its values from (the main window's fields, the last status poll).
struct MobileSiteSources {
    std::function<QString()> panelId, tcpKey, modemNumber, siteName, panelIp;
    std::function<bool()> bridgeEnabled;
};

class Tandroidscreen : public ShellWindow {
    Q_OBJECT
public:
    explicit Tandroidscreen(QWidget* parent = nullptr);

    void attach(MobileSiteSources sources, Feedback& feedback);

    // The labels and the connection text from the sources (on every show).
    void FormShow();
    QString connectionText() const { return code_; }
    // Shows or hides the QR code and the key.
    void setCodeShown(bool shown);
    bool codeShown() const { return shown_; }
    // Saves the QR code as a PNG picture; false (with a message) when it could not be written.
    bool saveImage(const QString& path);
    // Asks for the picture's file; tests replace it.
    std::function<QString(const QString& suggestedName)> chooseSaveFile;
    // A click on the window's picture (its background, the QR code included) closes it.
    void id_codeClick() { close(); }

    struct Controls {
        QLabel *id_label, *tcp_code, *ip_adress, *site_name, *modem_tel_code;
        QCheckBox* bridgeconnect;
        QLabel* kodqr;
        QLabel* warning;
        QPushButton *showCode, *saveCode;
    };
    const Controls& controls() const { return c_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintCode();

    MobileSiteSources sources_;
    Feedback* feedback_ = nullptr;
    Controls c_{};
    QString code_;
    QString key_;
    bool shown_ = false;
};

} // namespace kyr
