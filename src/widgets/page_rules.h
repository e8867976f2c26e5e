#pragma once
// Declared rules of a page: enabling, visibility and mutual exclusion stated once beside
// the binding table, instead of handlers called by hand from several places.
//
//     rules_.enableWhen(c_.zoneLogicGroup, [this] { return zoneCount() >= 2 && !TypeIgnoresZoneLogic(type()); });
//     rules_.visibleWhen({c_.outputNumber, c_.outputNumberLabel}, [this] { return lineKind() == LineOutputDriven; });
//     rules_.exclusive({c_.smokePower, c_.noAcPower, c_.thermostatGroup});   // a click on one switches the others off
//     rules_.watch(table_);   // any change of a bound control runs the enable/visible rules
//     ...
//     table_.load(record); rules_.run();                                      // after load and after paste
//
// Enable and visible rules only show state; they never change a value, so running them
// after a load keeps the bytes as loaded. Exclusions change values and run only on the
// user's click of a source (a loaded record is shown as it is).
#include <functional>
#include <initializer_list>
#include <vector>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kyr::kit {

class BindingTable;

class Rules : public QObject {
    Q_OBJECT
public:
    explicit Rules(QObject* parent) : QObject(parent) {}

    void enableWhen(QWidget* target, std::function<bool()> condition);
    void enableWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition);
    // A rule that only the user's click on one of `clickedBy` (and run()) runs, for rules
    // whose state other handlers change on other paths.
    void enableWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition,
                    std::initializer_list<QWidget*> clickedBy);
    void visibleWhen(QWidget* target, std::function<bool()> condition);
    void visibleWhen(std::initializer_list<QWidget*> targets, std::function<bool()> condition);
    // The user switching one source on (a click on a check box or a checkable group box)
    // switches every other source of the list off.
    void exclusive(std::vector<QWidget*> sources);
    // The user switching `source` on switches `target` off; with `onToggle` any change of
    // the source that is not a load (signals blocked) counts, not only a click.
    void switchesOff(QWidget* source, QWidget* target, bool onToggle = false);
    // Any change of these controls runs the enable and visible rules.
    void watch(const QList<QObject*>& controls);
    void watch(const BindingTable& table);
    void runWatched() const;

    // Runs every enable and visible rule (after load, after paste).
    void run() const;
    // Runs the rules that a click on `trigger` runs.
    void runFor(QObject* trigger) const;
    // Runs the exclusion of `source`'s list as if the user had switched it on.
    void applyExclusion(QWidget* source) const;
    const std::vector<QWidget*>& exclusiveSources(QWidget* member) const;

    // On or off: checked check box or checkable group box.
    static bool isOn(QWidget* w);
    static void switchOff(QWidget* w);

private:
    struct StateRule {
        QList<QPointer<QWidget>> targets;
        std::function<bool()> condition;
        bool visibility;
        bool watched = true;             // run by any change of a watched control
        QList<QObject*> clickedBy;
    };
    void apply(const StateRule& rule) const;
    void onClickOrToggle(QWidget* source, bool onToggle, std::function<void()> action);

    std::vector<StateRule> states_;
    std::vector<std::vector<QWidget*>> exclusions_;
};

} // namespace kyr::kit
