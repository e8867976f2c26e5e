/*
 * Shows one state as a picture and a word, with an optional line value, inside a titled box. The
 * view starts offline: showState leaves that mode and showOffline returns to it, and both keep
 * offline_ and image_ in step with what the labels display. On a language change only the captions
 * and the offline word are read again, because an online state word arrives ready-made from the
 * caller.
 */
#include "online/current_state_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "image/texts.h"
#include "online/state_images.h"

namespace kyr {

CurrentStateView::CurrentStateView(const QString& pictureName, const QString& lineName, const QString& titleId,
                                   QWidget* parent)
    : QGroupBox(parent), titleId_(titleId) {
    setObjectName(pictureName + QStringLiteral("box"));
    auto* row = new QHBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(pictureName);
    picture_->setFixedSize(20, 20);
    word_ = new QLabel(this);
    word_->setObjectName(pictureName + QStringLiteral("text"));
    word_->setTextFormat(Qt::PlainText);
    // Room for the longest state word, so that the row does not move with the state.
    word_->setMinimumWidth(word_->fontMetrics().horizontalAdvance(QStringLiteral("naruszenie  ")) + 20);
    row->addWidget(picture_);
    row->addWidget(word_);
    if (!lineName.isEmpty()) {
        lineLabel_ = new QLabel(this);
        line_ = new QLineEdit(this);
        line_->setObjectName(lineName);
        line_->setReadOnly(true);
        line_->setFocusPolicy(Qt::NoFocus);
        line_->setMaximumWidth(line_->fontMetrics().horizontalAdvance(QStringLiteral("przerwa 00,0")) + 16);
        lineLabel_->setBuddy(line_);
        row->addSpacing(12);
        row->addWidget(lineLabel_);
        row->addWidget(line_);
    }
    row->addStretch(1);
    retranslate();
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &CurrentStateView::retranslate);
    // Runs last, when the labels and the edit it changes exist, and brings the widgets into the
    // state that offline_ already claims.
    showOffline();
}

void CurrentStateView::retranslate() {
    setTitle(Tr(titleId_));
    if (lineLabel_) lineLabel_->setText(Tr(QStringLiteral("CAP_online_state_line")));
    if (offline_) word_->setText(Tr(QStringLiteral("CAP_online_state_offline")));
}

void CurrentStateView::showState(const ImageText& state) {
    // A picture set again lays the label out and paints it again: only a change.
    if (offline_ || image_ != state.image) picture_->setPixmap(StateImagePixmap(state.image));
    offline_ = false;
    image_ = state.image;
    word_->setText(state.text);
    word_->setEnabled(true);
}

void CurrentStateView::setLineText(const QString& text) {
    if (line_) line_->setText(text);
}

void CurrentStateView::showOffline() {
    offline_ = true;
    image_ = StateImage::None;
    picture_->setPixmap(QPixmap());
    word_->setText(Tr(QStringLiteral("CAP_online_state_offline")));
    word_->setEnabled(false);
    if (line_) line_->clear();
}

// Empty while offline, so a caller cannot take the offline word for a state.
QString CurrentStateView::stateText() const { return offline_ ? QString() : word_->text(); }

QString CurrentStateView::lineText() const { return line_ ? line_->text() : QString(); }

} // namespace kyr
