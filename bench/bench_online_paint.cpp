// What the online page paints with the busy simulated panel on screen: the panel's status
// changes once a second and is polled five times a second, as the simulator does. Prints
// the window thread's time per poll (painting included) and, for each widget painted,
// its paints and pixels per second: a widget whose picture did not change should not be
// in the list. Figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPaintEvent>

#include "image/texts.h"
#include "online/online_page.h"
#include "protocol/alarms.h"
#include "protocol/online_status.h"
#include "sim/sim_status.h"

using namespace kyr;

namespace {

struct PaintCount : QObject {
    struct Seen {
        int paints = 0;
        long long pixels = 0;
    };
    std::map<QString, Seen> seen;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        long long pixels = 0;
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += (long long)r.width() * r.height();
        QString name = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
        if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget())
            name += QStringLiteral(" in ") + w->parentWidget()->objectName();
        Seen& s = seen[name];
        ++s.paints;
        s.pixels += pixels;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    constexpr int PollsPerSecond = 5;
    std::vector<std::vector<uint8_t>> blocks;
    for (int step = 0; step < 60; ++step) blocks.push_back(sim::BusyPanelBlock(38, step));
    OnlinePage page;
    page.resize(1100, 650);
    page.show();
    QCoreApplication::processEvents();

    PaintCount count;
    std::shared_ptr<const OnlineStatus> previous;
    const int warmUp = 20, polls = 500;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < warmUp + polls; ++i) {
        if (i == warmUp) {
            app.installEventFilter(&count);
            start = std::chrono::steady_clock::now();
        }
        auto now = std::make_shared<const OnlineStatus>(
            CutOnlineStatus(blocks[size_t(i / PollsPerSecond) % blocks.size()], 38));
        const OnlineEvents events = DetectOnlineEvents(previous.get(), *now);
        page.ShowOnlineStatus(*now, events, QString());
        QCoreApplication::processEvents();
        previous = std::move(now);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("online page on screen, busy panel: %.3f ms per poll, painting included (platform %s)\n", ms / polls,
                qPrintable(QGuiApplication::platformName()));
    std::vector<std::pair<long long, QString>> rows;
    const double seconds = double(polls) / PollsPerSecond;
    for (const auto& [name, s] : count.seen)
        rows.push_back({s.pixels, QStringLiteral("  %1 paints/s %2 px/s  %3")
                                      .arg(s.paints / seconds, 5, 'f', 2)
                                      .arg(qRound64(s.pixels / seconds), 7)
                                      .arg(name)});
    std::sort(rows.rbegin(), rows.rend());
    for (const auto& r : rows) std::printf("%s\n", qPrintable(r.second));
    return 0;
}
