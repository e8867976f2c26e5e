#pragma once
// The MQTT page's broker indicator follows every good poll, from the poll feed.
namespace kyr {

class MqttPage;
class OnlineSite;

void InstallMqttOnline(OnlineSite& feed, MqttPage& page);

} // namespace kyr
