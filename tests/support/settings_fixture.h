#pragma once
// The main window with its pages, connected to a simulator whose image was built from
// the program's own default records (so that a read and a rebuild give the same banks),
// over a pseudo-terminal (USB) or loopback TCP (a direct link).
#include <QLineEdit>

#include "app/features.h"
#include "image/text_fields.h"
#include "link/tcp_byte_link.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"
#include "support/connection_fixture.h"

namespace kyr::test {

struct SettingsFixture : ConnectionFixture {
    MainWindowPages pages;
    std::unique_ptr<Tsendreqwindow> dialog;
    quint16 tcpPort = 0;

    Tokno& startWindow() {
        okno = std::make_unique<Tokno>(environment());
        pages = InstallPages(*okno, [this]() -> Tsendreqwindow& {
            if (!dialog) dialog = std::make_unique<Tsendreqwindow>(*okno);
            return *dialog;
        });
        okno->FormCreate();
        ConnectionControl& c = okno->connection();
        c.timings = QuickCommTimings();
        // The program's own transfer waits: short ones lose requests on a loaded machine.
        c.transferTimings = TransferTimings();
        c.closeRestartWaitMs = 300;
        c.listUsbPorts = [this] {
            const QString p = port();
            return p.isEmpty() ? QStringList() : QStringList{p};
        };
        c.setUsbDetectInterval(20);
        return *okno;
    }

    // A simulator holding the program's current records, with its password and key.
    void startSimulator(sim::SimConfig config, sim::SimFraming framing) {
        const SettingsRecords& r = okno->model().records;
        config.communicationPassword = ToCp1250(AnsiFieldToText(r.commSettings.data() + 1, 6));
        config.tcpKey = QByteArray(reinterpret_cast<const char*>(r.commSettings.data() + 13), 16);
        config.framing = framing;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        auto records = std::make_unique<SettingsRecords>(r);
        simulator->setImage(sim::PanelSimulator::BuildImage(config, records.get()));
        QString error;
        if (framing == sim::SimFraming::Xmodem) {
            setPort(simulator->startPty(&error));
            ASSERT_FALSE(port().isEmpty()) << error.toStdString();
        } else {
            tcpPort = simulator->startTcp(0, &error);
            ASSERT_NE(tcpPort, 0) << error.toStdString();
        }
    }

    bool connectTcp() {
        const quint16 p = tcpPort;
        connection().RunCommTask(
            [p](QString* error) -> std::unique_ptr<ByteLink> {
                auto link = std::make_unique<TcpByteLink>();
                if (!link->connectTo(QStringLiteral("127.0.0.1"), p)) {
                    if (error) *error = link->errorString();
                    return nullptr;
                }
                link->setReadTimeout(300);
                return link;
            },
            true, false);
        return waitFor([&] { return connection().state().panelConnected.load(); });
    }

    // Queues a read and waits until the thread has finished it (its verdict shown, the
    // progress bar hidden and the busy indicator light blue again).
    bool readSettings() {
        const int before = verdicts();
        connection().readAction()->trigger();
        return waitFor([&] { return verdicts() > before; }) && waitFor([&] { return transferEnded(); });
    }
    int verdicts() const {
        const QStringList& s = feedback.statuses;
        return int(s.count(Ids(133)) + s.count(Ids(580)) + s.count(Ids(582)));
    }
    bool transferEnded() {
        return connection().busyColour() == QColor(0, 207, 238) && !connection().progressBar()->isVisible();
    }

    // Triggers the write button and waits for the panel's verdict (or for nothing to be sent).
    bool writeSettings(int timeoutMs = 30000) {
        writesBefore = feedback.statuses.count(Ids(573)) + feedback.statuses.count(Ids(578));
        connection().writeAction()->trigger();
        return waitFor([&] { return feedback.statuses.count(Ids(573)) + feedback.statuses.count(Ids(578)) > writesBefore; },
                       timeoutMs) &&
               waitFor([&] { return transferEnded(); });
    }
    int writesBefore = 0;

    // Descriptor modes of the last write request the simulator received.
    std::array<uint32_t, 3> lastWriteModes() {
        std::array<uint32_t, 3> modes{99, 99, 99};
        const auto m = simulator->messages();
        for (auto it = m.rbegin(); it != m.rend(); ++it) {
            if (it->size() >= size_t(1 + HeaderSize) && (*it)[0] == CmdWriteSettings) {
                for (int b = 0; b < 3; ++b) modes[size_t(b)] = GetBankDescriptor(it->data() + 1, b).mode;
                break;
            }
        }
        return modes;
    }

    bool banksEqualSimulator() {
        const ImageBytes panel = simulator->image();
        const ImageBytes& mine = okno->model().container.image;
        return std::equal(panel.begin() + BankOffsetInImage(0), panel.begin() + BankOffsetInImage(3),
                          mine.begin() + BankOffsetInImage(0));
    }

    QLineEdit* zoneName(int zone) { return pages.zones->controls().zones[size_t(zone)].name; }

    void TearDown() override {
        dialog.reset();
        okno.reset();
        if (simulator) simulator->stop();
        ShellFixture::TearDown();
    }
};

} // namespace kyr::test
