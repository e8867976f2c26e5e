#include "app/features.h"

#include <QLineEdit>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "pages/comm/comm_page.h"
#include "pages/monitoring/monitoring_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/timers/timers_page.h"
#include "pages/zones/zones_page.h"
#include "protocol/command_sink.h"

#include <memory>
#include <QStackedWidget>

#include "pages/inputs/inputs_outputs.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "online/events_page.h"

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

    // --- SIM, modem, SMS, WiFi and e-mail; timers; monitoring station ---------------------
    {

        auto* options = new OptionsPage(model, okno, okno.smsCentres);
        pages.options = options;
        okno.addPage(QStringLiteral("CAP_page_options"), options);
        // Fields of the general options that other pages show, through views of their own controls.
        options->generalOptions().addView(SiteNameView(zones->controls().siteName));
        auto* clock = new ClockPanel(okno);
        pages.clock = clock;
        comm->addPanel(clock);
        options->generalOptions().addView(clock->view());
        codecs.set("GeneralOptionsToGUI", [options] { options->GeneralOptionsToGUI(); });
        codecs.set("GUIToGeneralOptions", [options] { options->GUIToGeneralOptions(); });
        codecs.set("EmailSettingsToGUI", [options] { options->EmailSettingsToGUI(); });
        codecs.set("GUIToEmailSettings", [options] { options->GUIToEmailSettings(); });
        codecs.set("EmptyModemNumberField", [options] { options->EmptyModemNumberField(); });

        auto* timers = new TimersPage(model, okno);
        pages.timers = timers;
        okno.addPage(QStringLiteral("CAP_page_timers"), timers);
        codecs.set("ResetTimers", [timers] { timers->ResetTimers(); });
        codecs.set("TimersToGUI", [timers] { timers->TimersToGUI(); });
        codecs.set("GUIToTimers", [timers] { timers->GUIToTimers(); });

        auto* monitoring = new MonitoringPage(model, okno, okno.connection().commandSink());
        pages.monitoring = monitoring;
        okno.addPage(QStringLiteral("CAP_page_monitoring"), monitoring);
        monitoring->bindApnGrid(options->controls().apngrid);
        monitoring->panelIdentifier = [&okno] { return okno.boardID()->text(); };
        codecs.set("ResetMonitoringConfig", [monitoring] { monitoring->ResetMonitoringConfig(); });
        codecs.set("MonitoringConfigToGUI", [monitoring] { monitoring->MonitoringConfigToGUI(); });
        codecs.set("GUIToMonitoringConfig", [monitoring] { monitoring->GUIToMonitoringConfig(); });
        codecs.set("CaptionPriorityLists", [monitoring] { monitoring->CaptionPriorityLists(); });
    }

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
    // The event log: its read fills the command table's buffer and shows the list.
    {
        auto* events = new EventsPage(&okno);
        pages.events = events;
        okno.addPage(QStringLiteral("CAP_page_events"), events);
        ConnectionControl& c = okno.connection();
        events->attach(c.commandSink(), &c.queue(), okno, c.commandTable().data.events,
                       pages.modules ? &pages.modules->names() : nullptr);
    }
    // Connection: a settings read sends the password as it stands in the page's field.
    okno.connection().hooks.commPasswordField = [comm] { return comm->controls().commPassword->text(); };
    return pages;
}

} // namespace kyr
