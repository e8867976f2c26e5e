/*
 * Connects the user codes window to the rest of the application. InstallUsersWindow() first gives
 * the window its hooks for link state, reader and dialogs, then sets the command table's reply
 * steps, registers a reaction to each poll and adds the menu item and tool bar button. Requests
 * leave through the window's sink and queue; replies return through the table's hooks, and tag
 * events through the last poll.
 */
#include "pages/users/users_install.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include "image/texts.h"
#include "image/user_codes.h"
#include "pages/users/tuserswindow.h"
#include "protocol/command_queue.h"
#include "protocol/command_table.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "widgets/window_thread.h"

namespace kyr {

namespace {

// The master-code dialog: password input of at most 4 characters.
std::optional<QString> askMasterCode(QWidget* parent, const QString& title, const QString& prompt) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("master_code_box"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // The dialog creates its line edit on demand, so the edit is looked up after
    // setTextEchoMode(), which needs it. The length limit depends on finding it.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(UserCodeWidth);
    const bool ok = dialog.exec() == QDialog::Accepted;
    QString text = dialog.textValue();
    // The text is taken out before the field is emptied. From here the returned string is the
    // caller's to wipe; after Cancel it is wiped here.
    dialog.setTextValue(QString());
    if (!ok) {
        WipeSecret(text);
        return std::nullopt;
    }
    return text;
}

} // namespace

void InstallUsersWindow(TUsersWindow& window, UsersWindowSite site) {
    // The hooks, reply steps and menu handlers below capture this pointer, so the window must
    // outlive the calls made through them.
    TUsersWindow* w = &window;
    // The last poll's SystemStatus while a connection is open.
    auto panelStatus = [linkOpen = site.linkOpen, lastPoll = site.lastPoll]() -> std::optional<SystemStatus> {
        // An unset function, a closed link, no poll yet and a poll without system status all give
        // nullopt, so callers test one thing.
        if (!linkOpen || !linkOpen() || !lastPoll) return std::nullopt;
        const auto online = lastPoll();
        if (!online || !online->system) return std::nullopt;
        return online->system;
    };
    TUsersWindow::Hooks hooks;
    hooks.linkOpen = site.linkOpen;
    hooks.nfcReaderPresent = [panelStatus] {
        const auto s = panelStatus();
        return s && (s->panelBits() & PanelBit::NfcReader) != 0;
    };
    hooks.askCode = [w](const QString& title, const QString& prompt) { return askMasterCode(w, title, prompt); };
    hooks.chooseSaveFile = [w](const QString& suggested, const QString& filter) {
        // The dialog is built by hand for the sake of the default suffix: "users" typed without an
        // ending is returned as "users.cds". Cancel gives an empty string.
        QFileDialog d(w, w->windowTitle(), suggested, filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("cds"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    hooks.chooseOpenFile = [w](const QString& suggested, const QString& filter) {
        return QFileDialog::getOpenFileName(w, w->windowTitle(), suggested, filter);
    };
    window.attach(site.sink, site.queue, site.feedback, std::move(hooks));

    // The reply steps run in the communication thread and call the window in its own.
    CommandTable& table = site.commands;
    CommandTableHooks& h = table.hooks;
    h.RefreshUserCodes = [w, &table] { RunInWindowThread(w, [w, &table] { w->RefreshUserCodes(table.data.userCodes); }); };
    // The block is filled through a reference to a local variable, so this depends on
    // RunInWindowThread() returning only after the function has run.
    h.GridToUserCodes = [w] {
        std::array<uint8_t, UserCodeBlockSize> block{};
        RunInWindowThread(w, [w, &block] { block = w->UserCodeBlock(); });
        return block;
    };
    h.UserCodesDeleted = [w] { RunInWindowThread(w, [w] { w->UserCodesDeleted(); }); };

    // A tag the panel reports assigned or deleted ticks the user's box.
    if (site.afterPoll) {
        // Holds the last event value seen, so an event repeated by later polls acts once: 5, 5, 7
        // is handled at the first 5 and at 7. It starts at -1, which equals no byte value, so the
        // first poll's event is handled too. Being shared, it stays one value even if the function
        // object is copied.
        auto lastTagEvent = std::make_shared<int>(-1);
        site.afterPoll([w, panelStatus, lastTagEvent] {
            const auto s = panelStatus();
            if (!s) return;
            const int value = s->nfcTagEvent();
            if (value == *lastTagEvent) return;
            *lastTagEvent = value;
            const NfcTagEvent e = DecodeNfcTagEvent(uint8_t(value));
            if (e.kind == NfcTagEvent::Kind::Assigned || e.kind == NfcTagEvent::Kind::Deleted)
                w->ShowNfcTag(e.user, e.kind == NfcTagEvent::Kind::Assigned);
        });
    }

    // "Kody użytkowników" on the tool bar and "Edycja kodów użytkowników" in the menu.
    auto open = [w] {
        w->UserCodesToGrid();
        w->show();
        w->raise();
        w->activateWindow();
    };
    if (QMenu* menu = site.menu) {
        auto* item = menu->addAction(TrId("CAP_win_TUsersWindow"));
        item->setObjectName(QStringLiteral("userCodesMenu"));
        QObject::connect(&TextTable::instance(), &TextTable::languageChanged, item,
                         [item] { item->setText(TrId("CAP_win_TUsersWindow")); });
        QObject::connect(item, &QAction::triggered, w, open);
    }
    if (QToolBar* bar = site.toolBar) {
        auto* button = new QAction(TrId("IDS_USERS_open_button"), bar);
        button->setObjectName(QStringLiteral("userCodesButton"));
        // insertAction() does not take ownership; the button belongs to the bar as its parent.
        // With toolBarBefore null it is added at the end.
        bar->insertAction(site.toolBarBefore, button);
        QObject::connect(&TextTable::instance(), &TextTable::languageChanged, button,
                         [button] { button->setText(TrId("IDS_USERS_open_button")); });
        QObject::connect(button, &QAction::triggered, w, open);
    }
}

} // namespace kyr
