// The settings of the selected tile's type in the mobile-application screen editor: a
// page of controls per kind of tile, the binding of each control to the tile record's
// bytes (stored back as loaded unless the user changed them), showing a tile's settings
// and storing them, and the rules between the controls of a page.
#include "pages/mobile/twinscreen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "image/texts.h"

namespace kyr {

namespace {

// A number stored as number - 1 and shown from 1.
kit::Binding plusOne(QSpinBox* spin, const FieldRow& row) {
    // The row's limits are those of the stored byte, so both move up by one: a row of 0 to 7 gives
    // a spin box of 1 to 8. A stored 3 is shown as 4 and goes back as 3. A byte above the limit is
    // clamped by setValue, and it is the kept() wrapper in buildTables that returns it unchanged.
    spin->setRange(int(row.minimum) + 1, int(row.maximum) + 1);
    return kit::Binding{row.field, {spin}, [spin](const uint8_t* f) { spin->setValue(f[0] + 1); },
                        [spin](uint8_t* f) { f[0] = uint8_t(spin->value() - 1); }};
}

// Stores back the bytes it was shown unless the user changed what the controls show, so
// clicking through tiles read from a panel or a file changes none of their bytes.
kit::Binding kept(kit::Binding b) {
    // Both lambdas need the same two buffers: the show side fills them and the store side compares
    // against them. Shared pointers keep them alive and common however often the binding is
    // copied.
    auto loaded = std::make_shared<std::vector<uint8_t>>();
    auto untouched = std::make_shared<std::vector<uint8_t>>();
    const auto show = b.show;
    const auto store = b.store;
    // The size comes from the field, so show and store must get a pointer to at least that many
    // bytes.
    const std::size_t n = b.field.size;
    b.show = [=](const uint8_t* f) {
        show(f);
        // These are the raw bytes, including values the controls cannot display.
        loaded->assign(f, f + n);
        *untouched = *loaded;
        // Runs the inner store straight after showing, to learn what the controls write when
        // nobody has touched them. That can differ from the loaded bytes when a value was clamped
        // or masked, so it must follow show() and be taken anew for each record.
        store(untouched->data());
    };
    b.store = [=](uint8_t* f) {
        // Starts from the destination's current bytes, so whatever the inner store does not write
        // keeps its value.
        std::vector<uint8_t> now(f, f + n);
        store(now.data());
        // Example with shutterInput, whose spin box ends at 32: a loaded 200 shows as 32, so
        // untouched holds 32. If the user leaves it alone, now is 32 as well and 200 goes back. If
        // the user picks 7, now differs and 7 is written. Before the first show, loaded is empty
        // and the controls' own values are written.
        const std::vector<uint8_t>& result = !loaded->empty() && now == *untouched ? *loaded : now;
        std::copy(result.begin(), result.end(), f);
    };
    return b;
}

// The item text is looked up by one key with a placeholder for the number. Items count from 0 and
// are labelled from 1, so item 0 carries 1.
QListWidget* checkList(kit::Captions* captions, int count, const QString& itemKey, const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    kit::FillCheckList(list, count, [itemKey](int n) { return Tr(itemKey).arg(n + 1); }, captions);
    return list;
}

// Item k takes its text from the key keyBase + k, so "IDS_MOBILE_icon_" with a count of 4 uses the
// keys ending in 0 to 3. A text is needed for each of these keys, and the order of the keys is the
// order of the indexes.
QComboBox* combo(kit::Captions* captions, const QString& keyBase, int count, const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    QStringList keys;
    for (int k = 0; k < count; ++k) keys << keyBase + QString::number(k);
    // The items are added without text first, so that they exist when the captions are given their
    // keys.
    for (int k = 0; k < count; ++k) c->addItem(QString());
    captions->items(c, keys);
    return c;
}

} // namespace

// Builds the controls of one page and leaves their pointers in c_, where buildTables and the show
// and store methods find them. The widget is returned without a parent, so the caller has to take
// it over.
QWidget* Twinscreen::buildPage(Page page) {
    auto* w = new QWidget;
    auto* form = new QGridLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    // The next free grid row. Each helper that places a control moves it on, so the order of the
    // calls is the order on screen.
    int line = 0;
    // The label is returned because some callers must hide it together with its control, as for
    // the icon and the threshold sensor.
    auto row = [&](const FieldRow& r, QWidget* control) {
        QLabel* label = kit::RowLabel(captions_, r, control);
        form->addWidget(label, line, 0);
        form->addWidget(control, line, 1);
        ++line;
        return label;
    };
    auto whole = [&](QWidget* control) { form->addWidget(control, line++, 0, 1, 2); };
    auto box = [this](const char* key, const char* name) {
        auto* b = new QCheckBox;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    // No range is set here. For the numbers bound through plusOne it comes from the field row when
    // buildTables runs; shutterInput gets its own below.
    auto spin = [](const char* name) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

    // The cases without controls to edit share a wrapped label and differ in its text key.
    switch (page) {
    case NonePage:
    case AnalogPage: {
        auto* label = new QLabel;
        label->setWordWrap(true);
        captions_->text(label, page == NonePage ? QStringLiteral("IDS_MOBILE_no_properties") : QStringLiteral("IDS_MOBILE_analog_properties"));
        whole(label);
        break;
    }
    case ArmingPage: {
        auto* zoneRow = new QHBoxLayout;
        for (int z = 0; z < 4; ++z) {
            auto* b = new QCheckBox;
            b->setObjectName(QStringLiteral("zone%1").arg(z + 1));
            // The caption contains a number, so a plain key is not enough: the callback builds the
            // text from the key and z + 1, giving zones 1 to 4.
            captions_->custom([b, z] { b->setText(Tr(QStringLiteral("IDS_MOBILE_zone")).arg(z + 1)); });
            c_.zones[size_t(z)] = b;
            zoneRow->addWidget(b);
        }
        zoneRow->addStretch(1);
        form->addLayout(zoneRow, line++, 0, 1, 2);
        c_.zoneChoice = box("IDS_MOBILE_zone_choice", "zoneChoice");
        c_.zoneCode = box("IDS_MOBILE_code_required", "zoneCode");
        whole(c_.zoneChoice);
        whole(c_.zoneCode);
        break;
    }
    case OutputListPage:
        c_.outputList = checkList(captions_, 40, QStringLiteral("IDS_MOBILE_output_item"), "outputList");
        whole(c_.outputList);
        break;
    case InputListPage:
        c_.inputList = checkList(captions_, 64, QStringLiteral("IDS_MOBILE_input_item"), "inputList");
        whole(c_.inputList);
        break;
    case InputPage:
        c_.inputNumber = spin("inputNumber");
        row(mobile_rows::inputNumber, c_.inputNumber);
        c_.inputLocks = box("IDS_MOBILE_input_locks", "inputLocks");
        whole(c_.inputLocks);
        break;
    case SensorPage: {
        auto* display = new QGroupBox;
        captions_->title(display, QStringLiteral("IDS_MOBILE_display"));
        // A button group is not a widget and no layout adopts it, so the editor is made its
        // parent.
        c_.showtyperadio = new QButtonGroup(this);
        auto* displayLayout = new QVBoxLayout(display);
        for (int k = 0; k < 2; ++k) {
            auto* radio = new QRadioButton;
            radio->setObjectName(QStringLiteral("showtype%1").arg(k));
            captions_->text(radio, QStringLiteral("IDS_MOBILE_display_%1").arg(k));
            // The explicit id matters: without one Qt assigns negative ids, while
            // applySensorDisplay tests for id 1.
            c_.showtyperadio->addButton(radio, k);
            displayLayout->addWidget(radio);
        }
        // idClicked reports clicks and is silent when a radio button is set by setChecked. That is
        // why MobileWidgetToGUI calls applySensorDisplay itself after loading a record.
        connect(c_.showtyperadio, &QButtonGroup::idClicked, this, [this] { applySensorDisplay(); });
        whole(display);
        auto* listLabel = new QLabel;
        captions_->text(listLabel, QStringLiteral("IDS_MOBILE_sensors"));
        whole(listLabel);
        c_.sensorList = checkList(captions_, 8, QStringLiteral("IDS_MOBILE_sensor_item"), "sensorList");
        whole(c_.sensorList);
        c_.sensorNumber = spin("sensorNumber");
        row(mobile_rows::sensorShown, c_.sensorNumber);
        c_.icon = combo(captions_, QStringLiteral("IDS_MOBILE_icon_"), 4, "icon");
        // Kept so that MobileWidgetToGUI can hide the label with the icon box for types that have
        // no icon.
        c_.iconLabel = row(mobile_rows::icon, c_.icon);
        break;
    }
    case ThermostatPage:
        c_.thermostatKind = combo(captions_, QStringLiteral("IDS_MOBILE_thermostat_kind_"), 4, "thermostatKind");
        row(mobile_rows::thermostatKind, c_.thermostatKind);
        c_.thermostatNumber = spin("thermostatNumber");
        row(mobile_rows::thermostatNumber, c_.thermostatNumber);
        break;
    case ThresholdsPage:
        c_.threshold = combo(captions_, QStringLiteral("IDS_MOBILE_threshold_"), 3, "threshold");
        row(mobile_rows::threshold, c_.threshold);
        c_.thresholdSensor = spin("thresholdSensor");
        c_.thresholdSensorLabel = row(mobile_rows::thresholdSensor, c_.thresholdSensor);
        break;
    case GroupPage: {
        // The box gets no title here, because the same page serves the on and the off type;
        // MobileWidgetToGUI sets it from the type being shown.
        c_.groupBox = new QGroupBox;
        c_.groupCode = box("IDS_MOBILE_code_required", "groupCode");
        c_.groupOutputs = checkList(captions_, 40, QStringLiteral("IDS_MOBILE_output_item"), "groupOutputs");
        auto* l = new QVBoxLayout(c_.groupBox);
        l->addWidget(c_.groupCode);
        l->addWidget(c_.groupOutputs);
        whole(c_.groupBox);
        break;
    }
    case WirelessPage: {
        auto* t = new QLabel;
        captions_->text(t, QStringLiteral("IDS_MOBILE_wireless_temperature"));
        auto* h = new QLabel;
        captions_->text(h, QStringLiteral("IDS_MOBILE_wireless_humidity"));
        c_.wirelessTemperature = checkList(captions_, 8, QStringLiteral("IDS_MOBILE_sensor_item"), "wirelessTemperature");
        c_.wirelessHumidity = checkList(captions_, 8, QStringLiteral("IDS_MOBILE_sensor_item"), "wirelessHumidity");
        // The two columns share grid rows, so line moves on only with the second widget of each
        // pair: labels in one row, lists in the next.
        form->addWidget(t, line, 0);
        form->addWidget(h, line++, 1);
        form->addWidget(c_.wirelessTemperature, line, 0);
        form->addWidget(c_.wirelessHumidity, line++, 1);
        break;
    }
    case ControlPage: {
        // Offers outputs and shutters; a macro tile arrives only from a read or a file.
        c_.outfunctionapk = combo(captions_, QStringLiteral("IDS_MOBILE_function_"), 2, "outfunctionapk");
        row(mobile_rows::function, c_.outfunctionapk);
        // The item index is handed over as the function code, so the order of the items must match
        // the MobileControl values. activated is emitted for a choice by the user, not for
        // setCurrentIndex, so loading a record does not come through here.
        connect(c_.outfunctionapk, &QComboBox::activated, this, [this](int f) { applyFunction(f); });

        c_.outgroupapk = new QGroupBox;
        c_.outgroupapk->setObjectName(QStringLiteral("outgroupapk"));
        captions_->title(c_.outgroupapk, QStringLiteral("IDS_MOBILE_function_0"));
        c_.outputNumber = spin("outputNumber");
        c_.outputCode = box("IDS_MOBILE_output_code", "outputCode");
        c_.outputShowsInput = box("IDS_MOBILE_show_input", "outputShowsInput");
        c_.outputInput = spin("outputInput");
        c_.var_lockcheckbox = box("IDS_MOBILE_door_lock", "var_lockcheckbox");
        c_.var_lockcheckbox->setVisible(false);
        auto* o = new QGridLayout(c_.outgroupapk);
        o->addWidget(kit::RowLabel(captions_, mobile_rows::outputNumber, c_.outputNumber), 0, 0);
        o->addWidget(c_.outputNumber, 0, 1);
        o->addWidget(c_.outputCode, 1, 0, 1, 2);
        o->addWidget(c_.outputShowsInput, 2, 0);
        o->addWidget(c_.outputInput, 2, 1);
        o->addWidget(c_.var_lockcheckbox, 3, 0, 1, 2);
        o->setColumnStretch(1, 1);
        whole(c_.outgroupapk);

        c_.shuttersterapk = new QGroupBox;
        c_.shuttersterapk->setObjectName(QStringLiteral("shuttersterapk"));
        captions_->title(c_.shuttersterapk, QStringLiteral("IDS_MOBILE_function_1"));
        c_.shutterScreen = box("IDS_MOBILE_shutter_screen", "shutterScreen");
        c_.shutterTarget = combo(captions_, QStringLiteral("IDS_MOBILE_shutter_target_"), 3, "shutterTarget");
        // As with the function, a target set from code does not emit activated; the binding of the
        // shutter list calls applyShutterTarget for that case.
        connect(c_.shutterTarget, &QComboBox::activated, this, [this] { applyShutterTarget(); });
        c_.shutterAction = combo(captions_, QStringLiteral("IDS_MOBILE_shutter_action_"), 3, "shutterAction");
        c_.shutterDot = box("IDS_MOBILE_shutter_dot", "shutterDot");
        // One item for each bit of the 4-byte mask. The caption given here is the one for groups;
        // applyShutterTarget replaces it to suit the target.
        c_.shutterList = checkList(captions_, 32, QStringLiteral("IDS_MOBILE_shutter_group"), "shutterList");
        c_.shutterShowsInput = box("IDS_MOBILE_show_input", "shutterShowsInput");
        c_.shutterInput = spin("shutterInput");
        // Set by hand because the binding of this control is written out in buildTables and sets
        // no range. It starts at 1 since a stored 0 means that no input is shown.
        c_.shutterInput->setRange(1, 32);
        auto* s = new QGridLayout(c_.shuttersterapk);
        s->addWidget(c_.shutterScreen, 0, 0, 1, 2);
        s->addWidget(kit::RowLabel(captions_, mobile_rows::shutterTarget, c_.shutterTarget), 1, 0);
        s->addWidget(c_.shutterTarget, 1, 1);
        s->addWidget(kit::RowLabel(captions_, mobile_rows::shutterAction, c_.shutterAction), 2, 0);
        s->addWidget(c_.shutterAction, 2, 1);
        s->addWidget(c_.shutterDot, 3, 0, 1, 2);
        s->addWidget(c_.shutterList, 4, 0, 1, 2);
        s->addWidget(c_.shutterShowsInput, 5, 0);
        s->addWidget(c_.shutterInput, 5, 1);
        s->setColumnStretch(1, 1);
        whole(c_.shuttersterapk);

        c_.macrocfg = new QGroupBox;
        c_.macrocfg->setObjectName(QStringLiteral("macrocfg"));
        captions_->title(c_.macrocfg, QStringLiteral("IDS_MOBILE_function_2"));
        // Filled directly instead of through combo(), as plain numbers need no translation. Index
        // 0 reads "1" and index 3 reads "4".
        c_.macroNumber = new QComboBox;
        c_.macroNumber->setObjectName(QStringLiteral("macroNumber"));
        for (int m = 1; m <= 4; ++m) c_.macroNumber->addItem(QString::number(m));
        c_.macroFunction = combo(captions_, QStringLiteral("IDS_MOBILE_macro_function_"), 3, "macroFunction");
        auto* m = new QGridLayout(c_.macrocfg);
        m->addWidget(kit::RowLabel(captions_, mobile_rows::macroNumber, c_.macroNumber), 0, 0);
        m->addWidget(c_.macroNumber, 0, 1);
        m->addWidget(kit::RowLabel(captions_, mobile_rows::macroFunction, c_.macroFunction), 1, 0);
        m->addWidget(c_.macroFunction, 1, 1);
        m->setColumnStretch(1, 1);
        whole(c_.macrocfg);
        break;
    }
    case PageCount: break;
    }
    // The empty row after the last control takes the spare height and keeps the controls together
    // at the top.
    form->setRowStretch(line, 1);
    form->setColumnStretch(1, 1);
    return w;
}

// Ties the controls to the record's fields. It reads the pointers in c_, which start as null, so
// the pages must have been built before. Each binding is wrapped in kept(), including those whose
// control shows every valid value, so that odd bytes survive there too.
void Twinscreen::buildTables() {
    namespace r = mobile_rows;
    auto& zones = tables_[ArmingPage];
    zones.add(kept(kit::bits({c_.zones[0], c_.zones[1], c_.zones[2], c_.zones[3]}, r::zones)));
    zones.add(kept(kit::check(c_.zoneChoice, r::zoneChoice)));
    zones.add(kept(kit::check(c_.zoneCode, r::zoneCode)));
    tables_[OutputListPage].add(kept(kit::checkList(c_.outputList, r::outputList)));
    tables_[InputListPage].add(kept(kit::checkList(c_.inputList, r::inputList)));
    tables_[InputPage].add(kept(kit::spinKeepingLoaded(c_.inputNumber, r::inputNumber)));
    tables_[InputPage].add(kept(kit::flag(c_.inputLocks, r::inputLocks.field)));
    auto& sensor = tables_[SensorPage];
    sensor.add(kept(kit::choice(c_.showtyperadio, r::display.field)));
    sensor.add(kept(kit::checkList(c_.sensorList, r::sensorsListed)));
    sensor.add(kept(plusOne(c_.sensorNumber, r::sensorShown)));
    sensor.add(kept(kit::choice(c_.icon, r::icon.field)));
    tables_[ThermostatPage].add(kept(kit::choice(c_.thermostatKind, r::thermostatKind.field)));
    tables_[ThermostatPage].add(kept(plusOne(c_.thermostatNumber, r::thermostatNumber)));
    tables_[ThresholdsPage].add(kept(kit::choice(c_.threshold, r::threshold.field)));
    // Kept out of the page's table because plain threshold tiles do not have this setting. It is
    // loaded and stored for SensorThresholds alone, so the other type's byte is left as it is.
    thresholdSensorTable_.add(kept(plusOne(c_.thresholdSensor, r::thresholdSensor)));
    tables_[GroupPage].add(kept(kit::flag(c_.groupCode, r::groupCode.field)));
    tables_[GroupPage].add(kept(kit::checkList(c_.groupOutputs, r::groupOutputs)));
    tables_[WirelessPage].add(kept(kit::checkList(c_.wirelessTemperature, r::wirelessTemperature)));
    tables_[WirelessPage].add(kept(kit::checkList(c_.wirelessHumidity, r::wirelessHumidity)));
    // The page's table holds just the function. The settings of each function are in tables of
    // their own, so one function can be loaded or stored without the controls of the other two.
    tables_[ControlPage].add(kept(kit::choice(c_.outfunctionapk, r::function.field)));

    outputTable_.add(kept(kit::spinKeepingLoaded(c_.outputNumber, r::outputNumber)));
    outputTable_.add(kept(kit::flag(c_.outputCode, r::outputCode.field)));
    outputTable_.add(kept(kit::flag(c_.outputShowsInput, r::outputShowsInput.field)));
    outputTable_.add(kept(kit::spinKeepingLoaded(c_.outputInput, r::outputInput)));

    shutterTable_.add(kept(kit::flag(c_.shutterScreen, r::shutterScreen.field)));
    shutterTable_.add(kept(kit::choice(c_.shutterTarget, r::shutterTarget.field)));
    shutterTable_.add(kept(kit::choice(c_.shutterAction, r::shutterAction.field)));
    shutterTable_.add(kept(kit::flag(c_.shutterDot, r::shutterDot.field)));
    // Shown after the control type: a group tile shows groups 1-4 of its mask only.
    shutterTable_.add(kept(kit::Binding{r::shutters.field, {c_.shutterList},
                                   [this](const uint8_t* f) {
                                       // Reads the combo box, not the record, so the target of the
                                       // same tile must already be showing; its binding is
                                       // therefore added before this one.
                                       const bool groups = c_.shutterTarget->currentIndex() == 1;
                                       uint32_t mask = uint32_t(kit::ReadUnsigned(f, 4));
                                       // For a group tile with the mask 0x115 the list shows 0x05,
                                       // groups 1 and 3. Storing it untouched also yields 0x05,
                                       // which kept() recognises, and 0x115 goes back whole. Once
                                       // the user changes a check mark, the bits above the fourth
                                       // are written as 0.
                                       if (groups) mask &= 0x0F;
                                       for (int k = 0; k < c_.shutterList->count(); ++k)
                                           c_.shutterList->item(k)->setCheckState((mask >> k) & 1 ? Qt::Checked : Qt::Unchecked);
                                       // Brings the hidden rows and the item texts in line with
                                       // the target just loaded.
                                       applyShutterTarget();
                                   },
                                   [this](uint8_t* f) {
                                       uint32_t mask = 0;
                                       // Item k sets bit k: items 1, 3 and 32 checked give
                                       // 0x80000005. Hidden rows are read as well, which is why
                                       // applyShutterTarget clears them.
                                       for (int k = 0; k < c_.shutterList->count(); ++k)
                                           if (c_.shutterList->item(k)->checkState() == Qt::Checked) mask |= 1u << k;
                                       kit::WriteUnsigned(f, 4, mask);
                                   }}));
    shutterTable_.add(kept(kit::Binding{r::shutterInput.field, {c_.shutterShowsInput, c_.shutterInput},
                                   [this](const uint8_t* f) {
                                       // One byte carries both controls: 0 is "not shown",
                                       // anything else is the input number. A 5 gives a checked
                                       // box and 5; a 0 gives an unchecked box and the spin box
                                       // resting at 1, and it stores as 0 again.
                                       c_.shutterShowsInput->setChecked(f[0] != 0);
                                       c_.shutterInput->setValue(f[0] != 0 ? f[0] : 1);
                                   },
                                   [this](uint8_t* f) {
                                       f[0] = c_.shutterShowsInput->isChecked() ? uint8_t(c_.shutterInput->value()) : 0;
                                   }}));
    macroTable_.add(kept(kit::choice(c_.macroNumber, r::macroNumber.field)));
    macroTable_.add(kept(kit::choice(c_.macroFunction, r::macroFunction.field)));
}

// Turns the type into a kind of settings, the kind into a page, then loads that page's tables from
// the record and applies the rules between its controls. Settings still in the controls for
// another tile are overwritten, so they have to be stored first. Does nothing until attach has
// supplied a model.
void Twinscreen::MobileWidgetToGUI(int tile, int type) {
    if (!model_) return;
    MobileWidget& w = record(tile);
    w.type = uint8_t(type);
    // Keeps applyFunction from loading its table a second time while the record is being shown.
    showing_ = true;
    {
        // Setting the index in code must not look like a type chosen by the user, so the combo box
        // emits nothing inside this block.
        QSignalBlocker blocker(c_.widget_type);
        // A type beyond the known ones can come in with a record; the combo box then shows no
        // selection.
        c_.widget_type->setCurrentIndex(type < MobileWidgetTypeCount ? type : -1);
    }
    shown_ = MobilePropertiesOf(type);
    Page page = NonePage;
    switch (shown_) {
    case MobileProperties::None: page = NonePage; break;
    case MobileProperties::AnalogInput: page = AnalogPage; break;
    case MobileProperties::Zones: page = ArmingPage; break;
    case MobileProperties::OutputList: page = OutputListPage; break;
    case MobileProperties::InputList: page = InputListPage; break;
    case MobileProperties::Input: page = InputPage; break;
    case MobileProperties::Temperature: case MobileProperties::SensorValue: page = SensorPage; break;
    case MobileProperties::Thermostat: page = ThermostatPage; break;
    case MobileProperties::Thresholds: case MobileProperties::SensorThresholds: page = ThresholdsPage; break;
    case MobileProperties::GroupOn: case MobileProperties::GroupOff: page = GroupPage; break;
    case MobileProperties::WirelessClimate: page = WirelessPage; break;
    case MobileProperties::Control: page = ControlPage; break;
    }
    // NonePage and AnalogPage get no bindings in buildTables, so for them this loads nothing.
    tables_[page].load(w);
    if (page == SensorPage) {
        const bool icon = shown_ == MobileProperties::Temperature;
        c_.icon->setVisible(icon);
        c_.iconLabel->setVisible(icon);
        // Runs after the load because it reads the radio button that the load has just set.
        applySensorDisplay();
    } else if (page == ThresholdsPage) {
        const bool sensor = shown_ == MobileProperties::SensorThresholds;
        c_.thresholdSensor->setVisible(sensor);
        c_.thresholdSensorLabel->setVisible(sensor);
        if (sensor) thresholdSensorTable_.load(w);
    } else if (page == GroupPage) {
        c_.groupBox->setTitle(Tr(shown_ == MobileProperties::GroupOn ? QStringLiteral("IDS_MOBILE_group_on")
                                                                      : QStringLiteral("IDS_MOBILE_group_off")));
    } else if (page == ControlPage) {
        // The function is taken from the record and not from the combo box, which has no item for
        // macros. Any value other than the two named ones is treated as a macro.
        const int function = w.parameter[39 - 35];
        if (function == MobileControl::Shutters) shutterTable_.load(w);
        else if (function == MobileControl::Output) outputTable_.load(w);
        else macroTable_.load(w);
        // showing_ is still true here, so this switches the visible group and does not reload.
        applyFunction(function);
        c_.var_lockcheckbox->setVisible(false);
    }
    // The Page value doubles as the index in the stack, so the pages must be added in the order of
    // the enum.
    c_.properties->setCurrentIndex(page);
    showing_ = false;
}

// The type must be the one whose settings are on screen. The controls are shared by all tiles, so
// another type would write what was left in its page by the tile shown there last. Unknown types
// return early and leave the record alone.
void Twinscreen::GUIToMobileWidget(int tile, int type) {
    if (!model_ || type >= MobileWidgetTypeCount) return;
    MobileWidget& w = record(tile);
    switch (MobilePropertiesOf(type)) {
    case MobileProperties::None: case MobileProperties::AnalogInput: break;
    case MobileProperties::Zones: tables_[ArmingPage].store(w); break;
    case MobileProperties::OutputList: tables_[OutputListPage].store(w); break;
    case MobileProperties::InputList: tables_[InputListPage].store(w); break;
    case MobileProperties::Input: tables_[InputPage].store(w); break;
    // Both types store the whole page, the icon included. For SensorValue the icon box is hidden
    // and cannot be changed by the user, so kept() returns the loaded byte.
    case MobileProperties::Temperature: case MobileProperties::SensorValue: tables_[SensorPage].store(w); break;
    case MobileProperties::Thermostat: tables_[ThermostatPage].store(w); break;
    case MobileProperties::Thresholds: tables_[ThresholdsPage].store(w); break;
    case MobileProperties::SensorThresholds:
        tables_[ThresholdsPage].store(w);
        thresholdSensorTable_.store(w);
        break;
    case MobileProperties::GroupOn: case MobileProperties::GroupOff: tables_[GroupPage].store(w); break;
    case MobileProperties::WirelessClimate: tables_[WirelessPage].store(w); break;
    case MobileProperties::Control: {
        tables_[ControlPage].store(w);
        // Read after the page's table has been stored, so a function the user has just chosen
        // selects the table. A macro tile whose function was not touched gets its loaded value
        // back and ends in the macro branch.
        const int function = w.parameter[39 - 35];
        if (function == MobileControl::Output) outputTable_.store(w);
        else if (function == MobileControl::Shutters) shutterTable_.store(w);
        else macroTable_.store(w);
        break;
    }
    }
}

// Serves two callers: MobileWidgetToGUI, for which it sets visibility alone, and the function box,
// for which it also loads the settings.
void Twinscreen::applyFunction(int function) {
    c_.outgroupapk->setVisible(function == MobileControl::Output);
    c_.shuttersterapk->setVisible(function == MobileControl::Shutters);
    c_.macrocfg->setVisible(function != MobileControl::Output && function != MobileControl::Shutters);
    if (showing_ || !model_) return;
    // The user chose another function: its controls show what the tile holds for it.
    MobileWidget& w = record(selectedTile_);
    // The load is needed for kept() as well: without it the bindings would still hold the bytes of
    // an earlier tile and could store those here. The record's function byte does not change until
    // GUIToMobileWidget runs. Edits not stored yet are replaced, so going from output to shutters
    // and back shows the record's output again.
    showing_ = true;
    if (function == MobileControl::Shutters) shutterTable_.load(w);
    else if (function == MobileControl::Output) outputTable_.load(w);
    showing_ = false;
}

void Twinscreen::applySensorDisplay() {
    // Id 1 is the list of sensors; any other result, even no button checked, selects the single
    // sensor.
    const bool list = c_.showtyperadio->checkedId() == 1;
    // Disabling affects input only. The values stay in the controls and all of them are stored, so
    // the settings of the display not in use are kept.
    c_.sensorList->setEnabled(list);
    c_.sensorNumber->setEnabled(!list);
    c_.icon->setEnabled(!list);
}

void Twinscreen::applyShutterTarget() {
    // Index 1 stands for groups; the other two targets are treated alike, with all 32 rows
    // visible.
    const bool groups = c_.shutterTarget->currentIndex() == 1;
    for (int k = 0; k < c_.shutterList->count(); ++k) {
        QListWidgetItem* item = c_.shutterList->item(k);
        item->setHidden(groups && k >= 4);
        // A hidden check mark would still enter the mask. With items 2 and 6 checked the mask is
        // 0x22; after switching to groups it is 0x02. Going back to another target shows the rows
        // again, but their marks stay cleared.
        if (groups && k >= 4) item->setCheckState(Qt::Unchecked);
        // Groups have a caption of their own with a placeholder for the number. Otherwise the row
        // joins its number and the caption of target 0, and since the text is composed here it has
        // to be set again for each row.
        item->setText(groups ? Tr(QStringLiteral("IDS_MOBILE_shutter_group")).arg(k + 1)
                             : QStringLiteral("%1. %2").arg(k + 1).arg(Tr(QStringLiteral("IDS_MOBILE_shutter_target_0"))));
    }
}

} // namespace kyr
