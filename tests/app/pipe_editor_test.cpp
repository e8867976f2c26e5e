// The diagram editor started by the program finds the program's pipe also when another
// user holds the usual name, and the installer keeps seeing that the pipe is elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "logic/logic_page.h"
#include "logic/pipe_server.h"
#include "support/scoped_variable.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr uid_t SquatterUser = 54321;
const char* const StandInOutput = "KYR_EDITOR_STAND_IN_OUTPUT";

} // namespace

// Run by the test below as the diagram editor: a Qt client that asks for the pipe by its
// name alone, as the editor does, says "ID" and writes down the answer. Skipped otherwise.
TEST(PipeEditorStandIn, AsksIdAsTheEditorDoes) {
    const QString output = qEnvironmentVariable(StandInOutput);
    if (output.isEmpty()) GTEST_SKIP() << "only run as the stand-in editor";
    QByteArray answer = "<no connection>";
    QLocalSocket socket;
    socket.connectToServer(QStringLiteral("diagrampipe"));
    if (socket.waitForConnected(5000)) {
        socket.write(QByteArray("ID", 3));
        socket.flush();
        QByteArray got;
        QElapsedTimer waited;
        waited.start();
        while (!got.contains('\0') && waited.elapsed() < 10000 && socket.state() == QLocalSocket::ConnectedState)
            if (socket.waitForReadyRead(200)) got += socket.readAll();
        answer = got.contains('\0') ? got.left(got.indexOf('\0')) : QByteArray("<no answer>");
    }
    QFile out(output + QStringLiteral(".part"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(answer);
    out.close();
    ASSERT_TRUE(QFile::rename(output + QStringLiteral(".part"), output));
}

namespace {

// The diagram editor as a script at `editor`: this test binary run as the stand-in above,
// free of this run's shards, writing the answer to `output`.
void WriteStandInEditor(const QString& editor, const QString& output) {
    QFile f(editor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nunset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_SHARD_STATUS_FILE GTEST_OUTPUT\n" + QByteArray(StandInOutput) + "='" +
            QFile::encodeName(output) + "' exec '" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
            "' --gtest_filter='PipeEditorStandIn.*' >/dev/null 2>&1\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A folder inside `base` whose path is too long for a socket's name in it.
QString MakeLongFolder(const QString& base) {
    const QString folder = base + u'/' + QString(60, u'x') + u'/' + QString(60, u'y');
    return QDir().mkpath(folder) ? folder : QString();
}

TPipeThread* PipeOf(ApplicationWindows& windows) {
    return windows.pages.logic ? windows.pages.logic->findChild<TPipeThread*>() : nullptr;
}

} // namespace

// Where the pipe cannot be at its usual place (another user holds the name and the folder
// "kyr-<uid>" beside it; the temporary folder's path is too long for a socket), it is served
// in a folder made for this run, which nobody could know beforehand; the installer sees
// where, and the editor, started by the program, asks for the name alone and reaches the
// program, never what holds the usual place or the old folder name.
TEST_F(ShellFixture, TheEditorReachesTheProgramNotWhatHoldsTheUsualName) {
    enum class Setup { NamesTaken, PathTooLong };
    for (const Setup setup : {Setup::NamesTaken, Setup::PathTooLong}) {
        SCOPED_TRACE(setup == Setup::NamesTaken ? "names taken" : "path too long");
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const QString shared = setup == Setup::NamesTaken ? top.path() : MakeLongFolder(top.path());
        ASSERT_FALSE(shared.isEmpty());
        const ScopedVariable tmp("TMPDIR", QFile::encodeName(shared));
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
        ASSERT_EQ(QDir::tempPath(), QDir(shared).canonicalPath());
        const QString usual = QDir(shared).filePath(QStringLiteral("diagrampipe"));
        const QString oldFolder = QDir(shared).filePath(QStringLiteral("kyr-%1").arg(::geteuid()));
        QLocalServer squatter, folderSquatter;
        if (setup == Setup::NamesTaken) {
            ASSERT_TRUE(squatter.listen(usual));
            ASSERT_EQ(::lchown(QFile::encodeName(usual).constData(), SquatterUser, SquatterUser), 0);
            ASSERT_TRUE(QDir().mkdir(oldFolder));
            ASSERT_TRUE(folderSquatter.listen(oldFolder + QStringLiteral("/diagrampipe")));
            ASSERT_EQ(::lchown(QFile::encodeName(oldFolder + QStringLiteral("/diagrampipe")).constData(), SquatterUser, SquatterUser), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(oldFolder).constData(), 0777), 0);
            ASSERT_EQ(::lchown(QFile::encodeName(oldFolder).constData(), SquatterUser, SquatterUser), 0);
        }
        feedback = RecordingFeedback{};
        QString served;
        {
            ApplicationWindows windows(environment());
            Tokno& w = *windows.okno;
            TPipeThread* pipe = PipeOf(windows);
            ASSERT_NE(pipe, nullptr);
            ASSERT_EQ(pipe->serving(), TPipeThread::Serving::Private);
            served = pipe->fullServerName();
            const QFileInfo folder(QFileInfo(served).absolutePath());
            EXPECT_EQ(QFileInfo(served).fileName(), QStringLiteral("diagrampipe"));
            EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("kyr-")));
            EXPECT_NE(folder.absoluteFilePath(), QFileInfo(oldFolder).absoluteFilePath());
            EXPECT_EQ(folder.absolutePath(), setup == Setup::NamesTaken ? QDir(shared).canonicalPath() : QStringLiteral("/tmp"));
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_mode & 0777, 0700u);

            // The warning stays in the status line, also after the status text has been cleared.
            const QString warning = FormatText(Tr(setup == Setup::NamesTaken ? QStringLiteral("CAP_logic_pipe_private")
                                                                              : QStringLiteral("CAP_logic_pipe_private_long")),
                                               served);
            auto* note = w.findChild<QLabel*>(QStringLiteral("pipeWarning"));
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisibleTo(&w));
            EXPECT_EQ(note->text(), Tr(QStringLiteral("CAP_logic_pipe_note_private")));
            EXPECT_EQ(note->toolTip(), warning);
            w.showStatus(QStringLiteral("inny komunikat"));
            w.messagecleartimerTimer();
            EXPECT_TRUE(w.statusPanelText(0).isEmpty());
            EXPECT_TRUE(note->isVisibleTo(&w));
            EXPECT_EQ(note->toolTip(), warning);

            // The editor, started by the program, asks for the name alone and reaches the program.
            const QString output = dir.filePath(QStringLiteral("editor-answer"));
            QFile::remove(output);
            const QString editor = dir.filePath(QStringLiteral("Schemix"));
            WriteStandInEditor(editor, output);
            w.logicEditorPath = editor;
            windows.pages.logic->controls().method->button(2)->click();
            ASSERT_TRUE(feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, 60000));
            EXPECT_EQ(ReadAll(output), QByteArray("NOCOMM"));   // no panel is connected
            EXPECT_FALSE(squatter.hasPendingConnections());
            EXPECT_FALSE(folderSquatter.hasPendingConnections());
            if (setup == Setup::NamesTaken) {
                EXPECT_EQ(::access(QFile::encodeName(usual).constData(), F_OK), 0);
            }
        }
        // The folder made for the run goes with the program, also with what the editor (a Qt
        // program) put in it.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(served).absolutePath()));
    }
}

// With the pipe served nowhere (the temporary folder's path is too long for a socket and no
// shorter folder can be made), the editor is not started: it could not reach the program.
// The installer is told why, in the program's language, and sees it in the status line.
TEST_F(ShellFixture, TheEditorIsNotStartedWhileThePipeIsServedNowhere) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString shared = MakeLongFolder(top.path());
    ASSERT_FALSE(shared.isEmpty());
    const ScopedVariable tmp("TMPDIR", QFile::encodeName(shared));
    const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    ShellEnvironment env = environment();
    env.pipeShortFolderRoot = dir.filePath(QStringLiteral("no such folder"));
    ApplicationWindows windows(env);
    Tokno& w = *windows.okno;
    TPipeThread* pipe = PipeOf(windows);
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->serving(), TPipeThread::Serving::Unavailable);

    const QString output = dir.filePath(QStringLiteral("editor-answer"));
    const QString editor = dir.filePath(QStringLiteral("Schemix"));
    WriteStandInEditor(editor, output);
    w.logicEditorPath = editor;
    auto* note = w.findChild<QLabel*>(QStringLiteral("pipeWarning"));
    ASSERT_NE(note, nullptr);
    for (const Language lang : {Language::Polish, Language::English}) {
        SCOPED_TRACE(LanguageTag(lang));
        TextTable::instance().setLanguage(lang);
        const QString reason = Tr(QStringLiteral("MSG_logic_pipe_why_long"));
        EXPECT_EQ(note->text(), Tr(QStringLiteral("CAP_logic_pipe_note_unavailable")));
        EXPECT_EQ(note->toolTip(), FormatText(Tr(QStringLiteral("CAP_logic_pipe_unavailable")), reason));
        feedback = RecordingFeedback{};
        windows.pages.logic->controls().method->button(0)->click();
        windows.pages.logic->controls().method->button(2)->click();
        ASSERT_EQ(feedback.errorBoxes.size(), 1);
        EXPECT_EQ(feedback.errorBoxes[0], FormatText(Tr(QStringLiteral("MSG_logic_editor_not_started")), reason));
        EXPECT_EQ(feedback.errorBeeps, 1);
        EXPECT_FALSE(feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));
        EXPECT_TRUE(feedback.questions.isEmpty());   // nor is another program asked for
        EXPECT_TRUE(windows.pages.logic->controls().logicTab->isEnabled());
    }
    TextTable::instance().setLanguage(Language::Polish);
    EXPECT_FALSE(QFile::exists(output));
}
