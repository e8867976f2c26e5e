/*
 * Builds the controls for one event notification and converts between them and its record. The
 * recipient masks and the message text go through a small binding table; codes, voice messages,
 * flags and push class are converted by hand. Loading blocks the controls' signals, and storing
 * compares the cells with what the loaded record would show, so that unedited fields keep their
 * exact bytes. The conversions exist for separate controls and, as thin overloads, for a whole
 * editor. A store therefore has to be given the record that was last shown, not a blank one.
 */
#include "pages/notify/notification_editor.h"

#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "image/texts.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {

// One title column plus eight phone-book entries, so a column's number is also its entry's number.
constexpr int RecipientColumns = 9;
constexpr int TextColumn = 1;

// Built afresh for each load and store, because the grids arrive as arguments and need not belong
// to a NotificationEditor. The matrix starts at row Sms, column 1, and spans three rows by eight
// columns, which relies on Sms, Call and Email being consecutive.
kit::BindingTable plainBindings(kit::KitGrid* recipients, kit::KitGrid* texts) {
    using namespace NotificationRow;
    kit::BindingTable t;
    t.add(kit::checkMatrix(recipients, Sms, 1, 3, 8, KYR_FIELD(EventNotification, smsRecipients), 1));
    t.add(kit::cellText(texts, Text, TextColumn, KYR_FIELD(EventNotification, text), kit::TextCoding::NarrowPlain,
                        NotificationTextWidth));
    return t;
}

} // namespace

QString VoiceMessagesDroppedText(const QStringList& dropped) {
    return Tr(QStringLiteral("MSG_voice_dropped")).arg(dropped.join(QStringLiteral(", ")));
}

NotificationEditor::NotificationEditor(QWidget* parent) : QWidget(parent) {
    using namespace NotificationRow;
    captions_ = new kit::Captions(this);

    // Four rows: the header with the entry numbers, then SMS, call and e-mail. The text grid below
    // has no header, so its row numbers start at 0.
    recipientGrid_ = new kit::KitGrid(4, RecipientColumns, 1, 1, this);
    recipientGrid_->setObjectName(QStringLiteral("recipientGrid"));
    captions_->cell(recipientGrid_, 0, 0, QStringLiteral("CAP_notify_recipients"));
    captions_->cell(recipientGrid_, Sms, 0, QStringLiteral("CAP_notify_sms_to"));
    captions_->cell(recipientGrid_, Call, 0, QStringLiteral("CAP_notify_call_to"));
    captions_->cell(recipientGrid_, Email, 0, QStringLiteral("CAP_notify_email_to"));
    for (int c = 1; c < RecipientColumns; ++c) {
        recipientGrid_->setFixedCell(0, c, QString::number(c));
        recipientGrid_->item(0, c)->setTextAlignment(Qt::AlignCenter);
        for (int r = Sms; r <= Email; ++r) recipientGrid_->setCheckCell(r, c, false);
    }

    textGrid_ = new kit::KitGrid(5, 2, 0, 1, this);
    textGrid_->setObjectName(QStringLiteral("textGrid"));
    captions_->cell(textGrid_, Text, 0, QStringLiteral("CAP_notify_text"));
    captions_->cell(textGrid_, TcpCode, 0, QStringLiteral("CAP_notify_tcp_code"));
    captions_->cell(textGrid_, Voice, 0, QStringLiteral("CAP_notify_voice"));
    captions_->cell(textGrid_, Flash, 0, QStringLiteral("CAP_notify_flash"));
    captions_->cell(textGrid_, State, 0, QStringLiteral("CAP_notify_state"));
    textGrid_->setTextCell(Text, TextColumn, {}, NotificationTextWidth);
    textGrid_->setTextCell(TcpCode, TextColumn, {}, 2);
    textGrid_->setTextCell(Voice, TextColumn, {}, 0);
    textGrid_->setCheckCell(Flash, TextColumn, false);
    textGrid_->setCheckCell(State, TextColumn, false);
    textGrid_->item(Flash, TextColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textGrid_->item(State, TextColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A voice-message list keeps only identifiers that name messages; the user is told
    // which entries were dropped and sees at once what will be stored.
    textGrid_->setValidator(TextColumn, [](int row, int, const QString& typed, QString& message) {
        // The validator serves the whole column, so text for the other rows must pass through
        // unchanged.
        if (row != Voice) return typed;
        uint8_t field[VoiceMessageSlots];
        const QStringList dropped = ParseVoiceMessageList(typed, field);
        if (!dropped.isEmpty()) message = VoiceMessagesDroppedText(dropped);
        // Formatting the parsed slots back makes the cell show the accepted list.
        // GUIToNotification uses the same parser, so what the user sees here is what gets stored.
        return FormatVoiceMessageList(field);
    });
    connect(textGrid_, &kit::KitGrid::validationMessage, this, &NotificationEditor::message);
    captions_->custom([this] {
        textGrid_->item(Voice, TextColumn)->setToolTip(Tr(QStringLiteral("CAP_notify_voice_hint")));
    });

    pushGroup_ = new QGroupBox(this);
    pushGroup_->setObjectName(QStringLiteral("pushGroup"));
    pushGroup_->setCheckable(true);
    captions_->title(pushGroup_, QStringLiteral("CAP_notify_push"));
    auto* classLabel = new QLabel(pushGroup_);
    captions_->text(classLabel, QStringLiteral("CAP_notify_push_class"));
    pushClassList_ = new QComboBox(pushGroup_);
    pushClassList_->setObjectName(QStringLiteral("pushClassList"));
    // The position in this list is the value stored in pushClass: the third caption, class_2, is
    // stored as 2. Adding captions at the end is harmless to existing records, reordering is not.
    captions_->items(pushClassList_, {QStringLiteral("CAP_notify_class_0"), QStringLiteral("CAP_notify_class_1"),
                                      QStringLiteral("CAP_notify_class_2"), QStringLiteral("CAP_notify_class_3"),
                                      QStringLiteral("CAP_notify_class_4")});
    pushClassList_->setCurrentIndex(0);
    auto* pushLayout = new QHBoxLayout(pushGroup_);
    pushLayout->addWidget(classLabel);
    pushLayout->addWidget(pushClassList_, 1);

    mqttBox_ = new QCheckBox(this);
    mqttBox_->setObjectName(QStringLiteral("mqttBox"));
    captions_->text(mqttBox_, QStringLiteral("CAP_notify_mqtt"));

    // Sizes both grids to their contents. The recipient grid goes first because its width is read
    // below.
    auto fit = [this] {
        recipientGrid_->fitToContents();
        textGrid_->setColumnWidth(TextColumn, 0);
        textGrid_->resizeColumnToContents(0);
        // Takes the larger of two widths: room for the longest text, estimated as two thirds of a
        // row of W's, or what makes both grids equally wide. With a recipient grid of 400, titles
        // of 150 and a frame of 1, the second is 400 - 150 - 2 = 248.
        textGrid_->setColumnWidth(TextColumn, std::max(textGrid_->fontMetrics().horizontalAdvance(QString(NotificationTextWidth + 2, u'W')) * 2 / 3,
                                                       recipientGrid_->width() - textGrid_->columnWidth(0) - 2 * textGrid_->frameWidth()));
        // Five rows of 24 pixels with a 1-pixel frame give 122. The fixed size holds every row, so
        // the scroll bars can be off.
        int h = 2 * textGrid_->frameWidth();
        for (int r = 0; r < textGrid_->rowCount(); ++r) h += textGrid_->rowHeight(r);
        textGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textGrid_->setFixedSize(textGrid_->columnWidth(0) + textGrid_->columnWidth(TextColumn) + 2 * textGrid_->frameWidth(), h);
    };
    // Handed to captions_ because the title texts decide the column widths; it follows the caption
    // calls above so that the cells already exist.
    captions_->custom(fit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(recipientGrid_);
    layout->addWidget(textGrid_);
    layout->addWidget(pushGroup_);
    layout->addWidget(mqttBox_);
}

void NotificationToGUI(const EventNotification& record, kit::KitGrid* recipientGrid, kit::KitGrid* textGrid,
                       QGroupBox* pushGroup, QComboBox* pushClassList, QCheckBox* mqttBox) {
    using namespace NotificationRow;
    // The blockers last until the function returns, so code listening to these controls doesn't
    // take a load for an edit by the user.
    QSignalBlocker r(recipientGrid), t(textGrid), g(pushGroup), l(pushClassList), m(mqttBox);
    // One repaint for the whole record.
    recipientGrid->setUpdatesEnabled(false);
    textGrid->setUpdatesEnabled(false);
    plainBindings(recipientGrid, textGrid).load(record);
    textGrid->setCellText(TcpCode, TextColumn, TcpCodeToText(record.tcpCode));
    textGrid->setCellText(Voice, TextColumn, FormatVoiceMessageList(record.voiceMessages));
    textGrid->setChecked(Flash, TextColumn, record.flags & NotifyFlag::FlashSms);
    textGrid->setChecked(State, TextColumn, record.flags & NotifyFlag::AddSystemState);
    pushGroup->setChecked(record.flags & NotifyFlag::Push);
    // A class beyond the list shows as no choice. With five entries, a stored 9 gives index -1,
    // which GUIToNotification skips, so the 9 survives a load and store.
    pushClassList->setCurrentIndex(record.pushClass < pushClassList->count() ? record.pushClass : -1);
    mqttBox->setChecked(record.flags & NotifyFlag::Mqtt);
    recipientGrid->setUpdatesEnabled(true);
    textGrid->setUpdatesEnabled(true);
}

QStringList GUIToNotification(EventNotification& record, kit::KitGrid* recipientGrid, kit::KitGrid* textGrid,
                              bool pushOn, int pushClass, bool mqttOn) {
    using namespace NotificationRow;
    // Done before any cell is read, so that the comparisons and the store below work on the same
    // cell contents.
    textGrid->closeEditor();
    // A cell that still shows what the record gives was not edited: its bytes stay as
    // loaded, also those the program would not take when typed (voice identifiers that
    // name no file, letters the panel's plain text lacks, a one-character code, the flag
    // bits above the four the controls own).
    const EventNotification loaded = record;
    const auto untouched = [&](int row, const QString& shown) { return textGrid->cellText(row, TextColumn) == shown; };
    const bool textKept = untouched(Text, kit::FieldToText(loaded.text, NotificationTextWidth, kit::TextCoding::NarrowPlain));
    plainBindings(recipientGrid, textGrid).store(record);
    // The binding has already overwritten the text by now, so the original bytes must come from
    // the copy. This keeps letters that would not survive the conversion to plain text.
    if (textKept) std::memcpy(record.text, loaded.text, sizeof record.text);
    uint8_t flags = 0;
    if (textGrid->isChecked(Flash, TextColumn)) flags |= NotifyFlag::FlashSms;
    if (textGrid->isChecked(State, TextColumn)) flags |= NotifyFlag::AddSystemState;
    if (!untouched(TcpCode, TcpCodeToText(loaded.tcpCode))) TextToTcpCode(textGrid->cellText(TcpCode, TextColumn), record.tcpCode);
    QStringList dropped;
    // An unedited list isn't parsed at all, so nothing is reported as dropped for it, even if the
    // record holds identifiers that name no message.
    if (!untouched(Voice, FormatVoiceMessageList(loaded.voiceMessages)))
        dropped = ParseVoiceMessageList(textGrid->cellText(Voice, TextColumn), record.voiceMessages);
    if (pushOn) flags |= NotifyFlag::Push;
    if (mqttOn) flags |= NotifyFlag::Mqtt;
    // If the known bits match, the whole loaded byte is kept, including bits without a control.
    // With Push and 0x80 loaded, leaving the boxes alone keeps both; ticking MQTT gives Push and
    // MQTT without 0x80.
    record.flags = flags == (loaded.flags & NotifyFlag::Known) ? loaded.flags : flags;
    // The check matters because casting -1 to a byte would store 255.
    if (pushClass >= 0) record.pushClass = uint8_t(pushClass);
    return dropped;
}

void NotificationToGUI(const EventNotification& record, NotificationEditor& e) {
    NotificationToGUI(record, e.recipientGrid(), e.textGrid(), e.pushGroup(), e.pushClassList(), e.mqttBox());
}

// An editor with no class chosen passes index -1 on, which leaves the record's class as it was.
// The caller gets the dropped entries and can word them with VoiceMessagesDroppedText.
QStringList GUIToNotification(EventNotification& record, NotificationEditor& e) {
    return GUIToNotification(record, e.recipientGrid(), e.textGrid(), e.pushGroup()->isChecked(),
                             e.pushClassList()->currentIndex(), e.mqttBox()->isChecked());
}

} // namespace kyr
