// The diagram editor started by the program finds the program's pipe also when another
// user holds the usual name, and the installer keeps seeing that the pipe is elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "logic/logic_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr uid_t SquatterUser = 54321;
const char* const StandInOutput = "KYR_EDITOR_STAND_IN_OUTPUT";

// Sets an environment variable (or removes it when the value is null) for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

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

TEST_F(ShellFixture, TheEditorReachesTheProgramNotWhatHoldsTheUsualName) {
    // The usual place of the name is in a temporary folder of this test, held by another
    // user's server; the program's own folder is made there too.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const ScopedVariable tmp("TMPDIR", QFile::encodeName(shared.path()));
    const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    ASSERT_EQ(QDir::tempPath(), QDir(shared.path()).canonicalPath());
    const QString usual = shared.filePath(QStringLiteral("diagrampipe"));
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(usual));
    ASSERT_EQ(::lchown(QFile::encodeName(usual).constData(), SquatterUser, SquatterUser), 0);

    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_NE(windows.pages.logic, nullptr);

    // The warning stays in the status line, also after the status text has been cleared.
    auto* note = w.findChild<QLabel*>(QStringLiteral("pipeWarning"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&w));
    EXPECT_EQ(note->text(), Tr(QStringLiteral("CAP_logic_pipe_note_private")));
    const QString served = shared.filePath(QStringLiteral("kyr-%1/diagrampipe").arg(::geteuid()));
    EXPECT_EQ(note->toolTip(), FormatText(Tr(QStringLiteral("CAP_logic_pipe_private")), served));
    w.showStatus(QStringLiteral("inny komunikat"));
    w.messagecleartimerTimer();
    EXPECT_TRUE(w.statusPanelText(0).isEmpty());
    EXPECT_TRUE(note->isVisibleTo(&w));
    EXPECT_EQ(note->toolTip(), FormatText(Tr(QStringLiteral("CAP_logic_pipe_private")), served));

    // The editor, started by the program, asks for the name alone and reaches the program.
    const QString output = dir.filePath(QStringLiteral("editor-answer"));
    const QString editor = dir.filePath(QStringLiteral("Schemix"));
    {
        QFile f(editor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The child is this test binary, free of this run's shards.
        f.write("#!/bin/sh\nunset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_SHARD_STATUS_FILE GTEST_OUTPUT\n" + QByteArray(StandInOutput) + "='" + QFile::encodeName(output) + "' exec '" +
                QFile::encodeName(QCoreApplication::applicationFilePath()) +
                "' --gtest_filter='PipeEditorStandIn.*' >/dev/null 2>&1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    w.logicEditorPath = editor;
    windows.pages.logic->controls().method->button(2)->click();
    ASSERT_TRUE(feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, 60000));
    EXPECT_EQ(ReadAll(output), QByteArray("NOCOMM"));   // no panel is connected
    EXPECT_FALSE(squatter.hasPendingConnections());
    EXPECT_EQ(::access(QFile::encodeName(usual).constData(), F_OK), 0);
}
