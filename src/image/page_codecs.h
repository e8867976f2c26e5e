#pragma once
// The drivers that run every page codec in its fixed order: the reset of all settings,
// the defaults of a new configuration, GUIToSettings (pages into records, the first step
// of every image build) and SettingsToGUI (records onto pages).
//
// Each step is named after the codec it runs ("GUIToZones", "PhonesToGUI", ...). A page
// registers its codecs into the table by those names with set(); a step nobody has
// registered yet does nothing. The orders matter: several codecs read what an earlier one
// has just set (names for the lists, the module table for the location texts).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

namespace kyr {

class SettingsModel;

// One call of a driver: the step's name and, for the codecs that take one, its argument
// (the phone count 8, a screen set index, the analog input 0, ...); -1 when it takes none.
struct StepCall {
    std::string_view name;
    int argument = -1;
};

class PageCodecs {
public:
    using Step = std::function<void(int argument)>;

    // Steps that need only the records (clearing InfoText, the phone book, the image) are
    // built in, and so are the resets of the areas whose pages are still to come (see
    // new_configuration.h); every other step starts empty.
    explicit PageCodecs(SettingsModel& model);

    // A page installs its step (names in image/step_names.h). A name the drivers do not
    // know throws std::invalid_argument: a stale or misspelt name must not go unnoticed.
    void install(std::string_view name, Step step);
    void install(std::string_view name, std::function<void()> step);

    // Replaces a step. False (and nothing changes) for a name that is not a step.
    bool set(std::string_view name, Step step);
    bool set(std::string_view name, std::function<void()> step);
    bool isStep(std::string_view name) const;
    // Steps that still do nothing, in the order of the drivers that run them.
    QStringList emptySteps() const;

    // Runs one step by name (also the few that no driver runs, such as
    // "EmptyModemNumberField" of the file load). Unknown names do nothing.
    void run(std::string_view name, int argument = -1);
    // Runs a step outside the drivers' orders without tracing it: a built-in reset that
    // shows what it set on a page that exists already.
    void runUntraced(std::string_view name, int argument = -1);

    // Checks that must pass before the pages are stored into their records: each gives the
    // text of its refusal, or an empty text when its fields may be stored. A check is named
    // by the control it guards, for the tests that walk them.
    void addStoreCheck(const QString& name, std::function<QString()> refusal);
    QStringList storeCheckNames() const;
    // The first refusal, in the order the checks were added; empty when none refuses.
    QString StoreRefusal() const;
    // Tells a refusal (error beep and box) and gives true; false when the pages may be stored.
    bool RefuseStore();

    void ResetAllSettings();
    void NewConfiguration();
    void ResetToDefaults();
    // False when a store check refused (the user was told why): then no step ran and no
    // record changed, so nothing of the pages is written, saved or exported.
    bool GUIToSettings();
    void SettingsToGUI();
    void Nowy();   // menu "Nowy": ResetAllSettings, then NewConfiguration once more

    // SettingsToGUI shows the hourglass and suspends the main window's drawing for its
    // whole run; the main window sets these. endBulkShow runs even when a step throws.
    std::function<void()> beginBulkShow;
    std::function<void()> endBulkShow;

    // Runs first in RefuseStore, and so in GUIToSettings: the main window has every control
    // take what is still being typed into it (an open cell editor, a spin box's typed text), so that every
    // store finds on the pages what the installer sees.
    std::function<void()> commitPendingEdits;

    // Tests record the order of the steps with this (called before each step runs).
    std::function<void(const StepCall&)> trace;

    // The fixed orders. NewConfiguration and ResetToDefaults appear in the others as
    // single entries of those names.
    static std::span<const StepCall> ResetAllSettingsOrder();
    static std::span<const StepCall> NewConfigurationOrder();
    static std::span<const StepCall> ResetToDefaultsOrder();
    static std::span<const StepCall> GUIToSettingsOrder();
    static std::span<const StepCall> SettingsToGUIOrder();
    // Named steps that no driver runs but other paths of the shell do.
    static std::span<const StepCall> OtherSteps();

private:
    void runOrder(std::span<const StepCall> order);

    SettingsModel& model_;
    std::unordered_map<std::string, Step> steps_;
    struct StoreCheck {
        QString name;
        std::function<QString()> refusal;
    };
    std::vector<StoreCheck> storeChecks_;
};

} // namespace kyr
