#pragma once
// The main window: menus, tool bar, status bar, pop-up, page container, the creation and
// close sequences, config.ini, the language switch, configuration files and the report
// written beside them. It is the program's one Feedback: every feature reports through
// it, from any thread (calls from a worker thread run in the window thread and wait).
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "image/ini_file.h"
#include "app/program_settings.h"
#include "image/sms_centres.h"
#include "app/worker_shutdown.h"
#include "image/diagnostic_report.h"
#include "image/feedback.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "widgets/shell_window.h"

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplashScreen;
class QStackedWidget;
class QToolBar;

namespace kyr {

class PopUpLabel;
class AboutWindow;
class ConnectionControl;

// Where the program finds its files, and what tests replace.
struct ShellEnvironment {
    QString programDir;      // config.ini (when writable) and the manuals
    QString currentDir;      // data/ files are looked up here first, then in programDir
    QString userConfigDir;   // config.ini when programDir is not writable
    bool showSplash = true;
    // When set, message boxes and sounds go here instead of the screen and the speaker,
    // and every status text and pop-up shown is copied here (tests answer through it).
    Feedback* recorder = nullptr;
    WorkerShutdown::Limits closeLimits;
    // Where the diagram editor's pipe gets a folder with a short path when the temporary
    // folder's path is too long for a socket.
    QString pipeShortFolderRoot = QStringLiteral("/tmp");

    static ShellEnvironment ForThisProgram();
};

// The program's pick lists, created empty by the creation sequence and filled by their pages.
struct PickLists {
    std::array<QStringList, 8> logicWords;
    std::array<QStringList, 2> macros;
    QStringList modules;
    QStringList lightModes;
    QStringList panelTroubles, modemTroubles, moduleTroubles;   // behind awariapcb, awariemodem, awarieexp
};

class Tokno : public QMainWindow, public Feedback {
    Q_OBJECT
public:
    explicit Tokno(const ShellEnvironment& env, QWidget* parent = nullptr);
    ~Tokno() override;

    // The creation sequence: config.ini, translations, caption, SMS centres, pick lists,
    // the reset of all settings, the worker threads; then the window is shown.
    void FormCreate();

    // Feedback (callable from any thread).
    void showStatus(const QString& text) override;
    void showPopUp(const QString& text) override;
    void errorBox(const QString& text) override;
    void captionedErrorBox(const QString& caption, const QString& text) override;
    bool askQuestion(const QString& text) override;
    // The window messages and dialogs are drawn over: the window whose action is under way
    // (see WindowAction), else the one the installer works in (WorkingWindow), else the
    // main window.
    QWidget* messageHost() const;
    void errorBeep() override;
    void infoBeep() override;
    void remindToSend() override;

    SettingsModel& model() { return *model_; }
    PageCodecs& codecs() { return *codecs_; }
    WorkerShutdown& workers() { return workers_; }
    // The connect, read and write buttons, the command queue and the communication thread.
    ConnectionControl& connection() { return *connection_; }
    const ShellEnvironment& environment() const { return env_; }

    // Page container: a page adds itself under the caption of a text identifier; the
    // caption follows the language. Returns the page's index.
    int addPage(const QString& captionId, QWidget* page);
    void showPage(QWidget* page);
    // Takes a page out of the navigation (a page of a module that is not configured) or
    // back in; a page taken out while shown gives way to the first listed page.
    void setPageListed(QWidget* page, bool listed);
    bool pageListed(QWidget* page) const;
    QStackedWidget* pageStack() const { return pages_; }
    QListWidget* pageNavigation() const { return navigation_; }

    // Menus and tool bar, for the items of other features.
    QMenu* menuFile() const { return menuFile_; }
    QMenu* menuCentrala() const { return menuCentrala_; }
    QMenu* menuLanguage() const { return menuLanguage_; }
    QMenu* menuHelp() const { return menuHelp_; }
    QToolBar* pasek() const { return pasek_; }
    // Panel items of the tool bar (connect, read, write) go before this action.
    QAction* toolbarHelpAction() const { return helpButton_; }

    // Status bar: panel 0 status text, 1 "Sprzęt : ", 2 hardware version, 3 "Soft:",
    // 4 firmware version and language, 5 "Typ:", 6 panel kind, 7 "ID płyty:".
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);
    QLineEdit* boardID() const { return boardID_; }

    // Shows the versions in the status bar and, when asked, the identifier in boardID;
    // a format newer than the program reads gets the version box and false.
    bool CheckVersionAndShow(int firmware, int hardware, int format, int language, const QString& panelId,
                             bool showIdentifier);

    // Configuration files.
    void odczytplik(QString& fileName);
    bool zapisplik(QString& fileName, bool ask);
    QString currentConfigFile = QStringLiteral("config.kzc");
    bool askFileName = true;

    // The diagnostic report: each source adds what its window shows.
    void addReportSource(std::function<void(DiagnosticInputs&)> source);
    QStringList BuildDiagnosticReport();

    // Program state kept by the shell.
    QString programVersion;
    QString logicEditorPath;
    bool searchModules = false;
    bool autoReadSettings = false;
    SmsCentreList smsCentres;
    PickLists pickLists;
    SettingsFileLocation settingsFile;

    // Replaced by tests and by the features that own the real state.
    std::function<QString(const QString& fileName, const QString& filter)> openFileDialog;
    std::function<QString(const QString& fileName, const QString& filter)> saveFileDialog;
    std::function<bool(const QUrl& url)> openWithDesktop;
    std::function<bool()> panelConnected = [] { return false; };
    std::function<bool()> ltePanel = [] { return false; };
    // Start the LAN discovery and pipe threads (registering them with workers()).
    std::function<void(Tokno&)> createDiscoveryThread;
    std::function<void(Tokno&)> createPipeThread;

    // A file of the data folder: beside the current folder first, then the program's.
    QString dataFilePath(const QString& relative) const;
    // The menu items' ticks as they would be saved now.
    ProgramSettings currentProgramSettings() const;
    // Manual for the active language.
    QString manualPath() const;

public Q_SLOTS:
    void file_readClick();
    void Wczytaj1Click();
    void file_writeClick();
    void Za1Click();
    void Zapiszjako1Click();
    void Nowy1Click();
    void Wyjcie1Click();
    void exitClick();
    void readAfterConnectClick();
    void PolishClick();
    void EnglishClick();
    void SlovakClick();
    void helpClick();
    void Info2Click();
    void Oprogramie1Click();
    void aboutClick();
    void messagecleartimerTimer();
    void retranslate();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Translated {
        QPointer<QObject> object;
        QString captionId;
        QString hintId;
    };
    void buildMenus();
    void buildStatusBar();
    void buildPageContainer();
    void fitNavigationWidth();
    QAction* addAction(QMenu* menu, const char* objectName, const QString& captionId, const QString& hintId = {});
    void translateLater(QObject* object, const QString& captionId, const QString& hintId = {});

    void readProgramSettings();
    bool writeProgramSettings(QString* problem);
    void loadTranslations();
    void readSmsCentres();
    void createPickLists();
    bool FormClose();
    void CheckScreenScaling();
    void fitToScreen();
    void saveWithQuestion(bool forceDialog);
    template <class F>
    auto inWindowThread(F&& f);

    ShellEnvironment env_;
    std::unique_ptr<SettingsModel> model_;
    std::unique_ptr<PageCodecs> codecs_;
    WorkerShutdown workers_;
    ConnectionControl* connection_ = nullptr;   // a child object
    std::vector<std::function<void(DiagnosticInputs&)>> reportSources_;
    std::vector<Translated> translated_;
    std::vector<std::pair<int, QString>> pageCaptions_;

    QMenu* menuFile_ = nullptr;
    QMenu* menuCentrala_ = nullptr;
    QMenu* menuLanguage_ = nullptr;
    QMenu* menuHelp_ = nullptr;
    QToolBar* pasek_ = nullptr;
    QAction* helpButton_ = nullptr;
    QAction* searchdevsmenu_ = nullptr;
    QAction* readAfterConnect_ = nullptr;
    QAction* checkUpdate_ = nullptr;
    QActionGroup* languages_ = nullptr;
    QAction* polish_ = nullptr;
    QAction* english_ = nullptr;
    QAction* slovak_ = nullptr;

    std::array<QLabel*, 8> panels_{};
    QLineEdit* boardID_ = nullptr;
    QTimer messagecleartimer_;
    PopUpLabel* popUp_ = nullptr;
    QSplashScreen* splash_ = nullptr;
    AboutWindow* about_ = nullptr;
    QListWidget* navigation_ = nullptr;
    QStackedWidget* pages_ = nullptr;

    bool activatedOnce_ = false;
    bool closing_ = false;
    bool closeAccepted_ = false;
};

// The four-part version of the program ("a.b.c.d"), empty when it has none.
QString GetProgramVersion();

// "Name (*.kzc)|*.kzc" (description and pattern pairs) into a Qt file dialog filter.
QString QtFileFilter(const QString& pairs);

// Replaces the placeholder "%s" (also written "% s") of a text.
QString FormatText(const QString& text, const QString& argument);

} // namespace kyr
