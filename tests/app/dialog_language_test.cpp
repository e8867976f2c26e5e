// Qt's own texts in message boxes and dialogs follow the program's language.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/dialog_language.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Reads the texts Qt puts on its own buttons and labels, switches the main window between Polish
// and English through its actions, and reads them again. Both tests expect Polish right after
// start(). ButtonText and the file dialog's helper build a new dialog for each reading, so what is
// checked is dialogs opened after a switch, not ones already open.
struct ButtonCase {
    QMessageBox::StandardButton button;
    const char* polish;
    const char* english;
};

// The box is never shown, since its constructor already creates the button. A missing button gives
// an empty string, which fails the comparison instead of crashing.
QString ButtonText(QMessageBox::StandardButton which) {
    QMessageBox box(QMessageBox::Question, Ids(207), Ids(206), which);
    return box.button(which) ? box.button(which)->text() : QString();
}

} // namespace

TEST_F(ShellFixture, MessageBoxButtonsSpeakTheActiveLanguage) {
    Tokno& w = start();
    const ButtonCase cases[] = {
        {QMessageBox::Yes, "&Tak", "&Yes"},       {QMessageBox::No, "&Nie", "&No"},
        {QMessageBox::Ok, "OK", "OK"},            {QMessageBox::Cancel, "Anuluj", "Cancel"},
        {QMessageBox::Close, "Zamknij", "Close"}, {QMessageBox::Save, "Zapisz", "Save"},
    };
    for (const ButtonCase& c : cases) EXPECT_EQ(ButtonText(c.button), QString::fromUtf8(c.polish)) << c.english;
    w.findChild<QAction*>(QStringLiteral("English"))->trigger();
    for (const ButtonCase& c : cases) EXPECT_EQ(ButtonText(c.button), QString::fromUtf8(c.english));
    w.findChild<QAction*>(QStringLiteral("Polish"))->trigger();
    EXPECT_EQ(ButtonText(QMessageBox::Yes), QStringLiteral("&Tak"));

    // The input dialogs (panel address, port named by hand) and button boxes as well.
    QInputDialog input(&w);
    // QInputDialog builds its child widgets lazily, so it has to be shown before its button box
    // can be found.
    input.show();
    auto* box = input.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
}

TEST_F(ShellFixture, FileDialogSpeaksTheActiveLanguage) {
    const QString qtPolish = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm");
    if (!QFile::exists(qtPolish)) GTEST_SKIP() << "qt6-translations-l10n is not installed (scripts/deps.sh installs it)";
    Tokno& w = start();
    EXPECT_FALSE(LoadedQtTranslation().isEmpty());
    const auto lookIn = [&w] {
        QFileDialog dialog(&w);
        // The label is searched for among Qt's own widgets, and a native dialog would not have it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        return label ? label->text() : QString();
    };
    const QString polish = lookIn();
    EXPECT_FALSE(polish.isEmpty());
    // The Polish wording belongs to Qt's translation file, so it is only required to differ from
    // the English source text.
    EXPECT_NE(polish, QStringLiteral("Look in:"));
    w.findChild<QAction*>(QStringLiteral("English"))->trigger();
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
    EXPECT_TRUE(LoadedQtTranslation().isEmpty());
    w.findChild<QAction*>(QStringLiteral("Polish"))->trigger();
    EXPECT_EQ(lookIn(), polish);
}
