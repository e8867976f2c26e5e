#pragma once
// Voice messages for the panel's modem: AMR files under 64 kB, sent under the names
// "1.amr" .. "9.amr", "A.amr" .. "F.amr". A WAV file is first converted by the ffmpeg
// program (mono, 8000 Hz, AMR-NB), started with an argument list and never a shell, into
// a temporary folder of its own; nothing is sent unless it ended well and wrote AMR.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

namespace kyr {

constexpr int VoiceMessageCount = 15;
constexpr int VoiceFileLimit = 65535;   // a file must be shorter
inline constexpr char AmrHeader[] = "#!AMR\n";

// "1.amr" .. "9.amr" for 0-8, "A.amr" .. "F.amr" for 9-14.
QString VoiceMessageName(int index);
// The button's caption: "1" .. "9", "A" .. "F".
QString VoiceMessageKey(int index);

enum class VoiceFileProblem { None, Empty, TooLarge, NotAmr };
// The checks of a file about to be sent: not empty, shorter than 65535 bytes, "#" first
// and a line feed sixth (the first and last bytes of "#!AMR\n").
VoiceFileProblem CheckVoiceFile(const QByteArray& bytes);
// A file the converter wrote: the whole AMR header, and the size limit.
bool IsConvertedAmr(const QByteArray& bytes);

// Whether a chosen file is converted first: its name (not a folder above it) ends in
// ".wav", in any letter case.
bool NeedsConversion(const QString& path);

// ffmpeg's arguments for converting the WAV on its standard input into the AMR file
// `output`. The input is the file the program opened and checked, never a name ffmpeg
// opens again (something put in its place since cannot be read instead); it is read as WAV
// and through the pipe protocol only, so that a ".wav" holding a playlist cannot make
// ffmpeg open other files or addresses. The output goes in with the "file:" protocol, so
// that a name that looks like an option or an address is only ever a file.
QStringList FfmpegArguments(const QString& output);

struct VoiceConversion {
    bool ok = false;
    QByteArray amr;        // the converted file
    QString error;         // in the user's words when !ok
};

class VoiceConverter {
public:
    // `program` empty: "ffmpeg" looked up on the PATH.
    explicit VoiceConverter(QString program = QString());

    // The program found, or empty.
    QString program() const { return program_; }
    // True when the program exists and lists the AMR-NB encoder (asked once, then kept).
    bool available();

    // Converts the WAV in `input`, an open regular file read from its start, and reads the
    // result. Waits at most `timeoutMs` for ffmpeg, with the window's events flowing (the
    // installer's input waits until the end).
    VoiceConversion convert(QFile& input, int timeoutMs = 60000);

private:
    QString program_;
    int available_ = -1;   // -1 not asked yet
};

} // namespace kyr
