#include "image/config_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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

namespace {

// Links followed before a chain is taken for a loop (the system's own limit).
constexpr int LinkHopLimit = 40;

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The file a write to `path` lands in: the path itself, or the end of its whole chain of
// links. Refused (false, with the reason): a link that leads to nothing (its target would
// be created wherever the link's maker chose), a link in a folder the user does not own
// that the user did not make (another user's link in a shared folder), and a chain that
// does not end.
bool ResolveWriteTarget(const QString& path, QString& target, QString* errorText) {
    auto refuse = [&](const char* key) {
        if (errorText) *errorText = Tr(QString::fromLatin1(key));
        return false;
    };
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0) {
            // Nothing there: a new file, unless a link led here.
            if (errno == ENOENT && hops > 0) return refuse("MSG_file_link_dangling");
            target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        if (hops >= LinkHopLimit) return refuse("MSG_file_link_loop");
        const QString folder = FolderOf(current);
        struct stat folderSt {};
        const bool ownFolder = ::stat(QFile::encodeName(folder).constData(), &folderSt) == 0 &&
                               folderSt.st_uid == ::geteuid();
        if (!ownFolder && st.st_uid != ::geteuid()) return refuse("MSG_file_link_foreign");
        QByteArray link(4096, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(current).constData(), link.data(), size_t(link.size()));
        if (n <= 0 || n >= link.size()) return refuse("MSG_file_link_dangling");
        link.truncate(n);
        const QString next = QFile::decodeName(link);
        current = QFileInfo(next.startsWith(u'/') ? next : folder + u'/' + next).absoluteFilePath();
    }
}

enum class FileRights { OwnerOnly, AsBefore };

// The process's umask, read without changing it (umask() itself sets it, and another
// thread could create a file in that moment).
mode_t ProcessUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines)
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mode_t(mask & 0777);
            }
    }
    return 022;
}

// Writes `bytes` to a new file beside the target and renames it over the target, so that
// the old file stays whole unless the new one was written completely. The rename replaces
// whatever name is there and never follows a link put there meanwhile.
bool WriteResolvedAtomically(const QString& path, const QByteArray& bytes, FileRights rights, QString* errorText) {
    auto fail = [&](int osError) {
        if (errorText)
            *errorText = FileWriteProblem(path, bytes.size(), osError, QString::fromLocal8Bit(std::strerror(osError)));
        return false;
    };
    QString target;
    if (!ResolveWriteTarget(path, target, errorText)) return false;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return fail(EISDIR);
    // A file the user may not write is not replaced behind its back either.
    if (replacing && ::access(targetName.constData(), W_OK) != 0) return fail(errno);
    const QString folder = FolderOf(target);
    const QString base = target.mid(folder.size() + 1);
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + base + QStringLiteral(".XXXXXX"));
    // mkstemp makes the file for its owner alone, whatever the umask; a secret file never
    // has other rights, not even for a moment.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(errno);
    auto abandon = [&](int osError) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(osError);
    };
    mode_t mode = S_IRUSR | S_IWUSR;
    if (rights == FileRights::AsBefore) {
        if (replacing) {
            mode = old.st_mode & 07777;
        } else {
            // A new plain file gets what the user's umask leaves of read and write for all.
            mode = 0666 & ~ProcessUmask();
        }
    }
    if (::fchmod(fd, mode) != 0) return abandon(errno);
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
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int osError = errno;
        ::unlink(temporary.constData());
        return fail(osError);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    return WriteResolvedAtomically(path, bytes, FileRights::AsBefore, errorText);
}

bool WriteSecretFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    return WriteResolvedAtomically(path, bytes, FileRights::OwnerOnly, errorText);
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
