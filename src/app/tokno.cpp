#include "app/tokno.h"

#include "image/program_defaults.h"
#include "image/step_names.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <memory>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>

#include "app/connection_control.h"
#include "app/dialog_language.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/message_box.h"
#include "widgets/pending_edits.h"

namespace kyr {

namespace {

constexpr int StatusClearMs = 2000;
constexpr int PopUpHideMs = 2500;
constexpr int SplashHideMs = 5000;
constexpr int MainWidth = 1250, MainHeight = 929;
const QString ProgramTitle = QStringLiteral("KyrGSMIP64 Manager");
// The maker's web server; its product page lies at ProductPagePath.
const QString MakerWebServer = QStringLiteral("kyr.example.com");
const QString ProductPagePath = QStringLiteral("/product/dizavu-ru-64/");

void processEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms - int(t.elapsed()));
}

QFont arial(int pixels) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    return f;
}

QPixmap programPicture(const QString& line1, const QString& line2) {
    QPixmap pm(400, 150);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 400, 150);
    g.setColorAt(0, QColor(20, 40, 90));
    g.setColorAt(1, QColor(135, 206, 235));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont big = arial(28);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(20, 25, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, line1);
    p.setFont(arial(14));
    p.drawText(QRect(20, 85, 360, 40), Qt::AlignLeft | Qt::AlignVCenter, line2);
    return pm;
}

} // namespace

// The pop-up: one line centred on the main window, hiding itself after 2500 ms.
class PopUpLabel : public QLabel {
public:
    explicit PopUpLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("HTMLPopup1"));
        setFont(arial(13));
        // Plain text: pop-ups also carry file names and panel texts.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral(
            "QLabel { color: rgb(64,0,0); border: 1px solid rgb(90,120,150); padding: 0 12px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 rgb(135,206,235)); }"));
        hideTimer_.setSingleShot(true);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }
    void popUp(const QString& text) {
        setText(text);
        const int width = std::max(300, fontMetrics().horizontalAdvance(text) + 32);
        resize(std::min(width, std::max(300, parentWidget()->width())), 40);
        // Centred on the main window, halves rounded toward zero.
        move(parentWidget()->width() / 2 - this->width() / 2, parentWidget()->height() / 2 - height() / 2);
        raise();
        show();
        hideTimer_.start(PopUpHideMs);
    }

private:
    QTimer hideTimer_;
};

// The about window: the program picture; a click hides it.
class AboutWindow : public QWidget {
public:
    explicit AboutWindow(Tokno* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), owner_(owner) {
        setObjectName(QStringLiteral("about"));
        setAttribute(Qt::WA_QuitOnClose, false);
        setFixedSize(400, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, programPicture(ProgramTitle, Tr(QStringLiteral("CAP_shell_about_line")) + u' ' +
                                                             (owner_->programVersion.isEmpty()
                                                                  ? QString()
                                                                  : QStringLiteral("v") + owner_->programVersion)));
    }
    void mousePressEvent(QMouseEvent*) override { owner_->aboutClick(); }

private:
    Tokno* owner_;
};

ShellEnvironment ShellEnvironment::ForThisProgram() {
    ShellEnvironment env;
    env.programDir = QCoreApplication::applicationDirPath();
    env.currentDir = QDir::currentPath();
    env.userConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return env;
}

QString GetProgramVersion() {
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    if (parts.size() != 4) return {};
    QStringList out;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || value > 0xFFFF) return {};
        out << QString::number(value);
    }
    return out.join(u'.');
}

QString QtFileFilter(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        const QString& description = parts[k];
        QString pattern = parts[k + 1];
        pattern.replace(u';', u' ');
        filters << (description.contains(u'(') ? description : description + QStringLiteral(" (") + pattern + u')');
    }
    return filters.isEmpty() ? pairs : filters.join(QStringLiteral(";;"));
}

QString FormatText(const QString& text, const QString& argument) {
    QString out = text;
    qsizetype at = out.indexOf(QStringLiteral("% s"));
    if (at >= 0) return out.replace(at, 3, argument);
    at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0) return out.replace(at, 2, argument);
    return out + argument;
}

template <class F>
auto Tokno::inWindowThread(F&& f) {
    using Result = decltype(f());
    if (QThread::currentThread() == thread()) return f();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection, &result);
        return result;
    }
}

Tokno::Tokno(const ShellEnvironment& env, QWidget* parent) : QMainWindow(parent), env_(env) {
    setObjectName(QStringLiteral("okno"));
    // The texts built into the program, before any page is built; the file of the data
    // folder is read by the creation sequence.
    TextTable::instance().load(QStringLiteral(":/kyr/lang_strings.sil"));
    // Qt's own dialog texts (Yes, No, Cancel, the file dialog) follow our language.
    InstallDialogLanguage();
    setFont(arial(12));
    setMinimumSize(600, 300);
    setMaximumSize(1600, 1100);
    resize(MainWidth, MainHeight);
    setWindowTitle(ProgramTitle);

    model_ = std::make_unique<SettingsModel>(*this);
    codecs_ = std::make_unique<PageCodecs>(*model_);
    model_->container.guiToSettings = [this] { return codecs_->GUIToSettings(); };
    codecs_->commitPendingEdits = [] { kit::CommitPendingEdits(); };
    codecs_->beginBulkShow = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setUpdatesEnabled(false);
    };
    codecs_->endBulkShow = [this] {
        setUpdatesEnabled(true);
        update();
        QApplication::restoreOverrideCursor();
    };

    messagecleartimer_.setSingleShot(true);
    messagecleartimer_.setInterval(StatusClearMs);
    connect(&messagecleartimer_, &QTimer::timeout, this, &Tokno::messagecleartimerTimer);

    buildPageContainer();
    buildMenus();
    buildStatusBar();
    popUp_ = new PopUpLabel(this);
    about_ = new AboutWindow(this);
    connection_ = new ConnectionControl(*this);

    openFileDialog = [this](const QString& fileName, const QString& filter) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("opendialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("kzc"));
        dialog.setNameFilter(filter);
        dialog.selectFile(fileName);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    saveFileDialog = [this](const QString& fileName, const QString& filter) {
        QFileDialog dialog(this, Tr(QStringLiteral("CAP_shell_savedialog")));
        dialog.setObjectName(QStringLiteral("savedialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("kzc"));
        dialog.setNameFilter(filter);
        dialog.selectFile(fileName);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    openWithDesktop = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    connect(&TextTable::instance(), &TextTable::languageChanged, this, &Tokno::retranslate);
    retranslate();
}

Tokno::~Tokno() {
    // A window destroyed without a confirmed close (tests, a failed start) still must not
    // free what a running thread uses.
    if (!closeAccepted_) {
        workers_.stopDiscovery(env_.closeLimits);
        workers_.stopPipe(env_.closeLimits);
        workers_.stopComm(env_.closeLimits);
        workers_.releaseShared();
    }
    // Before the members it uses go: it joins (or leaves behind) its thread.
    delete connection_;
    connection_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Building the window

void Tokno::translateLater(QObject* object, const QString& captionId, const QString& hintId) {
    translated_.push_back({object, captionId, hintId});
}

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
    searchdevsmenu_->setCheckable(true);
    readAfterConnect_ = addAction(menuCentrala_, "readAfterConnect", QStringLiteral("CAP_shell_readAfterConnect"));
    readAfterConnect_->setCheckable(true);
    connect(readAfterConnect_, &QAction::triggered, this, &Tokno::readAfterConnectClick);

    menuLanguage_ = menu("Jzyk1", "CAP_shell_menu_language");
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
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        else if (k % 2 == 0) label->setFixedWidth(60);   // the values; captions fit their text
        if (captions[k]) translateLater(label, QString::fromLatin1(captions[k]));
        bar->addWidget(label, k == 0 ? 1 : 0);
        panels_[std::size_t(k)] = label;
    }
    boardID_ = new QLineEdit(bar);
    boardID_->setObjectName(QStringLiteral("boardID"));
    boardID_->setMaxLength(16);
    boardID_->setFixedWidth(150);
    bar->addWidget(boardID_);
}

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
    connect(navigation_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
    setCentralWidget(central);
}

int Tokno::addPage(const QString& captionId, QWidget* page) {
    const int index = pages_->addWidget(page);
    navigation_->insertItem(index, Tr(captionId));
    pageCaptions_.emplace_back(index, captionId);
    if (navigation_->currentRow() < 0) navigation_->setCurrentRow(0);
    fitNavigationWidth();
    return index;
}

void Tokno::fitNavigationWidth() {
    // Wide enough for the longest caption of the active language, never narrower than 190;
    // a caption longer than 220 pixels wraps rather than taking the pages' room.
    const int content = navigation_->sizeHintForColumn(0) + 2 * navigation_->frameWidth() + 12;
    navigation_->setFixedWidth(std::clamp(content, 190, 220));
}

void Tokno::showPage(QWidget* page) {
    const int index = pages_->indexOf(page);
    if (index >= 0) navigation_->setCurrentRow(index);
}

void Tokno::setPageListed(QWidget* page, bool listed) {
    QListWidgetItem* item = navigation_->item(pages_->indexOf(page));
    if (!item || item->isHidden() == !listed) return;
    item->setHidden(!listed);
    if (listed || navigation_->currentItem() != item) return;
    for (int row = 0; row < navigation_->count(); ++row)
        if (!navigation_->item(row)->isHidden()) {
            navigation_->setCurrentRow(row);
            return;
        }
}

bool Tokno::pageListed(QWidget* page) const {
    const QListWidgetItem* item = navigation_->item(pages_->indexOf(page));
    return item && !item->isHidden();
}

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
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right() +
                                 2 * label->frameWidth() + 8);
        }
    }
    for (const auto& [index, captionId] : pageCaptions_)
        if (QListWidgetItem* item = navigation_->item(index)) item->setText(Tr(captionId));
    if (navigation_) fitNavigationWidth();
    const Language lang = TextTable::instance().language();
    if (polish_) polish_->setChecked(lang == Language::Polish);
    if (english_) english_->setChecked(lang == Language::English);
    if (slovak_) slovak_->setChecked(lang == Language::Slovak);
    if (about_) about_->update();
}

// ---------------------------------------------------------------------------------------
// Creation sequence

QString Tokno::dataFilePath(const QString& relative) const {
    const QString inCurrent = QDir(env_.currentDir).filePath(relative);
    if (QFileInfo::exists(inCurrent)) return inCurrent;
    const QString inProgram = QDir(env_.programDir).filePath(relative);
    return QFileInfo::exists(inProgram) ? inProgram : inCurrent;
}

void Tokno::FormCreate() {
    if (env_.showSplash) {
        splash_ = new QSplashScreen(programPicture(QStringLiteral("KyrGSMIP Manager"), QStringLiteral("v1.0")));
        splash_->setObjectName(QStringLiteral("splash"));
        splash_->setAttribute(Qt::WA_QuitOnClose, false);
        splash_->setAttribute(Qt::WA_DeleteOnClose);
        splash_->show();
        QTimer::singleShot(SplashHideMs, splash_, &QWidget::close);
        QCoreApplication::processEvents();
    }
    readProgramSettings();
    loadTranslations();
    programVersion = GetProgramVersion();
    setWindowTitle(ProgramTitle + QStringLiteral(" v") + programVersion);
    readSmsCentres();
    createPickLists();
    codecs_->ResetAllSettings();
    codecs_->run(step::CaptionPriorityLists);
    // A thread that cannot be created leaves the program running without it.
    for (auto* create : {&createDiscoveryThread, &createPipeThread}) {
        try {
            if (*create) (*create)(*this);
        } catch (...) {
        }
    }
    codecs_->run(step::SelectFirstListRows);
    if (splash_) splash_->close();
    fitToScreen();
    show();
    // The window manager's frame is known only now: what it adds comes off the window.
    QTimer::singleShot(0, this, [this] {
        const QScreen* s = screen();
        if (!s || isMaximized() || isFullScreen()) return;
        const QRect area = s->availableGeometry();
        const QRect frame = frameGeometry(), client = geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom());
        if (area.contains(frame) || margins.isNull()) return;
        setGeometry(StartGeometry(area.marginsRemoved(margins), minimumSize(), maximumSize()));
    });
}

QRect StartGeometry(const QRect& available, const QSize& minimum, const QSize& maximum) {
    const QSize size = available.size().boundedTo(maximum).expandedTo(minimum);
    const int x = available.left() + std::max(0, (available.width() - size.width()) / 2);
    return QRect(QPoint(x, available.top()), size);
}

void Tokno::fitToScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) setGeometry(StartGeometry(s->availableGeometry(), minimumSize(), maximumSize()));
}

void Tokno::readProgramSettings() {
    settingsFile = LocateSettingsFile(env_.programDir, env_.userConfigDir, ProgramFolderWritable(env_.programDir));
    IniFile ini;
    ini.load(settingsFile.readPath);
    const ProgramSettings s = ReadProgramSettings(ini);
    TextTable::instance().setLanguage(s.language);
    logicEditorPath = s.logicEditorPath;
    searchModules = s.searchModules;
    searchdevsmenu_->setChecked(s.searchModules);
    autoReadSettings = s.autoReadSettings;
    readAfterConnect_->setChecked(s.autoReadSettings);
    checkUpdate_->setChecked(s.checkNewVersion);
    retranslate();

    const KeyOverrides keys = ReadKeySection(ini, ProgramKeys::defaults());
    ProgramKeys::setCurrent(keys.keys);
    QStringList badDefaults;
    ProgramDefaults::setCurrent(ProgramDefaults::fromIni(ini, &badDefaults));
    const QStringList bad = keys.badKeys + badDefaults;
    if (!bad.isEmpty())
        showStatus(FormatText(Tr(QStringLiteral("CAP_shell_bad_keys")), bad.join(QStringLiteral(", "))));
}

ProgramSettings Tokno::currentProgramSettings() const {
    ProgramSettings s;
    s.language = TextTable::instance().language();
    s.logicEditorPath = logicEditorPath;
    s.searchModules = searchdevsmenu_->isChecked();
    s.autoReadSettings = readAfterConnect_->isChecked();
    s.checkNewVersion = checkUpdate_->isChecked();
    return s;
}

bool Tokno::writeProgramSettings() {
    // Read the file again, so that what was written into it by hand meanwhile stays.
    IniFile ini;
    const QString source = QFileInfo::exists(settingsFile.writePath) ? settingsFile.writePath : settingsFile.readPath;
    if (!ini.load(source)) return false;
    WriteProgramSettings(ini, currentProgramSettings());
    QDir().mkpath(QFileInfo(settingsFile.writePath).absolutePath());
    return ini.save(settingsFile.writePath);
}

void Tokno::loadTranslations() {
    TextTable& table = TextTable::instance();
    // The texts built into the program stay whatever the file holds.
    table.load(QStringLiteral(":/kyr/lang_strings.sil"));
    if (!table.load(dataFilePath(QStringLiteral("data/lang_strings.sil")))) errorBox(Ids(616));
    retranslate();
}

void Tokno::readSmsCentres() {
    QFile file(dataFilePath(QStringLiteral("data/smscenter.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        smsCentres = SmsCentreList{};
        errorBox(Ids(229));
        showStatus(Ids(636));
        errorBeep();
        return;
    }
    smsCentres = ParseSmsCentres(file.readAll());
}

void Tokno::createPickLists() {
    pickLists = PickLists{};
    pickLists.lightModes << QStringLiteral("ON<->OFF") << QStringLiteral("ON") << QStringLiteral("OFF")
                         << QStringLiteral("ON->czas") << QStringLiteral("brak");
}

// ---------------------------------------------------------------------------------------
// Feedback

void Tokno::showStatus(const QString& text) {
    inWindowThread([&] {
        panels_[0]->setText(text);
        panels_[0]->setToolTip(text);
        messagecleartimer_.start();
        if (env_.recorder) env_.recorder->showStatus(text);
    });
}

void Tokno::messagecleartimerTimer() {
    panels_[0]->clear();
    panels_[0]->setToolTip(QString());
    messagecleartimer_.stop();
}

QWidget* Tokno::messageHost() const {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this || !active->isVisible() || active->isMinimized()) return const_cast<Tokno*>(this);
    const Qt::WindowType type = active->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return const_cast<Tokno*>(this);
    return active;
}

void Tokno::showPopUp(const QString& text) {
    if (text.size() <= 5) return;
    inWindowThread([&] {
        QWidget* host = messageHost();
        PopUpLabel* label = popUp_;
        if (host != this) {
            // A secondary window gets a pop-up of its own, which goes away with it.
            label = host->findChild<PopUpLabel*>(QStringLiteral("HTMLPopup1"), Qt::FindDirectChildrenOnly);
            if (!label) label = new PopUpLabel(host);
        }
        label->popUp(text);
        if (env_.recorder) env_.recorder->showPopUp(text);
    });
}

void Tokno::errorBox(const QString& text) { captionedErrorBox(Ids(4), text); }

void Tokno::captionedErrorBox(const QString& caption, const QString& text) {
    inWindowThread([&] {
        if (env_.recorder) {
            if (caption == Ids(4)) env_.recorder->errorBox(text);
            else env_.recorder->captionedErrorBox(caption, text);
            return;
        }
        std::unique_ptr<QMessageBox> box(
            NewPlainMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, messageHost()));
        box->exec();
    });
}

bool Tokno::askQuestion(const QString& text) {
    return inWindowThread([&]() -> bool {
        if (env_.recorder) return env_.recorder->askQuestion(text);
        return PlainQuestion(messageHost(), Ids(207), text);
    });
}

void Tokno::errorBeep() {
    inWindowThread([&] {
        if (env_.recorder) env_.recorder->errorBeep();
        else QApplication::beep();
    });
}

void Tokno::infoBeep() {
    inWindowThread([&] {
        if (env_.recorder) env_.recorder->infoBeep();
        else QApplication::beep();
    });
}

void Tokno::remindToSend() {
    inWindowThread([&] { if (env_.recorder) env_.recorder->remindToSend(); });
    showStatus(Tr(QStringLiteral("CAP_shell_remind_send")));
}

QString Tokno::statusPanelText(int panel) const {
    return panel >= 0 && panel < 8 ? panels_[std::size_t(panel)]->text() : QString();
}

void Tokno::setStatusPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < 8) panels_[std::size_t(panel)]->setText(text);
}

// ---------------------------------------------------------------------------------------
// Version check (the display part; the handshake calls it as well)

bool Tokno::CheckVersionAndShow(int firmware, int hardware, int format, int language, const QString& panelId,
                                bool showIdentifier) {
    const QString firmwareText = QString::asprintf("%1.1f", firmware / 10.0);
    const QString hardwareText = QString::asprintf("%1.1f", hardware / 10.0);
    const QString formatText = QString::asprintf("v%1.1f", format / 10.0);
    if (showIdentifier) boardID_->setText(panelId.left(16));
    const QString languageName = language == 1 ? QStringLiteral("en") : QStringLiteral("pl");
    setStatusPanelText(4, firmwareText + u' ' + languageName);
    setStatusPanelText(2, hardwareText);
    setStatusPanelText(6, ltePanel && ltePanel() ? QStringLiteral("LTE") : QStringLiteral("GSM 2G"));
    if (format > supportedFormatVersion) {
        captionedErrorBox(Ids(557), Ids(552) + formatText);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Configuration files

void Tokno::odczytplik(QString& fileName) {
    const QString path = openFileDialog ? openFileDialog(fileName, QtFileFilter(Ids(136))) : QString();
    if (path.isEmpty()) return;

    ConfigurationFile& file = model_->configFile;
    file.checkVersionAndShow = [this](const ConfigFileContents& c) {
        const uint8_t* header = c.image.data() + HeaderOffsetInImage;
        const qsizetype idLength = std::find(c.panelId.begin(), c.panelId.end(), uint8_t(0)) - c.panelId.begin();
        CheckVersionAndShow(header[hdr::FirmwareVersion], header[hdr::HardwareVersion], int8_t(header[hdr::FormatVersion]),
                            0, FromCp1250(reinterpret_cast<const char*>(c.panelId.data()), int(idLength)),
                            !(panelConnected && panelConnected()));
    };
    const ConfigFileError result = file.load(path);
    file.checkVersionAndShow = nullptr;

    const QString createdText = Tr(QStringLiteral("CAP_shell_created")) + ProgramTitle + u':' +
                                VersionByteToText(file.lastFormatVersion());
    switch (result) {
    case ConfigFileError::None:
        break;
    case ConfigFileError::CannotOpen:
        showPopUp(Tr(QStringLiteral("CAP_shell_file_read_error")));
        errorBeep();
        return;
    case ConfigFileError::DecodeFailed:
        showStatus(createdText);
        showPopUp(Tr(QStringLiteral("CAP_shell_file_read_error")));
        errorBeep();
        return;
    case ConfigFileError::WrongSize:
    case ConfigFileError::BadMagic:
        // Refused, nothing changes; the installer is told why, not only with a sound.
        errorBeep();
        errorBox(FormatText(Tr(QStringLiteral("MSG_file_not_config")), QFileInfo(path).fileName()));
        return;
    case ConfigFileError::BadLength:
    case ConfigFileError::BadCrc:
        errorBeep();
        errorBox(FormatText(Tr(QStringLiteral("MSG_file_damaged")), QFileInfo(path).fileName()));
        return;
    default:
        // A newer format: the version box has said so.
        errorBeep();
        return;
    }

    // Only an accepted file becomes the current one, so that a later save without the
    // dialog never writes over a file that was refused.
    fileName = path;
    connection_->SettingsFileLoaded();
    codecs_->run(step::EmptyModemNumberField);
    showStatus(createdText);
    codecs_->SettingsToGUI();
    infoBeep();
    showPopUp(FormatText(Ids(541), QFileInfo(path).fileName()));
}

bool Tokno::zapisplik(QString& fileName, bool ask) {
    // A page that refuses to be stored says so before a file is chosen: nothing is saved.
    if (codecs_->RefuseStore()) return false;
    QString path = fileName;
    if (ask) {
        path = saveFileDialog ? saveFileDialog(fileName, QtFileFilter(Ids(136))) : QString();
        if (path.isEmpty()) return false;
        // The full path, so that the next save without the dialog goes to the same file.
        fileName = path;
    }

    QString why;
    const ConfigFileError result = model_->configFile.save(path, &why);
    // The page has told why; the file was not touched.
    if (result == ConfigFileError::PagesRefused) return false;
    if (result == ConfigFileError::BuildFailed) {
        showStatus(Ids(556));
        errorBeep();
        return false;
    }
    if (result != ConfigFileError::None) {
        const QString text = FormatText(Tr(QStringLiteral("CAP_shell_file_write_error")), QFileInfo(path).fileName());
        showStatus(why.isEmpty() ? text : text + QStringLiteral(" (") + why + u')');
        errorBeep();
        // A box, not only the status line: the settings are not in the file, and why.
        errorBox(why.isEmpty() ? text : text + u'\n' + why);
        return false;
    }

    const QFileInfo written(path);
    showStatus(Ids(144) + written.fileName() + Ids(570) + QString::number(written.size()) + Ids(242));
    infoBeep();

    // Beside the configuration file, never in its place.
    const QString reportPath = written.dir().filePath(ReportFileName(written.fileName()));
    bool reportWritten = false;
    try {
        reportWritten = reportPath != written.filePath() &&
                        WriteFileAtomically(reportPath, EncodeReportText(BuildDiagnosticReport()));
    } catch (...) {
        reportWritten = false;
    }
    if (!reportWritten) showPopUp(Tr(QStringLiteral("CAP_shell_report_write_error")));
    return true;
}

void Tokno::addReportSource(std::function<void(DiagnosticInputs&)> source) {
    reportSources_.push_back(std::move(source));
}

QStringList Tokno::BuildDiagnosticReport() {
    DiagnosticInputs in;
    in.firmwareText = statusPanelText(4);
    in.hardwareText = statusPanelText(2);
    in.boardId = boardID_->text();
    in.boardStatusCaption = Tr(QStringLiteral("CAP_online_CategoryPanel3"));
    in.modemStatusCaption = Tr(QStringLiteral("CAP_online_gsmmodempanel"));
    in.wifiStatusCaption = Tr(QStringLiteral("CAP_online_wifistatuspanel"));
    in.connectionsCaption = Tr(QStringLiteral("CAP_online_connectionspanel"));
    in.zonesCaption = Tr(QStringLiteral("CAP_online_CategoryPanel6"));
    in.troublesCaption = Tr(QStringLiteral("CAP_online_awariepanel"));
    in.panelTroubles = pickLists.panelTroubles;
    in.modemTroubles = pickLists.modemTroubles;
    in.moduleTroubles = pickLists.moduleTroubles;
    for (const auto& source : reportSources_)
        if (source) source(in);
    QStringList lines;
    kyr::BuildDiagnosticReport(in, lines);
    return lines;
}

void Tokno::saveWithQuestion(bool forceDialog) {
    if (forceDialog) askFileName = true;
    if (zapisplik(currentConfigFile, askFileName)) askFileName = false;
}

void Tokno::file_readClick() { odczytplik(currentConfigFile); }
void Tokno::Wczytaj1Click() { odczytplik(currentConfigFile); }
void Tokno::file_writeClick() { saveWithQuestion(false); }
void Tokno::Za1Click() { saveWithQuestion(false); }
void Tokno::Zapiszjako1Click() { saveWithQuestion(true); }
void Tokno::Nowy1Click() { codecs_->Nowy(); }

// ---------------------------------------------------------------------------------------
// Menu items of the shell

void Tokno::Wyjcie1Click() { close(); }
void Tokno::exitClick() { close(); }
void Tokno::readAfterConnectClick() { autoReadSettings = readAfterConnect_->isChecked(); }
void Tokno::PolishClick() { TextTable::instance().setLanguage(Language::Polish); }
void Tokno::EnglishClick() { TextTable::instance().setLanguage(Language::English); }
void Tokno::SlovakClick() { TextTable::instance().setLanguage(Language::Slovak); }

QString Tokno::manualPath() const {
    const bool polish = TextTable::instance().language() == Language::Polish;
    return QDir(env_.programDir)
        .filePath(polish ? QStringLiteral("data/kyrgsm-ip64_i_pl.pdf") : QStringLiteral("data/kyrgsm-ip64_i_en.pdf"));
}

void Tokno::helpClick() {
    const QString path = manualPath();
    const bool opened = QFileInfo::exists(path) && openWithDesktop && openWithDesktop(QUrl::fromLocalFile(path));
    if (!opened) errorBox(Ids(774));
}

void Tokno::Info2Click() {
    if (openWithDesktop) openWithDesktop(QUrl(QStringLiteral("https://") + MakerWebServer + ProductPagePath));
}

void Tokno::Oprogramie1Click() {
    about_->move(geometry().center() - QPoint(about_->width() / 2, about_->height() / 2));
    about_->show();
    about_->raise();
}

void Tokno::aboutClick() { about_->hide(); }

bool Tokno::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        CheckScreenScaling();
    }
    return QMainWindow::event(e);
}

void Tokno::CheckScreenScaling() {
    const QScreen* s = screen();
    const int dpi = s ? qRound(s->logicalDotsPerInch()) : 0;
    if (dpi != 0 && dpi != 96) {
        const QString text = Tr(QStringLiteral("CAP_shell_scaling_warning"));
        showPopUp(text);
        showStatus(text);
    }
}

// ---------------------------------------------------------------------------------------
// Close sequence

void Tokno::closeEvent(QCloseEvent* e) {
    if (closing_) {
        // A second request while the first is being handled.
        e->ignore();
        return;
    }
    closing_ = true;
    const bool accepted = FormClose();
    closing_ = false;
    if (!accepted) {
        e->ignore();
        return;
    }
    closeAccepted_ = true;
    about_->hide();
    e->accept();
}

bool Tokno::FormClose() {
    if (!askQuestion(Ids(206))) return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    showPopUp(Tr(QStringLiteral("CAP_shell_closing")));
    processEventsFor(50);

    const WorkerShutdown::Limits& limits = env_.closeLimits;
    if (!workers_.stopDiscovery(limits)) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_scanner")));
    if (!workers_.stopPipe(limits)) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_pipe")));

    // A settings file that cannot be written must not keep the connection open: the close
    // goes on after the error sound.
    if (!writeProgramSettings()) {
        errorBeep();
        showStatus(FormatText(Tr(QStringLiteral("CAP_shell_settings_write_error")), settingsFile.writePath));
    }

    if (workers_.commRunning()) {
        showPopUp(Ids(608));
        workers_.stopComm(limits);
    }
    // The link object and the queue lock go only when no thread can touch them any more;
    // otherwise they are left to the end of the process.
    if (!workers_.releaseShared()) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_bridge")));
    return true;
}

} // namespace kyr
