#include "image/config_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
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
    // Any other length is a damaged or foreign file: refuse it rather than fill the
    // missing part from whatever memory held.
    if (bytes.size() != ConfigFileSize) return ConfigFileError::WrongSize;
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

QString FileWriteProblem(const QString& path, qint64 needed, int osError, const QString& systemText) {
    const QFileInfo target(path);
    const QStorageInfo storage(target.absolutePath());
    const bool noRoom = osError == ENOSPC || osError == EDQUOT || osError == EFBIG ||
                        (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed);
    if (noRoom) return Tr(QStringLiteral("MSG_file_disk_full"));
    if (osError == EROFS || (storage.isValid() && storage.isReadOnly())) return Tr(QStringLiteral("MSG_file_read_only"));
    if (!QFileInfo(target.absolutePath()).isDir()) return Tr(QStringLiteral("MSG_file_no_folder"));
    if (osError == EACCES || osError == EPERM) return Tr(QStringLiteral("MSG_file_no_permission"));
    // Qt's own text, when it says more than "Unknown error".
    const bool unknown = systemText == QStringLiteral("Unknown error") ||
                         systemText == QCoreApplication::translate("QIODevice", "Unknown error");
    if (!systemText.isEmpty() && !unknown) return systemText;
    return Tr(QStringLiteral("MSG_file_write_failed"));
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    QSaveFile file(path);
    // The system's reason is taken at once, before anything else can replace it.
    auto fail = [&](int osError) {
        if (errorText) *errorText = FileWriteProblem(path, bytes.size(), osError, file.errorString());
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return fail(errno);
    if (file.write(bytes) != bytes.size()) {
        const int osError = errno;
        file.cancelWriting();
        return fail(osError);
    }
    if (!file.commit()) return fail(errno);
    return true;
}

bool WriteSecretFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    auto fail = [&](int osError) {
        if (errorText)
            *errorText = FileWriteProblem(path, bytes.size(), osError, QString::fromLocal8Bit(std::strerror(osError)));
        return false;
    };
    // A link is followed, as for every other file: its target is replaced.
    const QFileInfo given(path);
    const QFileInfo info(given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath());
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp makes the file for its owner alone, whatever the umask; it never has other
    // rights, not even for a moment.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(errno);
    auto abandon = [&](int osError) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(osError);
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return abandon(errno);
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
        at += n;
        left -= n;
    }
    if (::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        const int osError = errno;
        ::unlink(temporary.constData());
        return fail(osError);
    }
    if (::rename(temporary.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int osError = errno;
        ::unlink(temporary.constData());
        return fail(osError);
    }
    return true;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ConfigFileError::CannotOpen;
    // Read one byte more than a file may hold, so an over-long file is seen as such.
    const QByteArray bytes = file.read(ConfigFileSize + 1);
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
