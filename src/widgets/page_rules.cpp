/*
 * Keeps the enabled, visible and checked state of a page's controls in step with conditions the
 * page declares. State rules are collected in a list and applied by evaluating their condition and
 * setting the result on their targets; exclusions and switch-offs act directly from a control's
 * signal. A full run applies the whole list, while a change of a watched control or a click on a
 * named trigger applies only the rules meant for it. Loading a record blocks the controls'
 * signals, so a full run has to follow it.
 */
#include "widgets/page_rules.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

#include "widgets/page_kit.h"

namespace kyr::kit {

void Rules::enableWhen(QWidget* target, std::function<bool()> condition) { enableWhen({target}, std::move(condition)); }

void Rules::enableWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition) {
    StateRule rule{{}, std::move(condition), false, true, {}};
    for (QWidget* w : targets) rule.targets << w;
    states_.push_back(std::move(rule));
}

void Rules::enableWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition,
                       std::initializer_list<QWidget*> clickedBy) {
    StateRule rule{{}, std::move(condition), false, true, {}};
    for (QWidget* w : targets) rule.targets << w;
    // Taken out of the watched runs: after this the rule is applied only by run() and by a click
    // on one of its triggers.
    rule.watched = false;
    for (QWidget* w : clickedBy) {
        rule.clickedBy << w;
        // clicked comes from the user and not from setChecked(), so a value set by code does not
        // apply the rule.
        onClickOrToggle(w, false, [this, w] { runFor(w); });
    }
    states_.push_back(std::move(rule));
}

void Rules::visibleWhen(QWidget* target, std::function<bool()> condition) { visibleWhen({target}, std::move(condition)); }

void Rules::visibleWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition) {
    StateRule rule{{}, std::move(condition), true, true, {}};
    for (QWidget* w : targets) rule.targets << w;
    states_.push_back(std::move(rule));
}

bool Rules::isOn(QWidget* w) {
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
    return false;
}

void Rules::switchOff(QWidget* w) {
    // With its signals blocked, the target's change starts no watched run and no further
    // switch-off, so two controls that switch each other off cannot loop.
    QSignalBlocker blocker(w);
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setChecked(false);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(false);
}

void Rules::onClickOrToggle(QWidget* source, bool onToggle, std::function<void()> action) {
    if (auto* g = qobject_cast<QGroupBox*>(source)) {
        if (onToggle) connect(g, &QGroupBox::toggled, this, action);
        else connect(g, &QGroupBox::clicked, this, action);
    } else if (auto* b = qobject_cast<QAbstractButton*>(source)) {
        if (onToggle) connect(b, &QAbstractButton::toggled, this, action);
        else connect(b, &QAbstractButton::clicked, this, action);
    }
}

void Rules::exclusive(std::vector<QWidget*> sources) {
    exclusions_.push_back(sources);
    for (QWidget* w : sources) onClickOrToggle(w, false, [this, w] { applyExclusion(w); });
}

// Works one way: turning the source off, or turning the target on, changes nothing here. With
// onToggle the rule also follows changes made by code, unless signals are blocked.
void Rules::switchesOff(QWidget* source, QWidget* target, bool onToggle) {
    onClickOrToggle(source, onToggle, [source, target] {
        if (isOn(source)) switchOff(target);
    });
}

const std::vector<QWidget*>& Rules::exclusiveSources(QWidget* member) const {
    // Static because the function returns a reference, which must outlive the call when no
    // exclusion is declared.
    static const std::vector<QWidget*> none;
    for (const auto& list : exclusions_)
        if (std::find(list.begin(), list.end(), member) != list.end()) return list;
    return exclusions_.empty() ? none : exclusions_.front();
}

void Rules::applyExclusion(QWidget* source) const {
    // Only switching on clears the others, so a group may end with nothing on: in {A, B, C},
    // clicking B on clears A and C, and clicking B off again leaves all three off.
    if (!source || !isOn(source)) return;
    for (const auto& list : exclusions_) {
        if (std::find(list.begin(), list.end(), source) == list.end()) continue;
        for (QWidget* w : list)
            if (w != source) switchOff(w);
    }
}

void Rules::watch(const QList<QObject*>& controls) {
    auto rerun = [this] { runWatched(); };
    for (QObject* c : controls) {
        if (auto* g = qobject_cast<QGroupBox*>(c)) connect(g, &QGroupBox::toggled, this, rerun);
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) connect(b, &QAbstractButton::toggled, this, rerun);
        else if (auto* bg = qobject_cast<QButtonGroup*>(c)) connect(bg, &QButtonGroup::idToggled, this, rerun);
        else if (auto* combo = qobject_cast<QComboBox*>(c)) connect(combo, &QComboBox::currentIndexChanged, this, rerun);
        else if (auto* spin = qobject_cast<QSpinBox*>(c)) connect(spin, &QSpinBox::valueChanged, this, rerun);
        else if (auto* edit = qobject_cast<QLineEdit*>(c)) connect(edit, &QLineEdit::textChanged, this, rerun);
        else if (auto* list = qobject_cast<QListWidget*>(c)) connect(list, &QListWidget::itemChanged, this, rerun);
    }
}

void Rules::watch(const BindingTable& table) { watch(table.controls()); }

void Rules::apply(const StateRule& rule) const {
    const bool on = rule.condition();
    for (const auto& w : rule.targets) {
        if (!w) continue;
        if (rule.visibility) w->setVisible(on);
        else w->setEnabled(on);
    }
}

void Rules::run() const {
    // Rules apply in the order they were declared, so for a target named by two rules of the same
    // kind the later one decides.
    for (const StateRule& rule : states_) apply(rule);
}

void Rules::runWatched() const {
    for (const StateRule& rule : states_)
        if (rule.watched) apply(rule);
}

void Rules::runFor(QObject* trigger) const {
    for (const StateRule& rule : states_)
        if (rule.clickedBy.contains(trigger)) apply(rule);
}

} // namespace kyr::kit
