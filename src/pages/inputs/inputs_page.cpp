/*
 * Shows one input record at a time in a set of editors and writes it back to the settings model,
 * with a tree for choosing the input. A binding table moves the plain fields, while the two
 * notifications are loaded and stored beside it. Edits live in the editors until the shown input
 * is stored, so the bulk line-kind change and the detection first store it, then change the
 * records and load the page again. Rules enable or hide controls from what the editors hold. Line
 * values and states from an online panel are kept for the state display and the 2EOL/NC detection.
 */
#include "pages/inputs/inputs_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/module_records.h"
#include "image/output_records.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "online/current_state_view.h"
#include "pages/inputs/line_kind_icons.h"
#include "pages/inputs/search2eolc_window.h"
#include "pages/notify/notification_editor.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "widgets/bit_bindings.h"
#include "widgets/collapsible_panel.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// A text with its number; no "%1" in it (texts not read yet) gives the text as it is.

const QStringList lineKindKeys = {
    QStringLiteral("CAP_in_kind_0"), QStringLiteral("CAP_in_kind_1"), QStringLiteral("CAP_in_kind_2"),
    QStringLiteral("CAP_in_kind_3"), QStringLiteral("CAP_in_kind_4"), QStringLiteral("CAP_in_kind_5"),
    QStringLiteral("CAP_in_kind_6"),
};

// The keys follow the type codes from 0 up, because the position in the type list is compared with
// type codes such as ArmToggleType.
QStringList typeKeys() {
    QStringList keys;
    for (int k = 0; k < InputTypeCount; ++k) keys << QStringLiteral("CAP_in_type_%1").arg(k);
    return keys;
}

// The kinds offered by "change the line kind of all inputs" (no output-driven kind).
constexpr int bulkKinds[] = {LineNO, LineNC, LineEOL, Line2EolNc, Line2EolNo, LineNone};

QString inputName(const InputRecord& r) { return Utf8FieldToText(r.name, InputNameWidth); }

// The names of the shared parts.
const IoPageNames inputNames{
    .tree = "listawejsc",
    .treeWidth = 195,
    .caption = "inputcaption",
    .location = "in_location",
    .previous = "previnputbutton",
    .previousKey = "CAP_in_previous",
    .next = "nextinputbutton",
    .nextKey = "CAP_in_next",
    .mapping = "inputsassign",
    .mappingKey = "CAP_in_mapping",
    .letter = QLatin1Char('I'),
    .count = InputCount,
    .boardCount = BoardInputCount,
};

} // namespace

// The build order matters: the editors must exist before the bindings name them, and the bindings
// before the rules watch the table. The browser comes last, so handlers connected in buildEditor()
// can run while rules_ and browser_ are still null, and in_polChange() and in_typeClick() test for
// that.
InputsPage::InputsPage(SettingsModel& model, Feedback& feedback, const ModuleNames& names, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), names_(names), shape_(this, feedback, inputNames),
      captions_(shape_.captions) {
    setObjectName(QStringLiteral("wejsciapage"));
    c_.tree = shape_.tree;
    c_.tree->setContextMenuPolicy(Qt::CustomContextMenu);
    c_.previous = shape_.previous;
    c_.next = shape_.next;
    c_.copy = new QPushButton;
    c_.copy->setObjectName(QStringLiteral("copyinput"));
    c_.paste = new QPushButton;
    c_.paste->setObjectName(QStringLiteral("pasteinput"));
    captions_->text(c_.copy, QStringLiteral("CAP_in_copy"));
    captions_->text(c_.paste, QStringLiteral("CAP_in_paste"));
    captions_->toolTip(c_.copy, QStringLiteral("CAP_in_copy_hint"));
    captions_->toolTip(c_.paste, QStringLiteral("CAP_in_paste_hint"));

    c_.treeMenu = new QMenu(this);
    c_.treeMenu->addMenu(buildLineKindMenu(c_.treeMenu));
    // For a scroll area such as the tree, Qt gives this position in the coordinates of the
    // viewport, not of the widget, so it is the viewport that maps it to the screen.
    connect(c_.tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { c_.treeMenu->popup(c_.tree->viewport()->mapToGlobal(at)); });

    auto* navigation = new QGridLayout;
    navigation->addWidget(c_.previous, 0, 0);
    navigation->addWidget(c_.next, 0, 1);
    navigation->addWidget(c_.copy, 1, 0);
    navigation->addWidget(c_.paste, 1, 1);
    shape_.placeBeside(navigation, buildEditor());

    buildBindings();
    buildRules();

    // The browser knows nothing of input records. These callbacks show record n, store it, and
    // supply its name, its location and the look of its node. Name and icon are read from the
    // record, so the tree follows a record changed in bulk only after a rebuild or
    // refreshNodeIcons().
    shape_.makeBrowser([this](int n) { InputToGUI(n); }, [this](int n) { GUIToInput(n); },
                       [this](int n) { return inputName(model_.records.inputs.input[n]); },
                       [this](int n) { return InputLocationText(n); },
                       [this](QTreeWidgetItem* node, int n) {
                           node->setIcon(0, LineKindIcon(LineKindOf(model_.records.inputs.input[n])));
                       });
    browser_ = shape_.browser;
    browser_->setNavigation(c_.previous, c_.next, /*focusTree=*/true);
    browser_->setClipboard(table_.copyable(), clipboard_.bytes(), c_.copy, c_.paste);
    // The clipboard bytes are described by the binding table, which does not hold the
    // notifications. They are therefore copied here, from the editors, so edits not yet stored are
    // copied too.
    browser_->afterCopy = [this] {
        GUIToNotification(clipboard_.violation, *c_.violation);
        GUIToNotification(clipboard_.restore, *c_.restore);
    };
    // The counterpart of afterCopy. The rules run again because the pasted line kind, type and
    // zones may change what is enabled or visible, and the node's icon is taken from the line kind
    // list on the page, not from the record.
    browser_->afterPaste = [this] {
        NotificationToGUI(clipboard_.violation, *c_.violation);
        NotificationToGUI(clipboard_.restore, *c_.restore);
        rules_->run();
        if (QTreeWidgetItem* item = browser_->node(browser_->current()))
            item->setIcon(0, LineKindIcon(c_.lineKind->currentIndex()));
    };
}

// Called twice, once for the tree's context menu and once for the menu of the detect button, so
// each gets its own actions. Texts are set through caption callbacks, which is why the actions
// start out empty. Each action captures its own kind by value, and the same kind is the index into
// lineKindKeys.
QMenu* InputsPage::buildLineKindMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    captions_->custom([menu] { menu->setTitle(Tr(QStringLiteral("CAP_in_all_kind_menu"))); });
    for (int kind : bulkKinds) {
        QAction* a = menu->addAction(QString());
        a->setIcon(LineKindIcon(kind));
        captions_->custom([a, kind] { a->setText(Tr(lineKindKeys[kind])); });
        connect(a, &QAction::triggered, this, [this, kind] { SetAllInputsType(kind); });
    }
    return menu;
}

// Creates the editors and lays them out; no record is read here. Several pieces (caption,
// location, mapping button, zone and notification groups) come from shape_. The controls are kept
// in c_, where the bindings and rules pick them up afterwards.
QWidget* InputsPage::buildEditor() {
    auto spin = [](const char* name, const FieldRow& row) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        kit::ApplyRange(s, row);
        s->setMinimumWidth(90);
        return s;
    };
    auto rowLabel = [this](const FieldRow& row, QWidget* buddy) { return kit::RowLabel(captions_, row, buddy); };
    auto box = [this](const char* name, const char* key) { return shape_.checkBox(name, key); };

    c_.caption = shape_.caption;
    c_.location = shape_.location;

    c_.name = new QLineEdit;
    c_.name->setObjectName(QStringLiteral("in_name"));
    // textEdited is sent for typing only, not for setText(), so loading a record does not pass for
    // a name edited by the user.
    connect(c_.name, &QLineEdit::textEdited, this, &InputsPage::in_nameKeyUp);

    c_.lineKind = new QComboBox;
    c_.lineKind->setObjectName(QStringLiteral("in_pol"));
    captions_->items(c_.lineKind, lineKindKeys);
    for (int k = 0; k < LineKindCount; ++k) c_.lineKind->setItemIcon(k, LineKindIcon(k));
    // The caption callback sets the icons again, so they do not depend on the list items staying
    // as they were when the texts are filled in.
    captions_->custom([this] {
        for (int k = 0; k < c_.lineKind->count(); ++k) c_.lineKind->setItemIcon(k, LineKindIcon(k));
    });
    // currentIndexChanged also reports changes made by code, unlike a click signal, so the handler
    // has to cope with calls that do not come from the user.
    connect(c_.lineKind, &QComboBox::currentIndexChanged, this, &InputsPage::in_polChange);

    c_.type = new QComboBox;
    c_.type->setObjectName(QStringLiteral("in_type"));
    captions_->items(c_.type, typeKeys());
    // The rules run first, for the new type, and then the impulse line rule, which may reduce the
    // zones and run the rules once more.
    connect(c_.type, &QComboBox::currentIndexChanged, this, [this] {
        in_typeClick();
        in_typeChange();
    });

    c_.sensitivity = spin("in_sens", input_rows::sensitivity);
    c_.maxViolation = spin("in_maxviol", input_rows::maxViolation);
    c_.maxQuiet = spin("in_maxquiet", input_rows::maxQuiet);
    c_.delay = spin("in_delay", input_rows::delay);
    c_.lock = spin("in_lock", input_rows::lock);
    c_.outputNumber = spin("in_output", input_rows::outputNumber);

    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(rowLabel(input_rows::name, c_.name), row, 0);
    form->addWidget(c_.name, row++, 1);
    form->addWidget(rowLabel(input_rows::lineKind, c_.lineKind), row, 0);
    form->addWidget(c_.lineKind, row++, 1);
    form->addWidget(rowLabel(input_rows::type, c_.type), row, 0);
    form->addWidget(c_.type, row++, 1);
    // This label is kept in c_ because a rule hides it together with its spin box; the other
    // labels stay visible and need no pointer.
    c_.outputNumberLabel = rowLabel(input_rows::outputNumber, c_.outputNumber);
    form->addWidget(c_.outputNumberLabel, row, 0);
    form->addWidget(c_.outputNumber, row++, 1, Qt::AlignLeft);
    // The pairs hold pointers to the rows, so building the list does not copy them. Each pass
    // fills one form line, and the counter moves on only after the second column is placed.
    for (const auto& [row_, editor] : {std::pair{&input_rows::sensitivity, c_.sensitivity},
                                       std::pair{&input_rows::maxViolation, c_.maxViolation},
                                       std::pair{&input_rows::maxQuiet, c_.maxQuiet},
                                       std::pair{&input_rows::delay, c_.delay}, std::pair{&input_rows::lock, c_.lock}}) {
        form->addWidget(rowLabel(*row_, editor), row, 0);
        form->addWidget(editor, row++, 1, Qt::AlignLeft);
    }
    form->setColumnStretch(1, 1);

    auto* zonesGroup = shape_.zoneGroup("CAP_in_zones", "s%1checkbox", c_.zones, [this] { s1checkboxClick(); });

    auto radioGroup = [this](const char* titleKey, const char* key0, const char* key1, QButtonGroup*& group) {
        return shape_.radioGroup(titleKey, {key0, key1}, group, Qt::Vertical);
    };
    c_.zoneLogicGroup = radioGroup("CAP_in_zone_logic", "CAP_in_zone_logic_and", "CAP_in_zone_logic_or", c_.zoneLogic);
    c_.zoneLogicGroup->setObjectName(QStringLiteral("zonelogic"));
    auto* radioLossGroup = radioGroup("CAP_in_radio_loss", "CAP_in_radio_loss_tamper", "CAP_in_radio_loss_failure",
                                      c_.radioLoss);
    radioLossGroup->setObjectName(QStringLiteral("radiolost"));

    c_.nightLine = box("nightline", "CAP_in_night_line");
    c_.checkWhenArming = box("checkarming", "CAP_in_check_arming");
    c_.userCannotLock = box("nolock", "CAP_in_no_lock");
    c_.onlyThreeAlarms = box("threealarms", "CAP_in_three_alarms");
    c_.mqtt = box("inmqtt", "CAP_in_mqtt");
    auto* optionsGroup = new QGroupBox;
    captions_->title(optionsGroup, QStringLiteral("CAP_in_options"));
    auto* optionsLayout = new QVBoxLayout(optionsGroup);
    for (QCheckBox* b : {c_.nightLine, c_.checkWhenArming, c_.userCannotLock, c_.onlyThreeAlarms, c_.mqtt})
        optionsLayout->addWidget(b);

    // Pressing the button itself and choosing the last entry of its arrow menu both start the
    // detection in I1Click(). The submenu above that entry changes the line kind of all inputs
    // instead.
    c_.detect = new QToolButton;
    c_.detect->setObjectName(QStringLiteral("detectbutton"));
    c_.detect->setPopupMode(QToolButton::MenuButtonPopup);
    c_.detect->setToolButtonStyle(Qt::ToolButtonTextOnly);
    captions_->text(c_.detect, QStringLiteral("CAP_in_detect"));
    c_.detectMenu = new QMenu(c_.detect);
    c_.detectMenu->addMenu(buildLineKindMenu(c_.detectMenu));
    QAction* identify = c_.detectMenu->addAction(QString());
    captions_->custom([identify] { identify->setText(Tr(QStringLiteral("CAP_in_detect_menu"))); });
    connect(identify, &QAction::triggered, this, &InputsPage::I1Click);
    c_.detect->setMenu(c_.detectMenu);
    connect(c_.detect, &QToolButton::clicked, this, &InputsPage::I1Click);

    c_.mapping = shape_.mapping;
    connect(c_.mapping, &QPushButton::clicked, this, &InputsPage::inputsassignClick);

    c_.analogInput = new QPushButton;
    c_.analogInput->setObjectName(QStringLiteral("analog_input"));
    captions_->text(c_.analogInput, QStringLiteral("CAP_sensors_analog_button"));
    connect(c_.analogInput, &QPushButton::clicked, this, &InputsPage::analog_inputClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.detect);
    buttons->addWidget(c_.mapping);
    buttons->addWidget(c_.analogInput);
    buttons->addStretch(1);

    c_.globalOptions = buildGlobalOptions();

    auto* settings = new QVBoxLayout;
    settings->addLayout(form);
    settings->addWidget(zonesGroup);
    settings->addWidget(c_.zoneLogicGroup);
    settings->addWidget(optionsGroup);
    settings->addWidget(radioLossGroup);
    settings->addLayout(buttons);
    settings->addStretch(1);

    auto* notifications = new QVBoxLayout;
    notifications->addWidget(shape_.notificationGroup("CAP_in_notify_violation", c_.violation, "violationnotify"));
    notifications->addWidget(shape_.notificationGroup("CAP_in_notify_restore", c_.restore, "restorenotify"));
    notifications->addStretch(1);

    c_.onlineState = new CurrentStateView(QStringLiteral("inputball"), QStringLiteral("input_R"),
                                          QStringLiteral("CAP_online_state_input"));

    auto* body = new kit::FlowLayout;
    body->addBlock(settings);
    body->addBlock(notifications);

    // editorColumn() takes this pointer as an argument and the finished widget is returned through
    // it, so it must not be read before that call.
    QWidget* editor = nullptr;
    QVBoxLayout* v = shape_.editorColumn(editor, c_.onlineState);
    v->addLayout(body, 1);
    v->addWidget(c_.globalOptions);
    return editor;
}

// These controls belong to the general options and not to an input. Their bindings go into
// globalTable_, apart from table_, so showing or storing an input leaves them alone and switching
// inputs cannot overwrite them.
QWidget* InputsPage::buildGlobalOptions() {
    namespace rows = general_option_rows;
    auto* panel = new kit::CollapsiblePanel;
    panel->setObjectName(QStringLiteral("grupinputspanel"));
    captions_->custom([panel] { panel->header()->setText(Tr(QStringLiteral("CAP_in_global"))); });

    // An input group: the inputs it holds (items 1-64, eight to a line) and its lock time.
    auto group = [this](const FieldRow& mask, const FieldRow& lockTime, const char* titleKey, const char* listName,
                        const char* timeName, QListWidget*& list, kit::TrackEdit*& time) {
        auto* box = new QGroupBox;
        captions_->title(box, QString::fromLatin1(titleKey));
        list = new QListWidget;
        list->setObjectName(QString::fromLatin1(listName));
        kit::FillCheckList(list, InputCount, [](int n) { return QString::number(n + 1); }, captions_);
        kit::WrapList(list, 8, captions_);
        // Room for eight columns: each takes the width of "64" plus 36 pixels, and 24 more are
        // added once for the list. If "64" is 16 pixels wide, that gives (16 + 36) * 8 + 24 = 440.
        list->setMinimumWidth((list->fontMetrics().horizontalAdvance(QStringLiteral("64")) + 36) * 8 + 24);
        globalTable_.add(kit::checkList(list, mask));
        auto* grid = new QGridLayout;
        kit::RowForm form(grid, globalTable_, captions_);
        time = form.track(lockTime, QString::fromLatin1(timeName));
        auto* v = new QVBoxLayout(box);
        v->addWidget(list);
        v->addLayout(grid);
        return box;
    };
    auto* groups = new QVBoxLayout;
    groups->addWidget(group(rows::inputGroup1, rows::lockTime1, "CAP_in_group1", "group1mask", "lock1time", c_.group1,
                            c_.lockTime1));
    groups->addWidget(group(rows::inputGroup2, rows::lockTime2, "CAP_in_group2", "group2mask", "lock2time", c_.group2,
                            c_.lockTime2));

    auto* counting = new QGroupBox;
    captions_->title(counting, QStringLiteral("CAP_in_counting"));
    auto* countingGrid = new QGridLayout(counting);
    kit::RowForm countingForm(countingGrid, globalTable_, captions_);
    c_.counterViolations = countingForm.spin(rows::counterViolations, QStringLiteral("counter"));
    c_.counterClearTime = countingForm.spin(rows::counterClearTime, QStringLiteral("deleteafter"));
    countingGrid->setColumnStretch(1, 1);

    auto* flags = new QGridLayout;
    kit::RowForm flagForm(flags, globalTable_, captions_);
    c_.impulseLine = flagForm.check(rows::impulseLine, QStringLiteral("impulseline"));
    c_.noInfoEvents = flagForm.check(rows::noInfoInputEvents, QStringLiteral("infoevent"));
    // clicked is sent for a user's click and not for setChecked(), so loading the general options
    // does not change the zones of the shown input.
    connect(c_.impulseLine, &QCheckBox::clicked, this, &InputsPage::impulselineClick);

    // The two groups one above the other, the counting inputs and the flags beside them, so
    // that the panel is no wider than the input's own settings.
    auto* side = new QVBoxLayout;
    side->addWidget(counting);
    side->addLayout(flags);
    side->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(groups);
    columns->addLayout(side);
    columns->addStretch(1);
    panel->bodyLayout()->addLayout(columns);
    return panel;
}

// The table is filled in the constructor, so the view is complete as soon as the page exists.
// Whoever takes it is responsible for showing and storing these fields.
GeneralOptionsCodec::View InputsPage::globalOptionsView() {
    GeneralOptionsCodec::View view;
    view.options = globalTable_;
    return view;
}

// Connects each editor to its field in the input record. InputToGUI() and GUIToInput() go through
// this table, and the browser gets its copyable part for the clipboard. A new plain field
// therefore needs an entry here to be loaded and stored, whereas the notifications have their own
// path.
void InputsPage::buildBindings() {
    using kit::Binding;
    namespace rows = input_rows;

    table_.add(kit::text(c_.name, rows::name, kit::TextCoding::Utf8));
    table_.add(kit::choice(c_.lineKind, rows::lineKind));
    table_.add(kit::choice(c_.type, rows::type));
    table_.add(kit::spin(c_.lock, rows::lock));
    // Bytes 28-29 hold the sensitivity, or for an input driven by an output that output's
    // number: both editors show them, the line kind chosen on the page says which is stored.
    // Untouched (line kind and both editors as loaded), a value neither editor can show stays.
    table_.add(kit::KeepingLoaded(
        Binding{rows::sensitivity.field, {c_.sensitivity, c_.outputNumber},
                [this](const uint8_t* f) {
                    // One number goes to both editors, each held to its own range. With limits of,
                    // say, 1 to 40, a stored 300 would show as 40 in that editor, which is why an
                    // untouched field must not be written back from the editors.
                    const int v = getU16(f);
                    c_.sensitivity->setValue(std::clamp(v, c_.sensitivity->minimum(), c_.sensitivity->maximum()));
                    c_.outputNumber->setValue(std::clamp(v, c_.outputNumber->minimum(), c_.outputNumber->maximum()));
                },
                [this](uint8_t* f) {
                    // The choice follows the line kind on the page at the time of storing, not the
                    // one in the record. With the output editor at 7 and the sensitivity at 300,
                    // an output-driven input stores 7 and one of another kind stores 300.
                    const bool driven = c_.lineKind->currentIndex() == LineOutputDriven;
                    putU16(f, uint16_t(driven ? c_.outputNumber->value() : c_.sensitivity->value()));
                }},
        [this] {
            // The line kind is part of this state because changing it alone switches the editor
            // that is stored, although neither number has moved.
            return QVariant(QVariantList{c_.lineKind->currentIndex(), c_.sensitivity->value(), c_.outputNumber->value()});
        }));
    // The clipboard takes the sensitivity editor as it stands, never the output number.
    table_.add(kit::CopyOnly(kit::spin(c_.sensitivity, rows::sensitivity)));
    table_.add(kit::spin(c_.maxViolation, rows::maxViolation));
    table_.add(kit::spin(c_.maxQuiet, rows::maxQuiet));
    table_.add(kit::spin(c_.delay, rows::delay));
    table_.add(kit::check(c_.nightLine, rows::nightLine));
    table_.add(kit::choice(c_.zoneLogic, rows::zoneLogic));
    table_.add(kit::check(c_.checkWhenArming, rows::checkWhenArming));
    table_.add(kit::check(c_.userCannotLock, rows::userCannotLock));
    table_.add(kit::check(c_.onlyThreeAlarms, rows::onlyThreeAlarms));
    table_.add(kit::check(c_.mqtt, rows::mqtt));
    table_.add(kit::choice(c_.radioLoss, rows::radioLoss));
    // Zones as 0 or 1; an input always belongs to a zone: one without shows zone 1 ticked, and
    // none checked stores zone 1. One binding over the four bytes, so that what load showed
    // (bytes other than 0/1, no zone) stays as loaded until a box is changed.
    Binding zones{KYR_FIELD(InputRecord, zones), {},
                  [this](const uint8_t* f) {
                      // Every byte other than 0 counts as ticked. Bytes 0, 5, 0, 0 show zone 2
                      // alone, and 0, 0, 0, 0 show zone 1 through the line below.
                      for (int z = 0; z < 4; ++z) c_.zones[size_t(z)]->setChecked(f[z] != 0);
                      if (!f[0] && !f[1] && !f[2] && !f[3]) c_.zones[0]->setChecked(true);
                  },
                  [this](uint8_t* f) {
                      // Once a box has changed, all four bytes are written anew. Loaded as 0, 5,
                      // 0, 0 and with zone 3 ticked as well, the record gets 0, 1, 1, 0; with
                      // every box cleared it gets 1, 0, 0, 0.
                      for (int z = 0; z < 4; ++z) f[z] = c_.zones[size_t(z)]->isChecked() ? 1 : 0;
                      if (!f[0] && !f[1] && !f[2] && !f[3]) f[0] = 1;
                  }};
    for (QCheckBox* box : c_.zones) zones.controls << box;
    // The four bytes are one binding and so have one copy setting, taken from the row of the first
    // zone.
    zones.copyable = rows::zones[0].copyable;
    table_.add(kit::KeepingLoaded(std::move(zones), [this] {
        QVariantList ticks;
        for (QCheckBox* box : c_.zones) ticks << box->isChecked();
        return QVariant(ticks);
    }));
}

// Both rules read the editors, not the record, so they must run again after a change made with
// signals blocked. s1checkboxClick() and InputToGUI() do that themselves.
void InputsPage::buildRules() {
    rules_ = new kit::Rules(this);
    // The zone logic means something only for an input of two or more zones and a type
    // that is armed by zones.
    rules_->enableWhen(c_.zoneLogicGroup,
                       [this] { return checkedZoneCount() >= 2 && !TypeIgnoresZoneLogic(c_.type->currentIndex()); });
    rules_->visibleWhen({c_.outputNumber, c_.outputNumberLabel},
                        [this] { return c_.lineKind->currentIndex() == LineOutputDriven; });
    rules_->watch(table_);
}

// ---------------------------------------------------------------------------------------
// Codecs

QString InputsPage::InputLocationText(int n) const {
    // The qualification is needed: inside the class the plain name finds this one-argument member,
    // which hides the free function.
    return kyr::InputLocationText(n, model_.records.moduleConfig, names_);
}

// Loads record n into the editors, then brings everything that depends on them up to date: zone
// count, rules and online state. A number outside 0 to InputCount - 1 leaves the page as it is.
// The browser's current number is not set here, so a caller moving to another input calls
// setCurrentInput() first, as the InputToGUI step does.
void InputsPage::InputToGUI(int n) {
    if (n < 0 || n >= InputCount) return;
    const InputRecord& r = model_.records.inputs.input[n];
    shape_.showLocation(n, InputLocationText(n));
    table_.load(r);
    browser_->markShown();
    NotificationToGUI(r.violation, *c_.violation);
    NotificationToGUI(r.restore, *c_.restore);
    CountInputZones();
    rules_->run();
    showOnlineState(n);
}

// Writes whatever the editors hold into record n, without checking that they were loaded from it.
// The caller must pass the input being shown, or its settings would overwrite another one's.
void InputsPage::GUIToInput(int n) {
    if (n < 0 || n >= InputCount) return;
    InputRecord& r = model_.records.inputs.input[n];
    table_.store(r);
    shape_.storeNotifications(r.violation, *c_.violation, r.restore, *c_.restore);
}

void InputsPage::storeShownInput() { browser_->storeShown(); }

void InputsPage::GUIToInputPage(int n) { shape_.storePage(n); }

void InputsPage::SelectInput(int n) { shape_.select(n); }

void InputsPage::setCurrentInput(int n) { shape_.setCurrent(n); }

// Changes the records only. The editors still show the old input afterwards, so the caller has to
// rebuild the tree and load the page, as ResetInputsOutputs() does, before anything is stored.
void InputsPage::ResetInputs() {
    for (int n = 0; n < InputCount; ++n) ResetInput(n, model_.records.inputs.input[n]);
}

// Besides rebuilding the tree, this writes the count into the general options. It is held to 1 to
// InputCount first, so 0 becomes 1 and 100 becomes 64, and the tree and the stored count agree.
void InputsPage::RebuildInputTree(int count) {
    count = std::clamp(count, 1, InputCount);
    model_.records.generalOptions.inputsInUse = uint8_t(count);
    browser_->rebuild(count);
}

// Needed after records were changed without going through the editors. Nodes whose number is not
// that of an input are passed over.
void InputsPage::refreshNodeIcons() {
    for (int k = 0; k < c_.tree->topLevelItemCount(); ++k) {
        QTreeWidgetItem* item = c_.tree->topLevelItem(k);
        const int n = IoPageShape::nodeRecord(item);
        if (n >= 0 && n < InputCount) item->setIcon(0, LineKindIcon(LineKindOf(model_.records.inputs.input[n])));
    }
}

// A single module with inputs is enough to offer all InputCount inputs; with none, only those of
// the board remain. Records above the lower count are not cleared here, they just have no node.
// The output tree is rebuilt first, and both hooks may be empty, as they are until someone sets
// them.
void InputsPage::UpdateInputCount() {
    inputCount_ = AnyModuleHasInputs(model_.records.moduleConfig) ? InputCount : BoardInputCount;
    if (rebuildOutputTree) rebuildOutputTree();
    RebuildInputTree(inputCount_);
    if (refreshHubDeviceGrid) refreshHubDeviceGrid();
}

// Counts the ticks on the page, which may differ from the record while edits are not stored.
int InputsPage::checkedZoneCount() const {
    int count = 0;
    for (QCheckBox* b : c_.zones) count += b->isChecked() ? 1 : 0;
    return count;
}

int InputsPage::CountInputZones() { return IoPageShape::countZones(c_.zones); }

// ---------------------------------------------------------------------------------------
// Rules

bool InputsPage::impulseLine() const { return c_.impulseLine->isChecked(); }

// With the impulse line option on, an input of the arm-toggle type may have one zone only, and
// that is zone 1, even if it was not ticked: zones 2 and 3 become zone 1 alone. The boxes change
// with signals blocked, so their handler does not run on a half-changed set. The single call at
// the end finds one zone and does not come back here, which ends the recursion.
void InputsPage::applyImpulseLineRule() {
    if (checkedZoneCount() < 2 || c_.type->currentIndex() != ArmToggleType || !impulseLine()) return;
    for (int z = 0; z < 4; ++z) {
        QSignalBlocker blocker(c_.zones[size_t(z)]);
        c_.zones[size_t(z)]->setChecked(z == 0);
    }
    s1checkboxClick();
}

// With fewer than two zones the logic between them means nothing, so it returns to button 0; the
// blocker keeps this from looking like a choice by the user. The rules then run on the final
// state. With two or more zones the impulse line rule may still cut them to one and call this
// again.
void InputsPage::s1checkboxClick() {
    if (checkedZoneCount() < 2) {
        QSignalBlocker blocker(c_.zoneLogic);
        c_.zoneLogic->button(0)->setChecked(true);
    }
    rules_->run();
    if (checkedZoneCount() >= 2) applyImpulseLineRule();
}

void InputsPage::in_typeClick() {
    if (rules_) rules_->run();
}
void InputsPage::in_typeChange() { applyImpulseLineRule(); }
void InputsPage::impulselineClick() { applyImpulseLineRule(); }

// The node shows the newly chosen kind at once, before the record is stored. The icon therefore
// comes from the list on the page and not from the model.
void InputsPage::in_polChange() {
    if (!rules_ || !browser_) return;   // while the page is being built
    rules_->run();
    if (QTreeWidgetItem* item = browser_->node(browser_->current()))
        item->setIcon(0, LineKindIcon(c_.lineKind->currentIndex()));
}

// Carries a typed name to the places that show it, without storing the record. The violation text
// gets the name without diacritics and the number counted from 1: "Drzwi" typed for index 4 gives
// "Drzwi (5)". The signal at the end passes the index from 0 and the name as typed.
void InputsPage::in_nameKeyUp() {
    const int n = browser_->current();
    const QString name = c_.name->text();
    shape_.showTypedName(n, name, QStringLiteral("I"));
    c_.violation->textGrid()->setCellText(NotificationRow::Text, 1,
                                          StripDiacritics(name) + QStringLiteral(" (") + QString::number(n + 1) +
                                              QStringLiteral(")"));
    Q_EMIT inputNameEdited(n, name);
}

// ---------------------------------------------------------------------------------------
// Navigation

void InputsPage::listawejscChange(QTreeWidgetItem* item) { shape_.treeChanged(item); }

void InputsPage::nextinputbuttonClick() { browser_->next(); }
void InputsPage::previnputbuttonClick() { browser_->previous(); }

void InputsPage::wejsciapageShow() { c_.tree->setFocus(); }

void InputsPage::pageLeft() { browser_->pageLeft(); }

void InputsPage::inputsassignClick() { shape_.openMapping(); }

void InputsPage::setInputMappingOpener(std::function<void(QWidget* anchor)> open) {
    shape_.setMappingOpener(std::move(open));
}

// ---------------------------------------------------------------------------------------
// Bulk operations

void InputsPage::CopyInputSettings() { browser_->copy(); }

void InputsPage::PasteInputSettings() { browser_->paste(); }

// Kinds outside the list are ignored, and nothing is touched until the question is answered with
// yes. After the records are changed the shown input must be loaded again: its editors still hold
// the old kind, and the next store would write that back. The icons are refreshed for the same
// reason, since the tree does not watch the records.
void InputsPage::SetAllInputsType(int kind) {
    if (kind < 0 || kind >= LineKindCount) return;
    if (!feedback_.askQuestion(Tr(QStringLiteral("CAP_in_all_kind_question")))) return;
    // The shown input's edits go to its record first, or showing it again would drop them.
    storeShownInput();
    for (InputRecord& r : model_.records.inputs.input) SetLineKind(r, kind);
    InputToGUI(browser_->current());
    refreshNodeIcons();
    feedback_.showStatus(Tr(QStringLiteral("MSG_in_all_kind_changed")));
    feedback_.infoBeep();
}

// ---------------------------------------------------------------------------------------
// 2EOL/NC detection

void InputsPage::connectionOpened() { lineValuesFresh_ = false; }
void InputsPage::connectionClosed() { lineValuesFresh_ = false; }

void InputsPage::setLineValues(const LineValues& values, bool freshSinceConnect) {
    lineValues_ = values;
    lineValuesFresh_ = freshSinceConnect;
}

// The status is kept, so moving to another input can show that input's state without waiting for
// the next one.
void InputsPage::ShowOnlineState(std::shared_ptr<const OnlineStatus> status) {
    shape_.online = std::move(status);
    showOnlineState(browser_->current());
}

// Called both for a new status and for a newly shown input. Without a status, without its system
// part or with a number out of range, the display goes to its offline look.
void InputsPage::showOnlineState(int n) {
    const std::shared_ptr<const OnlineStatus>& online = shape_.online;
    if (!online || !online->system || n < 0 || n >= InputCount) {
        c_.onlineState->showOffline();
        return;
    }
    const OnlineStateMasks masks = online->system->masks();
    c_.onlineState->showState(CurrentInputState(masks, n));
    // A poll too short to carry the line values leaves the value empty, never stale.
    static const LineValues noValues{};
    // Bit n of the mask belongs to the input with index n, so index 5 is shifted down by 5 and
    // tested in the lowest bit.
    const bool failure = ((masks.inputsFailure >> n) & 1u) != 0;
    // A failure gets its text even when no line values came; the zero values then only fill the
    // argument. With neither, the text is cleared.
    c_.onlineState->setLineText(online->lineValues || failure
                                    ? CurrentInputLineText(masks, online->lineValues ? *online->lineValues : noValues, n)
                                    : QString());
}

// Lists the inputs with their readings in the detection window. No record is changed by the
// detection itself; that happens in applyDetection(), when the window reports the user's
// selection.
void InputsPage::I1Click() {
    // Without line values from the panel every input would read as a short line and the
    // detection would turn every 2EOL/NC input into "Brak".
    if (!lineValuesFresh_ || !detectionWindow_) {
        feedback_.errorBeep();
        feedback_.errorBox(Tr(QStringLiteral("MSG_detect_no_values")));
        return;
    }
    // Storing first lets the list show a name just typed. With the handlers detached the editors
    // may belong to records being replaced, so nothing is stored then.
    if (browser_->handlersAttached()) storeShownInput();
    std::vector<Tsearch2EOLCWindow::Item> items;
    for (int n = 0; n < InputCount; ++n) {
        const uint16_t v = lineValues_[size_t(n)];
        const TwoWireReading reading = ClassifyTwoWireLine(v);
        const QString location = InputLocationText(n);
        Tsearch2EOLCWindow::Item item;
        item.input = n;
        // Only an input in use with a real reading says something about its detector.
        item.conclusive = n < inputCount_ && !location.isEmpty() && IsConclusiveLineValue(v);
        // A conclusive reading that is out of range gives conclusive without detected, which
        // differs from an input that says nothing: there both are false.
        item.detected = item.conclusive && reading != TwoWireReading::OutOfRange;
        item.text = QString::number(n + 1) + QStringLiteral(" ") + location + QStringLiteral("->") +
                    inputName(model_.records.inputs.input[n]) + QStringLiteral(" [") + LineValueText(v) +
                    QStringLiteral("] ") + TwoWireReadingText(reading);
        // Inputs not in use are listed too, so the position in the list equals the input's index.
        items.push_back(item);
    }
    detectionWindow_->showDetection(items);
}

// The page keeps only a pointer to the window, and the window calls back into the page through
// onApply, so neither may be used after the other is gone. A null window is allowed and makes
// I1Click() answer with the error message.
void InputsPage::setDetectionWindow(Tsearch2EOLCWindow* window) {
    detectionWindow_ = window;
    if (window)
        window->onApply = [this](const Tsearch2EOLCWindow::Selection& checked, const Tsearch2EOLCWindow::Selection& conclusive) {
            applyDetection(checked, conclusive);
        };
}

// Both arrays are indexed by input, from 0. The order is that of SetAllInputsType(): store the
// shown input, change the records, load the page again, then refresh the icons. Without the reload
// the editors would put the old line kind back at the next store.
void InputsPage::applyDetection(const std::array<bool, LineValueCount>& checked,
                                const std::array<bool, LineValueCount>& conclusive) {
    if (browser_->handlersAttached()) storeShownInput();
    ApplyTwoWireDetection(model_.records.inputs, checked, conclusive);
    InputToGUI(browser_->current());
    refreshNodeIcons();
    feedback_.showStatus(Tr(QStringLiteral("MSG_in_detect_changed")));
    feedback_.infoBeep();
}

} // namespace kyr
