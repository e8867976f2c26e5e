#include "app/module_scan_wiring.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <QMessageBox>
#include <QPointer>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/update_wiring.h"
#include "image/module_records.h"
#include "image/texts.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/touch/touch_panel_tab.h"
#include "protocol/command_table.h"
#include "widgets/message_box.h"

namespace kyr {

namespace {

// Opens a mapping window beside the button that asked for it.
void showBeside(ModuleMapWindow* window, QWidget* anchor) {
    if (anchor) window->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    window->showFilled();
}

} // namespace

void InstallModuleScanWindows(ApplicationWindows& windows) {
    Tokno& okno = *windows.okno;
    ConnectionControl& connection = okno.connection();
    ModulesPage* modules = windows.pages.modules;
    Tinp_window* inputsMap = windows.inp_window;
    Tout_window* outputsMap = windows.out_window;
    Tsearchwindow* scan = windows.searchwindow;
    if (!modules || !inputsMap || !outputsMap || !scan) return;

    for (ModuleMapWindow* w : {static_cast<ModuleMapWindow*>(inputsMap), static_cast<ModuleMapWindow*>(outputsMap)}) {
        w->attach(okno.model(), modules->names(), okno);
        InputsPage* inputs = windows.pages.inputs;
        w->afterStore = [inputs] {
            if (inputs) inputs->UpdateInputCount();
        };
    }
    if (InputsPage* inputs = windows.pages.inputs)
        inputs->setInputMappingOpener([inputsMap](QWidget* anchor) { showBeside(inputsMap, anchor); });
    if (OutputsPage* outputs = windows.pages.outputs)
        outputs->setOutputMappingOpener([outputsMap](QWidget* anchor) { showBeside(outputsMap, anchor); });
    // The write guard: no overlapping ranges, nothing past the panel's last line.
    connection.hooks.checkInputMapping = [&okno, inputsMap, outputsMap] {
        return ModuleMapsAllowWrite(okno.model().records.moduleConfig, okno, [inputsMap] { inputsMap->showFilled(); },
                                    [outputsMap] { outputsMap->showFilled(); });
    };

    Tsearchwindow::Parts parts;
    parts.model = &okno.model();
    parts.feedback = &okno;
    parts.modules = modules;
    parts.sink = &connection.commandSink();
    parts.scanTable = [&connection] {
        ModuleScanTable table{};
        const auto& bytes = connection.commandTable().data.moduleScan;
        static_assert(sizeof(ModuleScanTable) == std::tuple_size_v<std::decay_t<decltype(bytes)>>);
        std::memcpy(table.data(), bytes.data(), bytes.size());
        return table;
    };
    auto status = std::make_shared<ModuleConfigTable>();
    parts.statusTable = [&connection, status]() -> const ModuleConfigTable* {
        for (int slot = 0; slot < ModuleSlotCount; ++slot) {
            const auto record = connection.statusBlock().ModuleStatus(slot);
            if (record.size() != sizeof(ModuleRecord)) return nullptr;
            std::memcpy(status->slot[slot].data(), record.data(), record.size());
        }
        return status.get();
    };
    parts.openMapping = [inputsMap, outputsMap](MapKind kind) {
        if (kind == MapKind::Inputs) inputsMap->runModal();
        else outputsMap->runModal();
    };
    // "Pokaż ekran zmiany adresu": the touch panels' own address screen request.
    if (TouchPanelTab* touch = windows.pages.touch) parts.showAddressScreen = [touch] { touch->AdvGlassButton8Click(); };
    parts.beforeScan = modules->hooks.beforeModuleScan;
    parts.linkOpen = modules->hooks.linkOpen;
    // Bus diagnostics asked for here come as a message box, and so do the first ones of the
    // program's run wherever they were asked (the online page's button too); the others
    // only as a line of the online page's memo.
    auto boxNext = std::make_shared<std::atomic<bool>>(true);
    parts.showNextBusDiagnostics = [boxNext] { *boxNext = true; };
    scan->attach(parts);

    CommandTableHooks& h = connection.commandTable().hooks;
    QPointer<Tsearchwindow> window(scan);
    h.RefreshScanWindow = [window] {
        if (window) RunInWindowThread(window, [window] {
                if (window) window->ShowScanResults();
            });
    };
    h.ShowBusDiagnostics = [window, boxNext, &okno](const QString& text) {
        if (!window || !boxNext->exchange(false)) return;
        RunInWindowThread(window, [window, text, &okno] {
            if (!window) return;
            window->unsetCursor();
            // Not modal: the communication thread waits for this call and the link must
            // not wait for the user. Over the scan window when that is open, else over the
            // main window. The panel's own words: shown as plain text.
            QWidget* over = window->isVisible() ? static_cast<QWidget*>(window.data()) : static_cast<QWidget*>(&okno);
            auto* box = NewPlainMessageBox(QMessageBox::Information, Tr(QStringLiteral("MSG_scan_bus_caption")), text,
                                           QMessageBox::Ok, over);
            box->setObjectName(QStringLiteral("busDiagnosticsBox"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    };
}

} // namespace kyr
