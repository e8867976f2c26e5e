// The main window's configuration files: reading a file into the pages, saving the pages
// into one (with the diagnostic report written beside it), and the file menu's items.
#include "app/tokno.h"

#include <QDir>
#include <QFileInfo>

#include "app/connection_control.h"
#include "app/tokno_parts.h"
#include "image/config_file.h"
#include "image/diagnostic_report.h"
#include "image/settings_image.h"
#include "image/step_names.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

// ---------------------------------------------------------------------------------------
// Configuration files

void Tokno::odczytplik(QString& fileName) {
    const QString path = openFileDialog ? openFileDialog(fileName, QtFileFilter(Ids(136))) : QString();
    if (path.isEmpty()) return;

    ConfigurationFile& file = model_->configFile;
    file.checkVersionAndShow = [this](const ConfigFileContents& c) {
        const uint8_t* header = c.image.data() + HeaderOffsetInImage;
        const qsizetype idLength = std::find(c.panelId.begin(), c.panelId.end(), uint8_t(0)) - c.panelId.begin();
        CheckVersionAndShow(header[hdr::FirmwareVersion], header[hdr::HardwareVersion], int8_t(header[hdr::FormatVersion]),
                            0, FromCp1250(reinterpret_cast<const char*>(c.panelId.data()), int(idLength)),
                            !(panelConnected && panelConnected()));
    };
    const ConfigFileError result = file.load(path);
    file.checkVersionAndShow = nullptr;

    const QString createdText = Tr(QStringLiteral("CAP_shell_created")) + ProgramTitle + u':' +
                                VersionByteToText(file.lastFormatVersion());
    switch (result) {
    case ConfigFileError::None:
        break;
    case ConfigFileError::CannotOpen:
        showPopUp(Tr(QStringLiteral("CAP_shell_file_read_error")));
        errorBeep();
        return;
    case ConfigFileError::NotRegular:
        // A pipe or a device would hold the window until something wrote to it.
        errorBeep();
        errorBox(FormatText(Tr(QStringLiteral("MSG_file_not_regular")), path));
        return;
    case ConfigFileError::DecodeFailed:
        showStatus(createdText);
        showPopUp(Tr(QStringLiteral("CAP_shell_file_read_error")));
        errorBeep();
        return;
    case ConfigFileError::WrongSize:
    case ConfigFileError::BadMagic:
        // Refused, nothing changes; the installer is told why, not only with a sound.
        errorBeep();
        errorBox(FormatText(Tr(QStringLiteral("MSG_file_not_config")), QFileInfo(path).fileName()));
        return;
    case ConfigFileError::BadLength:
    case ConfigFileError::BadCrc:
        errorBeep();
        errorBox(FormatText(Tr(QStringLiteral("MSG_file_damaged")), QFileInfo(path).fileName()));
        return;
    default:
        // A newer format: the version box has said so.
        errorBeep();
        return;
    }

    // Only an accepted file becomes the current one, so that a later save without the
    // dialog never writes over a file that was refused.
    fileName = path;
    connection_->SettingsFileLoaded();
    codecs_->run(step::EmptyModemNumberField);
    showStatus(createdText);
    codecs_->SettingsToGUI();
    infoBeep();
    showPopUp(FormatText(Ids(541), QFileInfo(path).fileName()));
}

bool Tokno::zapisplik(QString& fileName, bool ask) {
    // A page that refuses to be stored says so before a file is chosen: nothing is saved.
    if (codecs_->RefuseStore()) return false;
    QString path = fileName;
    if (ask) {
        path = saveFileDialog ? saveFileDialog(fileName, QtFileFilter(Ids(136))) : QString();
        if (path.isEmpty()) return false;
        // The full path, so that the next save without the dialog goes to the same file.
        fileName = path;
    }

    QString why;
    const ConfigFileError result = model_->configFile.save(path, &why);
    // The page has told why; the file was not touched.
    if (result == ConfigFileError::PagesRefused) return false;
    if (result == ConfigFileError::BuildFailed) {
        showStatus(Ids(556));
        errorBeep();
        return false;
    }
    if (result != ConfigFileError::None) {
        const QString text = FormatText(Tr(QStringLiteral("CAP_shell_file_write_error")), QFileInfo(path).fileName());
        showStatus(why.isEmpty() ? text : text + QStringLiteral(" (") + why + u')');
        errorBeep();
        // A box, not only the status line: the settings are not in the file, and why.
        errorBox(why.isEmpty() ? text : text + u'\n' + why);
        return false;
    }

    const QFileInfo written(path);
    showStatus(Ids(144) + written.fileName() + Ids(570) + QString::number(written.size()) + Ids(242));
    infoBeep();

    // Beside the configuration file, never in its place.
    const QString reportPath = written.dir().filePath(ReportFileName(written.fileName()));
    bool reportWritten = false;
    QString reportProblem;
    try {
        reportWritten = reportPath != written.filePath() &&
                        WriteFileAtomically(reportPath, EncodeReportText(BuildDiagnosticReport()), &reportProblem);
    } catch (...) {
        reportWritten = false;
    }
    if (!reportWritten) {
        const QString failed = Tr(QStringLiteral("CAP_shell_report_write_error"));
        showPopUp(reportProblem.isEmpty() ? failed : failed + u'\n' + reportProblem);
    }
    return true;
}

void Tokno::addReportSource(std::function<void(DiagnosticInputs&)> source) {
    reportSources_.push_back(std::move(source));
}

QStringList Tokno::BuildDiagnosticReport() {
    DiagnosticInputs in;
    in.firmwareText = statusPanelText(4);
    in.hardwareText = statusPanelText(2);
    in.boardId = boardID_->text();
    in.boardStatusCaption = Tr(QStringLiteral("CAP_online_CategoryPanel3"));
    in.modemStatusCaption = Tr(QStringLiteral("CAP_online_gsmmodempanel"));
    in.wifiStatusCaption = Tr(QStringLiteral("CAP_online_wifistatuspanel"));
    in.connectionsCaption = Tr(QStringLiteral("CAP_online_connectionspanel"));
    in.zonesCaption = Tr(QStringLiteral("CAP_online_CategoryPanel6"));
    in.troublesCaption = Tr(QStringLiteral("CAP_online_awariepanel"));
    in.panelTroubles = pickLists.panelTroubles;
    in.modemTroubles = pickLists.modemTroubles;
    in.moduleTroubles = pickLists.moduleTroubles;
    for (const auto& source : reportSources_)
        if (source) source(in);
    QStringList lines;
    kyr::BuildDiagnosticReport(in, lines);
    return lines;
}

void Tokno::saveWithQuestion(bool forceDialog) {
    if (forceDialog) askFileName = true;
    if (zapisplik(currentConfigFile, askFileName)) askFileName = false;
}

void Tokno::file_readClick() { odczytplik(currentConfigFile); }
void Tokno::Wczytaj1Click() { odczytplik(currentConfigFile); }
void Tokno::file_writeClick() { saveWithQuestion(false); }
void Tokno::Za1Click() { saveWithQuestion(false); }
void Tokno::Zapiszjako1Click() { saveWithQuestion(true); }
void Tokno::Nowy1Click() { codecs_->Nowy(); }

} // namespace kyr
