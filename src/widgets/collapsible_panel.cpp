/*
 * Keeps the header button's checked state, the body's visibility and expanded_ in step. Clicks and
 * calls from code meet in setExpanded: while the header is checkable and differs from the wanted
 * state, only the button is set, and its toggled signal brings control back to do the rest.
 */
#include "widgets/collapsible_panel.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace kyr::kit {

CollapsiblePanel::CollapsiblePanel(QWidget* parent) : QWidget(parent) {
    header_ = new QToolButton(this);
    header_->setCheckable(true);
    header_->setChecked(true);
    header_->setArrowType(Qt::DownArrow);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    body_ = frame;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(6, 4, 6, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(header_);
    layout->addWidget(body_);

    // Connected last, so checking the header above could not reach setExpanded before body_ was
    // set.
    connect(header_, &QToolButton::toggled, this, [this](bool open) { setExpanded(open); });
}

bool CollapsiblePanel::isExpanded() const { return expanded_; }

void CollapsiblePanel::setExpanded(bool expanded) {
    if (header_->isCheckable() && header_->isChecked() != expanded) {
        header_->setChecked(expanded);   // comes back here through toggled
        return;
    }
    // Compared before expanded_ is overwritten: a call with the same value refreshes the arrow and
    // body but emits nothing.
    const bool changed = expanded_ != expanded;
    expanded_ = expanded;
    if (header_->isCheckable()) header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(expanded);
    if (changed) Q_EMIT expandedChanged(expanded);
}

void CollapsiblePanel::setCollapsible(bool collapsible) {
    // Must run while the header is still checkable, so that the button is switched along with the
    // body.
    if (!collapsible) setExpanded(true);
    header_->setCheckable(collapsible);
    // A button just made checkable starts unchecked, so its state is taken again from expanded_.
    if (collapsible) header_->setChecked(expanded_);
    header_->setArrowType(collapsible ? (expanded_ ? Qt::DownArrow : Qt::RightArrow) : Qt::NoArrow);
    header_->setAttribute(Qt::WA_TransparentForMouseEvents, !collapsible);
}

} // namespace kyr::kit
