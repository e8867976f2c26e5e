/*
 * Cuts one expanded status block into typed records and reads the values inside them.
 * CutOnlineStatus puts each field to StatusFieldCarried and copies its bytes only when the poll
 * and the firmware carry it, so a missing record stays std::nullopt. The copies own their bytes
 * and the result keeps no pointer into the block. The accessors then read fixed offsets of those
 * copies; they check an index the caller passes, but not the values the panel sent.
 */
#include "protocol/online_status.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kyr {

// A record is copied with its own size, while the block's layout has its sizes in status. If the
// two drift apart, the build stops here rather than a copy taking too few or too many bytes.
static_assert(SystemStatus::Size == status::SystemStatusSize);
static_assert(NetworkStatus::Size == status::NetworkStatusSize);
static_assert(EnvSensorReadings::Size == status::EnvSensorReadingsSize);
static_assert(AuxiliaryStatus::Size == status::AuxiliaryStatusSize);
static_assert(sizeof(ModuleStatusTable) == size_t(status::ModuleRecordSize * status::ModuleSlots));
static_assert(sizeof(std::array<TouchPanelStatus, 4>) == 48);
static_assert(sizeof(std::array<ShutterStatus, status::ShutterCount>) == 96);
// A 4-byte header and 8 nodes of 20 bytes make 164, the layout node() relies on.
static_assert(PlcGatewayStatus::Size == 4 + PlcGatewayStatus::NodeCount * IoNodeStatus::Size);

namespace {

template <int N>
MacAddress macAt(const OnlineRecord<N>& r, int at) {
    MacAddress m{};
    std::memcpy(m.data(), r.b.data() + at, m.size());
    return m;
}

// Nothing is checked here: the caller must know that the record's full size can be read at p.
template <typename Record>
Record recordAt(const uint8_t* p) {
    Record r;
    std::memcpy(r.b.data(), p, r.b.size());
    return r;
}

// Copies a field's bytes into a value of the same size made only of bytes.
template <typename T>
T copyOf(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(static_cast<void*>(&value), p, sizeof(T));
    return value;
}

// The first offset of the fields that only newer firmware sends.
constexpr int FirstFieldOf30 = status::OldRadioStatus;

} // namespace

OnlineStateMasks SystemStatus::masks() const { return StateMasksOf(b.data()); }

TroubleFlags SystemStatus::troubleFlags() const {
    TroubleFlags f{};
    // The 24 flag bytes fill 88-111 and end right before the first partition.
    std::memcpy(f.data(), b.data() + 88, f.size());
    return f;
}

PartitionStatus SystemStatus::partition(int p) const {
    if (p < 0 || p >= 4) return {};
    // Partitions are 8 bytes apart: p = 3 starts at 136 and ends at 143, just before the supply
    // voltages at 144.
    return recordAt<PartitionStatus>(b.data() + 112 + 8 * p);
}

QByteArray SystemStatus::operatorName() const {
    const char* s = reinterpret_cast<const char*>(b.data() + 161);
    // A name of full eight characters has no zero byte; the search then ends at s + 8, before the
    // NFC tag event in byte 169.
    return QByteArray(s, int(std::find(s, s + 8, '\0') - s));
}

PanelClock SystemStatus::clock() const {
    // The year is sent as an offset from 2000, so 25 gives 2025. The other parts are passed on
    // unchecked.
    return {2000 + u8(170), u8(171), u8(172), u8(173), u8(174), u8(175)};
}

MacAddress NetworkStatus::wifiMac() const { return macAt(*this, 9); }
MacAddress NetworkStatus::lanMac() const { return macAt(*this, 24); }

EnvReading EnvSensorReadings::humidity(int i) const {
    // Humidity takes two bytes per sensor, flags then value, so sensor 7 ends at byte 15 and the
    // temperatures start at 16.
    if (i < 0 || i >= SensorsPerKind) return {};
    return {u8(2 * i), double(u8(2 * i + 1))};
}

EnvReading EnvSensorReadings::temperature(int i) const {
    if (i < 0 || i >= SensorsPerKind) return {};
    // Eight bytes per sensor: flags in the first, the float from the fifth. Sensor 1 has its flags
    // at 24 and its value at 28.
    return {u8(16 + 8 * i), double(f32(16 + 8 * i + 4))};
}

EnvReading EnvSensorReadings::co2(int i) const {
    if (i < 0 || i >= SensorsPerKind) return {};
    // Four bytes per sensor, with the 16-bit value in the last two; tvoc() reads the same shape
    // from 112.
    return {u8(80 + 4 * i), double(u16(80 + 4 * i + 2))};
}

EnvReading EnvSensorReadings::tvoc(int i) const {
    if (i < 0 || i >= SensorsPerKind) return {};
    return {u8(112 + 4 * i), double(u16(112 + 4 * i + 2))};
}

NfcCardRecord AuxiliaryStatus::nfcCard() const { return recordAt<NfcCardRecord>(b.data() + 3); }

MacAddress IoNodeStatus::mac() const { return macAt(*this, 3); }

IoNodeStatus PlcGatewayStatus::node(int i) const {
    if (i < 0 || i >= NodeCount) {
        IoNodeStatus none;
        // 255 in byte 1 is what empty() tests. A zeroed record would pass for a node with address
        // 0.
        none.b[1] = 255;
        return none;
    }
    return recordAt<IoNodeStatus>(b.data() + 4 + IoNodeStatus::Size * i);
}

bool OnlineStatus::ModulePresent(int slot) const {
    const ModuleRecord* r = Module(slot);
    return r && (*r)[0] != 0;
}

const ModuleRecord* OnlineStatus::Module(int slot) const {
    if (!modules || slot < 0 || slot >= status::ModuleSlots) return nullptr;
    // The pointer leads into this object's own table, so it is valid only while this status lives.
    return &(*modules)[size_t(slot)];
}

bool StatusFieldCarried(const StatusField& field, int produced, int firmwareVersion) {
    if (field.offset + field.length > produced) return false;
    // The later offset must be tested first; in the other order the thermostat byte would be
    // accepted from firmware 30.
    if (field.offset >= status::ThermostatStates) return firmwareVersion >= 38;
    if (field.offset >= FirstFieldOf30) return firmwareVersion >= 30;
    return true;
}

OnlineStatus CutOnlineStatus(std::span<const uint8_t> expanded, int firmwareVersion) {
    OnlineStatus s;
    s.firmwareVersion = firmwareVersion;
    // The minimum is taken in size_t before narrowing, so an oversized span cannot turn into a
    // negative length.
    const int produced = int(std::min<size_t>(expanded.size(), size_t(StatusBlock::Capacity)));
    s.expandedLength = produced;
    const uint8_t* d = expanded.data();
    auto carried = [&](int offset) {
        // An offset without an entry in StatusFields counts as not carried, and its record stays
        // absent.
        for (const StatusField& f : StatusFields)
            if (f.offset == offset) return StatusFieldCarried(f, produced, firmwareVersion);
        return false;
    };
    if (carried(status::SystemStatus)) s.system = recordAt<kyr::SystemStatus>(d + status::SystemStatus);
    if (carried(status::NetworkStatus)) s.network = recordAt<kyr::NetworkStatus>(d + status::NetworkStatus);
    if (carried(status::LineValues)) {
        kyr::LineValues v{};
        // Values are decoded one by one through getU16 rather than copied whole, so the result
        // does not depend on the host's byte order.
        for (int k = 0; k < LineValueCount; ++k) v[size_t(k)] = getU16(d + status::LineValues + 2 * k);
        s.lineValues = v;
    }
    if (carried(status::EnvSensorReadings)) s.envSensors = recordAt<kyr::EnvSensorReadings>(d + status::EnvSensorReadings);
    if (carried(status::AuxiliaryStatus)) s.auxiliary = recordAt<kyr::AuxiliaryStatus>(d + status::AuxiliaryStatus);
    if (carried(status::ModuleStatusTable)) s.modules = copyOf<kyr::ModuleStatusTable>(d + status::ModuleStatusTable);
    if (carried(status::KeyfobButtons)) s.keyfob = recordAt<KeyfobReceiverStatus>(d + status::KeyfobButtons);
    if (carried(status::PowerSupplyStatus)) s.powerSupply = recordAt<kyr::PowerSupplyStatus>(d + status::PowerSupplyStatus);
    if (carried(status::HubReplyCopy)) s.hubReply = recordAt<OnlineRecord<118>>(d + status::HubReplyCopy);
    if (carried(status::OldRadioTemperatures)) s.oldRadioTemperatures = recordAt<OnlineRecord<64>>(d + status::OldRadioTemperatures);
    if (carried(status::TouchPanelStatus)) {
        std::array<kyr::TouchPanelStatus, 4> t{};
        for (int n = 0; n < 4; ++n) t[size_t(n)] = recordAt<kyr::TouchPanelStatus>(d + status::TouchPanelStatus + 12 * n);
        s.touchPanels = t;
    }
    if (carried(status::PlcStatus)) s.plc = recordAt<PlcGatewayStatus>(d + status::PlcStatus);
    if (carried(status::LogicState)) s.logic = recordAt<kyr::LogicState>(d + status::LogicState);
    if (carried(status::ShutterStatus)) {
        std::array<kyr::ShutterStatus, status::ShutterCount> t{};
        for (int n = 0; n < status::ShutterCount; ++n) t[size_t(n)] = recordAt<kyr::ShutterStatus>(d + status::ShutterStatus + 3 * n);
        s.shutters = t;
    }
    if (carried(status::HubContinuation)) s.hubContinuation = recordAt<OnlineRecord<140>>(d + status::HubContinuation);
    if (carried(status::OldRadioStatus)) s.oldRadioStatus = recordAt<OnlineRecord<120>>(d + status::OldRadioStatus);
    if (carried(status::HubSensorTable)) s.hubSensorTable = recordAt<OnlineRecord<112>>(d + status::HubSensorTable);
    if (carried(status::ThermostatStates)) s.thermostatStates = d[status::ThermostatStates];
    return s;
}

} // namespace kyr
