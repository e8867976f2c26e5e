/*
 * Builds a row of fifteen buttons and takes one voice message from a click to a queued upload.
 * SendVoiceMessage asks the modem hook first, then has LoadVoiceFile choose, open, convert where
 * needed and check the file; the bytes then become the arguments of a command for the sink. An
 * empty array from LoadVoiceFile stands for a cancelled dialog as well as for a failure already
 * reported, so the caller just stops.
 */
#include "pages/voice/voice_messages.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "image/config_file.h"
#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "widgets/page_kit.h"

namespace kyr {

VoiceMessages::VoiceMessages(QWidget* container, CommandSink& sink, Feedback& feedback, VoiceConverter converter, Hooks hooks)
    : QObject(container), sink_(sink), feedback_(feedback), converter_(std::move(converter)), hooks_(std::move(hooks)) {
    captions_ = new kit::Captions(this);
    group_ = new QGroupBox;
    group_->setObjectName(QStringLiteral("voiceGroup"));
    captions_->title(group_, QStringLiteral("IDS_VOICE_group"));
    auto* row = new QHBoxLayout(group_);
    // Buttons are appended in message order, so the position in buttons_ is the message index that
    // the click passes on and button() looks up.
    for (int k = 0; k < VoiceMessageCount; ++k) {
        auto* b = new QPushButton(VoiceMessageKey(k));
        b->setObjectName(QStringLiteral("amrbutton%1").arg(VoiceMessageKey(k).toLower()));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
        captions_->custom([b, k] { b->setToolTip(Tr(QStringLiteral("IDS_VOICE_button_hint")).arg(VoiceMessageKey(k))); });
        connect(b, &QPushButton::clicked, this, [this, k] { SendVoiceMessage(k); });
        row->addWidget(b);
        buttons_.push_back(b);
    }
    row->addStretch(1);
    captions_->applyAll();
    // A layout made with the container as parent installs itself there, so the two lines below
    // find one in either case.
    if (!container->layout()) new QHBoxLayout(container);
    container->layout()->setContentsMargins(0, 0, 0, 0);
    container->layout()->addWidget(group_);
}

void VoiceMessages::SendVoiceMessage(int index) {
    if (index < 0 || index >= VoiceMessageCount) return;
    // Asked before the file dialog opens, so the user does not choose and convert a file in vain.
    // A missing hook counts as not ready.
    if (!hooks_.modemReady || !hooks_.modemReady()) {
        feedback_.errorBeep();
        feedback_.showStatus(Ids(305));
        return;
    }
    QByteArray file = LoadVoiceFile(index);
    if (file.isEmpty()) return;
    std::vector<uint8_t> args;
    if (!VoiceFileArgs(file, VoiceMessageName(index), args)) return;
    if (!QueueOrReport(sink_, feedback_, CmdSendVoiceFile, 0, args)) return;
    feedback_.showPopUp(Tr(QStringLiteral("IDS_VOICE_queued")).arg(VoiceMessageKey(index)));
}

QByteArray VoiceMessages::LoadVoiceFile(int index) {
    const QString name = VoiceMessageName(index);
    // Index 9, for example, puts "A" in the title and suggests "A.amr". Without a hook the path is
    // empty, just as after a cancelled dialog.
    const QString path = hooks_.chooseFile ? hooks_.chooseFile(Tr(QStringLiteral("IDS_VOICE_open_title")).arg(VoiceMessageKey(index)), name)
                                           : QString();
    if (path.isEmpty()) return {};

    // A pipe or a device is refused before anything opens it: neither the window nor the
    // converter waits for a writer that does not come. The file is opened once; all that
    // follows, the converter included, reads what was opened here.
    QFile f;
    QString problem;
    const FileOpening opening = OpenRegularFile(f, path, &problem);
    if (opening != FileOpening::Opened) {
        feedback_.errorBeep();
        feedback_.errorBox(opening == FileOpening::NotRegular ? problem : Ids(141) + QStringLiteral("\n") + path);
        return {};
    }

    QByteArray bytes;
    if (NeedsConversion(path)) {
        if (!converter_.available()) {
            feedback_.errorBeep();
            feedback_.errorBox(TrId("IDS_VOICE_no_ffmpeg"));
            return {};
        }
        // The conversion keeps window events flowing, so the cursor shows that clicks must wait.
        // Override cursors stack, so the restore comes before the result is looked at and runs on
        // failure too.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The very file opened and checked above, not its name again.
        VoiceConversion c = converter_.convert(f);
        QApplication::restoreOverrideCursor();
        if (!c.ok) {
            feedback_.errorBeep();
            feedback_.errorBox(c.error);
            return {};
        }
        feedback_.showPopUp(Ids(249));
        bytes = c.amr;
    } else {
        // One byte over the limit tells a file that is too large.
        bytes = f.read(VoiceFileLimit);
        // Fewer bytes than asked for with the end not reached means that reading failed, and a
        // partial message must not be sent.
        if (bytes.size() < VoiceFileLimit && !f.atEnd()) {
            feedback_.errorBeep();
            feedback_.errorBox(Ids(141) + QStringLiteral("\n") + path);
            return {};
        }
    }
    // Converted files pass here too, as convert() leaves the size to its caller: 65534 bytes still
    // fit, 65535 are too large.
    switch (CheckVoiceFile(bytes)) {
    case VoiceFileProblem::None: return bytes;
    case VoiceFileProblem::TooLarge:
        feedback_.showPopUp(TrId("IDS_VOICE_too_large"));
        feedback_.showStatus(TrId("IDS_VOICE_too_large"));
        feedback_.errorBeep();
        return {};
    case VoiceFileProblem::Empty:
        feedback_.errorBeep();
        feedback_.errorBox(Tr(QStringLiteral("IDS_VOICE_empty")).arg(path));
        return {};
    case VoiceFileProblem::NotAmr:
        feedback_.errorBeep();
        feedback_.errorBox(Tr(QStringLiteral("IDS_VOICE_not_amr")).arg(path));
        return {};
    }
    return {};
}

} // namespace kyr
