// The logic page's script side: the script text with its preview, its method and its
// files, the checks before a script is stored, and the pipe link's calls.
#include "logic/logic_page.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "image/config_file.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"

namespace kyr {

void LogicPage::flagOutputs(const QByteArray& script) {
    if (hooks.storeShownOutput) hooks.storeShownOutput();
    FlagScriptOutputs(model_.records.outputs, script);
    if (hooks.showShownOutput) hooks.showShownOutput();
}

bool LogicPage::storeGeneratedScript(const QString& text, bool quietSize) {
    switch (CheckScriptText(text)) {
    case ScriptProblem::Placeholder:
        feedback_.errorBox(Tr(QStringLiteral("IDS_679")));
        return false;
    case ScriptProblem::TooLong:
        if (!quietSize) feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
        return false;
    case ScriptProblem::Valid:
        break;
    }
    const QByteArray narrow = ToCp1250(text);
    flagOutputs(narrow);
    StoreScript(model_.records.logicScript, narrow);
    return true;
}

void LogicPage::keepScriptRunnable() {
    if (ScriptOf(model_.records.logicScript).contains("main()")) return;
    feedback_.errorBox(QStringLiteral("Niepoprawny skrypt logiki, przyjmuję dafault"));
    StoreScript(model_.records.logicScript, DefaultLogicScript());
}

// ---- script side ------------------------------------------------------------------------

QString LogicPage::memoText() const { return c_.memo->toPlainText().replace(u'\n', u'\r'); }

void LogicPage::setMemoText(const QString& text) {
    QSignalBlocker quiet(c_.memo);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (shown.endsWith(u'\n')) shown.chop(1);
    c_.memo->setPlainText(shown);
}

void LogicPage::PodgladClick() {
    LogicModel& m = model_.records.logicModel;
    GUIToLogicBlock(shownBlock_);
    GUIToLogicTimers();
    const int blocks = std::min(c_.blocks->rowCount() - 1, LogicBlockCount);
    const GeneratedScript s = generator_.generate(m, words_, blocks, timerRows());
    m.timerCount = int8_t(std::clamp(s.timerCount, 1, LogicTimerCount));
    if (!storeGeneratedScript(s.text, false)) return;
    const int n = int(s.text.size());
    c_.sizeLabel->setText(Tr(QStringLiteral("IDS_683")) + QString::number(n) + Tr(QStringLiteral("IDS_684")) +
                          QString::number(LogicScriptSize - n) + Tr(QStringLiteral("IDS_242")));
    setMemoText(s.text);
}

bool LogicPage::editorMethodChosen() const { return c_.method->checkedId() == 2; }

void LogicPage::setMethodControls(int method) {
    // Only a typed script is taken from the memo: under the wizard it is the generated
    // script, under the diagram editor the editor's.
    c_.memo->setReadOnly(method != 1);
    if (method == 2) return;
    c_.logicTab->setEnabled(true);
    c_.editorTabs->setCurrentWidget(method == 0 ? c_.logicTab : c_.codeTab);
}

void LogicPage::showScriptMethod(int method) {
    if (method < 0 || method > 2) method = 0;
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(method)->setChecked(true);
    }
    // While the diagram editor is linked the tabs are the pipe link's; otherwise the method
    // group (on the script tab) is within reach, as it is for any click on it.
    if (!(hooks.editorLinked && hooks.editorLinked())) setLogicTabsEnabled(true);
    setMethodControls(method);
    // The editor's script is shown on the script tab, where its method was chosen; a read
    // or a load starts no editor.
    if (method == 2) c_.editorTabs->setCurrentWidget(c_.codeTab);
}

void LogicPage::scriptcreationmethodClick(int method) {
    const bool linked = hooks.editorLinked && hooks.editorLinked();
    if (method == 0 || method == 1) {
        setMethodControls(method);
    } else if (method == 2 && !linked) {
        // An editor started without this program's pipe would find nothing, or whatever
        // another user put under the pipe's name, and hand it the inputs and the script.
        const QString problem = hooks.editorPipeProblem ? hooks.editorPipeProblem() : QString();
        if (!problem.isEmpty()) {
            feedback_.errorBeep();
            feedback_.errorBox(TrId("MSG_logic_editor_not_started").replace(QStringLiteral("%s"), problem));
            return;
        }
        setMemoText(QStringLiteral("main(){\rwhile(1){\r};\r};"));
        QString program = hooks.editorPath ? hooks.editorPath() : QString();
        while (true) {
            if (!program.isEmpty() && hooks.startProgram &&
                hooks.startProgram(program, QFileInfo(program).absolutePath())) {
                c_.memo->setReadOnly(true);
                setLogicTabsEnabled(false);
                feedback_.showPopUp(QStringLiteral("Uruchomiono aplikację Schemix"));
                return;
            }
            feedback_.errorBeep();
            if (!feedback_.askQuestion(Tr(QStringLiteral("IDS_664")) + u'\n' +
                                       QStringLiteral("Czy chcesz wybrać plik programu ręcznie?")))
                return;
            const QString chosen = hooks.openFileDialog
                                       ? hooks.openFileDialog(QStringLiteral("Schemix"), QStringLiteral("Plik edytora logiki (*)"))
                                       : QString();
            if (chosen.isEmpty()) return;
            if (!QFileInfo(chosen).fileName().contains(QStringLiteral("Schemix"))) {
                if (hooks.setEditorPath) hooks.setEditorPath(QString());
                feedback_.errorBeep();
                feedback_.showPopUp(QStringLiteral("Niewłaściwy program."));
                return;
            }
            if (hooks.setEditorPath) hooks.setEditorPath(chosen);
            program = chosen;
        }
    }
}

void LogicPage::savescriptClick() {
    if (!hooks.saveFileDialog) return;
    const QString path = hooks.saveFileDialog(QStringLiteral("logika.txt"), Tr(QStringLiteral("IDS_739")) + QStringLiteral(" (*.txt)"));
    if (path.isEmpty()) return;
    // Written whole or not at all: a full disk must not cost the script already in the file.
    QString problem;
    if (!WriteFileAtomically(path, c_.memo->toPlainText().toUtf8() + '\n', &problem))
        feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_file_error")) + u' ' + path + u'\n' + problem);
}

void LogicPage::loadscriptClick() {
    if (!hooks.openFileDialog) return;
    const QString path = hooks.openFileDialog(QStringLiteral("logika.txt"), Tr(QStringLiteral("IDS_818")) + QStringLiteral(" (*.txt)"));
    if (path.isEmpty()) return;
    QFile f;
    QString problem;
    switch (OpenRegularFile(f, path, &problem)) {
    case FileOpening::Opened:
        break;
    case FileOpening::NotRegular:
        // A pipe or a device would hold the window until something wrote to it.
        feedback_.errorBox(problem);
        return;
    case FileOpening::CannotOpen:
        feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_file_error")) + u' ' + path);
        return;
    }
    // A script is at most LogicScriptMaxLength characters, none wider than three bytes in
    // UTF-8; anything much longer is not a script and is not read into memory.
    const QByteArray bytes = f.read(qint64(LogicScriptFileLimit) + 1);
    if (bytes.size() > LogicScriptFileLimit) {
        feedback_.errorBox(Tr(QStringLiteral("MSG_logic_file_too_big")) + u' ' + path);
        return;
    }
    setMemoText(DecodeScriptFileText(bytes));
    edited_ = true;
}

// ---- pipe -------------------------------------------------------------------------------

void LogicPage::setLogicTabsEnabled(bool enabled) {
    c_.logicTab->setEnabled(enabled);
    c_.codeTab->setEnabled(enabled);
}

void LogicPage::ShowPipeLinked(bool firstId) {
    setLogicTabsEnabled(false);
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(2)->setChecked(true);
    }
    setMethodControls(2);
    if (firstId) feedback_.showPopUp(QStringLiteral("Połączono aplikacje Schemix i KyrGSMIPManger64"));
}

void LogicPage::ShowPipeMessage(const QString& text) {
    feedback_.showPopUp(text);
    c_.message->clear();
}

void LogicPage::ApplyPipeScript(const QByteArray& script) {
    pipeScript_ = script;
    edited_ = true;
    flagOutputs(script);
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(2)->setChecked(true);
    }
    // The memo shows the editor's script, which is what is stored: nothing typed over it.
    setMethodControls(2);
    setMemoText(FromCp1250(script));
}

} // namespace kyr
