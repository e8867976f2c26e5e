/*
 * Checks for a newer program version and starts the separate firmware updaters. A check runs in
 * two halves: CheckLatestVersion sends the request, and conclude judges the body, compares
 * versions and talks to the user through the Ui callbacks. A path through conclude ends in exactly
 * one finished signal, so a caller can tie the checker's lifetime to it. Server, extra
 * certificates and timeout are read when the request is built and must be set before the check
 * starts. The updater functions share no state with the checker.
 */
#include "app/update_check.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QStringList>

#include "image/texts.h"

namespace kyr {

// Parts after the fourth are ignored, and spaces around a part are allowed. "1.10" gives {1, 10,
// 0, 0} and "2.x.3" gives {2, 0, 3, 0}; a negative part or one beyond 32 bits also becomes 0.
std::array<quint32, 4> ParseProgramVersion(const QString& text) {
    std::array<quint32, 4> v{};
    const QStringList parts = text.trimmed().split(u'.');
    for (int k = 0; k < 4 && k < parts.size(); ++k) {
        bool ok = false;
        const uint n = parts[k].trimmed().toUInt(&ok);
        v[size_t(k)] = ok ? n : 0;
    }
    return v;
}

// The first differing part decides. The parts are unsigned, so they are compared and not
// subtracted: a difference could wrap.
int CompareProgramVersions(const QString& a, const QString& b) {
    const auto x = ParseProgramVersion(a), y = ParseProgramVersion(b);
    for (size_t k = 0; k < 4; ++k)
        if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
    return 0;
}

std::optional<VersionDocument> ParseVersionDocument(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    for (const char* key : {"ver", "descr", "fileurl"})
        if (!o.value(QLatin1String(key)).isString()) return std::nullopt;
    return VersionDocument{o.value(QLatin1String("ver")).toString(), o.value(QLatin1String("descr")).toString(),
                           o.value(QLatin1String("fileurl")).toString()};
}

QString ReadUpdateServer(const IniFile& ini) {
    return ini.value(QStringLiteral("UPDATE"), QStringLiteral("SERVER"), QString()).trimmed();
}

QUrl VersionDocumentUrl(const QString& server) {
    if (server.isEmpty()) return {};
    // The server text is joined unescaped, so the parsed result shows what it really held:
    // "host:8443" keeps the expected path, while "host/x" changes it and "user@host" yields user
    // info. Strict mode also rejects characters that a URL may not contain.
    QUrl url(QStringLiteral("https://") + server + QLatin1String(VersionDocumentPath), QUrl::StrictMode);
    // Only a host and a port: a value that smuggles a path, user or query is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        url.path() != QLatin1String(VersionDocumentPath))
        return {};
    return url;
}

QString NewerVersionQuestion(const VersionDocument& doc) {
    const QString gap = QStringLiteral("\n\r\n\r");
    return Tr(QStringLiteral("MSG_update_newer")) + doc.ver + gap + Tr(QStringLiteral("MSG_update_descr")) + doc.descr + gap +
           Tr(QStringLiteral("MSG_update_download"));
}

UpdateChecker::UpdateChecker(QString programVersion, Ui ui, QObject* parent)
    : QObject(parent), programVersion_(std::move(programVersion)), ui_(std::move(ui)) {}

void UpdateChecker::CheckLatestVersion(bool manual) {
    const QUrl url = VersionDocumentUrl(server_);
    if (!url.isValid()) {
        // This runs before CheckLatestVersion returns, so listeners must be connected to finished
        // beforehand.
        conclude({}, false, manual);
        return;
    }
    QNetworkRequest request(url);
    // A stalled transfer is aborted and still reaches the finished handler, as an error.
    request.setTransferTimeout(timeoutMs_);
    if (!extraCas_.isEmpty()) {
        // Starting from the default configuration keeps the system's authorities; the extra ones
        // are added to them.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(extraCas_);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual] {
        // The reply is still emitting its signal, so it may not be deleted directly; it stays
        // readable until control returns to the event loop.
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        conclude(ok ? reply->readAll() : QByteArray(), ok, manual);
    });
}

void UpdateChecker::conclude(const QByteArray& body, bool ok, bool manual) {
    auto failed = [&] {
        if (ui_.message) ui_.message(Tr(QStringLiteral("MSG_update_check_failed")));
        Q_EMIT finished(Outcome::Failed);
    };
    const auto doc = ok ? ParseVersionDocument(body) : std::nullopt;
    if (!doc) return failed();
    if (CompareProgramVersions(programVersion_, doc->ver) >= 0) {
        if (manual && ui_.message) ui_.message(Tr(QStringLiteral("MSG_update_none")));
        Q_EMIT finished(Outcome::NotNewer);
        return;
    }
    // Only an HTTPS address goes to the browser: anything else from the network could
    // start a local program or file.
    const QUrl installer(doc->fileurl, QUrl::StrictMode);
    if (!installer.isValid() || installer.scheme() != QLatin1String("https") || installer.host().isEmpty())
        return failed();
    // A missing ask callback counts as No. The outcome is Newer whatever the answer, since it
    // tells what was found and not what the user chose.
    if (ui_.ask && ui_.ask(Tr(QStringLiteral("MSG_update_caption")), NewerVersionQuestion(*doc)) && ui_.open)
        ui_.open(installer);
    Q_EMIT finished(Outcome::Newer);
}

// For Gsm and "C:/K" the program is C:/K/updaterGSM/KyrGSMIPUpdate64.exe, working in
// C:/K/updaterGSM. Whether the file exists is not checked; that shows when it is started.
UpdaterProgram UpdaterFor(UpdaterKind kind, const QString& programDir) {
    const QString folder = kind == UpdaterKind::Gsm ? QStringLiteral("updaterGSM") : QStringLiteral("updaterLTE");
    const QString file = kind == UpdaterKind::Gsm ? QStringLiteral("KyrGSMIPUpdate64.exe") : QStringLiteral("KyrLTEIPUpdate64.exe");
    const QDir dir(QDir(programDir).absoluteFilePath(folder));
    return {dir.absoluteFilePath(file), dir.absolutePath()};
}

bool StartUpdater(const UpdaterProgram& updater, const ProcessStarter& starter) {
    if (starter) return starter(updater.program, {}, updater.workingDirectory);
    // Detached, so the updater lives on after this program exits.
    return QProcess::startDetached(updater.program, {}, updater.workingDirectory);
}

} // namespace kyr
