// Between the screen editor and the screens block: showing a widget's parameters on its
// property page and storing them back (the output page by its function), the screen set
// onto the tiles and back, the read screens taken in, and the commands that send the
// shown panel's screens to the panel and read them from it.
#include "pages/touch/panel_screen_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>
#include <cstring>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/lzjb.h"

namespace kyr {

// ---------------------------------------------------------------------------------------
// Codecs

void PanelScreenEditor::GUIToPanelWidget(int panel, int index, int type) {
    // Only the shown panel has controls to read, so a call for another panel, or for a tile the
    // panel lacks, stores nothing and leaves widgetParamsPending_ as it was.
    if (panel != panel_ || index < 0 || index >= tileCount()) return;
    PanelWidget& w = widget(index);
    if (kind_ != 0) {
        // The look is written on every call, whether or not parameters are pending, so the look
        // controls must already show this widget's values. PanelWidgetToGUI and ScreenSetToTiles
        // load them.
        putU16(w.data() + 2, lookColour_);
        w.data()[4] = uint8_t(c_.look.opacity->value());
        w.data()[5] = c_.look.underline->isChecked() ? 1 : 0;
    }
    // Parameters only from a page that shows this widget's: after new screens the page is
    // empty and nothing may be stored over them.
    if (widgetParamsPending_ && type < PanelWidgetTypeCount && pageWidget_ == index) {
        const WidgetPage p = PageOfPanelWidgetType(type);
        switch (p) {
        case WidgetPage::Arm:
        case WidgetPage::Disarm: {
            // Both zone pages share this code: at least one of the four zones must be ticked. With
            // none ticked the first box is set on the page itself, so the page and the stored
            // bytes agree.
            QCheckBox** zones = p == WidgetPage::Arm ? c_.armZones : c_.disarmZones;
            if (std::none_of(zones, zones + 4, [](QCheckBox* b) { return b->isChecked(); })) zones[0]->setChecked(true);
            tables_[size_t(p)].store(w.bytes());
            break;
        }
        case WidgetPage::TempGraph:
            // The interval belongs to the panel's settings, not to the widget. A loaded 90 is
            // shown as 60: while the box still says 60, 90 is stored back, and once it is changed
            // to 45, 45 is stored.
            PanelSettingsOf(model_.records, panel_).chartInterval = uint8_t(
                c_.chartInterval->value() == chartIntervalShown_ ? chartIntervalLoaded_ : c_.chartInterval->value());
            if (kind_ != 0) tables_[size_t(p)].store(w.bytes());
            break;
        case WidgetPage::Analog:
            if (kind_ != 0) tables_[size_t(p)].store(w.bytes());
            break;
        case WidgetPage::Input:
            tables_[size_t(p)].store(w.bytes());
            // Cleared after the table has stored its fields, so that the zero stands whatever the
            // table wrote there.
            w.data()[41] = 0;
            break;
        case WidgetPage::Outs:
            storeOuts(w);
            break;
        default:
            tables_[size_t(p)].store(w.bytes());
            break;
        }
    }
    // One store uses up the flag: until it is set again, further calls write only the look.
    widgetParamsPending_ = false;
}

// Shows a widget and also writes its type into the record, which is how a type change takes
// effect. The parameter bytes are not cleared; the new type's page reads them as they are.
void PanelScreenEditor::PanelWidgetToGUI(int panel, int index, int type) {
    if (panel != panel_ || index < 0 || index >= tileCount()) return;
    PanelWidget& w = widget(index);
    w.type = uint8_t(type);
    if (kind_ != 0) {
        setLookColour(getU16(w.data() + 2));
        const QSignalBlocker b1(c_.look.opacity), b2(c_.look.underline);
        c_.look.opacity->setValue(w.data()[4]);
        // Only bit 0 is read as the underline, while storing writes the whole byte as 0 or 1.
        c_.look.underline->setChecked(w.data()[5] & 1);
    }
    const WidgetPage p = PageOfPanelWidgetType(type);
    c_.pages->setCurrentWidget(page(p));
    // From here on GUIToPanelWidget may store this page's parameters, and only into this widget.
    pageWidget_ = index;
    if (p == WidgetPage::Outs) {
        // The lists are refreshed before loadOuts, which then makes its choices in the current
        // lists.
        refreshNameLists();
        loadOuts(w);
    } else {
        tables_[size_t(p)].load(w.bytes());
    }
    if (p == WidgetPage::Humidity) {
        // These states depend on the values just loaded, so they are set after the load.
        c_.valueIconRow->setVisible(type == 43);
        const bool list = c_.valueDisplay->currentIndex() == 1;
        c_.valueIconRow->setEnabled(!list);
    }
    if (p == WidgetPage::InputList) c_.inputList->setEnabled(!c_.inputMatrix->isChecked());
    if (p == WidgetPage::TempGraph) setChartInterval(PanelSettingsOf(model_.records, panel_).chartInterval);
    refreshTile(index);
}

// The index is checked first because widget() would clamp a bad one to another record. Parameters
// are written only while widgetParamsPending_ is set.
void PanelScreenEditor::StoreCurrentWidget() {
    if (currentWidget_ < tileCount()) GUIToPanelWidget(panel_, currentWidget_, widget(currentWidget_).type);
}

void PanelScreenEditor::ResetScreenSet(int n) {
    // The kyr:: prefix picks the free function; without it the name would find this member. The
    // set is reset for whichever panel n names, the editor's state only for the shown one.
    kyr::ResetScreenSet(ScreenSetOf(model_.screens, n));
    if (n == panel_) {
        // Nothing shown before may be stored over it.
        widgetParamsPending_ = false;
        pageWidget_ = -1;
    }
}

// Forces the parameters out before the selection is left. The pageWidget_ test in GUIToPanelWidget
// still holds, so an empty page or another widget's page writes nothing.
void PanelScreenEditor::LeaveWidget() {
    widgetParamsPending_ = true;
    StoreCurrentWidget();
}

// Shows a set that was replaced in the model. Pending edits are dropped first, since they belong
// to the former records, and the property page stays empty until a tile is clicked.
void PanelScreenEditor::ScreenSetToTiles(int n) {
    if (n != panel_) return;
    widgetParamsPending_ = false;
    pageWidget_ = -1;
    if (currentWidget_ >= tileCount()) currentWidget_ = 0;
    c_.pages->setCurrentWidget(page(WidgetPage::Empty));
    refreshNameLists();
    selectTile(currentWidget_);
    // The look is loaded even though the page is empty, because the next store writes the look
    // without asking whether anything is pending.
    if (kind_ != 0) {
        const PanelWidget& w = widget(currentWidget_);
        setLookColour(getU16(w.data() + 2));
        const QSignalBlocker b1(c_.look.opacity), b2(c_.look.underline);
        c_.look.opacity->setValue(w.data()[4]);
        c_.look.underline->setChecked(w.data()[5] & 1);
    }
    // Makes the next tile click skip its store: ekranyTileClick finds -1 instead of the panel,
    // records the panel and only loads.
    lastPanelShown_ = -1;
}

// Page parameters get in only if the caller has set widgetParamsPending_, as sendscreensClick
// does. The store comes before the tiles are placed.
void PanelScreenEditor::TilesToScreenSet(int n) {
    if (n != panel_) return;
    StoreCurrentWidget();
    for (int i = 0; i < tileCount(); ++i) PlaceWidget(widget(i), i, kind_);
}

// Takes in a read answer. The source must hold as many bytes as the chosen kind needs. The kind
// noted at the request is preferred, since another panel may be shown by the time the answer
// arrives.
void PanelScreenEditor::RefreshScreenConfig(const uint8_t* source, int panel) {
    std::span<uint8_t> target = ScreenSetOf(model_.screens, panel);
    if (target.empty() || !source) return;
    // As much as the panel's kind holds: a smaller panel's answer has 60 widgets.
    const int kind = panel == pendingReadPanel_ ? pendingReadKind_ : (panel == panel_ ? kind_ : 1);
    std::memcpy(target.data(), source, size_t(ScreenSetBytesOfPanelKind(kind)));
    pendingReadPanel_ = -1;
    if (panel == panel_) ScreenSetToTiles(panel);
    Q_EMIT screensChanged();
}

// ---------------------------------------------------------------------------------------
// The output page

void PanelScreenEditor::loadOuts(const PanelWidget& w) {
    OutsControls& o = c_.outs;
    const uint8_t fn = w.data()[42];
    {
        const QSignalBlocker block(o.function);
        // Functions 0 to 2 have an entry. A stored 7 gives index -1: nothing is loaded for it, and
        // storeOuts then returns early, so the 7 stays in the record.
        o.function->setCurrentIndex(fn <= 2 ? fn : -1);
    }
    loadOutsFunction(w, fn);
}

void PanelScreenEditor::loadOutsFunction(const PanelWidget& w, int fn) {
    OutsControls& o = c_.outs;
    const uint8_t* b = w.data();
    {
        // The signals of these two controls are held back while the values change; applyOutsRules
        // then runs once on the finished state.
        const QSignalBlocker block2(o.showScreen), block3(o.controlType);
        if (fn == 0) {
            outOutput_.load(w.bytes());
        } else if (fn == 1) {
            const bool screen = b[43] == ShutterScreenControl;
            o.showScreen->setChecked(screen);
            // The shutter list is cleared before the mask is shown.
            for (int k = 0; k < o.shutterMask->count(); ++k) o.shutterMask->item(k)->setCheckState(Qt::Unchecked);
            if (screen) {
                outScreen_.load(w.bytes());
            } else {
                // The full range is set before the load, because a spin box cuts a value to its
                // current maximum.
                o.shutter->setMaximum(32);
                outShutter_.load(w.bytes());
                // An action code the list does not have leaves the list as it was.
                if (o.action->currentIndex() < 0) o.action->setCurrentIndex(0);
            }
        } else if (fn == 2) {
            outMacro_.load(w.bytes());
        }
    }
    applyOutsRules();
}

void PanelScreenEditor::outsFunctionChanged() {
    // The controls of the function chosen show what the widget holds for it, not what the
    // widget shown before left in them (a new shutter widget: "Roleta", shutter 1).
    if (pageWidget_ >= 0 && pageWidget_ < tileCount()) loadOutsFunction(widget(pageWidget_), c_.outs.function->currentIndex());
    else applyOutsRules();
}

// The counterpart of loadOutsFunction: byte 42 takes the function, and only the table of that
// function writes its fields.
void PanelScreenEditor::storeOuts(PanelWidget& w) {
    OutsControls& o = c_.outs;
    const int fn = o.function->currentIndex();
    if (fn < 0) return;
    w.data()[42] = uint8_t(fn);
    if (fn == 0) {
        outOutput_.store(w.bytes());
    } else if (fn == 1) {
        if (o.showScreen->isChecked()) {
            // This mark in byte 43 is what loadOutsFunction tests to tell the screen variant from
            // the single shutter.
            w.data()[43] = ShutterScreenControl;
            outScreen_.store(w.bytes());
        } else {
            outShutter_.store(w.bytes());
        }
    } else {
        outMacro_.store(w.bytes());
    }
}

// ---------------------------------------------------------------------------------------
// Sending and reading

void PanelScreenEditor::sendscreensClick() {
    // Setting the flag brings the open page's edits into the set before it is packed.
    widgetParamsPending_ = true;
    TilesToScreenSet(panel_);
    const std::span<uint8_t> s = set();
    const uint32_t length = uint32_t(ScreenSetBytesOfPanelKind(kind_));
    std::vector<uint8_t> packed(ScreenUploadLimit + 64, 0);
    // A result of 0 is treated as a set that does not fit the upload limit. Otherwise the buffer
    // is cut to the n bytes produced, so the arguments carry no padding.
    const uint32_t n = LzjbCompress(s.data(), packed.data(), length, ScreenUploadLimit);
    std::vector<uint8_t> args;
    packed.resize(n);
    if (n == 0 || !WriteScreensArgs(panel_, packed, args)) {
        feedback_.errorBeep();
        feedback_.showStatus(TrId("IDS_TOUCH_SCREENS_TOO_BIG"));
        return;
    }
    if (!sink_) {
        feedback_.errorBeep();
        feedback_.showStatus(TrId("MSG_mod_no_link"));
        return;
    }
    // The hook may be unset. It runs before the new command is queued, so that command is not
    // among what it acts on.
    if (clearQueue) clearQueue();
    QueueOrReport(*sink_, feedback_, CmdWriteScreens, 0, args);
}

void PanelScreenEditor::readscreensClick() {
    if (!sink_) {
        feedback_.errorBeep();
        feedback_.showStatus(TrId("MSG_mod_no_link"));
        return;
    }
    if (clearQueue) clearQueue();
    const std::vector<uint8_t> args = ReadScreensArgs(panel_, kind_ != 0);
    // The panel and kind are noted only once the command is queued; RefreshScreenConfig uses them
    // to size the answer.
    if (QueueOrReport(*sink_, feedback_, CmdReadScreens, 0, args)) {
        pendingReadPanel_ = panel_;
        pendingReadKind_ = kind_;
    }
}

} // namespace kyr
