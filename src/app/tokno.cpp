// The main window: its construction, the creation sequence (config.ini, texts, SMS centres,
// the threads), the feedback every feature reports through, and the version display (the
// menus and captions are in tokno_menus.cpp, the files in tokno_files.cpp, the close in
// tokno_close.cpp).
#include "app/tokno.h"

#include "image/program_defaults.h"
#include "image/step_names.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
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
#include "app/tokno_parts.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/pending_edits.h"
#include "widgets/window_dialogs.h"

namespace kyr {

namespace {

constexpr int StatusClearMs = 2000;
constexpr int PopUpHideMs = 2500;
constexpr int SplashHideMs = 5000;
constexpr int MainWidth = 1250, MainHeight = 929;

QFont arial(int pixels) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    return f;
}

} // namespace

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
    // Every window and dialog of the program opens wholly on its screen.
    KeepWindowsOnScreen();
    // Messages and dialogs go over the window the installer works in, and closing them
    // brings the installer back to it.
    FollowWorkingWindow();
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

    // Over the window that asks (a chart window saving its picture, the main window's pages).
    openFileDialog = [this](const QString& fileName, const QString& filter) {
        QFileDialog dialog(messageHost());
        dialog.setObjectName(QStringLiteral("opendialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("kzc"));
        dialog.setNameFilter(filter);
        dialog.selectFile(fileName);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    saveFileDialog = [this](const QString& fileName, const QString& filter) {
        // A name typed without an extension gets the one the filter offers (a script is a
        // ".txt", not a configuration file).
        static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
        const QRegularExpressionMatch offered = firstPattern.match(filter);
        const QString suffix = offered.hasMatch() ? offered.captured(1) : QStringLiteral("kzc");
        return AskSaveFileName(messageHost(), Tr(QStringLiteral("CAP_shell_savedialog")), QStringLiteral("savedialog"),
                               suffix, filter, fileName);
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
    // The window manager's frame is known only once it framed the window: the whole
    // window, frame included, then fills the available area.
    WhenFramed(this, [this](const QMargins& margins, const QRect&) {
        const QScreen* s = screen();
        if (!s || isMaximized() || isFullScreen()) return;
        setGeometry(StartGeometry(s->availableGeometry().marginsRemoved(margins), minimumSize(), maximumSize()));
    });
}

void Tokno::fitToScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(StartGeometry(s->availableGeometry().marginsRemoved(ExpectedFrameMargins(this)), minimumSize(),
                                  maximumSize()));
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

bool Tokno::writeProgramSettings(QString* problem) {
    // Read the file again, so that what was written into it by hand meanwhile stays.
    IniFile ini;
    const QString source = QFileInfo::exists(settingsFile.writePath) ? settingsFile.writePath : settingsFile.readPath;
    if (!ini.load(source)) return false;
    WriteProgramSettings(ini, currentProgramSettings());
    QDir().mkpath(QFileInfo(settingsFile.writePath).absolutePath());
    return ini.save(settingsFile.writePath, problem);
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
    // A window's own action is answered over that window, whichever is active meanwhile
    // (after its file dialog closed the window manager may not have activated it yet).
    if (QWidget* acting = WindowAction::window(); acting && acting->isVisible() && !acting->isMinimized()) return acting;
    return WorkingWindow(const_cast<Tokno*>(this));
}

void Tokno::showPopUp(const QString& text) {
    if (text.size() <= 5) return;
    inWindowThread([&] {
        QWidget* host = messageHost();
        // Over the window a dialog was opened from: the pop-up outlives the dialog.
        while (qobject_cast<QDialog*>(host) && host->parentWidget()) host = host->parentWidget()->window();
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

} // namespace kyr
