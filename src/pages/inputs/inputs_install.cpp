/*
 * Creates the modules, inputs and outputs pages, adds them to the site and ties them together with
 * callbacks. The modules page comes first because the other two take its module names. Its hook
 * leads to a new input count and to both trees, while the load, store and reset steps reach the
 * pages through the codec registry. The callbacks hold plain page pointers, so the pages must
 * outlive the last call of any of them.
 */
#include "pages/inputs/inputs_install.h"

#include <algorithm>
#include <memory>
#include <QPointer>
#include <QStackedWidget>

#include "image/module_records.h"
#include "pages/inputs/inputs_outputs.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/options/options_page.h"
#include "pages/outputs/outputs_page.h"

namespace kyr {

InputsOutputsPages InstallInputsOutputsPages(PageSite& site, OptionsPage& options) {
    InputsOutputsPages pages;
    auto* modules = new ModulesPage(site.model, site.feedback);
    auto* inputs = new InputsPage(site.model, site.feedback, modules->names());
    auto* outputs = new OutputsPage(site.model, site.feedback, modules->names());
    pages.modules = modules;
    pages.inputs = inputs;
    pages.outputs = outputs;
    site.addPage(QStringLiteral("CAP_page_inputs"), inputs);
    site.addPage(QStringLiteral("CAP_page_outputs"), outputs);
    site.addPage(QStringLiteral("CAP_page_modules"), modules);
    // UpdateInputCount() calls this before it rebuilds its own tree, so one call from the modules
    // page refreshes both trees.
    inputs->rebuildOutputTree = [outputs] { outputs->RebuildOutputTree(); };
    modules->hooks.updateInputCount = [inputs] { inputs->UpdateInputCount(); };
    options.generalOptions().addView(inputs->globalOptionsView());
    options.generalOptions().addView(modules->generalOptionsView());

    PageCodecs& codecs = site.codecs;
    codecs.install(step::BuildModuleNameList, [modules] { modules->BuildModuleNameList(); });
    codecs.install(step::ResetInputsOutputs, [inputs, outputs, modules] { ResetInputsOutputs(*inputs, *outputs, *modules); });
    codecs.install(step::GUIToInputPage, [inputs] { inputs->GUIToInputPage(); });
    codecs.install(step::GUIToOutputPage, [outputs] { outputs->GUIToOutputPage(); });
    codecs.install(step::DetachListawejscChange, [inputs] { inputs->setListHandlersAttached(false); });
    codecs.install(step::DetachListawyjscChange, [outputs] { outputs->setListHandlersAttached(false); });
    // A negative number, such as -1, means the first record. The current number is set before the
    // record is shown, so that the tree's browser and the editors agree on the record.
    codecs.install(step::OutputToGUI, PageCodecs::Step([outputs](int n) {
                       outputs->setCurrentOutput(std::max(n, 0));
                       outputs->OutputToGUI(std::max(n, 0));
                   }));
    codecs.install(step::InputToGUI, PageCodecs::Step([inputs](int n) {
                       inputs->setCurrentInput(std::max(n, 0));
                       inputs->InputToGUI(std::max(n, 0));
                   }));
    codecs.install(step::FillModuleLists, [modules] { modules->FillModuleLists(); });
    codecs.install(step::GUIToNFC, [modules] { modules->GUIToNFC(); });
    codecs.install(step::NFCToGUI, [modules] { modules->NFCToGUI(); });
    codecs.install(step::GUIToTamperZones, [modules] { modules->GUIToTamperZones(); });
    codecs.install(step::TamperZonesToGUI, [modules] { modules->TamperZonesToGUI(); });
    codecs.install(step::AttachListawejscChange, [inputs] { inputs->setListHandlersAttached(true); });
    codecs.install(step::AttachListawyjscChange, [outputs] { outputs->setListHandlersAttached(true); });

    // Leaving the inputs or outputs page stores the record it shows.
    if (QStackedWidget* stack = site.pageStack) {
        // The shared pointer lets the handler remember the last page between calls, since its own
        // captures are constant. The QPointer turns null if that page is destroyed.
        auto previous = std::make_shared<QPointer<QWidget>>(stack->currentWidget());
        QObject::connect(stack, &QStackedWidget::currentChanged, inputs, [stack, previous, inputs, outputs](int) {
            QWidget* now = stack->currentWidget();
            // The stack has already switched when this signal arrives, so the page being left is
            // known only from the remembered pointer.
            if (*previous == inputs && now != inputs) inputs->pageLeft();
            if (*previous == outputs && now != outputs) outputs->pageLeft();
            if (now == inputs) inputs->wejsciapageShow();
            *previous = now;
        });
    }
    if (site.addReportSource)
        site.addReportSource([modules](DiagnosticInputs& in) {
            // The names are read when the source is called, not at installation, so they match the
            // module table of that moment.
            for (int slot = 0; slot < ModuleSlotCount; ++slot) in.moduleNames[size_t(slot)] = modules->names().at(slot);
        });
    return pages;
}

} // namespace kyr
