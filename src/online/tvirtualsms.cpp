/*
 * Builds a window that puts together a text command and queues it to the panel as CmdSimulatedSms.
 * The text in sms_input is what goes out: it is typed by hand, started by picking a word from the
 * list, or written whole by a macro button or the prepaid button. Sending goes through send(),
 * which does nothing until attach() has supplied the sink and the feedback. Answers come back
 * separately through AppendSmsBox. Captions are kept as text keys and filled in by retranslate(),
 * which the constructor calls last.
 */
#include "online/tvirtualsms.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/online_texts.h"

namespace kyr {

const QStringList& SmsCommandWords() {
    // Built on the first call and then shared. The combo box is filled from this list and
    // sms_commands_comboChange indexes it with the combo's index, so both depend on the same
    // order.
    static const QStringList words = {
        QStringLiteral("zal"),       QStringLiteral("wyl"),        QStringLiteral("blokuj"),      QStringLiteral("odblokuj"),
        QStringLiteral("stan"),      QStringLiteral("wejscia"),    QStringLiteral("resettest"),   QStringLiteral("tel"),
        QStringLiteral("dodajtel"),  QStringLiteral("usuntel"),    QStringLiteral("restart"),     QStringLiteral("czas"),
        QStringLiteral("kod"),       QStringLiteral("doladuj"),    QStringLiteral("ontp"),        QStringLiteral("offtp"),
        QStringLiteral("centrum"),   QStringLiteral("echo"),       QStringLiteral("ussd"),        QStringLiteral("downloading"),
        QStringLiteral("email"),     QStringLiteral("odeslijsms"), QStringLiteral("outs"),        QStringLiteral("tempmonit"),
        QStringLiteral("tempa"),     QStringLiteral("tempb"),      QStringLiteral("huma"),        QStringLiteral("humb"),
        QStringLiteral("aia"),       QStringLiteral("aib"),        QStringLiteral("grzanie"),     QStringLiteral("blokujbin"),
        QStringLiteral("rygiel"),    QStringLiteral("onr"),        QStringLiteral("offr"),        QStringLiteral("historia"),
        QStringLiteral("wifi"),      QStringLiteral("restartwifi"), QStringLiteral("lanstat"),    QStringLiteral("walkon"),
        QStringLiteral("walkoff"),   QStringLiteral("setapn"),     QStringLiteral("netstat"),     QStringLiteral("update"),
        QStringLiteral("connect"),   QStringLiteral("deviceup")};
    return words;
}

std::vector<uint8_t> SimulatedSmsArgs(const QString& text) { return TextFieldArgs(text, SimulatedSmsField); }

namespace {

// An edit's hint is not part of its size: the width at which the edit shows `text` whole,
// beside its frame and margins, in the edit's style and font.
int LineEditWidthFor(const QLineEdit* edit, const QString& text) {
    // Taking over the edit's state lets the style measure for this very widget, including its font
    // and whether it is enabled.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    // A frameless edit must report a width of 0, or the style would add room for a border that is
    // not drawn.
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    const QMargins m = edit->textMargins();
    const QFontMetrics fm = edit->fontMetrics();
    constexpr int TextMargin = 2;   // QLineEdit's own, on either side of its text
    // A letter's width more, so that the text does not touch the frame.
    const QSize inner(fm.horizontalAdvance(text) + fm.averageCharWidth() + 2 * TextMargin + m.left() + m.right(), fm.height());
    // The style adds its own frame and padding around the inner size. Only the width is used; the
    // height is passed because the style expects a full size.
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, inner, edit).width();
}

} // namespace

Tvirtualsms::Tvirtualsms(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tvirtualsms"), parent) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* g = new QGridLayout(this);
    // Creates a caption without text and remembers its key; retranslate() writes the text, now and
    // after a language change.
    auto label = [&](const char* caption, int row, int column) {
        auto* l = new QLabel(this);
        captions_.emplace_back(l, QString::fromLatin1(caption));
        g->addWidget(l, row, column);
        return l;
    };
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        captions_.emplace_back(b, QString::fromLatin1(caption));
        return b;
    };
    label("CAP_sms_text", 0, 0);
    sms_input = new QLineEdit(this);
    sms_input->setObjectName(QStringLiteral("sms_input"));
    // The filter catches Enter in this edit and refits the hint when its font or style changes.
    sms_input->installEventFilter(this);
    g->addWidget(sms_input, 0, 1, 1, 2);
    sendquery = button("sendquery", "CAP_sms_send");
    g->addWidget(sendquery, 0, 3);
    label("CAP_sms_code", 1, 0);
    code_input = new QLineEdit(QStringLiteral("0846"), this);
    code_input->setObjectName(QStringLiteral("code_input"));
    code_input->setMaxLength(4);
    g->addWidget(code_input, 1, 1);
    label("CAP_sms_commands", 2, 0);
    sms_commands_combo = new QComboBox(this);
    sms_commands_combo->setObjectName(QStringLiteral("sms_commands_combo"));
    sms_commands_combo->addItems(SmsCommandWords());
    // Start with no word chosen, since the combo would otherwise show the first word although the
    // command text is still empty.
    sms_commands_combo->setCurrentIndex(-1);
    g->addWidget(sms_commands_combo, 2, 1);
    label("CAP_sms_macros", 3, 0);
    arm_all_button = button("arm_all_button", "CAP_sms_arm_all");
    disarm_all_button = button("disarm_all_button", "CAP_sms_disarm_all");
    g->addWidget(arm_all_button, 3, 1);
    g->addWidget(disarm_all_button, 3, 2);
    // One row for each zone, arming on the left and disarming on the right. For z = 0 the names
    // end in 1 and 5, for z = 3 in 4 and 8.
    for (int z = 0; z < 4; ++z) {
        armZone[size_t(z)] = new QPushButton(this);
        armZone[size_t(z)]->setObjectName(QStringLiteral("AdvGlassButton%1").arg(z + 1));
        disarmZone[size_t(z)] = new QPushButton(this);
        disarmZone[size_t(z)]->setObjectName(QStringLiteral("AdvGlassButton%1").arg(z + 5));
        g->addWidget(armZone[size_t(z)], 4 + z, 1);
        g->addWidget(disarmZone[size_t(z)], 4 + z, 2);
    }
    prepaid = button("prepaid", "CAP_sms_prepaid");
    g->addWidget(prepaid, 3, 3);
    label("CAP_sms_answer", 8, 0);
    sms_box = new QPlainTextEdit(this);
    sms_box->setObjectName(QStringLiteral("sms_box"));
    sms_box->setReadOnly(true);
    sms_box->setMaximumBlockCount(OnlineMemoLineLimit);   // one answer per command sent: keep the newest
    g->addWidget(sms_box, 9, 0, 1, 4);

    connect(sendquery, &QPushButton::clicked, this, &Tvirtualsms::sendqueryClick);
    // The activated signal comes from a choice by the user, also when the same word is picked
    // again, so setting the index in code does not overwrite the command text.
    connect(sms_commands_combo, &QComboBox::activated, this, &Tvirtualsms::sms_commands_comboChange);
    connect(arm_all_button, &QPushButton::clicked, this, [this] { macroClick(0); });
    connect(disarm_all_button, &QPushButton::clicked, this, [this] { macroClick(1); });
    // The offsets must match the ranges in macroClick: zone 3 has z = 2 and gives macro 4 to arm
    // and 8 to disarm.
    for (int z = 0; z < 4; ++z) {
        connect(armZone[size_t(z)], &QPushButton::clicked, this, [this, z] { macroClick(2 + z); });
        connect(disarmZone[size_t(z)], &QPushButton::clicked, this, [this, z] { macroClick(6 + z); });
    }
    connect(prepaid, &QPushButton::clicked, this, &Tvirtualsms::prepaidClick);
    resize(446, 355);
    retranslate();
}

void Tvirtualsms::retranslate() {
    ShellWindow::retranslate();
    // sms_box is the last widget the constructor creates, so while it is null some of the widgets
    // used below may not exist yet.
    if (!sms_box) return;
    // Buttons and labels share no setText in a common base class, hence the cast for each entry.
    for (auto& [w, id] : captions_) {
        if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(Tr(id));
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Tr(id));
    }
    sms_input->setPlaceholderText(Tr(QStringLiteral("CAP_sms_hint")));
    // Must follow the new placeholder text, because the minimum width is measured from it.
    fitHint();
    // The zone buttons are not in captions_ because their texts need the zone number filled in.
    for (int z = 0; z < 4; ++z) {
        armZone[size_t(z)]->setText(FillPlaceholders(Tr(QStringLiteral("CAP_sms_arm_zone")), {QString::number(z + 1)}));
        disarmZone[size_t(z)]->setText(FillPlaceholders(Tr(QStringLiteral("CAP_sms_disarm_zone")), {QString::number(z + 1)}));
    }
}

// Keeps plain pointers and takes no ownership, so the three objects must stay alive as long as the
// window can send. The queue may be null.
void Tvirtualsms::attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback) {
    sink_ = &sink;
    queue_ = queue;
    feedback_ = &feedback;
}

void Tvirtualsms::send() {
    if (!sink_ || !feedback_) return;
    // Commands still waiting are dropped before the new one is queued; in the reverse order the
    // clearing could take the new command with it.
    if (queue_) queue_->ClearCommandQueue();
    QueueOrReport(*sink_, *feedback_, CmdSimulatedSms, 0, SimulatedSmsArgs(sms_input->text()));
}

// Empties the answer box first, so that what appears next belongs to this command. The macro
// buttons call send() directly and leave earlier answers standing.
void Tvirtualsms::sendqueryClick() {
    sms_box->clear();
    send();
}

void Tvirtualsms::sms_commands_comboChange(int index) {
    // An index of -1 means that the combo has no selection.
    if (index < 0 || index >= SmsCommandWords().size()) return;
    // Replaces the whole command text but sends nothing. Code 0846 and index 4 give "0846 stan "
    // with a space at the end, ready for arguments to be typed.
    sms_input->setText(code_input->text() + QLatin1Char(' ') + SmsCommandWords()[index] + QLatin1Char(' '));
}

// With code 0846, macro 3 gives "0846 zal 2" and macro 8 gives "0846 wyl 3". A number outside 0 to
// 9 returns before the edit is changed or anything is sent.
void Tvirtualsms::macroClick(int n) {
    QString text;
    if (n == 0) text = QStringLiteral("zal 1,2,3,4");
    else if (n == 1) text = QStringLiteral("wyl 1,2,3,4");
    else if (n >= 2 && n <= 5) text = QStringLiteral("zal %1").arg(n - 1);
    else if (n >= 6 && n <= 9) text = QStringLiteral("wyl %1").arg(n - 5);
    else return;
    sms_input->setText(code_input->text() + QLatin1Char(' ') + text);
    send();
}

void Tvirtualsms::prepaidClick() {
    sms_box->clear();
    // Calling an unset std::function would throw, so a missing source counts as an empty code. A
    // longer code is cut to its first 8 characters.
    const QString code = ussdCode ? ussdCode().left(8) : QString();
    if (code.isEmpty()) {
        // The button also works before attach(), when there is no feedback to beep with; the
        // message is shown either way.
        if (feedback_) feedback_->errorBeep();
        sms_box->appendPlainText(Tr(QStringLiteral("MSG_sms_no_ussd")));
        return;
    }
    sms_input->setText(code_input->text() + QStringLiteral(" ussd ") + code);
    send();
}

void Tvirtualsms::AppendSmsBox(const QString& text) { sms_box->appendPlainText(text); }

void Tvirtualsms::fitHint() {
    // The example in the hint ("np. 0846 stan") is what the installer needs to see.
    sms_input->setMinimumWidth(LineEditWidthFor(sms_input, sms_input->placeholderText()));
}

bool Tvirtualsms::eventFilter(QObject* watched, QEvent* event) {
    // The hint's width was measured in the old font or style. The event is not consumed here, so
    // the edit still handles the change itself.
    if (watched == sms_input && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) fitHint();
    if (watched == sms_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true ends the
        // event here, so the edit does not handle the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sendqueryClick();
            return true;
        }
    }
    return ShellWindow::eventFilter(watched, event);
}

} // namespace kyr
