/*
 * Moves the hub's backup block between the hub, the image and a file, with the dialogs and the
 * command queue reached through hooks. Reading only queues a request; the block is saved by a
 * separate call once it is there. Writing runs in one go: the file is loaded and checked into the
 * image, copied from there into the request arguments and queued. A false result means that a hook
 * was unset, the user declined or a step failed.
 */
#include "radio/hub_backup_actions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>


#include "image/config_file.h"
#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_table.h"
#include "protocol/hub_requests.h"
#include "protocol/hub_status.h"

namespace kyr {

HubBackupActions::HubBackupActions(HubImage& image, Feedback& feedback, QObject* parent)
    : QObject(parent), image_(image), feedback_(feedback) {}

QString HubBackupActions::FileFilter() { return Tr(QStringLiteral("IDS_HUBBK_filter")) + QStringLiteral(" (*.obcp)"); }

QString HubBackupActions::SaveDialog(QWidget* parent, const QString& fileName, const QString& filter) {
    QFileDialog d(parent, Tr(QStringLiteral("IDS_HUBBK_save_title")), QString(), filter);
    d.setObjectName(QStringLiteral("savedialog"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // SaveHubBackup puts its own replace question, so with the dialog's question left on the user
    // would be asked twice.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setDefaultSuffix(QStringLiteral("obcp"));
    d.selectFile(fileName);
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

QString HubBackupActions::OpenDialog(QWidget* parent, const QString& fileName, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, Tr(QStringLiteral("IDS_HUBBK_open_title")), fileName, filter);
}

// True means only that the request was queued. An unset hook counts as no hub.
bool HubBackupActions::ReadHubBackup() {
    if (!hubPresent || !hubPresent() || !queueHubRequest) return false;
    std::vector<uint8_t> args;
    if (!HubRequestArgs(HubPlainRequest(HubReadBackup), args)) return false;
    return queueHubRequest(args);
}

bool HubBackupActions::WriteHubBackup() {
    // Tested before the file is loaded, so that without a hub the user is not led through a
    // question and a file dialog for nothing.
    if (!hubPresent || !hubPresent() || !queueHubRequest) return false;
    if (!LoadHubBackup(boardId ? boardId() : QString())) return false;
    std::vector<uint8_t> args;
    // LoadHubBackup has just filled image_.backup. The copy is taken only after it succeeded,
    // otherwise an older block would go to the hub.
    const std::vector<uint8_t> block(image_.backup.begin(), image_.backup.end());
    if (!HubRequestArgs(HubPlainRequest(HubWriteBackup), args, block)) return false;
    return queueHubRequest(args);
}

bool HubBackupActions::SaveHubBackup(const HubBackupBlock& block, const QString& id) {
    if (!chooseSaveFile) return false;
    QString path = chooseSaveFile(hubBackupFileName, FileFilter());
    if (path.isEmpty()) return false;
    // The suffix has to be added before the existence test: for a typed "panel1" the question must
    // be about "panel1.obcp", the file that will be written.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".obcp");
    const QFileInfo info(path);
    if (info.exists() && !feedback_.askQuestion(Tr(QStringLiteral("IDS_HUBBK_replace")).arg(info.fileName()))) return false;
    // Kept before the write, so after a failed write the next dialog still proposes the name the
    // user chose.
    hubBackupFileName = info.fileName();
    const QByteArray bytes = EncodeHubBackupFile(block, HubBackupIdentifier(id));
    // Written whole or not at all (a broken write leaves an old file as it was), and for
    // its owner's eyes only: it holds the hub's keys.
    QString problem;
    if (!WriteSecretFileAtomically(path, bytes, &problem)) {
        feedback_.errorBeep();
        feedback_.errorBox(Tr(QStringLiteral("IDS_HUBBK_save_failed")) + QStringLiteral("\n") + problem);
        return false;
    }
    feedback_.infoBeep();
    feedback_.showStatus(Ids(144) + info.fileName());
    return true;
}

// The question comes before the file dialog, and a refusal ends the load with no message. The
// errors further down beep and show a box.
bool HubBackupActions::LoadHubBackup(const QString& id) {
    if (!feedback_.askQuestion(Tr(QStringLiteral("IDS_HUBBK_ask_write")))) return false;
    if (!chooseOpenFile) return false;
    const QString path = chooseOpenFile(hubBackupFileName, FileFilter());
    if (path.isEmpty()) return false;
    hubBackupFileName = path;
    QFile file;
    QString problem;
    // A pipe or a device is refused before it could hold the window.
    if (OpenRegularFile(file, path, &problem) == FileOpening::NotRegular) {
        feedback_.errorBeep();
        feedback_.errorBox(problem);
        return false;
    }
    // One byte more than a backup has is enough to tell a longer file.
    QByteArray bytes;
    if (file.isOpen()) bytes = file.read(HubBackupFileSize + 1);
    // A failed open and a failed read share one message. The read error has to be tested here,
    // because read() itself just returns fewer bytes.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        feedback_.errorBeep();
        feedback_.errorBox(Ids(141));
        return false;
    }
    // Parsed into a local block, so image_.backup is touched only after the whole file has been
    // accepted.
    HubBackupBlock block{};
    const HubBackupError e = ParseHubBackupFile(bytes, HubBackupIdentifier(id), block);
    if (e != HubBackupError::None) {
        feedback_.errorBeep();
        feedback_.errorBox(HubBackupErrorText(e));
        return false;
    }
    image_.backup = block;
    return true;
}

} // namespace kyr
