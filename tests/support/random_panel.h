#pragma once
// Settings records as a panel might hold them: every byte random (unowned bytes, values
// outside the controls' ranges, choices without an item), except that text fields hold
// texts (of random length, sometimes filling the field, with random bytes after their
// terminator) and the communication password and key are those the simulator expects.
#include <cstring>

#include "image/settings_image.h"
#include "image/settings_records.h"
#include "support/random_fill.h"

namespace kyr::test {

inline void FillPanelRecords(SettingsRecords& r, unsigned seed) {
    RandomFill fill(seed);
    for (const SectionLayout& s : SectionList) fill.bytes(RecordOf(r, s.name));
    const QString alnum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const QString digits = QStringLiteral("0123456789");
    auto notification = [&](EventNotification& n) { fill.narrowField(n.text, 30); };

    for (InputRecord& in : r.inputs.input) {
        fill.utf8Field(in.name, 20);
        notification(in.violation);
        notification(in.restore);
    }
    for (OutputRecord& o : r.outputs.output) {
        fill.utf8Field(o.name, 20);
        fill.narrowField(o.smsOn, 20);
        fill.narrowField(o.smsOff, 20);
        fill.narrowField(o.dtmfOn, 4, QStringLiteral("0123456789*#"));
        fill.narrowField(o.dtmfOff, 4, QStringLiteral("0123456789*#"));
        notification(o.switchOn);
        notification(o.switchOff);
    }
    for (ZoneRecord& z : r.zones.zone) fill.utf8Field(z.name, 20);
    fill.narrowField(r.testTransmission.smsText, 20);
    fill.narrowField(r.commSettings.servicePassword, 4, alnum);
    for (int n = 0; n < PhoneBookSize; ++n) {
        fill.narrowField(r.phoneNumbers.number[n], 16, QStringLiteral("+0123456789"));
        fill.narrowField(r.emailAddresses.address[n], 30);
        fill.narrowField(r.infoText.phoneName[n], 20);
    }
    fill.narrowField(r.infoText.text, 300);

    MonitoringConfig& m = r.monitoringConfig;
    fill.narrowField(m.apnName, 30);
    fill.narrowField(m.apnUser, 30);
    fill.narrowField(m.apnPassword, 30);
    fill.narrowField(m.stationKey, 16, alnum);
    // A station address is an address or nothing: any other text stops every write.
    fill.addressField(m.stationAddress, 15);
    fill.addressField(m.backupAddress, 15);
    fill.narrowField(m.stationPort, 5, digits);
    fill.narrowField(m.backupPort, 5, digits);
    fill.narrowField(m.smsReceiverPhone, 20, QStringLiteral("+0123456789"));

    GeneralOptions& o = r.generalOptions;
    fill.utf8Field(o.siteName, 20);
    fill.narrowField(o.simPin, 4, digits);
    fill.narrowField(o.modemNumber, 16, QStringLiteral("+0123456789"));
    fill.narrowField(o.smsCentre, 16, QStringLiteral("+0123456789"));
    fill.narrowField(o.ussdCode, 9, QStringLiteral("*#0123456789"));
    WifiSettings& w = r.wifiSettings;
    fill.narrowField(w.ssid, 31);
    fill.narrowField(w.key, 32);
    do fill.utf8Field(w.timeServerHost, 60);
    while (Utf8FieldToText(w.timeServerHost, 60).size() < 5);
    EmailSettings& e = r.emailSettings;
    fill.narrowField(e.server, 30);
    fill.narrowField(e.user, 30);
    fill.narrowField(e.password, 30);
    fill.narrowField(e.senderAddress, 30);
    fill.utf8Field(e.senderName, 30);
    MqttSettings& q = r.mqttSettings;
    fill.narrowField(q.broker, MqttBrokerWidth);
    fill.narrowField(q.clientId, MqttClientIdWidth);
    fill.narrowField(q.user, MqttUserWidth);
    fill.narrowField(q.password, MqttPasswordWidth);
    for (MobileWidget& tile : r.mobileScreens.tile) fill.utf8Field(tile.caption, MobileCaptionFieldWidth);
    // The panel runs its logic script, so it has a "main()"; the rest stays random.
    std::memcpy(r.logicScript.text, "main()", 6);
}

} // namespace kyr::test
