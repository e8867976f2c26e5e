// The mobile-application windows in the running program: the options page's three buttons
// open them, the site data window takes the main window's fields, and "Nowy" gives the
// default screens again.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/application.h"
#include "image/mobile_records.h"
#include "pages/mobile/tapkqrform.h"
#include "pages/comm/comm_page.h"
#include "pages/options/options_page.h"
#include "pages/zones/zones_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

// The three source fields are filled after the windows are built, so the connection text passes
// only if it picks up values entered since construction, not ones copied at start.
TEST_F(ShellFixture, TheOptionsPageOpensTheMobileWindows) {
    ApplicationWindows windows(environment());
    const OptionsPage::Controls& o = windows.pages.options->controls();
    windows.pages.options->controls().nrmodemu->setText(QStringLiteral("+48600100200"));
    windows.pages.zones->controls().siteName->setText(QStringLiteral("Dom"));
    windows.okno->boardID()->setText(QStringLiteral("ABCDEF0123456789"));
    // Read from the page, not written out, so the expected text below follows whatever key the
    // page holds.
    const QString key = windows.pages.comm->controls().tcpKey->text();

    o.screenEditorButton->click();
    EXPECT_TRUE(windows.winscreen->isVisible());
    o.appSettingsButton->click();
    ASSERT_TRUE(windows.androidscreen->isVisible());
    // Semicolons part the fields in a fixed order: key, phone number, board ID, an empty fourth
    // field, site name. The empty one keeps its place, hence the two semicolons before "Dom".
    EXPECT_EQ(windows.androidscreen->connectionText(),
              key + QStringLiteral(";+48600100200;ABCDEF0123456789;;Dom"));
    EXPECT_EQ(windows.androidscreen->controls().id_label->text(), QStringLiteral("ABCDEF0123456789"));
    // Opening the window alone must not show the code.
    EXPECT_FALSE(windows.androidscreen->codeShown());
    o.storeQrButton->click();
    EXPECT_TRUE(windows.APKQRForm->isVisible());
}

TEST_F(ShellFixture, NowyGivesTheDefaultScreensAgain) {
    ApplicationWindows windows(environment());
    SettingsRecords& r = windows.okno->model().records;
    // A filler pattern in every element, so that a Nowy which left the screens untouched would
    // fail the comparison.
    r.mobileScreens.fill(0x33);
    windows.okno->codecs().Nowy();
    MobileScreens expected;
    ResetMobileScreens(expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.mobileScreens.begin()));
    // Nowy is checked on the records first; this call then carries them to the window, whose list
    // is read next.
    windows.okno->codecs().SettingsToGUI();
    // List rows count from 0 and the tooltip from 1, so row 1 reads "2: ".
    EXPECT_EQ(windows.winscreen->controls().ekrany->item(1)->toolTip(), QStringLiteral("2: ") + Tr(QStringLiteral("IDS_146")));
}

// The store window's addresses come from config.ini; a store without one shows no code.
TEST_F(ShellFixture, StoreAddressesComeFromTheSettingsFile) {
    // Written before the windows are built, since nothing later asks for a reload. There is
    // deliberately no IOS entry.
    WriteAll(path("config.ini"), QByteArray("[LANGID]\r\nID=1\r\n[MOBILEAPP]\r\nANDROID=https://play.example.com/app\r\n"));
    ApplicationWindows windows(environment());
    TAPKQRForm& store = *windows.APKQRForm;
    EXPECT_EQ(store.address(0), QStringLiteral("https://play.example.com/app"));
    EXPECT_TRUE(store.address(1).isEmpty());
    windows.pages.options->controls().storeQrButton->click();
    ASSERT_TRUE(store.isVisible());
    EXPECT_FALSE(store.kodqrAndroid()->pixmap().isNull());
    EXPECT_TRUE(store.kodQRIOS()->pixmap().isNull());
    EXPECT_TRUE(store.kodQRIOS()->text().contains(QStringLiteral("IOS")));
    store.hide();
}
