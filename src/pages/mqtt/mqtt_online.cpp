#include "pages/mqtt/mqtt_online.h"

#include "pages/mqtt/mqtt_page.h"
#include "protocol/online_status.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"

namespace kyr {

void InstallMqttOnline(OnlineSite& feed, MqttPage& page) {
    MqttPage* p = &page;
    feed.subscribe(p, FeedStep::ShowOnlineStatus, [p](const FeedPoll& poll) {
        const OnlineStatus& s = *poll.status;
        p->setBrokerConnected(s.system && (s.system->uplinkBits() & UplinkBit::MqttConnected));
    });
    // The broker's light is the page's only live part: covered while the link is lost.
    LinkWatch::instance().watch(p->controls().brokerGroup);
}

} // namespace kyr
