#pragma once
// The user codes window: the panel's users in a grid (name, masked code, zones, remote
// access, input blocking, NFC tag), read from and written to the panel against its master
// code, kept in enciphered user-codes files, with the reset of all codes, the change of
// the master code and the users' NFC tags.
//
// The master code is asked for each use and wiped once its request is queued or its file
// key made; it is never kept, logged or shown.
#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QTimer>

#include "image/user_codes.h"
#include "protocol/command_table.h"
#include "widgets/page_kit.h"
#include "widgets/shell_window.h"

class QAction;
class QMenu;
class QToolBar;

namespace kyr {

class CommandSink;
class CommandQueue;
class Feedback;
namespace kit { class KitGrid; }

class TUsersWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TUsersWindow(QWidget* parent = nullptr);

    struct Hooks {
        // A panel connection is open (commands would otherwise wait for the next one).
        std::function<bool()> linkOpen;
        // Bit 7 of byte 153 of the last status poll: the panel has an NFC reader.
        std::function<bool()> nfcReaderPresent;
        // The master-code dialog: password input of at most 4 characters; nullopt: Cancel.
        std::function<std::optional<QString>(const QString& title, const QString& prompt)> askCode;
        // File dialogs; an empty result is Cancel.
        std::function<QString(const QString& suggested, const QString& filter)> chooseSaveFile, chooseOpenFile;
    };
    // The queue, the feedback and the dialogs the window uses; set once at start.
    void attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, Hooks hooks);

    // Records 0-30 into rows 1-31 and back; the rest of the area is kept as it is.
    void UserCodesToGrid();
    void GridToUserCodes();
    // Called from the reply steps (in the window thread): the block the panel sent, the
    // block to send, and the panel's confirmation that all codes were deleted.
    void RefreshUserCodes(const std::array<uint8_t, UserCodeBlockSize>& block);
    std::array<uint8_t, UserCodeBlockSize> UserCodeBlock();
    void UserCodesDeleted();
    // An NFC tag event of the status poll: user 1-31 ticks or clears the row's tag box;
    // any other user has no row and changes nothing.
    void ShowNfcTag(int user, bool assigned);

    bool IsValidUserCode(const QString& text, int row) const;

    // Handlers of the tool bar, the pop-up menu and the window's timer.
    void module_readClick();
    void module_writeClick();
    void factory_codesClick();
    void changemasterbuttonClick();
    void nfcAddClick();     // the selected row's tag
    void U1Click();         // remove the selected row's tag
    void D1Click();         // the master user's tag
    void U2Click();         // remove the master user's tag
    void nfcButtonClick();
    void Timer1Timer();
    void file_writeClick() { WriteUserCodesFile(); }
    void file_readClick();
    bool WriteUserCodesFile();
    bool ReadUserCodesFile();

    UserCodeArea& area() { return area_; }
    const UserCodeArea& area() const { return area_; }
    QString rememberedFileName() const { return fileName_; }

    kit::KitGrid* usersgrid = nullptr;
    QToolBar* toolbar = nullptr;
    QAction *file_read = nullptr, *file_write = nullptr, *module_read = nullptr, *module_write = nullptr,
            *factory_codes = nullptr, *changemasterbutton = nullptr, *exitbutton = nullptr, *nfcButton = nullptr;
    QMenu* nfcMenu = nullptr;
    QAction *nfcAdd = nullptr, *U1 = nullptr, *D1 = nullptr, *U2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool linkReady();
    // Asks for a code (title and prompt are text identifiers); wiped by the caller.
    std::optional<QString> askCode(const char* titleId, const char* promptId);
    // The code's 4 characters and zero byte in front of `args`.
    void queueWithCode(int command, const QString& code, const QString& newCode = QString());
    void queueNfc(uint8_t action, int user, const QString& popUp);
    // The tag of the user in the selected row; no row selected: the error beep.
    void selectedUserNfc(uint8_t action, const QString& popUp);
    int selectedUserRow() const;
    QString fileFilter() const;

    UserCodeArea area_{};
    kit::BindingTable table_;
    kit::Captions* captions_ = nullptr;
    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    Feedback* feedback_ = nullptr;
    Hooks hooks_;
    QString fileName_ = QStringLiteral("users.cds");
    QTimer timer1_;
};

} // namespace kyr
