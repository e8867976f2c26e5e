/*
 * Turns the values of a status poll into what the online view shows: texts, images and table
 * cells. The functions keep no state between calls; each works from its arguments, with wording
 * from the translated texts and decimals in the user's locale. Where several conditions can hold
 * at once, the order of the tests decides which one is shown, so reordering them changes the
 * display. Row functions such as ShutterOnlineRow and PlcNodeRowCells build on the smaller ones,
 * and cells that do not apply keep their defaults.
 */
#include "protocol/online_texts.h"

#include <bit>
#include <cmath>
#include <iterator>

#include <QLocale>

#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

namespace {


// The range test must come before the shift, because shifting a 64-bit value by 64 or more is
// undefined. A number outside 0-63 reads as a clear bit.
bool maskBit(uint64_t mask, int n) { return n >= 0 && n < 64 && ((mask >> n) & 1u) != 0; }

// With the user's decimal separator.
QString fixed(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

} // namespace

// Fills %i, %u, %d and %s in one pass, taking the arguments in order whatever the letter. Inserted
// text is not scanned again, so a percent sign in an argument stays as it is. "%i: %s" with the
// single argument "5" gives "5: %s".
QString FillPlaceholders(const QString& format, const QStringList& args) {
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A percent sign at the very end has no letter after it and is kept as plain text.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar k = format[i + 1];
        if (k == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if ((k == QLatin1Char('i') || k == QLatin1Char('u') || k == QLatin1Char('d') || k == QLatin1Char('s')) &&
                   next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            // Only the percent sign is written; the next round copies the character after it.
            out += c;
        }
    }
    return out;
}

// The first set mask wins: an input that is both blocked and violated shows as Inactive, and one
// with tamper and failure shows as Tamper.
StateImage InputStateImage(const OnlineStateMasks& m, int n) {
    if (maskBit(m.inputsBlocked, n)) return StateImage::Inactive;
    if (maskBit(m.inputsTamper, n)) return StateImage::Tamper;
    if (maskBit(m.inputsFailure, n)) return StateImage::Warning;
    if (maskBit(m.inputsViolated, n)) return StateImage::Active;
    return StateImage::Normal;
}

bool InputHasAlarmMemory(const OnlineStateMasks& m, int n) { return maskBit(m.inputsAlarmMemory, n); }

StateImage OutputStateImage(const OnlineStateMasks& m, int n) {
    // The second state is tested first and so hides the plain on state.
    if (maskBit(m.outputsSecondState, n)) return StateImage::Warning;
    if (maskBit(m.outputsOn, n)) return StateImage::Active;
    return StateImage::Normal;
}

QString InputValueText(const OnlineStateMasks& m, const LineValues& values, int n) {
    // A failed input shows the failure text instead of its value. maskBit copes with a bad number,
    // so the range check is needed only before the array access.
    if (maskBit(m.inputsFailure, n)) return TrId("MSG_online_failure");
    if (n < 0 || n >= LineValueCount) return QString();
    return LineValueText(values[size_t(n)]);
}

ImageText CurrentInputState(const OnlineStateMasks& m, int n) {
    // The text follows the image, so both keep the priority set in InputStateImage.
    const StateImage image = InputStateImage(m, n);
    switch (image) {
    case StateImage::Inactive: return {image, Ids(375)};
    case StateImage::Tamper: return {image, Ids(376)};
    case StateImage::Warning: return {image, Ids(291)};
    case StateImage::Active: return {image, Ids(382)};
    default: return {StateImage::Normal, TrId("MSG_online_ok")};
    }
}

// Follows the same steps as InputValueText and differs only in the failure text.
QString CurrentInputLineText(const OnlineStateMasks& m, const LineValues& values, int n) {
    if (maskBit(m.inputsFailure, n)) return TrId("MSG_online_failure_lower");
    if (n < 0 || n >= LineValueCount) return QString();
    return LineValueText(values[size_t(n)]);
}

ImageText CurrentOutputState(const OnlineStateMasks& m, int n) {
    // The second state is not looked at here, unlike in OutputStateImage.
    if (maskBit(m.outputsOn, n)) return {StateImage::Active, Ids(628)};
    return {StateImage::Normal, Ids(627)};
}

int SignalBars(int csq) {
    // 99 is "no measurement"; the panel's range ends at 31, so anything else is no signal.
    if (csq < 2 || csq > 31) return 0;
    // Each limit belongs to the lower step: 18 gives two bars and 19 gives three. Only 31 reaches
    // five.
    if (csq <= 10) return 1;
    if (csq <= 18) return 2;
    if (csq <= 24) return 3;
    if (csq <= 30) return 4;
    return 5;
}

// Empty until the modem is logged in. A csq of 22 gives "3, 22" followed by the text 528.
QString SignalText(const SystemStatus& s) {
    if (!(s.modemBits() & ModemBit::LoggedIn)) return QString();
    return QString::number(SignalBars(s.csq())) + QStringLiteral(", ") + QString::number(s.csq()) + Ids(528);
}

QString ModemStatusText(uint8_t b) {
    // The first match wins, so faults hide the progress states: 0x03 reads as logged in, but 0x07
    // as an error. The last return is left for a modem that is initialised and not yet logged in.
    if (b & ModemBit::Error) return Ids(534);
    if (b & ModemBit::SimError) return Ids(507);
    if (b & ModemBit::PinPukError) return Ids(508);
    if (b & ModemBit::WaitingForPin) return Ids(537);
    if (b & ModemBit::SwitchedOff) return Ids(183);
    if (!(b & ModemBit::Initialised)) return Ids(531);
    if (b & ModemBit::LoggedIn) return Ids(532);
    return Ids(193);
}

QString ModemActivityText(const SystemStatus& s) {
    // Sending comes before calls, and the ready text appears only when none of these is going on.
    // A modem that is idle and not initialised gives an empty text.
    if (s.sendingEmail()) return Ids(315);
    if (s.modemBits() & ModemBit::SendingSms) return Ids(316);
    if (s.modemActivity() & ModemActivityBit::IncomingCall) return Ids(318);
    if (s.modemActivity() & ModemActivityBit::OutgoingCall) return Ids(319);
    if (s.modemBits() & ModemBit::Initialised) return TrId("MSG_online_modem_ready");
    return QString();
}

QString ClockText(const SystemStatus& s) {
    // Without the ClockSet bit the time bytes are not shown at all.
    if (!(s.panelBits() & PanelBit::ClockSet)) return Ids(306);
    const PanelClock c = s.clock();
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u", unsigned(c.year), unsigned(c.month), unsigned(c.day),
                             unsigned(c.hour), unsigned(c.minute), unsigned(c.second));
}

QString PartitionStateText(const SystemStatus& s, int p) {
    if (p < 0 || p >= 4) return QString();
    const PartitionStatus ps = s.partition(p);
    // Must stay ahead of the service mode test: state 2 with the night bit gets the same text as
    // state 6 even in service mode, which replaces the text of every other state.
    if (ps.stateCode() == 2 && ps.nightArmed()) return Ids(550);
    if (s.panelBits() & PanelBit::ServiceMode) return Ids(544);
    static const int texts[] = {257, 546, 547, 548, 549, 550};
    const int code = ps.stateCode();
    if (code >= 1 && code <= 6) return Ids(texts[code - 1]);
    return QStringLiteral("???");
}

QString IpAddressText(const std::array<uint8_t, 4>& ip) {
    // All four bytes zero means there is no address to show.
    if (ip == std::array<uint8_t, 4>{}) return Ids(354);
    return QString::asprintf("%i.%i.%i.%i", ip[0], ip[1], ip[2], ip[3]);
}

QString MacText(const MacAddress& m) {
    return QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
}

QString WifiModeText(int mode) {
    switch (mode) {
    case 0: return Ids(286);
    case 1: return Ids(289);
    case 2: return Ids(290);
    default: return QString();
    }
}

// Gives five rows in a fixed order: bridge, mobile through the bridge, local mobiles, monitoring,
// MQTT. The bits naming the route count only when the connection's own bit is set.
QStringList RemoteConnectionTexts(const SystemStatus& s) {
    const uint8_t r = s.remoteBits();
    auto via = [](bool gprs) { return gprs ? Ids(371) : Ids(372); };
    QStringList rows;
    rows << ((r & RemoteBit::Bridge) ? Ids(185) + via(r & RemoteBit::BridgeOverGprs) : Ids(186));
    rows << ((r & RemoteBit::MobileViaBridge) ? Ids(185) : Ids(186));
    // Counts the two local mobile bits, so the number is 0, 1 or 2; zero is shown as the "no" text
    // 186.
    const int local = std::popcount(unsigned(r & (RemoteBit::LocalMobile1 | RemoteBit::LocalMobile2)));
    rows << (local > 0 ? QString::number(local) : Ids(186));
    rows << ((r & RemoteBit::Monitoring) ? Ids(185) + via(r & RemoteBit::MonitoringOverGprs) : Ids(186));
    const uint8_t u = s.uplinkBits();
    rows << ((u & UplinkBit::MqttConnected)
                 ? Ids(185) + ((u & UplinkBit::MqttOverModem) ? TrId("MSG_online_via_modem") : TrId("MSG_online_via_wifi_lan"))
                 : Ids(186));
    return rows;
}

NfcTagEvent DecodeNfcTagEvent(uint8_t v) {
    using K = NfcTagEvent::Kind;
    // 255 has to be caught before the 200 range, which would read it as a deletion with number 55.
    if (v == 255) return {K::AlreadyProgrammed, 0};
    if (v >= 200) {
        // 205 is a deletion for user 5, and 112 below is an assignment for user 12. 200 and 100
        // themselves, like numbers past 32, give user 0, which NfcTagEventText words as the
        // master.
        const int k = v - 200;
        return {K::Deleted, k >= 1 && k <= 32 ? k : 0};
    }
    if (v >= 100) {
        const int k = v - 100;
        return {K::Assigned, k >= 1 && k <= 32 ? k : 0};
    }
    return {};
}

QString NfcTagEventText(const NfcTagEvent& e) {
    using K = NfcTagEvent::Kind;
    const QStringList user{QString::number(e.user)};
    switch (e.kind) {
    case K::None: return QString();
    case K::AlreadyProgrammed: return TrId("MSG_nfc_tag_already_programmed");
    case K::Deleted:
        return e.user ? FillPlaceholders(TrId("MSG_nfc_tag_deleted_user"), user) : TrId("MSG_nfc_tag_deleted_master");
    case K::Assigned:
        return e.user ? FillPlaceholders(TrId("MSG_nfc_tag_assigned_user"), user) : TrId("MSG_nfc_tag_assigned_master");
    }
    return QString();
}

QString NfcCardLine(const NfcCardRecord& card, const QString& time) {
    QString who;
    switch (card.who()) {
    // No text is added for 200; the line then ends with the card number.
    case 200: break;
    case 255: who = TrId("MSG_nfc_card_unknown"); break;
    case 0: who = TrId("MSG_nfc_card_main"); break;
    default: who = TrId("MSG_nfc_card_user") + QString::number(card.who()); break;
    }
    // The number is padded to 16 hexadecimal digits, so 0x1A2B becomes 0000000000001A2B. Only the
    // number is put in upper case, not the text after it.
    return time + QLatin1Char(' ') + QStringLiteral("%1").arg(card.cardId(), 16, 16, QLatin1Char('0')).toUpper() + who;
}

ImageText PanelTimerState(const AuxiliaryStatus& aux, int t) {
    // timerRunning is false for a number outside 0-3, so such a timer shows as OFF.
    if (aux.timerRunning(t)) return {StateImage::Active, QStringLiteral("ON")};
    return {StateImage::Normal, QStringLiteral("OFF")};
}

ImageText ThermostatState(uint8_t mask, int t, bool active) {
    if (t < 0 || t > 7) return {};
    // An inactive thermostat is shown as such whatever its bit says. For an active one, a mask of
    // 0x05 means that numbers 0 and 2 are ON.
    if (!active) return {StateImage::Inactive, TrId("MSG_online_thermostat_inactive")};
    if ((mask >> t) & 1) return {StateImage::Active, QStringLiteral("ON")};
    return {StateImage::Normal, QStringLiteral("OFF")};
}

EnvSensorRow EnvSensorRowOf(const EnvSensorReadings& r, EnvKind kind, int i) {
    EnvSensorRow row;
    if (i < 0 || i >= EnvSensorReadings::SensorsPerKind) return row;
    EnvReading e;
    switch (kind) {
    case EnvKind::Temperature: e = r.temperature(i); break;
    case EnvKind::Humidity: e = r.humidity(i); break;
    case EnvKind::Co2: e = r.co2(i); break;
    case EnvKind::Tvoc: e = r.tvoc(i); break;
    }
    // Without the Present bit the other flags are ignored and the row keeps its defaults.
    if (!(e.flags & EnvFlag::Present)) return row;
    row.present = true;
    auto image = [&](uint8_t bit) { return (e.flags & bit) ? StateImage::Active : StateImage::Normal; };
    row.alarms[0] = image(EnvFlag::AlarmA);
    row.alarms[1] = image(EnvFlag::AlarmB);
    // Temperature needs its own branch and return because the flag values overlap: 0x08 is
    // Gradient here but NoSensor for the other kinds, and 0x10 is TemperatureNoSensor here but
    // TvocNoValue for TVOC.
    if (kind == EnvKind::Temperature) {
        const bool noSensor = e.flags & EnvFlag::TemperatureNoSensor;
        const bool supply = e.flags & EnvFlag::TemperatureSupplyProblem;
        row.alarms[2] = image(EnvFlag::Gradient);
        // A damaged reading may be NaN or huge; it is shown as the panel sent it, never as garbage digits.
        if (!noSensor && !supply) row.value = std::isfinite(e.value) ? fixed(e.value, 1) : QStringLiteral("???");
        // A supply problem is named before a missing sensor when both bits are set.
        row.state = supply ? Ids(530) : noSensor ? Ids(433) : TrId("MSG_online_ok");
        row.fault = supply || noSensor;
        return row;
    }
    const bool noSensor = e.flags & EnvFlag::NoSensor;
    // A TVOC sensor without a value leaves the value cell empty but is not a fault; its state
    // still reads as OK.
    const bool noValue = kind == EnvKind::Tvoc && (e.flags & EnvFlag::TvocNoValue);
    // These readings come from whole bytes or 16-bit numbers, so the cast drops nothing.
    if (!noSensor && !noValue) row.value = QString::number(qint64(e.value));
    row.state = noSensor ? Ids(433) : TrId("MSG_online_ok");
    row.fault = noSensor;
    return row;
}

bool IsExpanderSlot(int slot) { return slot >= 8 && slot <= 17; }

// Collects every fault that is set, in this order, and is empty when there is none. The parts are
// joined without a separator, so any spacing has to come from the texts themselves.
QString ModuleFaultText(const ModuleRecord& m) {
    QString t;
    if (m[20]) t += TrId("MSG_module_fault_low_supply");
    if (m[18]) t += Ids(648);
    if (m[19]) t += Ids(654);
    if (m[15]) t += TrId("MSG_module_fault_input_supply");
    if (m[16]) t += TrId("MSG_module_fault_duplicate_address");
    if (m[21]) t += TrId("MSG_module_fault_battery");
    // The missing mains counts only while byte 13 is exactly 1; otherwise a zero in byte 22 says
    // nothing.
    if (m[13] == 1 && m[22] == 0) t += TrId("MSG_module_fault_no_ac");
    return t;
}

// 38 gives "3.8", or "3,8" where the locale has a decimal comma.
QString VersionText(int tenths) { return fixed(tenths / 10.0, 1); }
QString TenthsText(int tenths) { return fixed(tenths / 10.0, 1); }

QString PowerSupplyStateText(int code) {
    if (code == 0) return Ids(458);
    // Codes 1-6 map to the texts 638-643, with the code itself appended: 3 gives the text 640 and
    // ":3".
    if (code >= 1 && code <= 6) return Ids(637 + code) + QLatin1Char(':') + QString::number(code);
    return FillPlaceholders(TrId("MSG_power_supply_state_unknown"), {QString::number(code)});
}

QString KeyfobEventText(int code) {
    if (code == 0) return QString();
    // Codes 1-6 map to the texts 629-634. Any other code but 0 is shown by its number.
    if (code >= 1 && code <= 6) return Ids(628 + code);
    return FillPlaceholders(TrId("MSG_keyfob_event_unknown"), {QString::number(code)});
}

QString KeyfobSupplyText(const KeyfobReceiverStatus& k) {
    // Only one fault is shown; A hides B.
    if (k.supplyFaultA()) return Tr(QStringLiteral("IDS_502U"));
    if (k.supplyFaultB()) return Tr(QStringLiteral("IDS_503U"));
    return Ids(458);
}

QString KeyfobBatteryText(const KeyfobReceiverStatus& k) {
    // With no last keyfob there is no battery to judge, so the cell stays empty instead of reading
    // as good.
    if (k.lastKeyfob() == 0) return QString();
    return k.keyfobBatteryLow() ? Ids(635) : Ids(458);
}

QString TouchPanelLineText(uint16_t mv) {
    // Exactly 10000 mV is still shown as a line value; the text 362 starts at 10001.
    if (mv > 10000) return Ids(362);
    return LineValueText(mv);
}

QStringList EnvModuleRows(uint8_t f) {
    const QString ok = TrId("MSG_online_ok"), fault = TrId("MSG_online_failure_lower"), none = TrId("MSG_env_module_none");
    // Bit 0 decides whether the last two rows apply, and their fault bits are ignored without it.
    // 0x11 gives a fault in the fourth row and OK in the fifth, while 0x10 alone gives "none" in
    // both.
    const bool airSensors = f & 0x01;
    return {(f & 0x02) ? QStringLiteral("WQD-1") : TrId("MSG_env_module_internal"),
            (f & 0x04) ? fault : ok,
            (f & 0x08) ? fault : ok,
            !airSensors ? none : (f & 0x10) ? fault : ok,
            !airSensors ? none : (f & 0x20) ? fault : ok};
}

ImageText PlcNodeOutput(const IoNodeStatus& node) {
    const int v = node.outputImage();
    if (v == 255) return {StateImage::Tamper, QString()};
    if (v == 0) return {StateImage::Normal, QString()};
    if (v == 1) return {StateImage::Active, QString()};
    // Any other value is shown as a number without an image, so 50 gives the text "50".
    return {StateImage::None, QString::number(v)};
}

QString PlcInputEventText(const IoNodeStatus& node) {
    switch (node.lastInputEvent()) {
    case 161: return Ids(539);
    case 160: return Ids(540);
    default: return QString();
    }
}

PlcNodeCells PlcNodeRowCells(const IoNodeStatus& d) {
    PlcNodeCells c;
    if (d.empty()) {
        // An empty place fills only the version cell and leaves the others blank.
        c.text[1] = Ids(186);
        return c;
    }
    c.text[1] = VersionText(d.version());
    c.text[2] = MacText(d.mac());
    const ImageText out = PlcNodeOutput(d);
    c.output = out.image;
    c.text[3] = out.text;
    // The not-measured mark is in the watts alone, but it blanks volts and current too.
    if (d.outputWatts() == 65535) {
        for (int k = 4; k <= 6; ++k) c.text[size_t(k)] = QStringLiteral("---");
    } else {
        c.text[4] = QString::number(d.outputVolts());
        c.text[5] = QLocale().toString(d.outputCurrentTenths() / 10.0, 'f', 1);
        c.text[6] = QString::number(d.outputWatts());
    }
    c.input = d.inputActive() ? StateImage::Active : StateImage::Normal;
    c.text[7] = PlcInputEventText(d);
    c.text[9] = QString::number(d.bitErrorRate());
    return c;
}

// Gives one index for ShutterFaultText, the first that matches. 0x20 and 0x40 are tested before
// presence, so they show even for a shutter that is not present. With several bits set the order
// decides: 0x09 on a present shutter gives 1, not 4.
int ShutterFaultIndex(const ShutterStatus& s) {
    const uint8_t f = s.faults();
    if (f & 0x20) return 2;
    if (f & 0x40) return 8;
    if (!s.present()) return 0;
    if (f & 0x08) return 1;
    if (f & 0x04) return 3;
    if (f & 0x01) return 4;
    if (f & 0x02) return 5;
    if (f & 0x10) return 6;
    if (f & 0x80) return 7;
    return 9;
}

QString ShutterFaultText(int index) {
    // The order must match the numbers ShutterFaultIndex returns; a text inserted in the middle
    // would shift all those after it.
    static const char* const ids[] = {
        "MSG_shutter_none",     "MSG_shutter_no_230v",   "MSG_shutter_no_link",  "MSG_shutter_no_current",
        "MSG_shutter_overload", "MSG_shutter_short",     "MSG_shutter_relay",    "MSG_shutter_too_long",
        "MSG_shutter_calibrating", "MSG_online_ok",
    };
    if (index < 0 || index >= int(std::size(ids))) return QString::number(index);
    return TrId(ids[index]);
}

QString RadioShutterStateText(int code) {
    switch (code) {
    case 30:
    case 31: return QStringLiteral("Click");
    case 22: return TrId("MSG_shutter_none");
    case 24: return TrId("MSG_shutter_calibrating");
    case 23: return QStringLiteral("???");
    // Every code not named above, plain positions among them, counts as OK.
    default: return TrId("MSG_online_ok");
    }
}

StateImage ShutterImage(const ShutterStatus& s, bool moduleChannel) {
    if (moduleChannel) {
        const int f = ShutterFaultIndex(s);
        // 0 (none), 8 (calibrating) and 9 (OK) are not warnings, so the arrows can still show for
        // them.
        if (f >= 1 && f <= 7) return StateImage::Warning;
    }
    // If both arrow bits are set, up is shown.
    if (s.upArrow()) return StateImage::UpArrow;
    if (s.downArrow()) return StateImage::DownArrow;
    return StateImage::None;
}

ShutterOnlineCells ShutterOnlineRow(int driver, const ShutterStatus& s) {
    ShutterOnlineCells cells;
    // Drivers 2-5 are module channels and 6 is a radio shutter. Any other driver returns the
    // default cells without setting shown.
    const bool module = driver >= 2 && driver <= 5;
    if (!module && driver != 6) return cells;
    cells.shown = true;
    const int p = s.positionOrCode();
    if (module) {
        // Steps of 50 mA, under the column's own unit.
        cells.current = QString::number(s.currentSteps() * 50);
        const int fault = ShutterFaultIndex(s);
        if (p > 100 || fault == 0) cells.position = QStringLiteral("???");
        else cells.progress = p;
        cells.state = ShutterFaultText(fault);
    } else {
        cells.state = RadioShutterStateText(p);
        // The named states have no bar; a number past 100 is no position either.
        const bool named = p == 22 || p == 23 || p == 24 || p == 30 || p == 31;
        if (!named && p <= 100) cells.progress = p;
        else if (!named) cells.position = QStringLiteral("???");
    }
    cells.image = ShutterImage(s, module);
    return cells;
}

QString StrReplaceAll(QString text, const QString& old, const QString& replacement) {
    // QString::replace with an empty pattern would insert the replacement around every character.
    if (old.isEmpty()) return text;
    return text.replace(old, replacement);
}

QString FormatCellInfo(const QByteArray& answer, const QString& timeText) {
    QString t = FromCp1250(answer);
    // The replacements build on each other: this one leaves a blank, which the pattern " 1,1\r"
    // further down needs when the answer has none after the colon.
    t = StrReplaceAll(t, QStringLiteral("+QENG:"), QStringLiteral(" "));
    t = StrReplaceAll(t, QStringLiteral("\""), QStringLiteral(" "));
    t = StrReplaceAll(t, QStringLiteral("OK\r\n"), QStringLiteral(" "));
    t = StrReplaceAll(t, QStringLiteral("AT+QENG?\r"), QStringLiteral(" "));
    t = StrReplaceAll(t, QStringLiteral(" 1,1\r"), QStringLiteral(" "));
    // The modem's closing line breaks and blanks go; every character of the answer stays.
    QString whole = timeText + t;
    while (!whole.isEmpty() && whole.back().isSpace()) whole.chop(1);
    return whole;
}

QString FormatLteCellInfo(const QByteArray& answer, const QString& timeText) {
    const QString t = FromCp1250(answer);
    const qsizetype at = t.indexOf(QStringLiteral("+QENG:"));
    // Without the tag there is nothing to show, not even the time. Otherwise everything before the
    // first tag is dropped and the tag itself stays.
    if (at < 0) return QString();
    return timeText + StrReplaceAll(t.mid(at), QStringLiteral("OK\r"), QStringLiteral(" "));
}

} // namespace kyr
