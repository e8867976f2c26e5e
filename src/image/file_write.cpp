#include "image/file_write.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/texts.h"

namespace kyr {

QString FileWriteProblem(const QString& path, qint64 needed, int osError, const QString& systemText) {
    const QFileInfo target(path);
    const QStorageInfo storage(target.absolutePath());
    const bool noRoom = osError == ENOSPC || osError == EDQUOT || osError == EFBIG ||
                        (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed);
    if (noRoom) return Tr(QStringLiteral("MSG_file_disk_full"));
    if (osError == EROFS || (storage.isValid() && storage.isReadOnly())) return Tr(QStringLiteral("MSG_file_read_only"));
    if (!QFileInfo(target.absolutePath()).isDir()) return Tr(QStringLiteral("MSG_file_no_folder"));
    if (osError == EACCES || osError == EPERM) return Tr(QStringLiteral("MSG_file_no_permission"));
    if (osError == EISDIR) return Tr(QStringLiteral("MSG_file_is_folder"));
    // Qt's own text, when it says more than "Unknown error".
    const bool unknown = systemText == QStringLiteral("Unknown error") ||
                         systemText == QCoreApplication::translate("QIODevice", "Unknown error");
    if (!systemText.isEmpty() && !unknown) return systemText;
    return Tr(QStringLiteral("MSG_file_write_failed"));
}

namespace {

// Links followed before a chain is taken for a loop (the system's own limit).
constexpr int LinkHopLimit = 40;

// Room left for the temporary file's prefix and suffix within the system's name limit.
constexpr qsizetype TemporaryNameStemLimit = 200;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and says whether the close went well (a delayed write error shows here).
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// Where a write lands: a folder, held open, and the name in it, which is not a link.
struct WriteTarget {
    Descriptor folder;
    QByteArray name;
    bool exists = false;
    struct stat existing {};
    int osError = 0;                  // the walk failed with this error number
    const char* refusal = nullptr;    // or a link was not followed: the text's key
};

std::deque<QByteArray> PathNames(const QByteArray& path) {
    std::deque<QByteArray> names;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty()) names.push_back(name);
    return names;
}

// Why a link found in a folder is not followed, or nullptr when it may be.
const char* LinkRefusal(const struct stat& folder, const struct stat& link) {
    const uid_t me = ::geteuid();
    if (link.st_uid == me) return nullptr;
    // Another user's link in another user's folder leads wherever that user wants. The
    // system's own links (both root's) are part of the system's layout.
    if (folder.st_uid != me && !(folder.st_uid == 0 && link.st_uid == 0)) return "MSG_file_link_foreign";
    // In a shared sticky folder anyone may have made it, whoever owns the folder: the
    // system refuses to follow it there, and so does the program.
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared) return "MSG_file_link_shared";
    return nullptr;
}

QByteArray LinkText(int linkFd) {
    QByteArray text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(linkFd, "", text.data(), size_t(text.size()));
    if (n <= 0 || n >= text.size()) return QByteArray();
    text.truncate(n);
    return text;
}

// Walks `path` through the file system, one name at a time, from "/" or the current folder.
WriteTarget ResolveWriteTarget(const QByteArray& path) {
    WriteTarget t;
    auto failed = [&](int osError) {
        t.folder = Descriptor();
        t.osError = osError;
        return std::move(t);
    };
    auto refused = [&](const char* key) {
        t.folder = Descriptor();
        t.refusal = key;
        return std::move(t);
    };
    // A name ending in "/" (or nothing at all) names a folder, never a file.
    if (path.isEmpty()) return failed(ENOENT);
    if (path.endsWith('/')) return failed(EISDIR);

    Descriptor folder(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return failed(errno);
    std::deque<QByteArray> names = PathNames(path);
    // Set once the file's own name turned out to be a link: whatever is missing from here
    // on is the end of that link, which is not made anew where the link's maker chose.
    bool throughFileLink = false;
    int hops = 0;
    while (!names.empty()) {
        const QByteArray name = names.front();
        names.pop_front();
        const bool last = names.empty();
        if (name == "." || name == "..") {
            if (last) return failed(EISDIR);
            if (name == ".") continue;
            Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up.valid()) return failed(errno);
            folder = std::move(up);
            continue;
        }
        // Opened without following, then looked at: what is checked is what was opened.
        Descriptor node(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.valid()) {
            const int osError = errno;
            if (osError == ENOENT && throughFileLink) return refused("MSG_file_link_dangling");
            if (osError == ENOENT && last) {
                // A new file.
                t.folder = std::move(folder);
                t.name = name;
                return t;
            }
            return failed(osError);
        }
        struct stat st {};
        if (::fstat(node.get(), &st) != 0) return failed(errno);
        if (S_ISLNK(st.st_mode)) {
            if (++hops > LinkHopLimit) return refused("MSG_file_link_loop");
            struct stat folderSt {};
            if (::fstat(folder.get(), &folderSt) != 0) return failed(errno);
            if (const char* why = LinkRefusal(folderSt, st)) return refused(why);
            const QByteArray text = LinkText(node.get());
            if (text.isEmpty()) return refused("MSG_file_link_dangling");
            if (last) throughFileLink = true;
            // The link's names come next, from the folder it lies in (or from "/").
            if (text.startsWith('/')) {
                Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!root.valid()) return failed(errno);
                folder = std::move(root);
            }
            std::deque<QByteArray> linked = PathNames(text);
            // A link to "dir/" or "/" names a folder.
            if (last && (linked.empty() || text.endsWith('/'))) return failed(EISDIR);
            names.insert(names.begin(), linked.begin(), linked.end());
            continue;
        }
        if (last) {
            if (S_ISDIR(st.st_mode)) return failed(EISDIR);
            t.folder = std::move(folder);
            t.name = name;
            t.exists = true;
            t.existing = st;
            return t;
        }
        if (!S_ISDIR(st.st_mode)) return failed(ENOTDIR);
        folder = std::move(node);
    }
    return failed(EISDIR);   // the path named only "/" or "."
}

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

QByteArray TemporaryName(const QByteArray& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out = '.' + name.left(TemporaryNameStemLimit) + '.';
    for (int k = 0; k < 12; ++k) out += letters[QRandomGenerator::system()->bounded(int(sizeof(letters) - 1))];
    return out;
}

} // namespace

bool WriteFile(const QString& path, const QByteArray& bytes, FileRights rights, QString* errorText) {
    auto fail = [&](int osError) {
        if (errorText)
            *errorText = FileWriteProblem(path, bytes.size(), osError, QString::fromLocal8Bit(std::strerror(osError)));
        return false;
    };
    WriteTarget target = ResolveWriteTarget(QFile::encodeName(path));
    if (target.refusal) {
        if (errorText) *errorText = Tr(QString::fromLatin1(target.refusal));
        return false;
    }
    if (!target.folder.valid()) return fail(target.osError);
    const int folder = target.folder.get();
    const char* name = target.name.constData();
    // A file the user may not write is not replaced behind its back either.
    if (target.exists && ::faccessat(folder, name, W_OK, 0) != 0) return fail(errno);

    // A name of its own beside the target, made here and nowhere else: not through a link,
    // not over anything already there.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = TemporaryName(target.name);
        file = Descriptor(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   S_IRUSR | S_IWUSR));
        if (!file.valid() && errno != EEXIST) return fail(errno);
    }
    if (!file.valid()) return fail(EEXIST);
    auto abandon = [&](int osError) {
        file.close();
        ::unlinkat(folder, temporary.constData(), 0);
        return fail(osError);
    };
    // Made for its owner alone (the umask only takes rights away); a secret file never
    // has other rights, not even for a moment.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (rights == FileRights::AsBefore) mode = target.exists ? (target.existing.st_mode & 07777) : (0666 & ~ProcessUmask());
    if (::fchmod(file.get(), mode) != 0) return abandon(errno);
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(file.get(), at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
        at += n;
        left -= n;
    }
    if (::fsync(file.get()) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    // The rename replaces whatever name is there and never follows a link put there
    // meanwhile.
    if (::renameat(folder, temporary.constData(), folder, name) != 0) return abandon(errno);
    // The new name itself on the disk, as far as the folder lets it be synced.
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.valid()) ::fsync(listing.get());
    return true;
}

} // namespace kyr
