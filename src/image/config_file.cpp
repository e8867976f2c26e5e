#include "image/config_file.h"

#include <cstring>
#include <memory>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/crc16.h"
#include "image/texts.h"

namespace kyr {

QByteArray EncodeConfigurationFile(const ImageBytes& image, const PanelIdBytes& panelId, const ScreensBytes& screens) {
    QByteArray out(ConfigFileSize, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
    std::memcpy(p, "KyrGS", 5);
    std::memcpy(p + 5, panelId.data(), PanelIdSize);
    std::memcpy(p + ConfigImageOffset, image.data(), ImageSize);
    std::memcpy(p + ConfigScreensOffset, screens.data(), ScreensBlockSize);
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(p + ConfigImageOffset, ImageSize, key.data());
    ScrambleBuffer(p + ConfigScreensOffset, ScreensBlockSize, key.data());
    return out;
}

ConfigFileError ParseConfigurationFile(const QByteArray& bytes, ConfigFileContents& out) {
    // A shorter file is damaged or foreign: refuse it rather than fill the missing part
    // from whatever memory held. What follows the 76201 bytes is not read (another
    // program's writer may have added to the file), so a longer file is read as usual.
    if (bytes.size() < ConfigFileSize) return ConfigFileError::WrongSize;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (std::memcmp(p, "Kyr", 3) != 0) return ConfigFileError::BadMagic;

    auto contents = std::make_unique<ConfigFileContents>();
    std::memcpy(contents->panelId.data(), p + 5, PanelIdSize);
    std::memcpy(contents->image.data(), p + ConfigImageOffset, ImageSize);
    std::memcpy(contents->screens.data(), p + ConfigScreensOffset, ScreensBlockSize);
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(contents->image.data(), ImageSize, key.data());
    ScrambleBuffer(contents->screens.data(), ScreensBlockSize, key.data());

    // The image always has its full length: a smaller length word would let the CRC
    // cover only part of it, so that damage behind that part went unnoticed.
    const uint32_t length = getU32(contents->image.data());
    if (length != uint32_t(ImageSize)) return ConfigFileError::BadLength;
    const uint16_t crc = Crc16Xmodem(contents->image.data(), ImageCrcOffset);
    if (crc != getU16(contents->image.data() + ImageCrcOffset)) return ConfigFileError::BadCrc;

    out = *contents;
    if (int8_t(out.image[HeaderOffsetInImage + hdr::FormatVersion]) > supportedFormatVersion)
        return ConfigFileError::FormatTooNew;
    return ConfigFileError::None;
}

FileOpening OpenRegularFile(QFile& file, const QString& path, QString* errorText) {
    auto notRegular = [&] {
        if (errorText) *errorText = Tr(QStringLiteral("MSG_file_not_regular")).replace(QStringLiteral("%s"), path);
        return FileOpening::NotRegular;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return FileOpening::CannotOpen;
    if (!S_ISREG(st.st_mode)) return notRegular();
    // Opened without waiting (a pipe put here since would otherwise hold the open), then
    // checked again on what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileOpening::CannotOpen;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileOpening::CannotOpen;
    }
    return FileOpening::Opened;
}

QString ReportFileName(const QString& configFileName) {
    // Only the last ".kzc" is the extension; an earlier one belongs to the name.
    QString name = configFileName;
    const qsizetype at = name.lastIndexOf(QStringLiteral(".kzc"));
    if (at >= 0) return name.replace(at, 4, QStringLiteral("DBG.txt"));
    return name + QStringLiteral("DBG.txt");
}

QString VersionByteToText(int version) {
    if (version == 0) return QStringLiteral("---");
    return QString::number(version / 10) + QLatin1Char('.') + QString::number(version % 10);
}

ConfigurationFile::ConfigurationFile(SettingsContainer& container, PanelIdBytes& panelId, ScreensBytes& screens)
    : container_(container), panelId_(panelId), screens_(screens) {}

ConfigFileError ConfigurationFile::load(const QString& path) {
    QFile file;
    switch (OpenRegularFile(file, path)) {
    case FileOpening::Opened: break;
    case FileOpening::NotRegular: return ConfigFileError::NotRegular;
    case FileOpening::CannotOpen: return ConfigFileError::CannotOpen;
    }
    // Only the file's first 76201 bytes are read; anything after them is not looked at.
    const QByteArray bytes = file.read(ConfigFileSize);
    file.close();

    auto contents = std::make_unique<ConfigFileContents>();
    const ConfigFileError parsed = ParseConfigurationFile(bytes, *contents);
    if (parsed != ConfigFileError::None && parsed != ConfigFileError::FormatTooNew) return parsed;
    lastFormatVersion_ = contents->image[HeaderOffsetInImage + hdr::FormatVersion];
    if (checkVersionAndShow) checkVersionAndShow(*contents);
    if (parsed == ConfigFileError::FormatTooNew) return parsed;

    HeaderBytes header;
    std::memcpy(header.data(), contents->image.data() + HeaderOffsetInImage, HeaderSize);
    auto records = std::make_unique<SettingsRecords>(container_.records());
    if (!DecodeImageInto(contents->image.data(), header.data(), *records, container_.keepLoadedLabelTables))
        return ConfigFileError::DecodeFailed;

    container_.records() = *records;
    container_.workingHeader = header;
    panelId_ = contents->panelId;
    screens_ = contents->screens;
    container_.ResetSettingsImage();
    return ConfigFileError::None;
}

ConfigFileError ConfigurationFile::save(const QString& path, QString* errorText) {
    if (container_.BuildSettingsImage() == 0)
        return container_.pagesRefused() ? ConfigFileError::PagesRefused : ConfigFileError::BuildFailed;
    // Every password and key of the panel is in it.
    if (!WriteSecretFileAtomically(path, EncodeConfigurationFile(container_.image, panelId_, screens_), errorText))
        return ConfigFileError::CannotWrite;
    return ConfigFileError::None;
}

} // namespace kyr
