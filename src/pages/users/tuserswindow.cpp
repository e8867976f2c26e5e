/*
 * Shows user records in a grid and moves them between a byte area, the panel and files. The
 * binding table built in the constructor joins the name, code and tick cells to their places in
 * area_: UserCodesToGrid() loads the grid from the area and GridToUserCodes() stores it back, so
 * whoever changes the area must reload the grid before the next store. Panel requests pass
 * linkReady() and go into the queue; the answers come back later through RefreshUserCodes(),
 * UserCodeBlock() and UserCodesDeleted(). Commands and files need attach() to have run.
 */
#include "pages/users/tuserswindow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "image/config_file.h"
#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "widgets/grid_kit.h"
#include "widgets/lazy_icon.h"

namespace kyr {

namespace {

constexpr int NameColumn = 1, CodeColumn = 2, FirstRightColumn = 3, NfcColumn = 9, UsersColumns = 10;

const char* const usersColumnTitles[UsersColumns] = {"IDS_USERS_col_nr",  "IDS_USERS_col_name",   "IDS_USERS_col_code",
                                                     "IDS_USERS_col_s1",  "IDS_USERS_col_s2",     "IDS_USERS_col_s3",
                                                     "IDS_USERS_col_s4",  "IDS_USERS_col_remote", "IDS_USERS_col_blocking",
                                                     "IDS_USERS_col_nfc"};

// The action starts without text; the function given to the captions fills in caption and hint,
// and a null hint falls back to the caption. The identifiers are captured as bare pointers, so
// pass literals.
QAction* toolAction(QToolBar* bar, kit::Captions* captions, const char* name, const char* caption, const char* hint,
                    QStyle::StandardPixmap icon) {
    auto* a = bar->addAction(kit::LazyStandardIcon(bar, icon), QString());
    a->setObjectName(QString::fromLatin1(name));
    captions->custom([a, caption, hint] {
        a->setText(TrId(caption));
        a->setToolTip(TrId(hint ? hint : caption));
    });
    return a;
}

} // namespace

TUsersWindow::TUsersWindow(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TUsersWindow"), parent) {
    captions_ = new kit::Captions(this);
    auto* layout = new QVBoxLayout(this);

    toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    file_read = toolAction(toolbar, captions_, "file_read", "IDS_USERS_file_read", "IDS_USERS_file_read_hint", QStyle::SP_DialogOpenButton);
    file_write = toolAction(toolbar, captions_, "file_write", "IDS_USERS_file_write", "IDS_USERS_file_write_hint", QStyle::SP_DialogSaveButton);
    toolbar->addSeparator();
    module_read = toolAction(toolbar, captions_, "module_read", "IDS_USERS_panel_read", "IDS_USERS_panel_read_hint", QStyle::SP_ArrowDown);
    module_write = toolAction(toolbar, captions_, "module_write", "IDS_USERS_panel_write", "IDS_USERS_panel_write_hint", QStyle::SP_ArrowUp);
    factory_codes = toolAction(toolbar, captions_, "factory_codes", "IDS_USERS_delete_all", "IDS_USERS_delete_all_hint", QStyle::SP_TrashIcon);
    changemasterbutton = toolAction(toolbar, captions_, "changemasterbutton", "IDS_USERS_change_master", nullptr, QStyle::SP_BrowserReload);
    toolbar->addSeparator();
    exitbutton = toolAction(toolbar, captions_, "exitbutton", "IDS_USERS_exit", nullptr, QStyle::SP_DialogCloseButton);
    // The panel's NFC reader: shown only while the panel reports one.
    nfcButton = toolbar->addAction(kit::LazyStandardIcon(this, QStyle::SP_DriveNetIcon), QString());
    nfcButton->setObjectName(QStringLiteral("nfcButton"));
    captions_->custom([this] { nfcButton->setToolTip(TrId("IDS_USERS_nfc_button_hint")); });
    nfcButton->setVisible(false);
    layout->addWidget(toolbar);

    usersgrid = new kit::KitGrid(UserRowCount + 1, UsersColumns, 1, 1);
    usersgrid->setObjectName(QStringLiteral("usersgrid"));
    for (int c = 0; c < UsersColumns; ++c) {
        usersgrid->setFixedCell(0, c, QString());
        captions_->cell(usersgrid, 0, c, QString::fromLatin1(usersColumnTitles[c]));
    }
    for (int r = 1; r <= UserRowCount; ++r) {
        usersgrid->setFixedCell(r, 0, QString::number(r));
        usersgrid->setTextCell(r, NameColumn, QString(), UserNameWidth);
        usersgrid->setTextCell(r, CodeColumn, QString(), UserCodeWidth);
        usersgrid->setSecret(r, CodeColumn, true);
        for (int c = FirstRightColumn; c <= NfcColumn; ++c) usersgrid->setCheckCell(r, c, false);
        // The tag box is not for clicking: it follows the records and the events given to
        // ShowNfcTag(), while tags are assigned through the pop-up menu's commands.
        usersgrid->setCellEditable(r, NfcColumn, false);
    }
    usersgrid->setColumnWidth(0, 40);
    usersgrid->setColumnWidth(NameColumn, 190);
    usersgrid->setColumnWidth(CodeColumn, 70);
    for (int c = FirstRightColumn; c <= NfcColumn; ++c) usersgrid->fitColumnToText(c, 44);
    usersgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    usersgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // An empty code passes without the check, so a row can be left without a code. A refused one
    // sets the message and returns a null string. feedback_ is null until attach().
    usersgrid->setValidator(CodeColumn, [this](int row, int, const QString& typed, QString& message) {
        if (typed.isEmpty() || IsValidUserCode(typed, row)) return typed;
        message = TrId("IDS_USERS_code_refused");
        if (feedback_) feedback_->errorBeep();
        return QString();
    });
    // Said over this window too: the main window's status line is out of sight behind it.
    connect(usersgrid, &kit::KitGrid::validationMessage, this, [this](const QString& text) {
        if (!feedback_) return;
        feedback_->showStatus(text);
        feedback_->showPopUp(text);
    });
    layout->addWidget(usersgrid, 1);

    // One table over the whole area: rows 1-31 show records 0-30.
    for (int r = 1; r <= UserRowCount; ++r) {
        // Row 3, for example, shows record 2, so its fields lie 2 * sizeof(UserRecord) bytes into
        // the area plus their offset inside the record.
        const std::size_t at = std::size_t(r - 1) * sizeof(UserRecord);
        const Field name{at + user_rows::name.field.offset, user_rows::name.field.size};
        const Field code{at + user_rows::code.field.offset, user_rows::code.field.size};
        table_.add(kit::cellText(usersgrid, r, NameColumn, name, kit::TextCoding::Utf8, UserNameWidth));
        table_.add(kit::cellText(usersgrid, r, CodeColumn, code, kit::TextCoding::Utf8, UserCodeWidth));
    }
    // The rights form one block of ticks from grid row 1, column 3; sizeof(UserRecord) is the step
    // from one row's field to the next. The tag has its own field and so its own one-column block.
    table_.add(kit::checkMatrix(usersgrid, 1, FirstRightColumn, UserRowCount, UserRight::Count, user_rows::rights[0].field,
                                sizeof(UserRecord)));
    table_.add(kit::checkMatrix(usersgrid, 1, NfcColumn, UserRowCount, 1, user_rows::nfcTag.field, sizeof(UserRecord)));

    nfcMenu = new QMenu(this);
    nfcMenu->setObjectName(QStringLiteral("nfcMenu"));
    auto menuItem = [this](const char* name, const char* caption) {
        auto* a = nfcMenu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        captions_->custom([a, caption] { a->setText(TrId(caption)); });
        return a;
    };
    nfcAdd = menuItem("nfcAdd", "IDS_USERS_nfc_add_user");
    U1 = menuItem("U1", "IDS_USERS_nfc_remove_user");
    nfcMenu->addSeparator();
    D1 = menuItem("D1", "IDS_USERS_nfc_add_master");
    U2 = menuItem("U2", "IDS_USERS_nfc_remove_master");
    usersgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(usersgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu's user entries act on the selected row, so a right click selects the row under
        // the pointer first. On the heading (0) or below the last row (-1) the old selection stays
        // and the menu still opens.
        const int row = usersgrid->rowAt(at.y());
        if (row >= 1) usersgrid->selectRow(row);
        nfcMenu->popup(usersgrid->viewport()->mapToGlobal(at));
    });

    connect(file_read, &QAction::triggered, this, [this] { file_readClick(); });
    connect(file_write, &QAction::triggered, this, [this] { file_writeClick(); });
    connect(module_read, &QAction::triggered, this, [this] { module_readClick(); });
    connect(module_write, &QAction::triggered, this, [this] { module_writeClick(); });
    connect(factory_codes, &QAction::triggered, this, [this] { factory_codesClick(); });
    connect(changemasterbutton, &QAction::triggered, this, [this] { changemasterbuttonClick(); });
    connect(exitbutton, &QAction::triggered, this, &QWidget::close);
    connect(nfcButton, &QAction::triggered, this, [this] { nfcButtonClick(); });
    connect(nfcAdd, &QAction::triggered, this, [this] { nfcAddClick(); });
    connect(U1, &QAction::triggered, this, [this] { U1Click(); });
    connect(D1, &QAction::triggered, this, [this] { D1Click(); });
    connect(U2, &QAction::triggered, this, [this] { U2Click(); });

    // Only set up here; showEvent() starts the timer and hideEvent() stops it, so a hidden window
    // does not ask for the reader.
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
    UserCodesToGrid();
    resize(940, 640);
}

void TUsersWindow::attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, Hooks hooks) {
    sink_ = &sink;
    queue_ = queue;
    feedback_ = &feedback;
    hooks_ = std::move(hooks);
}

// ---- records and grid -------------------------------------------------------------------

void TUsersWindow::UserCodesToGrid() {
    // Repainting is held off while the table fills the cells, so the grid is not redrawn for each
    // of them. Edits not stored before this call are replaced by the records.
    usersgrid->setUpdatesEnabled(false);
    table_.load(area_.bytes());
    usersgrid->setUpdatesEnabled(true);
}

void TUsersWindow::GridToUserCodes() {
    usersgrid->closeEditor();
    table_.store(area_.bytes());
}

// The block covers the first UserCodeBlockSize bytes of the area and leaves the rest untouched.
// The grid is reloaded at once; otherwise the next GridToUserCodes() would write the old cells
// over the codes just received.
void TUsersWindow::RefreshUserCodes(const std::array<uint8_t, UserCodeBlockSize>& block) {
    std::copy(block.begin(), block.end(), area_.begin());
    UserCodesToGrid();
}

// Stores the grid first, so the block holds what the window shows at the moment it is fetched,
// including edits made after the write was requested.
std::array<uint8_t, UserCodeBlockSize> TUsersWindow::UserCodeBlock() {
    GridToUserCodes();
    std::array<uint8_t, UserCodeBlockSize> block{};
    std::copy(area_.begin(), area_.begin() + UserCodeBlockSize, block.begin());
    return block;
}

void TUsersWindow::UserCodesDeleted() {
    std::fill(area_.begin(), area_.begin() + UserRecordsBytes, uint8_t(0));
    UserCodesToGrid();
}

// Sets the tag in the grid and in the record together: with only one of them changed, the next
// load or store would undo the event. User 1 is user[0] of the area, and the range check keeps
// other numbers from reaching outside the array.
void TUsersWindow::ShowNfcTag(int user, bool assigned) {
    if (user < 1 || user > UserRowCount) return;
    usersgrid->setChecked(user, NfcColumn, assigned);
    if (assigned) area_.user[user - 1].flags |= uint8_t(1u << UserNfcTagBit);
    else area_.user[user - 1].flags &= uint8_t(~(1u << UserNfcTagBit));
}

// Takes the codes from the grid and not from the area, so edits not yet stored count too. Entry 0
// of the list stays empty, which lets grid row numbers serve as indexes.
bool TUsersWindow::IsValidUserCode(const QString& text, int row) const {
    QStringList codes(UserRowCount + 1);
    for (int r = 1; r <= UserRowCount; ++r) codes[r] = usersgrid->cellText(r, CodeColumn);
    const bool ok = kyr::IsValidUserCode(text, row, codes);
    for (QString& c : codes) WipeSecret(c);
    return ok;
}

// ---- panel commands -----------------------------------------------------------------------

bool TUsersWindow::linkReady() {
    // Every panel request passes here first: true also means that sink_ and feedback_ are set,
    // which the callers rely on when they dereference them. Before attach() it fails silently; an
    // unset linkOpen hook counts as a closed link.
    if (!sink_ || !feedback_) return false;
    if (hooks_.linkOpen && hooks_.linkOpen()) return true;
    feedback_->errorBeep();
    feedback_->showStatus(TrId("IDS_USERS_not_connected"));
    return false;
}

std::optional<QString> TUsersWindow::askCode(const char* titleId, const char* promptId) {
    if (!hooks_.askCode) return std::nullopt;
    return hooks_.askCode(TrId(titleId), TrId(promptId));
}

// The arguments are 5 bytes for one code (4 characters and a zero) and 10 when a new code follows.
// A null newCode, the default, means there is none. Call it only after linkReady(); the strings
// stay the caller's to wipe.
void TUsersWindow::queueWithCode(int command, const QString& code, const QString& newCode) {
    std::vector<uint8_t> args;
    MasterCodeBytes current = MasterCodeFromText(code);
    args.insert(args.end(), current.begin(), current.end());
    WipeSecret(current);
    if (!newCode.isNull()) {
        MasterCodeBytes next = MasterCodeFromText(newCode);
        args.insert(args.end(), next.begin(), next.end());
        WipeSecret(next);
    }
    // Commands still waiting are dropped, so that this request does not stand behind them.
    if (queue_) queue_->ClearCommandQueue();
    QueueOrReport(*sink_, *feedback_, command, 0, args);
    WipeSecret(args.data(), args.size());
}

// Only sends the request; the grid changes later, when the reply step hands the received block to
// RefreshUserCodes().
void TUsersWindow::module_readClick() {
    if (!linkReady()) return;
    std::optional<QString> code = askCode("IDS_USERS_auth_title", "IDS_USERS_auth_prompt");
    if (!code) return;
    queueWithCode(CmdReadUserCodes, *code);
    WipeSecret(*code);
}

// The request carries the master code alone. The codes to write are taken later, when the reply
// step calls UserCodeBlock().
void TUsersWindow::module_writeClick() {
    if (!linkReady()) return;
    std::optional<QString> code = askCode("IDS_USERS_auth_title", "IDS_USERS_auth_prompt");
    if (!code) return;
    queueWithCode(CmdWriteUserCodes, *code);
    WipeSecret(*code);
}

void TUsersWindow::factory_codesClick() {
    if (!linkReady()) return;
    if (!feedback_->askQuestion(Ids(425))) return;
    // The codes here are cleared only once the panel confirms (UserCodesDeleted).
    if (queue_) queue_->ClearCommandQueue();
    QueueOrReport(*sink_, *feedback_, CmdResetUserCodes, 0);
}

// The new code must have exactly UserCodeWidth characters: with a width of 4, "123" gets the beep
// and the status line and nothing is sent. Cancelling the second dialog sends nothing either. All
// these paths run on to the wiping at the end, so do not return from the middle.
void TUsersWindow::changemasterbuttonClick() {
    if (!linkReady()) return;
    std::optional<QString> current = askCode("IDS_USERS_auth_title", "IDS_USERS_auth_current");
    if (!current) return;
    std::optional<QString> next = askCode("IDS_USERS_new_code_title", "IDS_USERS_new_code_prompt");
    if (next && next->size() == UserCodeWidth) {
        queueWithCode(CmdChangeMasterCode, *current, *next);
    } else if (next) {
        feedback_->errorBeep();
        feedback_->showStatus(TrId("IDS_USERS_new_code_length"));
    }
    WipeSecret(*current);
    if (next) WipeSecret(*next);
}

// The current row can outlast its selection, so both are checked. 0 stands for no user row: the
// heading, no current row (-1) or a row that is not selected.
int TUsersWindow::selectedUserRow() const {
    const int row = usersgrid->currentRow();
    const bool selected = usersgrid->selectionModel() && usersgrid->selectionModel()->isRowSelected(row, QModelIndex());
    return selected && row >= 1 && row <= UserRowCount ? row : 0;
}

// The first argument byte is the action (1 adds, 0 removes, and the tool bar button sends 2), the
// second the user, with 0 for the master user. The pop-up appears only if the command was queued.
void TUsersWindow::queueNfc(uint8_t action, int user, const QString& popUp) {
    const uint8_t args[NfcCommandArgsSize] = {action, uint8_t(user)};
    if (queue_) queue_->ClearCommandQueue();
    if (!QueueOrReport(*sink_, *feedback_, CmdNfcTag, 0, args)) return;
    if (!popUp.isEmpty()) feedback_->showPopUp(popUp);
}

// The row is checked before the link, so feedback_ has to be tested here: linkReady() has not yet
// vouched for it.
void TUsersWindow::selectedUserNfc(uint8_t action, const QString& popUp) {
    const int row = selectedUserRow();
    if (row == 0) {
        if (feedback_) {
            feedback_->errorBeep();
            feedback_->showStatus(TrId("IDS_USERS_nfc_no_row"));
        }
        return;
    }
    if (!linkReady()) return;
    queueNfc(action, row, popUp);
}

void TUsersWindow::nfcAddClick() { selectedUserNfc(1, TrId("IDS_USERS_nfc_present_tag")); }
void TUsersWindow::U1Click() { selectedUserNfc(0, TrId("IDS_USERS_nfc_removing_user")); }

// The master user has no row in the grid, so this needs no selection and goes out as user 0.
void TUsersWindow::D1Click() {
    if (!linkReady()) return;
    queueNfc(1, 0, TrId("IDS_USERS_nfc_present_tag"));
}

void TUsersWindow::U2Click() {
    if (!linkReady()) return;
    queueNfc(0, 0, TrId("IDS_USERS_nfc_removing_master"));
}

void TUsersWindow::nfcButtonClick() {
    if (!linkReady()) return;
    queueNfc(2, 0, QString());
}

// Asks anew on each tick, so the button comes and goes with what the hook reports; an unset hook
// hides it.
void TUsersWindow::Timer1Timer() {
    nfcButton->setVisible(hooks_.nfcReaderPresent && hooks_.nfcReaderPresent());
}

void TUsersWindow::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    Timer1Timer();
    timer1_.start();
}

void TUsersWindow::hideEvent(QHideEvent* event) {
    timer1_.stop();
    // Edits not yet sent or saved are kept for the next opening, which shows the records.
    GridToUserCodes();
    ShellWindow::hideEvent(event);
}

// ---- files ------------------------------------------------------------------------------------

QString TUsersWindow::fileFilter() const {
    // The text holds "caption (*.cds)|*.cds"; the dialog takes the part before the bar.
    return TrId("IDS_USERS_file_filter").section(u'|', 0, 0);
}

bool TUsersWindow::WriteUserCodesFile() {
    // Asks for the code, then the path, and only then stores the grid into the area, so the file
    // holds the edits on screen. Each exit after the code was entered wipes the master code bytes
    // first.
    if (!feedback_ || !hooks_.chooseSaveFile) return false;
    std::optional<QString> code = askCode("IDS_USERS_auth_title", "IDS_USERS_auth_prompt");
    if (!code) return false;
    MasterCodeBytes master = MasterCodeFromText(*code);
    WipeSecret(*code);
    const QString path = hooks_.chooseSaveFile(fileName_, fileFilter());
    if (path.isEmpty()) {
        WipeSecret(master);
        return false;
    }
    fileName_ = QFileInfo(path).fileName();
    GridToUserCodes();
    QByteArray bytes = EncodeUserCodesFile(area_, master);
    WipeSecret(master);
    QString problem;
    // The codes are in it, and its master code gives way to a trial of every code.
    if (!WriteSecretFileAtomically(path, bytes, &problem)) {
        feedback_->errorBeep();
        feedback_->captionedErrorBox(Ids(4), TrId("IDS_USERS_file_write_error") + QStringLiteral("\n") + problem);
        return false;
    }
    feedback_->infoBeep();
    feedback_->showStatus(Tr(QStringLiteral("IDS_USERS_file_written")).arg(QFileInfo(path).fileName()));
    return true;
}

bool TUsersWindow::ReadUserCodesFile() {
    // Changes the area only: the caller must run UserCodesToGrid() afterwards, as file_readClick()
    // does, or the next store would put the old grid over the codes read.
    if (!feedback_ || !hooks_.chooseOpenFile) return false;
    const QString path = hooks_.chooseOpenFile(fileName_, fileFilter());
    if (path.isEmpty()) return false;
    fileName_ = path;
    QFile f;
    QString problem;
    const FileOpening opening = OpenRegularFile(f, path, &problem);
    if (opening != FileOpening::Opened) {
        // A pipe or a device is refused before it could hold the window.
        feedback_->errorBeep();
        feedback_->errorBox(opening == FileOpening::NotRegular ? problem : Ids(141) + QStringLiteral("\n") + path);
        return false;
    }
    // One byte more than a codes file is enough to tell a file that is too long.
    QByteArray bytes = f.read(UserCodesFileSize + 1);
    f.close();
    // A file that is no codes file or is damaged is refused before the code is asked for.
    UserCodesFileError error = CheckUserCodesFileShape(bytes);
    if (error != UserCodesFileError::None) {
        feedback_->errorBeep();
        feedback_->errorBox(UserCodesFileErrorText(error));
        return false;
    }
    std::optional<QString> code = askCode("IDS_USERS_auth_title", "IDS_USERS_auth_prompt");
    if (!code) return false;
    MasterCodeBytes master = MasterCodeFromText(*code);
    WipeSecret(*code);
    error = ParseUserCodesFile(bytes, master, area_);
    WipeSecret(master);
    WipeSecret(bytes);
    if (error != UserCodesFileError::None) {
        feedback_->errorBeep();
        feedback_->errorBox(UserCodesFileErrorText(error));
        return false;
    }
    return true;
}

// A true result also means that feedback_ is set. On failure the grid is not reloaded, and apart
// from a cancelled dialog or an unset hook the user has already seen the reason.
void TUsersWindow::file_readClick() {
    if (!ReadUserCodesFile()) return;
    UserCodesToGrid();
    feedback_->infoBeep();
    feedback_->showPopUp(TrId("IDS_USERS_file_read_ok"));
}

} // namespace kyr
