#pragma once
// Program update check and the panel firmware updaters.
//
// The check fetches a small JSON document over HTTPS from the maker's web server (its host
// is the [UPDATE] SERVER key of config.ini), compares its "ver" with the program's own
// version part by part and offers to open "fileurl" in the browser, only when that is an
// HTTPS address.
#include <array>
#include <functional>
#include <optional>

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include "image/ini_file.h"

namespace kyr {

constexpr const char* VersionDocumentPath = "/wsparcie/download/kyripmangerVersion/info64.json";

// "a.b.c.d" as four numbers; a missing or unreadable part counts as 0.
std::array<quint32, 4> ParseProgramVersion(const QString& text);
// Negative, 0 or positive as a is older than, equal to or newer than b, compared part by
// part: 1.10.0.0 is newer than 1.9.0.0.
int CompareProgramVersions(const QString& a, const QString& b);

struct VersionDocument {
    QString ver, descr, fileurl;
};
// Empty when the body is not a JSON object holding the three keys as texts.
std::optional<VersionDocument> ParseVersionDocument(const QByteArray& body);

// [UPDATE] SERVER: host (and optional ":port") of the maker's web server; empty when unset.
QString ReadUpdateServer(const IniFile& ini);
// https://<server><path>; invalid when the server is empty or not a plain host name.
QUrl VersionDocumentUrl(const QString& server);

// The question text shown when a newer version is available.
QString NewerVersionQuestion(const VersionDocument& doc);

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Newer, NotNewer, Failed };
    struct Ui {
        std::function<bool(const QString& caption, const QString& text)> ask;   // Yes -> true
        std::function<void(const QString& text)> message;
        std::function<bool(const QUrl& url)> open;                              // the browser
    };

    UpdateChecker(QString programVersion, Ui ui, QObject* parent = nullptr);

    void setServer(const QString& server) { server_ = server; }
    // Extra certificate authorities trusted besides the system's (tests use their own).
    void addCaCertificates(const QList<QSslCertificate>& certificates) { extraCas_ += certificates; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Starts the check; `finished` is emitted with the outcome once the user has answered.
    void CheckLatestVersion(bool manual);

Q_SIGNALS:
    void finished(UpdateChecker::Outcome outcome);

private:
    void conclude(const QByteArray& body, bool ok, bool manual);

    QString programVersion_;
    Ui ui_;
    QString server_;
    QList<QSslCertificate> extraCas_;
    int timeoutMs_ = 15000;
    QNetworkAccessManager network_;
};

// The panel's firmware updater programs, below the program's own folder.
enum class UpdaterKind { Gsm, Lte };
struct UpdaterProgram {
    QString program;            // absolute path
    QString workingDirectory;
};
UpdaterProgram UpdaterFor(UpdaterKind kind, const QString& programDir);
// Starts it without a shell, with no arguments; false when it could not be started.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDirectory)>;
bool StartUpdater(const UpdaterProgram& updater, const ProcessStarter& starter = {});

} // namespace kyr
