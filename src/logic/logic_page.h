#pragma once
// The logic pages of the main window: the wizard (condition blocks with their conditions,
// then- and else-actions; logic timers; start actions), the script text with its method,
// preview and files, and the four macros.
//
// Driver calls (window thread):
//   reset of all settings and "Nowy": ResetLogicModel()   (the whole model and the macros)
//   settings to page:                 LogicModelToGUI()
//   page to settings:                 GUIToLogicModel()
// The grids hold the shown block until another block is chosen or the model is stored.
#include <functional>
#include <QByteArray>
#include <QWidget>

#include "image/logic_records.h"
#include "logic/logic_edit.h"
#include "logic/script_generator.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kyr {

class Feedback;
class SettingsModel;

namespace kit {
class Captions;
class KitGrid;
}

class LogicPage : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Outputs page: store the shown output before the script flags change, show it after.
        std::function<void()> storeShownOutput;
        std::function<void()> showShownOutput;
        // The pipe link's state.
        std::function<bool()> editorLinked;
        // File dialogs (tests answer them); an empty path is a cancel.
        std::function<QString(const QString& fileName, const QString& filter)> saveFileDialog;
        std::function<QString(const QString& fileName, const QString& filter)> openFileDialog;
        // Why the diagram editor could not reach this program (its pipe is served nowhere),
        // in the installer's words; empty when it can. The editor is not started then.
        std::function<QString()> editorPipeProblem;
        // Starts the diagram editor program with an argument list; false when it did not start.
        std::function<bool(const QString& program, const QString& workingFolder)> startProgram;
        // Where the diagram editor program is ([DIAGRAMPATH] PATH of config.ini).
        std::function<QString()> editorPath;
        std::function<void(const QString&)> setEditorPath;
    };

    LogicPage(SettingsModel& model, Feedback& feedback, QString dataDir, QWidget* parent = nullptr);

    Hooks hooks;

    // Codecs.
    void ResetLogicModel();
    void LogicModelToGUI();
    void GUIToLogicModel();
    void LogicBlockToGUI(int n);
    void GUIToLogicBlock(int n);
    void LogicTimersToGUI();
    void GUIToLogicTimers();
    void SelectLogicBlock(int row);
    // True when the last store found the wizard's script unusable: the settings write stops,
    // the last good script stays in the record.
    bool scriptRefused() const { return scriptRefused_; }
    // Something was changed on the page since it was shown or stored.
    bool edited() const { return edited_; }

    // Script side.
    void PodgladClick();
    void scriptcreationmethodClick(int method);
    void savescriptClick();
    void loadscriptClick();
    QString memoText() const;   // the memo's lines joined by CR
    void setMemoText(const QString& text);

    // Pipe link calls.
    void ShowPipeLinked(bool firstId);
    void ShowPipeMessage(const QString& text);
    void ApplyPipeScript(const QByteArray& script);
    void setLogicTabsEnabled(bool enabled);
    bool editorMethodChosen() const;
    const QByteArray& pipeScript() const { return pipeScript_; }

    // Macros.
    void ShowMacro(int macro);
    void ShowMacroStep(int macro, int step);
    void StoreMacroStep(int macro, int step, int type);
    void SetupMacroStepEditor(int type, uint64_t argument);
    void macrolist3SelectItem(int macro);
    void macrolistsheetSelectCell(int row);
    void macrolistsheetComboChange(int row, int type);
    void macrolistsheetButtonClick(int row, int column);

    // Grid handlers: `row` the clicked data row (1-based).
    void logiclistButtonClick(int row, int column);
    void actionGridButtonClick(kit::KitGrid* grid, int row, int column);

    const LogicWordLists& words() const { return words_; }
    int shownLogicBlock() const { return shownBlock_; }
    int shownMacro() const { return shownMacro_; }
    int shownMacroStep() const { return shownMacroStep_; }

    struct Controls {
        QTabWidget* editorTabs = nullptr;   // logiceditorpage
        QWidget* logicTab = nullptr;        // logicpage
        QTabWidget* wizardTabs = nullptr;
        QWidget* codeTab = nullptr;         // logiccode
        QWidget* macroTab = nullptr;
        kit::KitGrid* blocks = nullptr;     // logiclist
        kit::KitGrid* conditions = nullptr; // Stringwarunek
        kit::KitGrid* thens = nullptr;      // StringFunkcja
        kit::KitGrid* elses = nullptr;      // logicelse
        kit::KitGrid* starts = nullptr;     // initgrid
        kit::KitGrid* timers = nullptr;     // ltimersgrid
        QLabel* blockLabel = nullptr;       // Labellogic
        QButtonGroup* method = nullptr;     // scriptcreationmethod
        QPlainTextEdit* memo = nullptr;     // programview
        QLabel* sizeLabel = nullptr;        // codesizelabel
        QLabel* message = nullptr;          // logicmessage
        QPushButton* preview = nullptr;     // AdvGlassButton7
        QPushButton* saveScript = nullptr;
        QPushButton* loadScript = nullptr;
        QListWidget* macroList = nullptr;   // macrolist3
        kit::KitGrid* macroSteps = nullptr; // macrolistsheet
        QLabel* param = nullptr;
        QListWidget* argList = nullptr;     // arg1checklist
        QSpinBox* macroTime = nullptr;
    };
    const Controls& controls() const { return c_; }

private:
    QWidget* buildWizardTab();
    QWidget* buildCodeTab();
    QWidget* buildMacroTab();
    kit::KitGrid* makeActionGrid(const QString& name, int rows);
    kit::KitGrid* makeListGrid(const QString& name, const QString& captionKey, int width);
    void setActionRow(kit::KitGrid* grid, int row, const ActionCells& cells);
    ActionCells actionRow(const kit::KitGrid* grid, int row) const;
    void setConditionRow(int row, const ConditionCells& cells);
    void setTimerRow(int row, const TimerCells& cells);
    void setGridRows(kit::KitGrid* grid, int dataRows);
    void setButtons(kit::KitGrid* grid, int row);
    void blankRow(kit::KitGrid* grid, int row);
    void renumber(kit::KitGrid* grid);
    void setBlockRow(int row, const QString& name);
    void updateBlockLabel(int row);
    void reportProblems(const EditProblems& problems);
    std::vector<TimerRowCells> timerRows() const;
    // Generates from the grids; the script text or an empty text with the message shown.
    bool storeGeneratedScript(const QString& text, bool quietSize);
    // A stored script without "main()" becomes the default script, with the box that says so.
    void keepScriptRunnable();
    void flagOutputs(const QByteArray& script);
    // The memo's read-only state and the wizard tab as a click on the method sets them.
    void setMethodControls(int method);
    // The method chosen and shown as its click leaves it, without starting the diagram
    // editor: after a read, a file load and "Nowy".
    void showScriptMethod(int method);
    int stepTypeOfRow(int row) const;

    SettingsModel& model_;
    Feedback& feedback_;
    QString dataDir_;
    LogicWordLists words_;
    ScriptGenerator generator_;
    kit::Captions* captions_ = nullptr;
    Controls c_;
    int shownBlock_ = 0;
    int keyBlockRow_ = 1;
    int shownMacro_ = 0;
    int shownMacroStep_ = 0;
    int shownStepType_ = 0;
    QByteArray pipeScript_;
    bool scriptRefused_ = false;
    bool edited_ = false;        // the wizard, method or script changed since shown or stored
    bool macroEdited_ = false;   // the shown macro step's editor was used
};

} // namespace kyr
