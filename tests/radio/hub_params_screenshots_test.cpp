// Pictures of the radio hub's device settings panel (motion detector, I/O module, shutter
// controller), the keyfob settings and the signal window, in Polish and English: run with
// KYR_SCREENSHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb). Skipped otherwise.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "image/text_fields.h"
#include "radio/hub_keyfob_tab.h"
#include "radio/hub_params_panel.h"
#include "radio/tqhnrssi.h"
#include "support/page_fixture.h"
#include "support/screenshots.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Fills an image by hand with eight devices and two shutter controllers, so that the panel, keyfob
// and signal pictures show plausible values without any hub traffic.
HubImage hubLikeASite() {
    HubImage h;
    const uint8_t types[] = {1, 6, 2, 5, 3, 8, 4, 7};
    for (size_t p = 0; p < std::size(types); ++p) {
        h.deviceRadio[p][0] = types[p];
        // The signal level is a negative number kept as a two's-complement byte: position 0 gets
        // -55, stored as 201, and position 7 gets -97. The int cast keeps the arithmetic signed.
        h.deviceRadio[p][3] = uint8_t(-55 - 6 * int(p));
        h.deviceConfig[p][0] = 5;
    }
    // These two assignments replace all six bytes, so the 5 written by the loop stays only at
    // positions 2 to 7.
    h.deviceConfig[0] = {0x2C, 2, 1, 0, 0, 0};
    h.deviceConfig[1] = {4, 0x40 | (3 << 3), 30, 0, 0xF0, 0x40};
    h.deviceMask = 0xFF;
    h.shutterMask = 0x3;
    h.shutterConfig[0] = {0x20 | 6, 1 + 2 + 8 * 2, 35};
    h.shutterRadio[0][1] = uint8_t(-81);
    h.shutterRadio[1][1] = uint8_t(-92);
    h.sensors[0][3] = uint8_t(-70);
    h.sensors[0][5] = 1;
    h.settingsRead = true;
    return h;
}

} // namespace

TEST(HubParamsScreenshots, PanelKeyfobsAndSignalWindow) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        LoadProgramTexts(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        // Built afresh for each language, because keyfobDoubleClick is changed further down and
        // must not show in the next round's pictures.
        HubImage image = hubLikeASite();

        // The panel as the hub page's settings column shows it, three devices side by side.
        QWidget row;
        auto* h = new QHBoxLayout(&row);
        // All three panels work on the same image, which is declared before them and so outlives
        // them.
        HubParamsPanel motion(image), io(image), shutter(image);
        motion.showDevice(0, 0);
        io.showDevice(0, 1);
        shutter.showDevice(1, 0);
        motion.setPollIntervalItem(1);
        for (HubParamsPanel* p : {&motion, &io, &shutter}) {
            p->setFixedWidth(300);
            h->addWidget(p, 0, Qt::AlignTop);
        }
        row.show();
        GrabWidget(row, dir + QStringLiteral("/hub_params_panel_%1.png").arg(suffix));
        // The limits are changed only after the first grab, so one picture shows the plain fields
        // and the next the warning colours.
        motion.maxNoTransmTime->setValue(2);   // too short: yellow
        io.maxNoTransmTime->setValue(0);       // off: orange
        GrabWidget(row, dir + QStringLiteral("/hub_params_panel_colours_%1.png").arg(suffix));

        ModelHolder holder;
        auto& section = holder.records().hubKeyfobConfig;
        // The bytes are written straight into the settings records, and this has to happen before
        // HubKeyfobConfigToGUI reads them into the tab.
        section[0] = 0x13;
        section[64] = 0x56;
        section[128] = 0x07;
        TextToAnsiField(QStringLiteral("Brama otwarta"), section.data() + 2, 30);
        TextToAnsiField(QStringLiteral("Brama zamknięta"), section.data() + 33, 30);
        section[1] = 1;
        section[256] = 0x05;
        section[257] = 0x01;
        image.keyfobDoubleClick = 1;
        HubKeyfobTab keyfobs(*holder.model, image);
        keyfobs.HubKeyfobConfigToGUI();
        keyfobs.resize(1000, 560);
        keyfobs.show();
        GrabWidget(keyfobs, dir + QStringLiteral("/hub_keyfobs_%1.png").arg(suffix));

        TqhnRSSI window;
        // Forty readings 30 s apart start 1200 s ago, so the last one (k = 39) lies 30 s before
        // now.
        QDateTime t = QDateTime::currentDateTime().addSecs(-30 * 40);
        // The readings vary in a copy, which leaves the image used by the panels and the keyfob
        // tab as it was.
        HubImage moving = image;
        for (int k = 0; k < 40; ++k) {
            // Each device wobbles by 0 to 8 below its base level at its own pace: for p = 1 and k
            // = 5 it is -61 - 10 % 9 = -62. The lowest possible value, -105, still fits a signed
            // byte.
            for (int p = 0; p < 8; ++p) moving.deviceRadio[size_t(p)][3] = uint8_t(-55 - 6 * p - (k * (p + 1)) % 9);
            // Only readings 21 to 24 carry the flag, so the plot has a short stretch that differs
            // from its surroundings.
            moving.deviceStates[3][1] = (k > 20 && k < 25) ? 1 : 0;
            moving.state[hubstate::Noise] = uint8_t(-105 + k % 4);
            moving.shutterRadio[0][1] = uint8_t(-81 - k % 5);
            window.AddReadings(moving, t.addSecs(30 * k));
        }
        window.show();
        GrabWidget(window, dir + QStringLiteral("/hub_rssi_%1.png").arg(suffix));
        window.pages->setCurrentIndex(1);
        GrabWidget(window, dir + QStringLiteral("/hub_rssi_shutters_%1.png").arg(suffix));
    }
    // The program texts are shared by the whole process, so Polish is put back for tests that run
    // later and compare Polish strings.
    LoadProgramTexts(Language::Polish);
}
