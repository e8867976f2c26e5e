#pragma once
// Configuration files (*.kzc): "KyrGS", the 16-byte panel identifier in plain, then the
// settings image and the touch-panel screens block, each enciphered by itself.
#include <array>
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QFile>
#include <QString>

#include "image/file_write.h"
#include "image/settings_image.h"

namespace kyr {

constexpr int ConfigFileSize = 76201;
constexpr int PanelIdSize = 16;
constexpr int ScreensBlockSize = 15552;
constexpr int ConfigImageOffset = 21;
constexpr int ConfigScreensOffset = 60649;

using PanelIdBytes = std::array<uint8_t, PanelIdSize>;
using ScreensBytes = std::array<uint8_t, ScreensBlockSize>;

enum class ConfigFileError {
    None,
    CannotOpen,     // "Błąd odczytu pliku"
    NotRegular,     // a folder, a pipe or a device: refused before it is opened
    WrongSize,      // shorter than 76201 bytes (bytes after them are not read)
    BadMagic,
    BadLength,      // image length word other than 60628
    BadCrc,
    FormatTooNew,   // format version above 27
    DecodeFailed,   // a required section is missing
    BuildFailed,    // the image could not be built from the records
    PagesRefused,   // a page refused to be stored (it told the user why); no file was touched
    CannotWrite,
};

struct ConfigFileContents {
    PanelIdBytes panelId{};
    ImageBytes image{};
    ScreensBytes screens{};
};

// The file's bytes, with both blocks enciphered by ProgramKeyText.
QByteArray EncodeConfigurationFile(const ImageBytes& image, const PanelIdBytes& panelId, const ScreensBytes& screens);

// Checks in order: size, magic ("Kyr"), length word, CRC, format version. `out` is filled
// (deciphered) whenever the CRC check passed, so a caller can show the versions of a file
// refused for its format.
ConfigFileError ParseConfigurationFile(const QByteArray& bytes, ConfigFileContents& out);

// How OpenRegularFile ended.
enum class FileOpening { Opened, NotRegular, CannotOpen };

// Opens a file the installer chose, for reading, only when it is a regular file (a link to
// one included). A folder, a pipe or a device is refused before it is opened, so that the
// window never waits for a writer that does not come; one put in the file's place
// meanwhile is refused as well. NotRegular puts MSG_file_not_regular, naming the path,
// into errorText; CannotOpen leaves the wording to the caller.
FileOpening OpenRegularFile(QFile& file, const QString& path, QString* errorText = nullptr);

// The diagnostic report's name: ".kzc" replaced by "DBG.txt"; a name without ".kzc" gets
// "DBG.txt" appended so that the report never replaces the configuration file.
QString ReportFileName(const QString& configFileName);

// "---" for 0, else n / 10 "." n % 10.
QString VersionByteToText(int version);

// The panel-independent part of loading and saving, run by the main window.
class ConfigurationFile {
public:
    ConfigurationFile(SettingsContainer& container, PanelIdBytes& panelId, ScreensBytes& screens);

    // Shown between the CRC check and the version check, as the main window wants it
    // (versions in the status bar, the identifier in the board ID field).
    std::function<void(const ConfigFileContents&)> checkVersionAndShow;

    // Reads and checks a file, then decodes it into copies of the records. Only an accepted
    // file changes memory: records, working header, panel identifier and screens block;
    // the image is then reset so that it no longer holds the file's contents.
    ConfigFileError load(const QString& path);

    // Builds the image (pages into records first) and writes the file atomically.
    ConfigFileError save(const QString& path, QString* errorText = nullptr);

    uint8_t lastFormatVersion() const { return lastFormatVersion_; }

private:
    SettingsContainer& container_;
    PanelIdBytes& panelId_;
    ScreensBytes& screens_;
    uint8_t lastFormatVersion_ = 0;
};

} // namespace kyr
