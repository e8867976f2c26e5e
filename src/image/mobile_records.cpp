/*
 * Maps tile types to their property pages and name identifiers, builds the default screens, and
 * converts captions and connection texts between QString and stored bytes. A tile's type decides
 * how its parameter bytes are read, so type and parameters have to be written together, as the
 * reset does. Caption reading and writing share one width, which is smaller than the field.
 */
#include "image/mobile_records.h"

#include <iterator>

#include "image/text_fields.h"

namespace kyr {

MobileProperties MobilePropertiesOf(int type) {
    using namespace MobileType;
    // Ranges are tested before the single types: 1-3 arm or disarm, 15-33 and 54-76 control
    // outputs. Types without a page, such as 0, 8 or 10-13, end in the default.
    if (type >= ArmFull && type <= Disarm) return MobileProperties::Zones;
    if ((type >= FirstOutput && type <= LastOutput) || (type >= FirstControl && type <= LastControl))
        return MobileProperties::Control;
    switch (type) {
    case OutputList: return MobileProperties::OutputList;
    case InputList: return MobileProperties::InputList;
    case Input: return MobileProperties::Input;
    case Temperature: return MobileProperties::Temperature;
    case Humidity: case Co2: case Tvoc: return MobileProperties::SensorValue;
    case Thermostat: return MobileProperties::Thermostat;
    case AnalogInput: return MobileProperties::AnalogInput;
    case AnalogThresholds: return MobileProperties::Thresholds;
    case HumidityThreshold: case Co2Threshold: case TvocThreshold: return MobileProperties::SensorThresholds;
    case GroupOn: return MobileProperties::GroupOn;
    case GroupOff: return MobileProperties::GroupOff;
    case WirelessClimate: return MobileProperties::WirelessClimate;
    default: return MobileProperties::None;
    }
}

void ResetMobileScreens(MobileScreens& screens) {
    screens.fill(0);
    for (int t = MobileTilesPerPage; t < MobileTileCount; ++t) screens.tile[t].page = 1;
    struct Default { uint8_t type; uint8_t byte35; uint8_t byte36; };
    constexpr Default tiles[] = {
        {MobileType::ArmFull, 1, 1}, {MobileType::Disarm, 1, 1}, {40, 0, 0}, {MobileType::InputList, 255, 0},
        {MobileType::Thermostat, 0, 0}, {13, 0, 0}, {17, 3, 0}, {MobileType::Temperature, 0, 0}, {11, 0, 0},
        {MobileType::FirstOutput, 4, 0}, {12, 0, 0},
    };
    for (int t = 0; t < int(std::size(tiles)); ++t) {
        // The bytes land at offsets 35 and 36 of the tile. For example, type 17 lies in 15-33 and
        // so uses the control page, where byte 35 is the output number, here 3; byte 39 stays 0,
        // which selects the output function.
        MobileWidget& w = screens.tile[t];
        w.type = tiles[t].type;
        w.parameter[0] = tiles[t].byte35;
        w.parameter[1] = tiles[t].byte36;
    }
}

QString MobileCaption(const MobileWidget& tile) {
    // Never past the stored width, whatever a file holds beyond it.
    int len = 0;
    while (len < MobileCaptionWidth && tile.caption[len] != 0) ++len;
    // An incomplete character does not survive the round trip through QString, so bytes are
    // dropped until the text converts back unchanged. With 19 plain letters and the first byte of
    // a two-byte character, one chop leaves the 19 letters.
    QByteArray bytes(reinterpret_cast<const char*>(tile.caption), len);
    // A cut in the middle of a character loses that character, not the text.
    while (!bytes.isEmpty() && QString::fromUtf8(bytes).toUtf8() != bytes) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

void SetMobileCaption(MobileWidget& tile, const QString& caption) {
    TextToUtf8Field(caption, tile.caption, MobileCaptionWidth);
}

QString MobileTypeNameId(int type) {
    switch (type) {
    case 0: return QStringLiteral("IDS_81");
    case 1: return QStringLiteral("IDS_140");
    case 2: return QStringLiteral("IDS_145");
    case 3: return QStringLiteral("IDS_146");
    case 4: return QStringLiteral("IDS_151");
    case 5: return QStringLiteral("IDS_0");
    case 6: return QStringLiteral("IDS_228");
    case 11: return QStringLiteral("IDS_158");
    case 12: return QStringLiteral("IDS_160");
    case 13: return QStringLiteral("IDS_161");
    case 14: return QStringLiteral("IDS_164");
    default: break;
    }
    if (type >= MobileType::FirstOutput && type <= MobileType::LastOutput) return QStringLiteral("IDS_149");
    // Other types get an identifier made from their number, so type 36 gives "IDS_MOBILE_type_36".
    return QStringLiteral("IDS_MOBILE_type_%1").arg(type);
}

QString MobileConnectionText(const QString& tcpKey, const QString& modemNumber, const QString& panelId,
                             const QString& panelIp, const QString& siteName) {
    // An empty part keeps its separator, so the later parts hold their positions.
    return tcpKey + u';' + modemNumber + u';' + panelId + u';' + panelIp + u';' + siteName;
}

QByteArray QrPayload(const QString& text) {
    // The cut counts QString characters before the conversion; zero bytes are removed afterwards,
    // so the result can be shorter.
    QByteArray bytes = ToCp1250(text.left(QrTextMaximum));
    bytes.replace('\0', QByteArray());
    return bytes;
}

} // namespace kyr
