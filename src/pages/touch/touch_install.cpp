/*
 * Builds the touch-panel tab, places it and its keypad widget in the modules page, and routes the
 * page's hooks and the codec steps to the tab and its screen editor. The connection is attached
 * separately, by a call that needs the tab returned here. Both functions leave behind callbacks
 * holding plain pointers to the tab, the editor or the command table.
 */
#include "pages/touch/touch_install.h"

#include <QBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "image/panel_records.h"
#include "image/panel_widgets.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_panel_tab.h"
#include "protocol/command_table.h"
#include "widgets/window_thread.h"

namespace kyr {

TouchPanelTab* InstallTouchPages(PageSite& site, ModulesPage& modules) {
    auto* tab = new TouchPanelTab(site.model, site.feedback, modules);
    QWidget* touchArea = modules.tabArea(TabTouchPanel);
    if (QLayout* area = touchArea->layout()) area->addWidget(tab);
    // The panel's settings and screens are taller than a 1280 x 800 screen leaves them: the
    // whole tab scrolls, with the panel's address and state above its settings.
    modules.scrollTabAsAWhole(TabTouchPanel);
    if (QLayout* area = modules.tabArea(TabZoneKeypad)->layout()) area->addWidget(tab->keypadTab());
    PanelScreenEditor* editor = &tab->editor();

    modules.hooks.LCDToGrid = [tab](int n) { tab->LCDToGrid(n); };
    modules.hooks.GridToLCD = [tab](int n) { tab->GridToLCD(n); };
    // The keypad tab's choice follows the keypad shown; leaving it stores the choice.
    auto shownKeypad = std::make_shared<int>(-1);
    // One combo serves all zone keypads, so the old slot is stored before the new one is loaded:
    // going from slot 1 to slot 3 writes slot 1, then reads slot 3.
    QObject::connect(&modules, &ModulesPage::modulePageShown, tab, [tab, shownKeypad](int slot, int shownTab) {
        if (*shownKeypad >= 0) tab->GUIToKeypad(*shownKeypad);
        *shownKeypad = -1;
        if (shownTab == TabZoneKeypad && slot >= 0 && slot < TouchPanelCount) {
            *shownKeypad = slot;
            tab->KeypadToGUI(slot);
        }
    });

    PageCodecs& codecs = site.codecs;
    codecs.install(step::ResetPanelSettings, [tab] { tab->ResetPanelSettings(); });
    codecs.install(step::ResetScreenSet, PageCodecs::Step([editor](int n) { editor->ResetScreenSet(n); }));
    codecs.install(step::ScreenSetToTiles, PageCodecs::Step([editor](int n) { editor->ScreenSetToTiles(n); }));
    codecs.install(step::GridToLCDLabels, [tab] { tab->GridToLCDLabels(); });
    codecs.install(step::GridToLCD, [tab, &modules, shownKeypad] {
        // A keypad still on show has not been left yet, so its choice is stored here.
        if (*shownKeypad >= 0) tab->GUIToKeypad(*shownKeypad);
        tab->GridToLCD(modules.currentPanel());
    });
    return tab;
}

// The sink and the command table are kept by address and must outlive the tab; the link struct
// itself may be a temporary.
void AttachTouchLink(TouchPanelTab& tab, const TouchLink& link) {
    tab.setCommandSink(&link.sink);
    tab.linkOpen = link.linkOpen;
    PanelScreenEditor* editor = &tab.editor();
    editor->setCommandSink(&link.sink);
    editor->clearQueue = link.clearQueue;
    CommandTable* commands = &link.commands;
    commands->hooks.RefreshScreenConfig = [editor, commands] {
        RunInWindowThread(editor, [editor, commands] {
            // The panel is picked inside the window-thread call: the one a read is pending for, or
            // the editor's own when that is negative. Panel 2 starts at 2 * ScreenSetBytes.
            const int panel = editor->pendingReadPanel() >= 0 ? editor->pendingReadPanel() : editor->panel();
            editor->RefreshScreenConfig(commands->data.screens.data() + size_t(panel) * ScreenSetBytes, panel);
        });
    };
}

} // namespace kyr
