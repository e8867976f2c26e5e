// The status poll as the communication thread expands it and the online view reads it:
// the LZJB expansion with the firmware's limit, the cut into records, every text and
// picture the grids take from them, the trouble lists, the alarm list and the change
// detection between two polls. Byte 0 chooses the firmware and whether the rest is the
// compressed answer or an already expanded block.
#include <cstdint>
#include <vector>

#include "image/bytes.h"
#include "protocol/alarms.h"
#include "protocol/lzjb.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "protocol/plc_gateway.h"
#include "protocol/troubles.h"

using namespace kyr;

namespace {

void touchTexts(const OnlineStatus& s) {
    if (s.expandedLength < 0 || s.expandedLength > StatusBlock::Capacity) __builtin_trap();
    if (s.system) {
        const SystemStatus& sys = *s.system;
        const OnlineStateMasks m = sys.masks();
        const LineValues values = s.lineValues ? *s.lineValues : LineValues{};
        for (int n = -1; n <= 64; ++n) {
            const int image = int(InputStateImage(m, n));
            if (image < 0 || image >= StateImageCount) __builtin_trap();
            (void)InputValueText(m, values, n);
            (void)CurrentInputState(m, n);
            (void)OutputStateImage(m, n);
        }
        (void)SignalText(sys);
        if (SignalBars(sys.csq()) < 0 || SignalBars(sys.csq()) > 5) __builtin_trap();
        (void)ModemStatusText(sys.modemBits());
        (void)ModemActivityText(sys);
        (void)ClockText(sys);
        for (int p = -1; p <= 4; ++p) (void)PartitionStateText(sys, p);
        (void)RemoteConnectionTexts(sys);
        (void)NfcTagEventText(DecodeNfcTagEvent(sys.nfcTagEvent()));
        (void)sys.operatorName();
        if (const auto alarm = DecodeAlarmWord(sys.alarmWord()))
            (void)AlarmLine(*alarm, QStringLiteral("00:00:00"), [](int n) { return QString::number(n); });
        (void)PanelTroubleLines(sys.troubleFlags(), sys.inputsFailure());
        (void)ModemTroubleLines(sys.troubleFlags());
    }
    if (s.network) {
        (void)IpAddressText(s.network->ipv4());
        (void)MacText(s.network->wifiMac());
        (void)WifiModeText(s.network->wifiMode());
    }
    if (s.envSensors)
        for (EnvKind k : {EnvKind::Temperature, EnvKind::Humidity, EnvKind::Co2, EnvKind::Tvoc})
            for (int i = -1; i <= 8; ++i) (void)EnvSensorRowOf(*s.envSensors, k, i);
    if (s.auxiliary) {
        (void)NfcCardLine(s.auxiliary->nfcCard(), QStringLiteral("t"));
        for (int t = 0; t < 4; ++t) (void)PanelTimerState(*s.auxiliary, t);
    }
    if (s.modules) {
        (void)ModuleTroubleLines(*s.modules);
        for (int slot = -1; slot <= 45; ++slot)
            if (const ModuleRecord* r = s.Module(slot)) (void)ModuleFaultText(*r);
    }
    if (s.keyfob) {
        (void)KeyfobEventText(s.keyfob->eventCode());
        (void)KeyfobSupplyText(*s.keyfob);
    }
    if (s.powerSupply) (void)PowerSupplyStateText(s.powerSupply->stateCode());
    if (s.plc) {
        for (int i = -1; i <= 8; ++i) (void)MacText(s.plc->node(i).mac());
        // The I/O gateway tab's rules over the same bytes.
        const PlcGatewayStatus& g = *s.plc;
        for (int i = -1; i <= 8; ++i) {
            const PlcNodeCells cells = PlcNodeRowCells(g.node(i));
            if (g.node(i).empty() && !cells.text[2].isEmpty()) __builtin_trap();
        }
        for (int row = -1; row <= plc_grid::Rows; ++row)
            for (int column = -1; column <= plc_grid::Columns; ++column) {
                (void)PlcNodeCellColour(g, row, column);
                if (PlcNodeCellEditable(g, row, column) && PlcNodeCellFixed(g, row, column)) __builtin_trap();
            }
        (void)PlcReportedLocalControl(g);
    }
    if (s.logic) (void)ScriptErrorAnnouncement(*s.logic);
    if (s.shutters)
        for (const ShutterStatus& sh : *s.shutters) {
            (void)ShutterFaultText(ShutterFaultIndex(sh));
            (void)RadioShutterStateText(sh.positionOrCode());
            (void)ShutterImage(sh, true);
            // Every driver the grid may hold, known or not, against the panel's bytes.
            for (int driver = -1; driver <= 8; ++driver) (void)ShutterOnlineRow(driver, sh);
        }
    if (s.thermostatStates)
        for (int t = -1; t <= 8; ++t) (void)ThermostatState(*s.thermostatStates, t, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8000) return 0;
    const int firmware = data[0] & 0x3F;          // 0-63: every format switch and beyond
    const bool compressed = (data[0] & 0x40) != 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;

    std::vector<uint8_t> expanded;
    if (compressed) {
        // As the thread receives it: a length word, then LZJB data, into a work area of 4096.
        if (length < 2) return 0;
        const uint16_t n = getU16(body);
        if (n > length - 2) return 0;
        expanded.assign(4096, 0);
        uint32_t produced = uint32_t(StatusBlockLimit(firmware));
        if (LzjbDecompress(body + 2, expanded.data(), n, produced) != LzjbOk) return 0;
        if (produced > uint32_t(StatusBlockLimit(firmware))) __builtin_trap();
        expanded.resize(produced);
    } else {
        expanded.assign(body, body + length);
    }

    const OnlineStatus now = CutOnlineStatus(expanded, firmware);
    touchTexts(now);
    // The poll before it: the first half of the same bytes.
    const OnlineStatus before =
        CutOnlineStatus(std::span<const uint8_t>(expanded.data(), expanded.size() / 2), firmware);
    (void)DetectOnlineEvents(&before, now, (data[0] & 0x80) != 0);
    (void)DetectOnlineEvents(nullptr, now);
    TroubleLists lists;
    lists.UpdatePanelTroubles(before);
    lists.UpdatePanelTroubles(now);
    lists.UpdateModemTroubles(now);
    lists.UpdateModuleTroubles(now);
    return 0;
}
