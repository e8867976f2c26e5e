#include "pages/voice/voice_file.h"

#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "image/texts.h"

namespace kyr {

namespace {

// Waits at most `ms` for the program to end while the window thread's events keep flowing,
// so the window is drawn and answers the system meanwhile; the installer's clicks and keys
// wait until the end, so nothing else starts half-way. False when it has not ended.
bool WaitForConverter(QProcess& p, int ms) {
    if (p.state() == QProcess::NotRunning) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(ms);
    // Checked again: it may have ended before the loop could hear it.
    if (p.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return p.state() == QProcess::NotRunning;
}

void StopConverter(QProcess& p) {
    p.kill();
    p.waitForFinished(2000);
}

} // namespace

QString VoiceMessageKey(int index) {
    static const char keys[] = "123456789ABCDEF";
    if (index < 0 || index >= VoiceMessageCount) return QString();
    return QString(QLatin1Char(keys[index]));
}

QString VoiceMessageName(int index) {
    const QString key = VoiceMessageKey(index);
    return key.isEmpty() ? QString() : key + QStringLiteral(".amr");
}

VoiceFileProblem CheckVoiceFile(const QByteArray& bytes) {
    if (bytes.isEmpty()) return VoiceFileProblem::Empty;
    if (bytes.size() >= VoiceFileLimit) return VoiceFileProblem::TooLarge;
    if (bytes.size() < 6 || bytes[0] != '#' || bytes[5] != '\n') return VoiceFileProblem::NotAmr;
    return VoiceFileProblem::None;
}

bool IsConvertedAmr(const QByteArray& bytes) {
    return bytes.startsWith(AmrHeader) && bytes.size() < VoiceFileLimit;
}

bool NeedsConversion(const QString& path) {
    return QFileInfo(path).fileName().endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
}

QStringList FfmpegArguments(const QString& output) {
    // -nostdin only stops ffmpeg taking keys from its input; "pipe:0" still reads it.
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-protocol_whitelist"), QStringLiteral("pipe"), QStringLiteral("-f"), QStringLiteral("wav"),
            QStringLiteral("-i"), QStringLiteral("pipe:0"),
            // The first channel alone, as the panel's messages always were made; a mix of
            // both would halve a one-sided recording.
            QStringLiteral("-vn"), QStringLiteral("-af"), QStringLiteral("pan=mono|c0=c0"), QStringLiteral("-ar"), QStringLiteral("8000"),
            QStringLiteral("-c:a"), QStringLiteral("libopencore_amrnb"), QStringLiteral("-b:a"), QStringLiteral("12.2k"),
            QStringLiteral("-f"), QStringLiteral("amr"),
            QStringLiteral("file:") + QFileInfo(output).absoluteFilePath()};
}

VoiceConverter::VoiceConverter(QString program) : program_(std::move(program)) {
    if (program_.isEmpty()) program_ = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

bool VoiceConverter::available() {
    if (available_ >= 0) return available_ == 1;
    available_ = 0;
    if (program_.isEmpty()) return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program_, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    if (!p.waitForStarted(10000)) return false;
    if (!WaitForConverter(p, 10000)) {
        StopConverter(p);
        return false;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && p.readAll().contains("libopencore_amrnb")) available_ = 1;
    return available_ == 1;
}

VoiceConversion VoiceConverter::convert(QFile& input, int timeoutMs) {
    VoiceConversion out;
    if (!available()) {
        out.error = TrId("IDS_VOICE_no_ffmpeg");
        return out;
    }
    // A folder of its own: no earlier conversion can be taken for this one's result.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out.error = Ids(247);
        return out;
    }
    const int fd = input.handle();
    if (!input.isOpen() || fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        out.error = Ids(247);
        return out;
    }
    const QString output = dir.filePath(QStringLiteral("voice.amr"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir.path());
    p.setStandardInputFile(QProcess::nullDevice());
    // The file opened and checked becomes ffmpeg's input in the child, after Qt has set up
    // its own channels: what now lies under the file's name is never read.
    p.setChildProcessModifier([fd] { ::dup2(fd, STDIN_FILENO); });
    p.start(program_, FfmpegArguments(output));
    if (!p.waitForStarted(10000)) {
        out.error = Ids(247) + QStringLiteral(": ") + p.errorString();
        return out;
    }
    if (!WaitForConverter(p, timeoutMs)) {
        StopConverter(p);
        out.error = TrId("IDS_VOICE_ffmpeg_timeout");
        return out;
    }
    const QString said = QString::fromLocal8Bit(p.readAll()).trimmed().section(u'\n', 0, 2);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = Ids(247) + QStringLiteral("\n") +
                    Tr(QStringLiteral("IDS_VOICE_ffmpeg_failed")).arg(said.isEmpty() ? QString::number(p.exitCode()) : said);
        return out;
    }
    QFile f(output);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = Ids(247);
        return out;
    }
    // One byte over the limit is enough to know it is too large.
    out.amr = f.read(VoiceFileLimit + 1);
    if (!out.amr.startsWith(AmrHeader)) {
        out.amr.clear();
        out.error = Ids(247);
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace kyr
