#include "app/features.h"

#include "app/tokno.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"

#include <memory>
#include <QStackedWidget>

#include "pages/inputs/inputs_outputs.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"

namespace kyr {

MainWindowPages InstallPages(Tokno& okno, std::function<Tsendreqwindow&()> notificationDialog) {
    MainWindowPages pages;
    PageCodecs& codecs = okno.codecs();
    SettingsModel& model = okno.model();

    auto* zones = new ZonesPage(model, okno);
    pages.zones = zones;
    okno.addPage(QStringLiteral("CAP_page_zones"), zones);
    codecs.set("ClearPhoneBook", [zones] { zones->ClearPhoneBook(); });
    codecs.set("PhonesToGUI", [zones](int count) { zones->PhonesToGUI(count < 0 ? PhoneBookSize : count); });
    codecs.set("GUIToPhones", [zones](int count) { zones->GUIToPhones(count < 0 ? PhoneBookSize : count); });
    codecs.set("ZonesToGUI", [zones] { zones->ZonesToGUI(); });
    codecs.set("GUIToZones", [zones] { zones->GUIToZones(); });
    codecs.set("ClearInfoText", [zones] { zones->ClearInfoText(); });
    codecs.set("GUIToInfoText", [zones] { zones->GUIToInfoText(); });
    codecs.set("InfoTextToGUI", [zones] { zones->InfoTextToGUI(); });

    auto* comm = new CommPage(model, okno, std::move(notificationDialog));
    pages.comm = comm;
    okno.addPage(QStringLiteral("CAP_page_comm"), comm);
    codecs.set("SetDefaultSettings", [comm] { comm->SetDefaultSettings(); });
    codecs.set("CommPasswordsToGUI", [comm] { comm->CommPasswordsToGUI(); });
    codecs.set("GUIToCommPasswords", [comm] { comm->GUIToCommPasswords(); });
    codecs.set("TestTransmissionToGUI", [comm] { comm->TestTransmissionToGUI(); });
    codecs.set("GUIToTestTransmission", [comm] { comm->GUIToTestTransmission(); });
    codecs.set("SetDefaultSystemEventOptions", [comm] { comm->SetDefaultEventOptions(); });
    codecs.set("EventOptionsToGUI", [comm] { comm->EventOptionsToGUI(); });
    codecs.set("GUIToSystemEventOptions", [comm] { comm->GUIToEventOptions(); });

    // ---- Inputs, outputs and modules ----
    {
        auto* modules = new ModulesPage(model, okno);
        auto* inputs = new InputsPage(model, okno, modules->names());
        auto* outputs = new OutputsPage(model, okno, modules->names());
        pages.modules = modules;
        pages.inputs = inputs;
        pages.outputs = outputs;
        okno.addPage(QStringLiteral("CAP_page_inputs"), inputs);
        okno.addPage(QStringLiteral("CAP_page_outputs"), outputs);
        okno.addPage(QStringLiteral("CAP_page_modules"), modules);
        inputs->rebuildOutputTree = [outputs] { outputs->RebuildOutputTree(); };
        modules->hooks.updateInputCount = [inputs] { inputs->UpdateInputCount(); };

        codecs.set("BuildModuleNameList", [modules] { modules->BuildModuleNameList(); });
        codecs.set("ResetInputsOutputs", [inputs, outputs, modules] { ResetInputsOutputs(*inputs, *outputs, *modules); });
        codecs.set("GUIToInputPage", [inputs] { inputs->GUIToInputPage(); });
        codecs.set("GUIToOutputPage", [outputs] { outputs->GUIToOutputPage(); });
        codecs.set("DetachListawejscChange", [inputs] { inputs->setListHandlersAttached(false); });
        codecs.set("DetachListawyjscChange", [outputs] { outputs->setListHandlersAttached(false); });
        codecs.set("OutputToGUI", [outputs](int n) {
            outputs->setCurrentOutput(std::max(n, 0));
            outputs->OutputToGUI(std::max(n, 0));
        });
        codecs.set("InputToGUI", [inputs](int n) {
            inputs->setCurrentInput(std::max(n, 0));
            inputs->InputToGUI(std::max(n, 0));
        });
        codecs.set("FillModuleLists", [modules] { modules->FillModuleLists(); });
        codecs.set("GUIToNFC", [modules] { modules->GUIToNFC(); });
        codecs.set("NFCToGUI", [modules] { modules->NFCToGUI(); });
        codecs.set("GUIToTamperZones", [modules] { modules->GUIToTamperZones(); });
        codecs.set("TamperZonesToGUI", [modules] { modules->TamperZonesToGUI(); });
        codecs.set("AttachListawejscChange", [inputs] { inputs->setListHandlersAttached(true); });
        codecs.set("AttachListawyjscChange", [outputs] { outputs->setListHandlersAttached(true); });

        // Leaving the inputs or outputs page stores the record it shows.
        QStackedWidget* stack = okno.pageStack();
        auto previous = std::make_shared<QPointer<QWidget>>(stack->currentWidget());
        QObject::connect(stack, &QStackedWidget::currentChanged, inputs, [stack, previous, inputs, outputs](int) {
            QWidget* now = stack->currentWidget();
            if (*previous == inputs && now != inputs) inputs->pageLeft();
            if (*previous == outputs && now != outputs) outputs->pageLeft();
            if (now == inputs) inputs->wejsciapageShow();
            *previous = now;
        });
        okno.addReportSource([modules](DiagnosticInputs& in) {
            for (int slot = 0; slot < ModuleSlotCount; ++slot) in.moduleNames[size_t(slot)] = modules->names().at(slot);
        });
    }
    return pages;
}

} // namespace kyr
