#pragma once
// The radio hub's settings backup, the window side: reading the hub's 3000-byte backup
// block into a "backupORU.obcp" file and writing such a file back to the hub of the same
// panel. The requests go out as hub commands 14 and 15 of panel command 22; the block a
// write sends travels inside the queued request, so nothing changed later can alter it.
#include <functional>
#include <span>

#include <QObject>
#include <QString>

#include "image/hub_backup_file.h"

class QWidget;

namespace kyr {

class CommandSink;
class Feedback;
struct HubImage;

class HubBackupActions : public QObject {
    Q_OBJECT
public:
    HubBackupActions(HubImage& image, Feedback& feedback, QObject* parent = nullptr);

    // Hooks the main window fills.
    std::function<bool()> hubPresent;
    std::function<QString()> boardId;                      // the text of boardID
    // Empties the command queue and queues command 22 with these argument bytes.
    std::function<bool(std::span<const uint8_t> arguments)> queueHubRequest;
    // Dialogs: the chosen path, or empty on Cancel. The save dialog does not ask about
    // an existing file itself: SaveHubBackup asks.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile, chooseOpenFile;

    // The name the dialogs propose: a save keeps the chosen name without its folder, a
    // load the whole chosen path.
    QString hubBackupFileName = QStringLiteral("backupORU.obcp");

    // "Odczyt backupu ustawień z RUV": asks the hub for its block (the file is written
    // when it arrives, SaveHubBackup).
    bool ReadHubBackup();
    // "Zapis backupu ustawień do RUV": a file of this panel, then the block to the hub.
    bool WriteHubBackup();
    // The received block into a file the user names; true when written.
    bool SaveHubBackup(const HubBackupBlock& block, const QString& boardId);
    // Asks, opens and checks a file; the block into the image when it belongs to this
    // panel (true). A refused file changes nothing.
    bool LoadHubBackup(const QString& boardId);

    static QString FileFilter();
    // The dialogs the program uses (the save dialog without its own overwrite question).
    static QString SaveDialog(QWidget* parent, const QString& fileName, const QString& filter);
    static QString OpenDialog(QWidget* parent, const QString& fileName, const QString& filter);

private:
    HubImage& image_;
    Feedback& feedback_;
};

} // namespace kyr
