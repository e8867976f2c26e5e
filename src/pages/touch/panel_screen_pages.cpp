// The property pages of the screen editor, one per widget type's parameters (arming,
// outputs, inputs, charts, thermostats, rooms, outputs and shutters and macros, ...): their
// controls, the binding of each control to its bytes of the widget record, the names in
// their lists and the rules between the controls of the output page.
#include "pages/touch/panel_screen_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "image/bytes.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "pages/touch/panel_screen_editor_kit.h"

namespace kyr {

namespace {

using namespace widget_rows;
using kit::Binding;

// A float of the widget record shown in a spin box.
Binding floatBinding(QDoubleSpinBox* spin, Field field) {
    // Load and store both go through the spin box, so its range and decimals shape what returns to
    // the record: with one decimal, 12.34 is shown as 12.3 and stored as 12.3. The box must have
    // its range and decimals set before the first load.
    return Binding{field, {spin},
                   [spin](const uint8_t* f) {
                       const float v = getF32(f);
                       // A NaN or infinity in the record has no place in the box's range, so it is
                       // shown as 0.0, and a later store writes that 0.
                       spin->setValue(std::isfinite(v) ? double(v) : 0.0);
                   },
                   [spin](uint8_t* f) { putF32(f, float(spin->value())); }};
}

// A combo whose items carry the stored values: a value without an item shows nothing and
// is stored back unchanged.
Binding valueChoice(QComboBox* combo, Field field) {
    return Binding{field, {combo},
                   [combo](const uint8_t* f) { combo->setCurrentIndex(combo->findData(int(f[0]))); },
                   [combo](uint8_t* f) {
                       // Index -1 means the loaded byte matched no item. Skipping the write then
                       // keeps that byte; without the test the empty item data would convert to 0
                       // and overwrite it.
                       if (combo->currentIndex() >= 0) f[0] = uint8_t(combo->currentData().toInt());
                   }};
}

// A number shown 1-based and stored 0-based (or the reverse), limited to the spin's range.
Binding offsetSpin(QSpinBox* spin, Field field, int shownMinusStored) {
    // With shownMinusStored = 1 a stored 0 shows as 1, and a shown 32 is stored as 31. The box
    // clamps on load, so with a maximum of 32 a stored 40 becomes 41, shows as 32 and goes back as
    // 31.
    return Binding{field, {spin},
                   [spin, shownMinusStored](const uint8_t* f) { spin->setValue(int(f[0]) + shownMinusStored); },
                   [spin, shownMinusStored](uint8_t* f) { f[0] = uint8_t(spin->value() - shownMinusStored); }};
}

using screen_editor_kit::box;

// Item positions carry meaning: applyOutsRules() and the sensor page's rule compare currentIndex()
// with fixed numbers, so the order of the keys must not change. The combo gets no parent here; the
// layout it is added to makes it a child of the page.
QComboBox* combo(kit::Captions* captions, const QStringList& keys, const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    captions->items(c, keys);
    return c;
}

QSpinBox* spinBox(int lo, int hi, const QString& name) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    // Without this the box would keep Qt's default range of 0 to 99 and clamp larger numbers such
    // as icon 200.
    s->setRange(lo, hi);
    return s;
}

QStringList keys(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* k : list) out << QString::fromLatin1(k);
    return out;
}

// The caption function receives the row counted from 0, which is why the callers index the records
// with k directly but print k + 1. It is taken by value and moved on, so the caller's own lambda
// stays usable for further lists.
QListWidget* checkList(kit::Captions* captions, int count, const QString& name, std::function<QString(int)> caption) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    kit::FillCheckList(list, count, std::move(caption), captions);
    list->setMinimumHeight(120);
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Property pages

void PanelScreenEditor::buildPages() {
    // Pages are found by their WidgetPage value through pageWidgets_, not by their position in the
    // stack, which is just the order of the calls below. The stack takes ownership of the page.
    // c_.pages and captions_ must already be set when buildPages() runs.
    auto addPage = [this](WidgetPage p, QWidget* w) {
        w->setObjectName(QStringLiteral("widgetpage%1").arg(int(p)));
        pageWidgets_[size_t(p)] = w;
        c_.pages->addWidget(w);
    };
    // The explicit reference return type matters: with a deduced type the lambda would return a
    // copy, and bindings added to it would be lost.
    auto table = [this](WidgetPage p) -> kit::BindingTable& { return tables_[size_t(p)]; };
    auto form = [](QWidget* w) {
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        return f;
    };
    // A row's caption stays on one line: wrapped beside a one-line control its second line
    // was cut off ("Numer rolety lub / grupy"). Notes across the page wrap.
    auto label = [this](const char* key, bool wrap = false) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setWordWrap(wrap);
        return l;
    };
    // The name is read from the records at the time of the call, so calling it again after a
    // rename gives the new text. The number is put in before the name, so a name that itself
    // contains a percent marker is not filled in by a later arg().
    auto outputName = [this](int k) {
        return QStringLiteral("%1. %2").arg(k + 1).arg(Utf8FieldToText(model_.records.outputs.output[k].name, 20));
    };
    auto inputName = [this](int k) {
        return QStringLiteral("%1. %2").arg(k + 1).arg(Utf8FieldToText(model_.records.inputs.input[k].name, 20));
    };

    // Empty pages.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        f->addRow(label("IDS_TOUCH_NO_PARAMETERS", true));
        addPage(WidgetPage::Empty, w);
        // The second empty page needs a widget and a label of its own, since one widget cannot
        // stand in the stack twice and addPage() gives each page its own object name.
        auto* w2 = new QWidget;
        form(w2)->addRow(label("IDS_TOUCH_NO_PARAMETERS", true));
        addPage(WidgetPage::EmptyConfig, w2);
    }
    // Arming and disarming.
    for (WidgetPage p : {WidgetPage::Arm, WidgetPage::Disarm}) {
        auto* w = new QWidget;
        auto* f = form(w);
        // Points into c_, so the boxes made in the loop land directly in the array that controls()
        // exposes. Both pages bind the same record fields, armZones and armZoneScreen, each
        // through its own boxes and its own table.
        QCheckBox** zones = p == WidgetPage::Arm ? c_.armZones : c_.disarmZones;
        QList<QAbstractButton*> boxes;
        auto* row = new QHBoxLayout;
        for (int z = 0; z < 4; ++z) {
            zones[z] = new QCheckBox;
            // The page number is part of the name because both pages have zones 1 to 4, and the
            // names would otherwise be the same on the two pages.
            zones[z]->setObjectName(QStringLiteral("zone%1_%2").arg(z + 1).arg(int(p)));
            // The pointer and the number are captured by value, so the closure does not depend on
            // the loop's variables and can be run again after buildPages() has returned.
            captions_->custom([b = zones[z], z] { b->setText(TrNumbered("IDS_TOUCH_ZONE_N", z + 1)); });
            // kit::bits() is given no zone numbers, just this list and the field, so the order of
            // appending is what ties a box to its zone.
            boxes << zones[z];
            row->addWidget(zones[z]);
        }
        f->addRow(row);
        table(p).add(kit::bits(boxes, armZones));
        auto* screen = box(captions_, "IDS_TOUCH_W_ZONE_SCREEN", QStringLiteral("zonescreen%1").arg(int(p)));
        f->addRow(screen);
        table(p).add(kit::check(static_cast<QAbstractButton*>(screen), armZoneScreen));
        // Only the arming page has the code box; the disarming page leaves the armCode field
        // unbound.
        if (p == WidgetPage::Arm) {
            auto* code = box(captions_, "IDS_TOUCH_W_CODE", QStringLiteral("armcode"));
            f->addRow(code);
            table(p).add(kit::check(static_cast<QAbstractButton*>(code), armCode));
        }
        addPage(p, w);
    }
    // Output list, output groups.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        // The rows cover outputs 1 to 40, the ones refreshNameLists() takes names for from the
        // records. The higher numbers of the single output picker cannot be chosen here.
        auto* list = checkList(captions_, 40, QStringLiteral("outputlist"), outputName);
        f->addRow(label("IDS_TOUCH_W_OUTPUTS"));
        f->addRow(list);
        table(WidgetPage::OutputList).add(kit::checkList(list, outputList));
        addPage(WidgetPage::OutputList, w);
    }
    for (WidgetPage p : {WidgetPage::GroupOn, WidgetPage::GroupOff}) {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* code = box(captions_, "IDS_TOUCH_W_OUT_CODE", QStringLiteral("groupcode%1").arg(int(p)));
        f->addRow(code);
        f->addRow(label(p == WidgetPage::GroupOn ? "IDS_TOUCH_W_GROUP_ON" : "IDS_TOUCH_W_GROUP_OFF"));
        auto* list = checkList(captions_, 40, QStringLiteral("groupoutputs%1").arg(int(p)), outputName);
        f->addRow(list);
        // Switching on and switching off use the same two fields, groupCode and groupOutputs. The
        // record's parameters do not differ between the two pages; only the caption above the list
        // does.
        table(p).add(kit::check(static_cast<QAbstractButton*>(code), groupCode));
        table(p).add(kit::checkList(list, groupOutputs));
        addPage(p, w);
    }
    // Input.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* number = spinBox(1, 64, QStringLiteral("inputnumber"));
        f->addRow(label("IDS_TOUCH_W_INPUT"), number);
        auto* locks = box(captions_, "IDS_TOUCH_W_INPUT_LOCKS", QStringLiteral("inputlocks"));
        f->addRow(locks);
        auto* icon = spinBox(0, 255, QStringLiteral("inputicon"));
        // This holds the number box alone. Its caption is a separate widget that is not kept in
        // c_.
        c_.inputIconRow = icon;
        auto* iconLabel = label("IDS_TOUCH_W_ICON");
        f->addRow(iconLabel, icon);
        kit::BindingTable& t = table(WidgetPage::Input);
        t.add(kit::spinKeepingLoaded(number, inputNumber));
        t.add(kit::check(static_cast<QAbstractButton*>(locks), inputLocks));
        t.add(kit::spinKeepingLoaded(icon, inputIcon));
        addPage(WidgetPage::Input, w);
    }
    // Temperature chart.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        // This box is left out of the page's binding table because the interval is a setting of
        // the whole panel and not of one widget; it is reached through chartInterval() and
        // setChartInterval().
        c_.chartInterval = spinBox(1, 60, QStringLiteral("chartinterval"));
        f->addRow(label("IDS_TOUCH_CHART_INTERVAL"), c_.chartInterval);
        auto* sensors = new QWidget;
        auto* row = new QGridLayout(sensors);
        row->setContentsMargins(0, 0, 0, 0);
        QList<QAbstractButton*> boxes;
        for (int k = 0; k < 8; ++k) {
            auto* b = new QCheckBox;
            b->setObjectName(QStringLiteral("chartsensor%1").arg(k + 1));
            captions_->custom([b, k] { b->setText(TrNumbered("IDS_TOUCH_SENSOR_N", k + 1)); });
            boxes << b;
            // Two rows of four: sensor 6 has k = 5 and lands in row 1, column 1, both counted from
            // 0.
            row->addWidget(b, k / 4, k % 4);
        }
        c_.chartSensors = sensors;
        f->addRow(label("IDS_TOUCH_W_SENSORS"));
        f->addRow(sensors);
        table(WidgetPage::TempGraph).add(kit::bits(boxes, chartSensors));
        addPage(WidgetPage::TempGraph, w);
    }
    // Input list.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        c_.inputMatrix = box(captions_, "IDS_TOUCH_W_MATRIX", QStringLiteral("inputmatrix"));
        c_.inputList = checkList(captions_, 64, QStringLiteral("inputlist"), inputName);
        f->addRow(c_.inputMatrix);
        f->addRow(label("IDS_TOUCH_W_INPUTS"));
        f->addRow(c_.inputList);
        // The matrix choice disables the list but does not clear it, so the checks are still there
        // when the box is unchecked again. The signal comes only on a change, which suits the
        // starting state of an unchecked box and an enabled list.
        connect(c_.inputMatrix, &QCheckBox::toggled, c_.inputList, [this](bool on) { c_.inputList->setEnabled(!on); });
        table(WidgetPage::InputList).add(kit::checkList(c_.inputList, inputList));
        table(WidgetPage::InputList).add(kit::check(static_cast<QAbstractButton*>(c_.inputMatrix), inputMatrix));
        addPage(WidgetPage::InputList, w);
    }
    // Plan.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* plans = new QComboBox;
        plans->setObjectName(QStringLiteral("plan"));
        // Both %1 markers are replaced by the same number, giving for example "2. plan2".
        for (int k = 1; k <= 4; ++k) plans->addItem(QStringLiteral("%1. plan%1").arg(k));
        f->addRow(label("IDS_TOUCH_W_PLAN"), plans);
        table(WidgetPage::Plan).add(kit::choice(plans, plan.field));
        addPage(WidgetPage::Plan, w);
    }
    // Thermostat.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* kindBox = combo(captions_, keys({"IDS_TOUCH_THERMO_ROOM", "IDS_TOUCH_THERMO_A", "IDS_TOUCH_THERMO_B"}),
                              QStringLiteral("thermo_id"));
        auto* number = new QComboBox;
        number->setObjectName(QStringLiteral("thermonumber"));
        for (int k = 1; k <= 8; ++k) number->addItem(QString::number(k));
        f->addRow(label("IDS_TOUCH_W_THERMO_KIND"), kindBox);
        f->addRow(label("IDS_TOUCH_W_THERMOSTAT"), number);
        table(WidgetPage::Thermostat).add(kit::choice(kindBox, thermostatKind.field));
        table(WidgetPage::Thermostat).add(kit::choice(number, thermostatNumber.field));
        addPage(WidgetPage::Thermostat, w);
    }
    // Input blocking.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* group = box(captions_, "IDS_TOUCH_W_LOCK_GROUP", QStringLiteral("lockgroup"));
        auto* confirm = box(captions_, "IDS_TOUCH_W_LOCK_CONFIRM", QStringLiteral("lockconfirm"));
        auto* code = box(captions_, "IDS_TOUCH_W_LOCK_CODE", QStringLiteral("lockcode"));
        auto* list = checkList(captions_, 64, QStringLiteral("lockinputs"), inputName);
        f->addRow(group);
        f->addRow(confirm);
        f->addRow(code);
        f->addRow(list);
        kit::BindingTable& t = table(WidgetPage::Lock);
        t.add(kit::check(static_cast<QAbstractButton*>(group), lockGroup));
        t.add(kit::check(static_cast<QAbstractButton*>(confirm), lockConfirm));
        t.add(kit::checkList(list, lockInputs));
        t.add(kit::check(static_cast<QAbstractButton*>(code), lockCode));
        addPage(WidgetPage::Lock, w);
    }
    // Analog input.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        c_.analogMin = new QDoubleSpinBox;
        c_.analogMin->setObjectName(QStringLiteral("analogmin"));
        c_.analogMax = new QDoubleSpinBox;
        c_.analogMax->setObjectName(QStringLiteral("analogmax"));
        for (QDoubleSpinBox* s : {c_.analogMin, c_.analogMax}) {
            // The range has to be wide enough before a record is loaded: with Qt's default maximum
            // of 99.99 a stored 250.0 would be cut to 99.99 and stored back that way. Values below
            // 0 show as 0.
            s->setRange(0, 10000);
            s->setDecimals(1);
        }
        f->addRow(label("IDS_TOUCH_W_SCALE_MIN"), c_.analogMin);
        f->addRow(label("IDS_TOUCH_W_SCALE_MAX"), c_.analogMax);
        table(WidgetPage::Analog).add(floatBinding(c_.analogMin, analogMinimum));
        table(WidgetPage::Analog).add(floatBinding(c_.analogMax, analogMaximum));
        addPage(WidgetPage::Analog, w);
    }
    // Sensor values.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        c_.valueDisplay = combo(captions_, keys({"IDS_TOUCH_SHOW_VALUE", "IDS_TOUCH_SHOW_LIST"}), QStringLiteral("showtyperadio"));
        auto* sensors = new QWidget;
        auto* grid = new QGridLayout(sensors);
        grid->setContentsMargins(0, 0, 0, 0);
        QList<QAbstractButton*> boxes;
        for (int k = 0; k < 8; ++k) {
            auto* b = new QCheckBox;
            b->setObjectName(QStringLiteral("valuesensor%1").arg(k + 1));
            captions_->custom([b, k] { b->setText(TrNumbered("IDS_TOUCH_SENSOR_N", k + 1)); });
            boxes << b;
            grid->addWidget(b, k / 4, k % 4);
        }
        auto* sensor = new QComboBox;
        sensor->setObjectName(QStringLiteral("valuesensor"));
        for (int k = 1; k <= 8; ++k) sensor->addItem(QString::number(k));
        auto* icon = combo(captions_, keys({"IDS_TOUCH_ICON_INSIDE", "IDS_TOUCH_ICON_OUTSIDE", "IDS_TOUCH_ICON_THERMOMETER",
                                            "IDS_TOUCH_ICON_NONE"}),
                           QStringLiteral("valueicon"));
        c_.valueIconRow = icon;
        f->addRow(label("IDS_TOUCH_W_DISPLAY"), c_.valueDisplay);
        f->addRow(label("IDS_TOUCH_W_SENSORS"));
        f->addRow(sensors);
        f->addRow(label("IDS_TOUCH_W_SENSOR"), sensor);
        f->addRow(label("IDS_TOUCH_W_ICON"), icon);
        // Item 0 shows one sensor with an icon, item 1 a list of sensors, so either the eight
        // check boxes or the two combos can be used. The disabled controls keep their values and
        // stay bound, so switching the display back brings the earlier choice into use again.
        auto rule = [this, sensors, sensor, icon] {
            const bool list = c_.valueDisplay->currentIndex() == 1;
            sensors->setEnabled(list);
            sensor->setEnabled(!list);
            icon->setEnabled(!list);
        };
        connect(c_.valueDisplay, &QComboBox::currentIndexChanged, this, rule);
        kit::BindingTable& t = table(WidgetPage::Humidity);
        t.add(kit::choice(c_.valueDisplay, valueDisplay.field));
        t.add(kit::bits(boxes, valueSensors));
        t.add(kit::choice(sensor, valueSensor.field));
        t.add(kit::choice(icon, valueIcon.field));
        addPage(WidgetPage::Humidity, w);
    }
    // Fan.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        auto* levels = spinBox(2, 4, QStringLiteral("fanlevels"));
        f->addRow(label("IDS_TOUCH_W_FAN_LEVELS"), levels);
        table(WidgetPage::Fan).add(kit::spinKeepingLoaded(levels, fanLevels));
        // The four output rows are made and bound whatever the number of levels is; a fan set to 2
        // levels still shows the outputs of levels 3 and 4.
        for (int k = 0; k < 4; ++k) {
            auto* out = spinBox(1, 40, QStringLiteral("fanoutput%1").arg(k + 1));
            auto* l = new QLabel;
            captions_->custom([l, k] { l->setText(TrNumbered("IDS_TOUCH_FAN_LEVEL_N", k + 1)); });
            f->addRow(l, out);
            table(WidgetPage::Fan).add(kit::spinKeepingLoaded(out, FanOutput(k)));
        }
        addPage(WidgetPage::Fan, w);
    }
    // Room.
    {
        auto* w = new QWidget;
        auto* f = form(w);
        static const char* const roomKeys[widget_rows::RoomFieldCount] = {
            "IDS_TOUCH_ROOM_INPUT1", "IDS_TOUCH_ROOM_ICON1", "IDS_TOUCH_ROOM_INPUT2", "IDS_TOUCH_ROOM_ICON2",
            "IDS_TOUCH_ROOM_OUTPUT1", "IDS_TOUCH_ROOM_OUTPUT2", "IDS_TOUCH_ROOM_TEMP", "IDS_TOUCH_ROOM_HUMIDITY",
            "IDS_TOUCH_ROOM_CO2", "IDS_TOUCH_ROOM_VOC", "IDS_TOUCH_ROOM_THERMOSTAT", "IDS_TOUCH_ROOM_SHUTTER1",
            "IDS_TOUCH_ROOM_SHUTTER2", "IDS_TOUCH_ROOM_SHUTTER3"};
        // Runs parallel to roomKeys and to RoomField(k): k = 1 is an icon with limit 255, k = 5 an
        // output with limit 56, k = 11 a shutter with limit 32. If RoomFieldCount grows and the
        // arrays do not, the code still compiles, but the new row gets a null key and a limit of
        // 0.
        static const int roomMax[widget_rows::RoomFieldCount] = {64, 255, 64, 255, 56, 56, 8, 8, 8, 8, 8, 32, 32, 32};
        for (int k = 0; k < widget_rows::RoomFieldCount; ++k) {
            c_.room[size_t(k)] = spinBox(0, roomMax[k], QStringLiteral("room%1").arg(k));
            f->addRow(label(roomKeys[k]), c_.room[size_t(k)]);
            table(WidgetPage::Room).add(kit::spinKeepingLoaded(c_.room[size_t(k)], RoomField(k)));
        }
        addPage(WidgetPage::Room, w);
    }
    // Output, shutter or macro control.
    {
        // This page leaves its entry in tables_ empty. Its bindings are split over outOutput_,
        // outShutter_, outScreen_ and outMacro_, so that the controls of one function can be
        // loaded or stored without touching those of the others. The function combo itself is
        // bound in none of them.
        OutsControls& o = c_.outs;
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        o.function = combo(captions_, keys({"IDS_TOUCH_FN_OUTPUT", "IDS_TOUCH_FN_SHUTTERS", "IDS_TOUCH_FN_MACRO"}),
                           QStringLiteral("outfunction"));
        auto* fnForm = new QFormLayout;
        fnForm->addRow(label("IDS_TOUCH_W_FUNCTION"), o.function);
        v->addLayout(fnForm);

        // Output.
        o.outputGroup = new QWidget;
        o.outputGroup->setObjectName(QStringLiteral("outgroup"));
        auto* of = form(o.outputGroup);
        // Left empty here; refreshNameLists() fills it at the end of buildPages().
        o.output = new QComboBox;
        o.output->setObjectName(QStringLiteral("outnumber"));
        o.output->setMaxVisibleItems(20);
        auto* note = label("IDS_TOUCH_OUTPUT_NOTE", true);
        o.outCode = box(captions_, "IDS_TOUCH_W_OUT_CODE", QStringLiteral("outcode"));
        o.outShowInput = box(captions_, "IDS_TOUCH_W_SHOW_INPUT", QStringLiteral("outshowinput"));
        o.outInput = spinBox(1, 64, QStringLiteral("outinput"));
        o.plcPower = box(captions_, "IDS_TOUCH_W_PLC", QStringLiteral("plcpower"));
        of->addRow(label("IDS_TOUCH_W_OUTPUT"), o.output);
        of->addRow(note);
        of->addRow(o.outCode);
        of->addRow(o.outShowInput, o.outInput);
        of->addRow(o.plcPower);
        // The output number is taken from the item's data, not its position: positions start at 0
        // while outputs start at 1, and numbers refused by IsDocumentedOutput() leave gaps.
        outOutput_.add(valueChoice(o.output, outOutput.field));
        outOutput_.add(kit::check(static_cast<QAbstractButton*>(o.outCode), outCode));
        outOutput_.add(kit::check(static_cast<QAbstractButton*>(o.outShowInput), outShowInput));
        outOutput_.add(kit::spinKeepingLoaded(o.outInput, outInput));
        outOutput_.add(kit::check(static_cast<QAbstractButton*>(o.plcPower), outPlcPower));
        v->addWidget(o.outputGroup);

        // Shutters: one shutter or group, or the shutter control screen.
        o.shutterGroup = new QWidget;
        o.shutterGroup->setObjectName(QStringLiteral("shuttergroup"));
        auto* sv = new QVBoxLayout(o.shutterGroup);
        sv->setContentsMargins(0, 0, 0, 0);
        o.showScreen = box(captions_, "IDS_TOUCH_W_SHUTTER_SCREEN", QStringLiteral("showshutterscreen"));
        sv->addWidget(o.showScreen);
        o.singleShutter = new QWidget;
        auto* sf = form(o.singleShutter);
        o.controlType = combo(captions_, keys({"IDS_TOUCH_SHUTTER_ONE", "IDS_TOUCH_SHUTTER_GROUP", "IDS_TOUCH_SHUTTER_ALL"}),
                              QStringLiteral("shuttercontrol"));
        o.shutter = spinBox(1, 32, QStringLiteral("shutternumber"));
        o.action = new QComboBox;
        o.action->setObjectName(QStringLiteral("shutteraction"));
        // Static, so the caption lambda below can use the array without capturing it and after
        // this function has returned. The order must match ShutterActionCodes, since the text and
        // the code of an item are joined by the same k.
        static const char* const actionKeys[] = {"IDS_TOUCH_ACTION_UP", "IDS_TOUCH_ACTION_DOWN", "IDS_TOUCH_ACTION_STOP",
                                                 "IDS_TOUCH_ACTION_ANGLE_UP", "IDS_TOUCH_ACTION_ANGLE_DOWN"};
        // Each item is made with its code as data and no text. The caption lambda then sets only
        // the text, so changing captions leaves the codes and the selection alone.
        for (int k = 0; k < 5; ++k) o.action->addItem(QString(), int(ShutterActionCodes[k]));
        captions_->custom([a = o.action] {
            for (int k = 0; k < 5; ++k) a->setItemText(k, TrId(actionKeys[k]));
        });
        o.showMove = box(captions_, "IDS_TOUCH_W_SHOW_MOVE", QStringLiteral("showmove"));
        o.shutterShowInput = box(captions_, "IDS_TOUCH_W_SHOW_INPUT", QStringLiteral("shuttershowinput"));
        o.shutterInput = spinBox(1, 64, QStringLiteral("shutterinput"));
        sf->addRow(label("IDS_TOUCH_W_SHUTTER_CONTROL"), o.controlType);
        sf->addRow(label("IDS_TOUCH_W_SHUTTER"), o.shutter);
        sf->addRow(label("IDS_TOUCH_W_ACTION"), o.action);
        sf->addRow(o.showMove);
        sf->addRow(o.shutterShowInput, o.shutterInput);
        sv->addWidget(o.singleShutter);
        o.shutterScreen = new QWidget;
        auto* scf = form(o.shutterScreen);
        o.shutterMask = checkList(captions_, 32, QStringLiteral("shuttermask"), [this](int k) {
            // Shutter records are 32 bytes apart and the name is read from the first 20 bytes: for
            // k = 2 it starts at byte 64 and the row reads "3." and the name.
            return QStringLiteral("%1. %2").arg(k + 1).arg(Utf8FieldToText(model_.records.shutters.data() + 32 * k, 20));
        });
        o.presets = box(captions_, "IDS_TOUCH_W_PRESETS", QStringLiteral("presets"));
        scf->addRow(o.shutterMask);
        scf->addRow(o.presets);
        sv->addWidget(o.shutterScreen);
        outShutter_.add(kit::choice(o.controlType, shutterControl.field));
        // The record counts shutters from 0, so shutter 5 in the box is stored as 4.
        outShutter_.add(offsetSpin(o.shutter, shutterNumber.field, 1));
        outShutter_.add(valueChoice(o.action, shutterAction.field));
        outShutter_.add(kit::check(static_cast<QAbstractButton*>(o.showMove), shutterShowMove));
        // This field and outInput are also bound in outOutput_, with the controls of the output
        // group. Storing both tables into one record would let the later one replace what the
        // earlier one wrote, so the tables have to follow the chosen function.
        outShutter_.add(kit::check(static_cast<QAbstractButton*>(o.shutterShowInput), outShowInput));
        outShutter_.add(kit::spinKeepingLoaded(o.shutterInput, outInput));
        outScreen_.add(kit::checkList(o.shutterMask, shutterScreenMask));
        outScreen_.add(kit::check(static_cast<QAbstractButton*>(o.presets), shutterPresets));
        v->addWidget(o.shutterGroup);

        // Macro.
        o.macroGroup = new QWidget;
        o.macroGroup->setObjectName(QStringLiteral("macrocfg"));
        auto* mf = form(o.macroGroup);
        o.macro = new QComboBox;
        o.macro->setObjectName(QStringLiteral("macronumber"));
        for (int k = 1; k <= 4; ++k) o.macro->addItem(QString::number(k));
        o.macroFunction = new QComboBox;
        o.macroFunction->setObjectName(QStringLiteral("macrofunction"));
        o.macroFunction->addItems({QStringLiteral("start"), QStringLiteral("stop"), QStringLiteral("pauza")});
        mf->addRow(label("IDS_TOUCH_W_MACRO"), o.macro);
        mf->addRow(label("IDS_TOUCH_W_MACRO_FUNCTION"), o.macroFunction);
        outMacro_.add(kit::choice(o.macro, macroNumber.field));
        outMacro_.add(kit::choice(o.macroFunction, macroFunction.field));
        v->addWidget(o.macroGroup);
        v->addStretch(1);

        // The connections come after the controls and groups of the page are made, because the
        // handlers reach them through c_.outs and would meet null pointers earlier.
        connect(o.function, &QComboBox::currentIndexChanged, this, [this] { outsFunctionChanged(); });
        connect(o.showScreen, &QCheckBox::toggled, this, [this] { applyOutsRules(); });
        // Any item other than the first gives the limit 4, the all-shutters item included.
        // Lowering the maximum changes the number in the box: shutter 12 becomes 4, and going back
        // to one shutter raises the limit but does not bring 12 back.
        connect(o.controlType, &QComboBox::currentIndexChanged, this, [this] {
            // One shutter: 1-32; a group: 1-4 (a larger number is clamped).
            c_.outs.shutter->setMaximum(c_.outs.controlType->currentIndex() == 0 ? 32 : 4);
        });
        addPage(WidgetPage::Outs, w);
    }
    // Has to come last, since it dereferences the output combo made on the page just above.
    refreshNameLists();
}

void PanelScreenEditor::refreshNameLists() {
    // The output list names every output the panel documents.
    QComboBox* out = c_.outs.output;
    // Clearing and refilling the combo changes its current index several times; the blocker keeps
    // these passing changes from reaching listeners as if the user had chosen another output.
    const QSignalBlocker blocker(out);
    // The selection is remembered by output number, since positions may shift while the list is
    // rebuilt; -1 stands for no selection.
    const int kept = out->currentIndex() >= 0 ? out->currentData().toInt() : -1;
    out->clear();
    for (int n = 1; n <= 70; ++n) {
        if (!IsDocumentedOutput(n)) continue;
        QString text;
        // Numbers above 40 get fixed captions counted from the start of their block: 42 gives "42.
        // QVD4:2", 47 gives "47. XK4:3" and 50 gives "50. ma2". The limit of 40 also guards the
        // index into the output records.
        if (n <= 40) text = QStringLiteral("%1. %2").arg(n).arg(Utf8FieldToText(model_.records.outputs.output[n - 1].name, 20));
        else if (n <= 44) text = QStringLiteral("%1. QVD4:%2").arg(n).arg(n - 40);
        else if (n <= 48) text = QStringLiteral("%1. XK4:%2").arg(n).arg(n - 44);
        else if (n <= 56) text = QStringLiteral("%1. ma%2").arg(n).arg(n - 48);
        else text = QStringLiteral("%1. DPX1U").arg(n);
        out->addItem(text, n);
    }
    // Needed even when nothing was selected: Qt selects the first item added to an empty combo.
    // For kept = -1 findData() finds nothing and returns -1, which clears that selection, so
    // valueChoice() does not store output 1 by accident.
    out->setCurrentIndex(out->findData(kept));
    captions_->applyAll();
}

void PanelScreenEditor::applyOutsRules() {
    OutsControls& o = c_.outs;
    const int fn = o.function->currentIndex();
    // One group at most is visible, and with no function chosen (index -1) all three are hidden.
    o.outputGroup->setVisible(fn == 0);
    o.shutterGroup->setVisible(fn == 1);
    o.macroGroup->setVisible(fn == 2);
    // The shutter group shows either the single shutter controls or the shutter screen controls.
    // Both are set on each call, even while the whole group is hidden, so the right half appears
    // once function 1 is chosen.
    o.singleShutter->setVisible(!o.showScreen->isChecked());
    o.shutterScreen->setVisible(o.showScreen->isChecked());
}

} // namespace kyr
