#include "pages/modules/module_scan_install.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <QMessageBox>
#include <QPointer>

#include "image/module_records.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/module_map_window.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/tsearchwindow.h"
#include "pages/outputs/outputs_page.h"
#include "pages/touch/touch_panel_tab.h"
#include "protocol/command_table.h"
#include "protocol/status_block.h"
#include "widgets/message_box.h"
#include "widgets/window_thread.h"

namespace kyr {

namespace {

// Where a window opened by a button goes: at the button's top-left corner on the screen;
// nowhere new for a button that is not on the screen.
std::optional<QPoint> atButton(const QWidget* button, int above = 0) {
    if (!button || !button->isVisible()) return std::nullopt;
    return button->mapToGlobal(QPoint(0, 0)) - QPoint(0, above);
}

// The pages' mapping buttons open their window with its left edge at the button and its
// top this far above the button's top.
constexpr int MappingAbovePageButton = 200;

} // namespace

void InstallModuleScanWindows(ModuleScanSite site) {
    SettingsModel& model = site.model;
    Feedback& feedback = site.feedback;
    ModulesPage* modules = site.modules;
    Tinp_window* inputsMap = site.inputsMap;
    Tout_window* outputsMap = site.outputsMap;
    Tsearchwindow* scan = site.scan;
    if (!modules || !inputsMap || !outputsMap || !scan) return;

    for (ModuleMapWindow* w : {static_cast<ModuleMapWindow*>(inputsMap), static_cast<ModuleMapWindow*>(outputsMap)}) {
        w->attach(model, modules->names(), feedback);
        InputsPage* inputs = site.inputs;
        w->afterStore = [inputs] {
            if (inputs) inputs->UpdateInputCount();
        };
    }
    if (InputsPage* inputs = site.inputs)
        inputs->setInputMappingOpener(
            [inputsMap](QWidget* anchor) { inputsMap->showFilled(atButton(anchor, MappingAbovePageButton)); });
    if (OutputsPage* outputs = site.outputs)
        outputs->setOutputMappingOpener(
            [outputsMap](QWidget* anchor) { outputsMap->showFilled(atButton(anchor, MappingAbovePageButton)); });
    // The write guard: no overlapping ranges, nothing past the panel's last line; the
    // mapping window to mend them opens at the write button.
    QPointer<QWidget> writeButton(site.writeButton);
    site.checkInputMapping = [&model, &feedback, inputsMap, outputsMap, writeButton] {
        return ModuleMapsAllowWrite(
            model.records.moduleConfig, feedback, [inputsMap, writeButton] { inputsMap->showFilled(atButton(writeButton)); },
            [outputsMap, writeButton] { outputsMap->showFilled(atButton(writeButton)); });
    };

    CommandTable& commands = site.commands;
    const StatusBlock& statusBlock = site.status;
    Tsearchwindow::Parts parts;
    parts.model = &model;
    parts.feedback = &feedback;
    parts.modules = modules;
    parts.sink = &site.sink;
    parts.scanTable = [&commands] {
        ModuleScanTable table{};
        const auto& bytes = commands.data.moduleScan;
        static_assert(sizeof(ModuleScanTable) == std::tuple_size_v<std::decay_t<decltype(bytes)>>);
        std::memcpy(table.data(), bytes.data(), bytes.size());
        return table;
    };
    auto status = std::make_shared<ModuleConfigTable>();
    parts.statusTable = [&statusBlock, status]() -> const ModuleConfigTable* {
        for (int slot = 0; slot < ModuleSlotCount; ++slot) {
            const auto record = statusBlock.ModuleStatus(slot);
            if (record.size() != sizeof(ModuleRecord)) return nullptr;
            std::memcpy(status->slot[slot].data(), record.data(), record.size());
        }
        return status.get();
    };
    parts.openMapping = [inputsMap, outputsMap](MapKind kind, QWidget* anchor) {
        ModuleMapWindow* window = kind == MapKind::Inputs ? static_cast<ModuleMapWindow*>(inputsMap) : outputsMap;
        window->runModal(atButton(anchor));
    };
    // "Pokaż ekran zmiany adresu": the touch panels' own address screen request.
    if (TouchPanelTab* touch = site.touch) parts.showAddressScreen = [touch] { touch->AdvGlassButton8Click(); };
    parts.beforeScan = modules->hooks.beforeModuleScan;
    parts.linkOpen = modules->hooks.linkOpen;
    // Bus diagnostics asked for here come as a message box, and so do the first ones of the
    // program's run wherever they were asked (the online page's button too); the others
    // only as a line of the online page's memo.
    auto boxNext = std::make_shared<std::atomic<bool>>(true);
    parts.showNextBusDiagnostics = [boxNext] { *boxNext = true; };
    scan->attach(parts);

    CommandTableHooks& h = commands.hooks;
    QPointer<Tsearchwindow> window(scan);
    QPointer<QWidget> mainWindow(site.mainWindow);
    h.RefreshScanWindow = [window] {
        if (window) RunInWindowThread(window, [window] {
                if (window) window->ShowScanResults();
            });
    };
    h.ShowBusDiagnostics = [window, boxNext, mainWindow](const QString& text) {
        if (!window || !boxNext->exchange(false)) return;
        RunInWindowThread(window, [window, text, mainWindow] {
            if (!window) return;
            window->unsetCursor();
            // Not modal: the communication thread waits for this call and the link must
            // not wait for the user. Over the scan window when that is open, else over the
            // main window. The panel's own words: shown as plain text.
            QWidget* over = window->isVisible() ? static_cast<QWidget*>(window.data()) : mainWindow.data();
            auto* box = NewPlainMessageBox(QMessageBox::Information, Tr(QStringLiteral("MSG_scan_bus_caption")), text,
                                           QMessageBox::Ok, over);
            box->setObjectName(QStringLiteral("busDiagnosticsBox"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    };
}

} // namespace kyr
