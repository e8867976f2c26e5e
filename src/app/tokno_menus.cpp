// The main window's shell: its menus, tool bar, status bar and page list as built, the
// captions that follow the language, and what the shell's own menu items do.
#include "app/tokno.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/tokno_parts.h"
#include "image/texts.h"
#include "widgets/pending_edits.h"

namespace kyr {

namespace {

// The maker's web server; its product page lies at ProductPagePath.
const QString MakerWebServer = QStringLiteral("kyr.example.com");
// The leading slash matters: Info2Click() puts this path directly after the server name with
// nothing between them.
const QString ProductPagePath = QStringLiteral("/product/dizavu-ru-64/");

} // namespace

// ---------------------------------------------------------------------------------------
// Building the window

void Tokno::translateLater(QObject* object, const QString& captionId, const QString& hintId) {
    // Only the identifiers are kept here; the object stays without text until retranslate() runs.
    // The entry holds a QPointer, so an object destroyed later turns null and is skipped there
    // instead of being used.
    translated_.push_back({object, captionId, hintId});
}

// The action is owned by the window, not by the menu it appears in. A null menu makes an action
// that the caller places itself, as the tool bar buttons do.
QAction* Tokno::addAction(QMenu* menu, const char* objectName, const QString& captionId, const QString& hintId) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    if (menu) menu->addAction(action);
    translateLater(action, captionId, hintId);
    return action;
}

void Tokno::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Menus start with an empty title because retranslate() fills it in from the registered
    // identifier.
    auto menu = [&](const char* name, const char* captionId) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        translateLater(m, QString::fromLatin1(captionId));
        return m;
    };

    menuFile_ = menu("Plik1", "CAP_shell_menu_file");
    connect(addAction(menuFile_, "Nowy1", QStringLiteral("CAP_shell_Nowy1")), &QAction::triggered, this, &Tokno::Nowy1Click);
    connect(addAction(menuFile_, "Wczytaj1", QStringLiteral("CAP_shell_Wczytaj1")), &QAction::triggered, this,
            &Tokno::Wczytaj1Click);
    connect(addAction(menuFile_, "Za1", QStringLiteral("CAP_shell_Za1")), &QAction::triggered, this, &Tokno::Za1Click);
    connect(addAction(menuFile_, "Zapiszjako1", QStringLiteral("CAP_shell_Zapiszjako1")), &QAction::triggered, this,
            &Tokno::Zapiszjako1Click);
    menuFile_->addSeparator();
    connect(addAction(menuFile_, "Wyjcie1", QStringLiteral("CAP_shell_Wyjcie1")), &QAction::triggered, this,
            &Tokno::Wyjcie1Click);

    menuCentrala_ = menu("Centrala1", "CAP_shell_menu_panel");
    searchdevsmenu_ = addAction(menuCentrala_, "searchdevsmenu", QStringLiteral("CAP_shell_searchdevsmenu"));
    // No handler is connected to this item: its tick itself is the state.
    searchdevsmenu_->setCheckable(true);
    readAfterConnect_ = addAction(menuCentrala_, "readAfterConnect", QStringLiteral("CAP_shell_readAfterConnect"));
    readAfterConnect_->setCheckable(true);
    // Qt emits triggered for a user's click but not for setChecked(), so code that sets this tick
    // itself must also set autoReadSettings.
    connect(readAfterConnect_, &QAction::triggered, this, &Tokno::readAfterConnectClick);

    menuLanguage_ = menu("Jzyk1", "CAP_shell_menu_language");
    // An action group is exclusive by default, so ticking one language clears the other two.
    languages_ = new QActionGroup(this);
    polish_ = addAction(menuLanguage_, "Polish", QStringLiteral("CAP_shell_lang_pl"));
    english_ = addAction(menuLanguage_, "English", QStringLiteral("CAP_shell_lang_en"));
    slovak_ = addAction(menuLanguage_, "Slovak", QStringLiteral("CAP_shell_lang_sk"));
    for (QAction* a : {polish_, english_, slovak_}) {
        a->setCheckable(true);
        languages_->addAction(a);
    }
    connect(polish_, &QAction::triggered, this, &Tokno::PolishClick);
    connect(english_, &QAction::triggered, this, &Tokno::EnglishClick);
    connect(slovak_, &QAction::triggered, this, &Tokno::SlovakClick);

    menuHelp_ = menu("Pomoc1", "CAP_shell_menu_help");
    checkUpdate_ = addAction(menuHelp_, "Sprawdaktualizacj1", QStringLiteral("CAP_shell_Sprawdaktualizacj1"));
    checkUpdate_->setCheckable(true);
    checkUpdate_->setChecked(true);   // as designed; config.ini decides at start
    QAction* help = addAction(menuHelp_, "help", QStringLiteral("CAP_shell_help"));
    // The shortcut belongs to this menu item alone. Giving the tool bar's help button the same key
    // would make F1 ambiguous, and Qt would then trigger neither.
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &Tokno::helpClick);
    connect(addAction(menuHelp_, "Info2", QStringLiteral("CAP_shell_Info2")), &QAction::triggered, this, &Tokno::Info2Click);
    connect(addAction(menuHelp_, "Oprogramie1", QStringLiteral("CAP_shell_Oprogramie1")), &QAction::triggered, this,
            &Tokno::Oprogramie1Click);

    pasek_ = addToolBar(QString());
    pasek_->setObjectName(QStringLiteral("pasek"));
    pasek_->setMovable(false);
    pasek_->setIconSize(QSize(32, 32));
    pasek_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // With no menu and no caption identifier, the button is described by its hint, which
    // retranslate() uses as the tool tip.
    QAction* fileRead = addAction(nullptr, "file_read", QString(), QStringLiteral("CAP_shell_file_read_hint"));
    fileRead->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(fileRead, &QAction::triggered, this, &Tokno::file_readClick);
    QAction* fileWrite = addAction(nullptr, "file_write", QString(), QStringLiteral("CAP_shell_file_write_hint"));
    fileWrite->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(fileWrite, &QAction::triggered, this, &Tokno::file_writeClick);
    helpButton_ = addAction(nullptr, "helpbutton", QString(), QStringLiteral("CAP_shell_help_hint"));
    helpButton_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(helpButton_, &QAction::triggered, this, &Tokno::helpClick);
    QAction* exit = addAction(nullptr, "exitbutton", QString(), QStringLiteral("CAP_shell_exit_hint"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit, &QAction::triggered, this, &Tokno::exitClick);
    // The order here is the order on screen. Items inserted before helpButton_ land between the
    // separator and the help button, so the file buttons stay first and exit stays last.
    pasek_->addAction(fileRead);
    pasek_->addAction(fileWrite);
    pasek_->addSeparator();
    pasek_->addAction(helpButton_);
    pasek_->addAction(exit);
}

void Tokno::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("bar"));
    bar->setSizeGripEnabled(false);
    // A null entry marks a panel that shows a value and is not registered for translation. For
    // example, panel 3 has a caption that follows the language, while panel 4 beside it is a 60
    // pixel value field.
    static const char* captions[8] = {nullptr, "CAP_shell_bar_hardware", nullptr, "CAP_shell_bar_soft",
                                      nullptr, "CAP_shell_bar_type",     nullptr, "CAP_shell_bar_board"};
    for (int k = 0; k < 8; ++k) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("barPanel%1").arg(k));
        // File names, panel answers and the panel's own names land here: never rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | (k == 0 ? QFrame::Raised : QFrame::Sunken));
        label->setContentsMargins(4, 0, 4, 0);
        // The status text takes what the other panels leave: 720 pixels at the designed width.
        if (k == 0) {
            // A long message must not widen the window or push the panel values aside;
            // what does not fit is in the hint.
            label->setMinimumWidth(300);
            // Ignored takes the text's own width out of the layout's calculation; the stretch of 1
            // given in addWidget() below then lets this panel take the spare room.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        else if (k % 2 == 0) label->setFixedWidth(60);   // the values; captions fit their text
        // Captions get no width here, because retranslate() fixes it each time it sets their text.
        if (captions[k]) translateLater(label, QString::fromLatin1(captions[k]));
        bar->addWidget(label, k == 0 ? 1 : 0);
        panels_[std::size_t(k)] = label;
    }
    boardID_ = new QLineEdit(bar);
    boardID_->setObjectName(QStringLiteral("boardID"));
    // The limit also applies to text set by the program: QLineEdit cuts anything longer to 16
    // characters.
    boardID_->setMaxLength(16);
    boardID_->setFixedWidth(150);
    bar->addWidget(boardID_);
}

// The list and the stack are parallel: row n of navigation_ stands for page n of pages_. The other
// page methods rely on this, so neither may be reordered or have entries removed alone.
void Tokno::buildPageContainer() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    navigation_ = new QListWidget(central);
    navigation_->setObjectName(QStringLiteral("navigation"));
    navigation_->setFixedWidth(190);
    navigation_->setWordWrap(true);
    navigation_->setTextElideMode(Qt::ElideNone);
    pages_ = new QStackedWidget(central);
    pages_->setObjectName(QStringLiteral("pages"));
    layout->addWidget(navigation_);
    layout->addWidget(pages_, 1);
    // Before any page stores itself on being left (those handlers connect later, so this
    // one runs first), what is still being typed goes into its control.
    connect(pages_, &QStackedWidget::currentChanged, this, [] { kit::CommitPendingEdits(); });
    // The link runs one way, from list to stack. Changing the stack directly would leave the wrong
    // row selected, so pages are switched by setting the list's current row.
    connect(navigation_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
    setCentralWidget(central);
}

int Tokno::addPage(const QString& captionId, QWidget* page) {
    const int index = pages_->addWidget(page);
    // The row is inserted at the index the stack returned, which keeps the two in step.
    navigation_->insertItem(index, Tr(captionId));
    // The identifier is stored rather than the translated text, so that retranslate() can look the
    // caption up again. The stored index stays right because setPageListed() hides rows and does
    // not remove them.
    pageCaptions_.emplace_back(index, captionId);
    // An empty list has current row -1, so this selects the first page added and leaves the
    // selection alone for later ones.
    if (navigation_->currentRow() < 0) navigation_->setCurrentRow(0);
    fitNavigationWidth();
    return index;
}

void Tokno::fitNavigationWidth() {
    // Wide enough for the longest caption of the active language, never narrower than 190;
    // a caption longer than 220 pixels wraps rather than taking the pages' room.
    const int content = navigation_->sizeHintForColumn(0) + 2 * navigation_->frameWidth() + 12;
    // With a 1 pixel frame, a caption hint of 150 gives 150 + 2 + 12 = 164 and is raised to 190; a
    // hint of 200 gives 214 and is kept; a hint of 230 gives 244 and is cut to 220.
    navigation_->setFixedWidth(std::clamp(content, 190, 220));
}

void Tokno::showPage(QWidget* page) {
    const int index = pages_->indexOf(page);
    // A widget that was not added as a page has index -1, and the call then changes nothing.
    if (index >= 0) navigation_->setCurrentRow(index);
}

void Tokno::setPageListed(QWidget* page, bool listed) {
    QListWidgetItem* item = navigation_->item(pages_->indexOf(page));
    // Returns for an unknown page, whose index -1 yields no item, and for a page already in the
    // wanted state.
    if (!item || item->isHidden() == !listed) return;
    item->setHidden(!listed);
    // Only hiding the current row needs a replacement; otherwise the shown page stays as it is.
    if (listed || navigation_->currentItem() != item) return;
    for (int row = 0; row < navigation_->count(); ++row)
        if (!navigation_->item(row)->isHidden()) {
            // Setting the row also switches the stack, so the usual handlers for leaving a page
            // run. If every row is hidden, the loop ends without a change and the page stays
            // shown.
            navigation_->setCurrentRow(row);
            return;
        }
}

bool Tokno::pageListed(QWidget* page) const {
    const QListWidgetItem* item = navigation_->item(pages_->indexOf(page));
    return item && !item->isHidden();
}

// Puts the active language into everything registered by translateLater() and addPage(). The null
// checks let it run before all parts of the window have been built. New captioned objects need to
// be registered, or they keep their old text.
void Tokno::retranslate() {
    for (const Translated& t : translated_) {
        if (!t.object) continue;
        if (auto* action = qobject_cast<QAction*>(t.object.data())) {
            if (!t.captionId.isEmpty()) action->setText(Tr(t.captionId));
            if (!t.hintId.isEmpty()) action->setToolTip(Tr(t.hintId));
            if (action->text().isEmpty() && !t.hintId.isEmpty()) action->setText(Tr(t.hintId));
        } else if (auto* menu = qobject_cast<QMenu*>(t.object.data())) {
            menu->setTitle(Tr(t.captionId));
        } else if (auto* label = qobject_cast<QLabel*>(t.object.data())) {
            label->setText(Tr(t.captionId));
            const QMargins m = label->contentsMargins();
            // A fixed width does not follow the text, so it is worked out again for each language.
            // A text 50 pixels wide with margins of 4 and a 1 pixel frame gives 50 + 4 + 4 + 2 + 8
            // = 68.
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right() +
                                 2 * label->frameWidth() + 8);
        }
    }
    for (const auto& [index, captionId] : pageCaptions_)
        if (QListWidgetItem* item = navigation_->item(index)) item->setText(Tr(captionId));
    // Runs after the captions are replaced, since the width is measured from them.
    if (navigation_) fitNavigationWidth();
    const Language lang = TextTable::instance().language();
    // The ticks come from the text table, so they are right however the language was set.
    // setChecked() does not emit triggered, so this cannot call the language handlers again.
    if (polish_) polish_->setChecked(lang == Language::Polish);
    if (english_) english_->setChecked(lang == Language::English);
    if (slovak_) slovak_->setChecked(lang == Language::Slovak);
    if (about_) about_->update();
}

// ---------------------------------------------------------------------------------------
// Menu items of the shell

void Tokno::Wyjcie1Click() { close(); }
// close() leads to closeEvent(), so leaving this way asks the same question and stops the threads
// in the same order as closing the window does.
void Tokno::exitClick() { close(); }
// Qt flips the tick before it emits triggered, so isChecked() already gives the new choice.
void Tokno::readAfterConnectClick() { autoReadSettings = readAfterConnect_->isChecked(); }
void Tokno::PolishClick() { TextTable::instance().setLanguage(Language::Polish); }
void Tokno::EnglishClick() { TextTable::instance().setLanguage(Language::English); }
void Tokno::SlovakClick() { TextTable::instance().setLanguage(Language::Slovak); }

QString Tokno::manualPath() const {
    // Only Polish has a manual of its own; with Slovak active the English one is chosen.
    const bool polish = TextTable::instance().language() == Language::Polish;
    return QDir(env_.programDir)
        .filePath(polish ? QStringLiteral("data/kyrgsm-ip64_i_pl.pdf") : QStringLiteral("data/kyrgsm-ip64_i_en.pdf"));
}

void Tokno::helpClick() {
    const QString path = manualPath();
    // The checks run left to right: an empty openWithDesktop must not be called, as std::function
    // would throw. A missing file, no opener and a failed opening all end in the same message.
    const bool opened = QFileInfo::exists(path) && openWithDesktop && openWithDesktop(QUrl::fromLocalFile(path));
    if (!opened) errorBox(Ids(774));
}

void Tokno::Info2Click() {
    const QUrl page(QStringLiteral("https://") + MakerWebServer + ProductPagePath);
    // Without a browser the system opens nothing: say so, with the address to type elsewhere.
    if (!openWithDesktop || !openWithDesktop(page))
        errorBox(Tr(QStringLiteral("CAP_shell_homepage_failed")).arg(page.toString()));
}

void Tokno::Oprogramie1Click() {
    // Centres the window over this one: with the centre at (600, 400) and a size of 300 by 200,
    // its corner goes to (450, 300). about_ must exist by the time this item can be clicked.
    about_->move(geometry().center() - QPoint(about_->width() / 2, about_->height() / 2));
    about_->show();
    // Brings the window to the front when it was already open behind another.
    about_->raise();
}

// The window is hidden, not destroyed, so Oprogramie1Click() can show it again.
void Tokno::aboutClick() { about_->hide(); }

bool Tokno::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !activatedOnce_) {
        // Set before the check, so that another activation arriving while it runs does not start
        // it twice.
        activatedOnce_ = true;
        CheckScreenScaling();
    }
    return QMainWindow::event(e);
}

void Tokno::CheckScreenScaling() {
    const QScreen* s = screen();
    // 0 stands for no known screen and gives no warning. Rounding keeps a value such as 96.2 from
    // counting as scaled, while 120 is reported.
    const int dpi = s ? qRound(s->logicalDotsPerInch()) : 0;
    if (dpi != 0 && dpi != 96) {
        const QString text = Tr(QStringLiteral("CAP_shell_scaling_warning"));
        showPopUp(text);
        showStatus(text);
    }
}

} // namespace kyr
