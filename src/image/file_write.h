#pragma once
// The one way the program writes a file: the configuration file and its report, config.ini,
// user codes, hub backups, scripts, exports, logs and pictures all go through WriteFile.
//
// The path is walked through the file system one name at a time from "/" (or the current
// folder), never worked out as text, so a ".." in a link means the real parent of the folder
// the link lies in. Every link on the way, a folder in the middle of the path as well as the
// file itself, is followed only when it may be trusted:
//  - in a shared sticky folder (world-writable with the sticky bit, such as the temporary
//    folder) only the user's own links, as the system's own rule for links there has it;
//  - in a folder the user does not own, only the user's own links (and the system's, when
//    both the link and its folder belong to root);
// a link that leads to nothing is refused too, as is a chain of more than 40 links. The new
// contents go to a temporary file beside the target, which then takes the target's name, so
// the old file stays whole unless the new one was written completely.
#include <QByteArray>
#include <QString>

namespace kyr {

enum class FileRights {
    OwnerOnly,   // readable and writable by its owner only from its first byte on (secrets)
    AsBefore,    // the rights of the file replaced, or what the umask leaves for a new one
};

// Writes `bytes` to the file `path` names (the end of its links, when it is one). False
// with the reason in the user's words in errorText: a full or read-only disk, a missing
// folder, no permission, or the link that was not followed.
bool WriteFile(const QString& path, const QByteArray& bytes, FileRights rights, QString* errorText = nullptr);

inline bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText = nullptr) {
    return WriteFile(path, bytes, FileRights::AsBefore, errorText);
}

// For a file that holds secrets (a configuration file, user codes, a hub backup).
inline bool WriteSecretFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText = nullptr) {
    return WriteFile(path, bytes, FileRights::OwnerOnly, errorText);
}

// Why a file could not be written, in the user's words (a full disk, a read-only disk, a
// missing folder, no permission), from the system's error number and Qt's text.
QString FileWriteProblem(const QString& path, qint64 needed, int osError, const QString& systemText);

} // namespace kyr
