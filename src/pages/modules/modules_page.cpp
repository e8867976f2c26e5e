/*
 * Keeps the two bus lists, the settings tabs and the module table of the model in step. The table
 * is the lasting state: the lists show its configured slots, available_ holds the named entries
 * that can still be added, and each tab edits one member of a module family at a time. A click, an
 * add or a remove ends in ShowModulePage, which lets the old member's controls go to its record
 * before the new member is loaded. FillModuleLists rebuilds everything from new records and raises
 * showingNewRecords_ meanwhile, so that old controls are not written over them. The texts must be
 * built by BuildModuleNameList before the lists can be filled.
 */
#include "pages/modules/modules_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "image/feedback.h"
#include "image/options_records.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "widgets/dip_switch.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {

// A text with its number; no "%1" in it (texts not read yet) gives the text as it is.

int familyKey(ModuleFamily f) { return int(f); }

// A caption's position is the value that storeTamper writes and loadTamper reads back, so
// reordering or inserting captions changes the meaning of zones already stored.
const QStringList tamper3 = {QStringLiteral("CAP_mod_zone_1"), QStringLiteral("CAP_mod_zone_2"),
                             QStringLiteral("CAP_mod_no_alarm")};
// It has as many entries as tamper3 and differs in the last caption alone. The count cannot tell
// the two apart, which is why shareTamperCombo recognises the power supply by its combo.
const QStringList tamperPowerSupply = {QStringLiteral("CAP_mod_zone_1"), QStringLiteral("CAP_mod_zone_2"),
                                       QStringLiteral("CAP_mod_none")};
// The length matters: buildTabs and shareTamperCombo test for a count of 5 to choose the five-zone
// row and these captions. With another number of entries they would fall back to the three-entry
// variant.
const QStringList tamper5 = {QStringLiteral("CAP_mod_zone_1"), QStringLiteral("CAP_mod_zone_2"),
                             QStringLiteral("CAP_mod_zone_3"), QStringLiteral("CAP_mod_zone_4"),
                             QStringLiteral("CAP_mod_no_alarm")};

// How many addresses the family of a tab has (0: its module has no address to set).
int addressesOfTab(ModuleTab tab) {
    switch (tab) {
    case TabTouchPanel: case TabZoneKeypad: case TabOutputExpander: case TabShutterModule: case TabNfcReader: return 4;
    case TabInputExpander: return 6;
    case TabAirSensor: return 8;
    case TabLightModule: return 2;
    // For 0, buildTabs makes neither an address label nor a switch picture; switchFamilyMember
    // therefore tests both pointers before it uses them.
    default: return 0;
    }
}

// Asks for a positive count instead of naming the tabs again, so a family given addresses above
// gets its address row without a second list to maintain.
bool hasAddress(ModuleTab tab) { return addressesOfTab(tab) > 0; }

} // namespace

// Maps a family to its page. Several families have more than one module but one tab, so the tab
// alone does not tell which member is shown; shown_ keeps that.
ModuleTab TabOfFamily(ModuleFamily family) {
    using F = ModuleFamily;
    switch (family) {
    case F::TouchPanel: return TabTouchPanel;
    case F::ZoneKeypad: return TabZoneKeypad;
    case F::OldRadio: return TabOldRadio;
    case F::PowerSupply: return TabPowerSupply;
    case F::KeyfobReceiver: return TabKeyfobReceiver;
    case F::PowerlineHub: return TabPowerlineHub;
    case F::InputExpander: return TabInputExpander;
    case F::OutputExpander: return TabOutputExpander;
    case F::AirSensor: return TabAirSensor;
    case F::LightModule: return TabLightModule;
    case F::ShutterModule: return TabShutterModule;
    case F::NfcReader: return TabNfcReader;
    case F::RadioHub: return TabRadioHub;
    case F::DoorPhone: return TabDoorPhone;
    case F::DustSensor: return TabDustSensor;
    case F::None: break;
    }
    // The None family ends here, and so would a value outside the enum: both get the empty page,
    // not an invalid stack index.
    return TabEmpty;
}

// Builds both bus groups first and the tabs after them, then shows the empty tab. showTab reads
// the current tab before it changes it, so the stack from buildTabs has to exist by the last line.
ModulesPage::ModulesPage(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("modulypage"));
    // -1 means that no member of the family has been shown yet. The store steps test for it,
    // because until then the family's controls belong to no slot.
    shown_.fill(-1);
    captions_ = new kit::Captions(this);

    // Run once for each bus; it fills that bus's pointers in c_, so c_.bus1 and c_.bus2 can be
    // used after both calls and not before.
    auto busGroup = [this](int bus) {
        auto* g = new QGroupBox;
        // Buses count from 0 in the code and from 1 on the screen: bus 0 is titled with number 1.
        // As a custom caption, the title can be made again when the texts change.
        captions_->custom([g, bus] { g->setTitle(TrNumbered("CAP_mod_bus", bus + 1)); });
        auto* list = new QListWidget;
        list->setObjectName(bus == 0 ? QStringLiteral("listamoduly1") : QStringLiteral("listamoduly2"));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumWidth(220);
        // Both lists share the handler, which finds its list through the item. The signal comes
        // from mouse clicks and not from setCurrentRow or setCurrentItem, so code that selects a
        // row has to call ShowModulePage itself.
        connect(list, &QListWidget::itemClicked, this, &ModulesPage::listamoduly1Click);
        auto* identify = new QToolButton;
        identify->setObjectName(bus == 0 ? QStringLiteral("identyfikuj") : QStringLiteral("ToolButton4"));
        identify->setToolButtonStyle(Qt::ToolButtonTextOnly);
        captions_->text(identify, QStringLiteral("CAP_mod_identify"));
        captions_->toolTip(identify, QStringLiteral("CAP_mod_identify_hint"));
        auto* add = new QPushButton;
        add->setObjectName(bus == 0 ? QStringLiteral("dodajmodul") : QStringLiteral("dodajmodul2"));
        captions_->text(add, QStringLiteral("CAP_mod_add"));
        auto* remove = new QPushButton;
        remove->setObjectName(bus == 0 ? QStringLiteral("delmodulenet2") : QStringLiteral("ToolButton6"));
        captions_->text(remove, QStringLiteral("CAP_mod_remove"));
        connect(identify, &QToolButton::clicked, this, [this, bus] { identifyClick(bus); });
        connect(add, &QPushButton::clicked, this, [this, bus] { AddModule(bus); });
        connect(remove, &QPushButton::clicked, this, [this, bus] { RemoveModule(bus); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(identify);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        auto* v = new QVBoxLayout(g);
        v->addWidget(list, 1);
        v->addLayout(buttons);
        if (bus == 0) {
            c_.bus1 = list;
            c_.identify1 = identify;
            c_.add1 = add;
            c_.remove1 = remove;
        } else {
            c_.bus2 = list;
            c_.identify2 = identify;
            c_.add2 = add;
            c_.remove2 = remove;
        }
        return g;
    };

    auto* left = new QVBoxLayout;
    left->addWidget(busGroup(0), 1);
    left->addWidget(busGroup(1), 1);
    c_.nocommtamper = new QCheckBox;
    c_.nocommtamper->setObjectName(QStringLiteral("nocommtamper"));
    captions_->text(c_.nocommtamper, QString::fromLatin1(general_option_rows::moduleLinkTamper.captionKey));
    left->addWidget(c_.nocommtamper);

    c_.header = new QLabel;
    c_.header->setObjectName(QStringLiteral("moduleheader"));
    c_.header->setFrameShape(QFrame::StyledPanel);
    c_.header->setMinimumHeight(c_.header->fontMetrics().height() * 2);
    kit::SetTitleFont(c_.header);
    c_.header->setContentsMargins(8, 4, 8, 4);

    auto* right = new QVBoxLayout;
    right->addWidget(c_.header);
    right->addWidget(buildTabs(), 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    showTab(TabEmpty);
}

// Creates one page per ModuleTab value, each with an optional address row, an optional tamper row
// and an empty area. The tamper combos are made before the loop because the table that assigns
// them to tabs needs their pointers.
QWidget* ModulesPage::buildTabs() {
    c_.tabs = new QStackedWidget;
    c_.tabs->setObjectName(QStringLiteral("modulytab"));
    auto combo = [this](const char* name, const QStringList& keys) {
        auto* c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        captions_->items(c, keys);
        c->setCurrentIndex(0);
        return c;
    };
    c_.qhstrefatamper = combo("qhstrefatamper", tamper3);
    c_.vltecotamperstrefa = combo("vltecotamperstrefa", tamperPowerSupply);
    c_.xk4strefatamper = combo("xk4strefatamper", tamper3);
    c_.km8i1strefatamper = combo("km8i1strefatamper", tamper3);
    c_.km8o1strefatamper = combo("km8o1strefatamper", tamper3);
    c_.qhstrefatamperN = combo("qhstrefatamperN", tamper5);
    c_.NFCstrefatamper = combo("NFCstrefatamper", tamper5);
    // One combo serves a whole family, so the six input expanders share km8i1strefatamper. Which
    // slot it stands for depends on the member shown last.
    const std::pair<ModuleTab, QComboBox*> tampers[] = {
        {TabOldRadio, c_.qhstrefatamper}, {TabPowerSupply, c_.vltecotamperstrefa},
        {TabKeyfobReceiver, c_.xk4strefatamper}, {TabInputExpander, c_.km8i1strefatamper},
        {TabOutputExpander, c_.km8o1strefatamper}, {TabRadioHub, c_.qhstrefatamperN}, {TabNfcReader, c_.NFCstrefatamper},
    };
    // Pages are added in the order of the enum, so a page's stack index equals its ModuleTab
    // value. currentTab and showTab cast between the two and would show the wrong page if one were
    // skipped or moved.
    for (int t = 0; t < ModuleTabCount; ++t) {
        const auto tab = ModuleTab(t);
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        if (tab == TabEmpty) {
            page->setObjectName(QStringLiteral("emptypage"));
            auto* hint = new QLabel;
            hint->setObjectName(QStringLiteral("emptyhint"));
            captions_->text(hint, QStringLiteral("CAP_mod_empty"));
            hint->setAlignment(Qt::AlignCenter);
            v->addWidget(hint, 1);
        }
        if (hasAddress(tab)) {
            auto* address = new QLabel;
            address->setObjectName(QStringLiteral("address%1").arg(t));
            c_.address[size_t(t)] = address;
            // The label keeps its number in a property, so its text can be rebuilt without asking
            // which module is shown. Before switchFamilyMember first sets the property it reads as
            // 0, and the label stays empty.
            captions_->custom([address] {
                const int shown = address->property("address").toInt();
                address->setText(shown > 0 ? Tr(QStringLiteral("CAP_mod_address")) + QString::number(shown) : QString());
            });
            auto* dip = new kit::DipSwitchPicture;
            dip->setObjectName(QStringLiteral("dipswitch%1").arg(t));
            dip->setSwitchCount(kit::SwitchesForAddresses(addressesOfTab(tab)));
            c_.dip[size_t(t)] = dip;
            auto* addressRow = new QHBoxLayout;
            addressRow->addWidget(address);
            addressRow->addWidget(dip);
            addressRow->addStretch(1);
            v->addLayout(addressRow);
        }
        for (const auto& [tamperTab, tamper] : tampers) {
            if (tamperTab != tab) continue;
            auto* row = new QHBoxLayout;
            // The row description has to fit the combo's range: five entries take the four-zone
            // row, three entries the two-zone one.
            const FieldRow& tamperRow = tamper->count() == 5 ? module_rows::tamperZone5 : module_rows::tamperZone3;
            row->addWidget(kit::RowLabel(captions_, tamperRow, tamper));
            row->addWidget(tamper);
            row->addStretch(1);
            v->addLayout(row);
        }
        // An empty container for the settings of this family, kept in areas_. Its margins are zero
        // so that its content lines up with the rows above.
        auto* area = new QWidget;
        area->setObjectName(QStringLiteral("modulearea%1").arg(t));
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areas_[size_t(t)] = area;
        v->addWidget(area);
        // The stretch pushes the rows to the top. The empty page goes without it, as its hint
        // takes the whole height and is centred there.
        if (tab != TabEmpty) v->addStretch(1);
        pages_[size_t(t)] = page;
        c_.tabs->addWidget(page);
    }
    return c_.tabs;
}

// Puts a tab's page into a scroll area at the same stack index, which keeps index and ModuleTab
// equal. pages_ goes on pointing to the inner page; that page is then no longer in the stack
// itself, so a second call finds index -1 and returns.
void ModulesPage::scrollTabAsAWhole(ModuleTab tab) {
    QWidget* page = pages_[size_t(tab)];
    const int index = c_.tabs->indexOf(page);
    if (!page || index < 0) return;   // already scrolling
    // removeWidget does not delete the page; setWidget below makes the scroll area its new owner.
    c_.tabs->removeWidget(page);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("modulescroll%1").arg(int(tab)));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    c_.tabs->insertWidget(index, scroll);
}

// ---------------------------------------------------------------------------------------

void ModulesPage::BuildModuleNameList() {
    // Names change with the texts while entry numbers stay, so the rows are found again by the
    // entry in their UserRole data and not by their old names.
    names_.Build();
    // A reset keeps the configured modules; those on the lists cannot be added again.
    std::vector<int> listed;
    for (QListWidget* list : {c_.bus1, c_.bus2})
        for (int k = 0; k < list->count(); ++k) {
            const int entry = list->item(k)->data(Qt::UserRole).toInt();
            list->item(k)->setText(names_.at(entry));
            listed.push_back(entry);
        }
    // Rebuilt from nothing, after the listed entries are collected. An entry with an empty name is
    // not offered at all.
    available_.clear();
    for (int e = 0; e < ModuleNameCount; ++e)
        if (!names_.at(e).isEmpty() && std::find(listed.begin(), listed.end(), e) == listed.end())
            available_.push_back({names_.at(e), e});
}

// The kyr:: prefix is needed: without it the name would find this member and not the free
// function. The combos are loaded afterwards, since otherwise the next storeTamper would write the
// zones from before the reset back into the table.
void ModulesPage::ResetModuleTable() {
    kyr::ResetModuleTable(model_.records.moduleConfig);
    TamperZonesToGUI();
}

// Sorted for reading, so a position here says nothing about the position in available_. AddModule
// goes back from the chosen name to its entry.
QStringList ModulesPage::availableModuleNames() const {
    QStringList out;
    for (const Listed& l : available_) out << l.name;
    out.sort();
    return out;
}

void ModulesPage::removeAvailable(int entry) {
    available_.erase(std::remove_if(available_.begin(), available_.end(), [entry](const Listed& l) { return l.entry == entry; }),
                     available_.end());
}

// The constructor appends the item to the list, which then owns it. Bus 0 means the first list and
// any other value the second. The entry in UserRole is what later leads from a row to its slot.
QListWidgetItem* ModulesPage::appendToList(int bus, int entry, const QString& name) {
    auto* item = new QListWidgetItem(name, busList(bus == 0 ? 0 : 1));
    item->setData(Qt::UserRole, entry);
    return item;
}

// Compares slots and not entries, because different entries can stand for the same slot.
bool ModulesPage::slotListed(int slot) const {
    for (QListWidget* list : {c_.bus1, c_.bus2})
        for (int k = 0; k < list->count(); ++k)
            if (SlotOfEntry(list->item(k)->data(Qt::UserRole).toInt()) == slot) return true;
    return false;
}

// Configures the slot first and touches the lists only if that succeeds, so a refused entry stays
// available and gets no row.
bool ModulesPage::UpdateModuleListsForEntry(int entry, int bus) {
    if (!ConfigureModuleSlot(model_.records.moduleConfig, panelKinds_, entry, bus)) return false;
    appendToList(bus, entry, names_.at(entry));
    removeAvailable(entry);
    const int slot = SlotOfEntry(entry);
    // The family is asked for after the slot is configured, as the answer depends on the table. A
    // touch panel is passed to the grid hook at once, even if its page is not the one shown.
    if (FamilyOfSlot(slot, model_.records.moduleConfig) == ModuleFamily::TouchPanel && hooks.LCDToGrid)
        hooks.LCDToGrid(slot);
    return true;
}

bool ModulesPage::UpdateModuleLists(const QString& name, int bus) {
    return UpdateModuleListsForEntry(names_.FindEntry(name), bus);
}

// Makes lists, available entries and the shown page anew from the module table. Nothing is stored
// from the controls on the way, so a caller that wants to keep their contents has to store them
// first, as ChangeModuleTable does.
void ModulesPage::FillModuleLists() {
    available_.clear();
    // Each named entry is offered at first; UpdateModuleListsForEntry then takes out those it puts
    // on a list.
    for (int e = 0; e < ModuleNameCount; ++e)
        if (!names_.at(e).isEmpty()) available_.push_back({names_.at(e), e});
    c_.bus1->clear();
    c_.bus2->clear();
    // New records: nothing the tabs show now may be stored into them.
    showingNewRecords_ = true;
    const ModuleConfigTable& table = model_.records.moduleConfig;
    int firstSlot = -1;
    QString firstName;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        // Exactly 1 counts as configured; a byte with any other value leaves the slot off the
        // lists.
        if (table.slot[slot].configured != 1) continue;
        const int entry = ListEntryOfSlot(slot, table);
        // The bus byte is kept as it is; anything but bus 1 is listed under bus 2.
        if (!UpdateModuleListsForEntry(entry, table.slot[slot].bus)) continue;
        if (FamilyOfSlot(slot, table) == ModuleFamily::TouchPanel) currentPanel_ = slot;
        // Remembers the first listed slot in slot order, whichever bus it is on; its page is shown
        // at the end.
        if (firstSlot < 0) {
            firstSlot = slot;
            firstName = names_.at(entry);
        }
    }
    if (c_.bus1->count() > 0) c_.bus1->setCurrentRow(0);
    else if (c_.bus2->count() > 0) c_.bus2->setCurrentRow(0);
    if (hooks.updateInputCount) hooks.updateInputCount();
    currentModuleName_.clear();
    // With no slot shown, ShowModulePage has no earlier touch panel whose grid it could store.
    shownSlot_ = -1;
    // With nothing configured this passes slot -1 and an empty name: the header is emptied and the
    // tab stays as it is.
    ShowModulePage(firstSlot, firstName);
    // Lowered after the page is shown, because the switch to the first module is the step that
    // would otherwise store old controls.
    showingNewRecords_ = false;
}

// Applies a change to the whole table. Tamper zones and the shown reader are stored first, since
// FillModuleLists reloads the controls without storing them. An empty function is allowed and just
// rebuilds the lists.
void ModulesPage::ChangeModuleTable(const std::function<void(ModuleConfigTable&, PanelKinds&)>& change) {
    GUIToTamperZones();
    GUIToNFC();
    if (change) change(model_.records.moduleConfig, panelKinds_);
    FillModuleLists();
    // FillModuleLists does not change the tab when no module is left, so the empty page is chosen
    // here.
    if (c_.bus1->count() == 0 && c_.bus2->count() == 0) {
        c_.header->clear();
        currentModuleName_.clear();
        showTab(TabEmpty);
    }
    feedback_.remindToSend();
}

// ---------------------------------------------------------------------------------------

int ModulesPage::shownIndex(ModuleFamily family) const { return shown_[size_t(familyKey(family))]; }

// Valid because buildTabs adds the pages in enum order and scrollTabAsAWhole keeps their indexes.
ModuleTab ModulesPage::currentTab() const { return ModuleTab(c_.tabs->currentIndex()); }

// The NFC store has to come before the index changes, as currentTab is what tells that the
// reader's page is being left. Going from one reader to another does not pass this test;
// switchFamilyMember stores the old one in that case.
void ModulesPage::showTab(ModuleTab tab) {
    // Leaving the NFC tab stores the reader it showed (new records are not overwritten).
    if (currentTab() == TabNfcReader && tab != TabNfcReader && !showingNewRecords_) GUIToNFC();
    c_.tabs->setCurrentIndex(int(tab));
}

// The checkbox stands on this page, but its value belongs to the general options record, so it is
// bound to its row there and not to the module table.
GeneralOptionsCodec::View ModulesPage::generalOptionsView() {
    GeneralOptionsCodec::View view;
    view.options.add(kit::check(static_cast<QAbstractButton*>(c_.nocommtamper), general_option_rows::moduleLinkTamper));
    return view;
}

// Gives the combo that edits a slot's tamper zone, or null for a slot without one; storeTamper and
// loadTamper then do nothing. The ranges agree with addressesOfTab: 8 to 13 are six input
// expanders, 14 to 17 four output expanders, 32 to 35 four readers.
QComboBox* ModulesPage::tamperCombo(int slot) const {
    if (slot == ModuleSlot::OldRadio) return c_.qhstrefatamper;
    if (slot == ModuleSlot::PowerSupply) return c_.vltecotamperstrefa;
    if (slot == ModuleSlot::KeyfobReceiver) return c_.xk4strefatamper;
    if (slot == ModuleSlot::RadioHub) return c_.qhstrefatamperN;
    if (slot >= 8 && slot <= 13) return c_.km8i1strefatamper;
    if (slot >= 14 && slot <= 17) return c_.km8o1strefatamper;
    if (slot >= 32 && slot <= 35) return c_.NFCstrefatamper;
    return nullptr;
}

// Lets a second combo elsewhere edit the same zone. Accepted are the slots whose combo stands for
// one slot alone; a combo shared by a family changes its slot with the member shown, so a copy
// could not follow it by index.
bool ModulesPage::shareTamperCombo(int slot, QComboBox* copy) {
    const bool single = slot == ModuleSlot::OldRadio || slot == ModuleSlot::PowerSupply ||
                        slot == ModuleSlot::KeyfobReceiver || slot == ModuleSlot::RadioHub;
    QComboBox* own = tamperCombo(slot);
    if (!single || !own || !copy || copy == own) return false;
    captions_->items(copy, own == c_.vltecotamperstrefa ? tamperPowerSupply : own->count() == 5 ? tamper5 : tamper3);
    {
        QSignalBlocker blocker(copy);
        copy->setCurrentIndex(own->currentIndex());
    }
    // Loads set the own combo with its signals blocked; loadTamper sets the copy itself.
    tamperCopies_.push_back({slot, copy});
    // The copy is set with its signals blocked, so the change does not come back. With the copy as
    // context object, the connection ends when the copy is deleted.
    connect(own, &QComboBox::currentIndexChanged, copy, [copy](int index) {
        QSignalBlocker blocker(copy);
        copy->setCurrentIndex(index);
    });
    // Not blocked in this direction: the tab's own combo must report the change to its listeners.
    // Its signal sets the copy to the index it already has, and the exchange ends there.
    connect(copy, &QComboBox::currentIndexChanged, own, [own](int index) { own->setCurrentIndex(index); });
    return true;
}

// Writes the combo's index into the record of the given slot. The caller has to be sure that the
// combo still stands for that slot, since a family's members share it.
void ModulesPage::storeTamper(int slot) {
    QComboBox* combo = tamperCombo(slot);
    // Nothing chosen (a value the list does not have): the byte stays as it was.
    if (combo && combo->currentIndex() >= 0)
        WriteRow(TamperRowOfSlot(slot), model_.records.moduleConfig.slot[slot].bytes(), combo->currentIndex());
}

// Shows the slot's stored zone in its combo and in any copies. Signals are blocked, so a load does
// not look like a change by the user.
void ModulesPage::loadTamper(int slot) {
    QComboBox* combo = tamperCombo(slot);
    if (!combo) return;
    const int64_t v = ReadRow(TamperRowOfSlot(slot), model_.records.moduleConfig.slot[slot].bytes());
    QSignalBlocker blocker(combo);
    // In a list of three, a value of 2 selects the last entry, while 7 selects nothing (-1).
    // storeTamper skips -1, so the 7 stays in the record until the user chooses a zone.
    combo->setCurrentIndex(v < combo->count() ? int(v) : -1);
    for (const auto& [shared, copy] : tamperCopies_)
        if (shared == slot && copy) {
            QSignalBlocker copyBlocker(copy.data());
            copy->setCurrentIndex(combo->currentIndex());
        }
}

// Leaves the member of a family shown before (its tab's controls go to its record, unless
// new records have just come) and shows member n.
void ModulesPage::switchFamilyMember(ModuleFamily family, int n) {
    using F = ModuleFamily;
    int& shown = shown_[size_t(familyKey(family))];
    // Copied before shown changes: shown is a reference into shown_, and the store steps still
    // need the old member.
    const int prev = shown;
    const bool store = prev >= 0 && !showingNewRecords_;
    // Member n of a family lies in slot base + n; the hooks take the member number, the tamper
    // functions the slot.
    const int base = FirstSlotOfFamily(family);
    auto run = [](const std::function<void(int)>& hook, int arg) {
        if (hook) hook(arg);
    };
    switch (family) {
    case F::NfcReader:
        // The old reader is stored before the new one is loaded, as both use the same controls. In
        // the other order the new reader's values would end up in the old record.
        if (store) {
            run(hooks.GUIToNFC, prev);
            storeTamper(base + prev);
        }
        loadTamper(base + n);
        shown = n;
        run(hooks.NFCToGUI, n);
        break;
    case F::TouchPanel:
        // Nothing is stored here: ShowModulePage has already handed the grid to the old
        // currentPanel_ before it called this.
        currentPanel_ = n;
        shown = n;
        run(hooks.LCDToGrid, n);
        break;
    case F::ZoneKeypad:
        currentPanel_ = n;
        shown = n;
        break;
    case F::InputExpander:
    case F::OutputExpander:
        if (store) storeTamper(base + prev);
        loadTamper(base + n);
        shown = n;
        break;
    case F::ShutterModule:
        if (store) run(hooks.GUIToShutterModule, prev);
        shown = n;
        run(hooks.ShutterModuleToGUI, n);
        break;
    case F::LightModule:
        if (store) run(hooks.GUIToLightModule, prev);
        shown = n;
        run(hooks.LightModuleToGUI, n);
        break;
    // Families without a case have no member controls to exchange here. The tamper zones of the
    // single modules are loaded by TamperZonesToGUI.
    default:
        shown = n;
        break;
    }
    if (QLabel* address = c_.address[size_t(TabOfFamily(family))]) {
        // Members count from 0 and addresses from 1, so member 2 shows address 3. The property
        // lets the caption be rebuilt later with the same number.
        address->setProperty("address", n + 1);
        address->setText(Tr(QStringLiteral("CAP_mod_address")) + QString::number(n + 1));
    }
    // The switches as they are set on the module: address 1 is all off.
    if (kit::DipSwitchPicture* dip = c_.dip[size_t(TabOfFamily(family))]) dip->setValue(n);
}

// Shows a slot's tab with the given name as header. The order matters: the grid is stored while
// currentPanel_ still names the old panel, then the member is switched, then the tab. A slot of -1
// changes header and name but leaves the tab and shownSlot_ alone.
void ModulesPage::ShowModulePage(int slot, const QString& name) {
    const ModuleConfigTable& table = model_.records.moduleConfig;
    c_.header->setText(name);
    // The touch panel in edit keeps what was done on its tab.
    if (!showingNewRecords_ && shownSlot_ >= 0 && FamilyOfSlot(shownSlot_, table) == ModuleFamily::TouchPanel &&
        hooks.GridToLCD)
        hooks.GridToLCD(currentPanel_);
    const ModuleFamily family = slot >= 0 ? FamilyOfSlot(slot, table) : ModuleFamily::None;
    if (family != ModuleFamily::None) {
        switchFamilyMember(family, IndexInFamily(slot));
        showTab(TabOfFamily(family));
        shownSlot_ = slot;
    }
    currentModuleName_ = name;
    // Emitted last, so a listener that asks the page finds the new tab and member.
    Q_EMIT modulePageShown(slot, int(currentTab()));
}

// Looks the name up on the lists, bus 1 first, and takes the slot from the row. A name on neither
// list goes on with slot -1.
void ModulesPage::ShowModulePage(const QString& name) {
    for (QListWidget* list : {c_.bus1, c_.bus2})
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->text() == name) {
                ShowModulePage(SlotOfEntry(list->item(k)->data(Qt::UserRole).toInt()), name);
                return;
            }
    ShowModulePage(-1, name);
}

void ModulesPage::listamoduly1Click(QListWidgetItem* item) {
    if (!item) return;
    ShowModulePage(SlotOfEntry(item->data(Qt::UserRole).toInt()), item->text());
    // One module is marked across both lists. The other list loses its current item as well as its
    // selection, because RemoveModule starts from the current item.
    QListWidget* other = item->listWidget() == c_.bus1 ? c_.bus2 : c_.bus1;
    other->clearSelection();
    other->setCurrentItem(nullptr);
}

// ---------------------------------------------------------------------------------------

bool ModulesPage::runPickDialog(const QStringList& names, QString& picked) {
    // A function set in pickModule replaces the dialog altogether and supplies both the name and
    // the result.
    if (pickModule) return pickModule(names, picked);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("device_dialog"));
    dialog.setWindowTitle(Tr(QStringLiteral("CAP_mod_pick_title")));
    auto* list = new QListWidget(&dialog);
    list->addItems(names);
    // No row is chosen in advance, so OK without a choice gives an empty name, which AddModule
    // ignores.
    list->setCurrentRow(-1);
    list->setMinimumSize(280, 360);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr(QStringLiteral("CAP_mod_pick_ok")));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr(QStringLiteral("CAP_mod_pick_cancel")));
    // A double click picks and confirms in one step. The captured locals outlive the calls because
    // exec does not return before the dialog closes.
    connect(list, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem* item) {
        list->setCurrentItem(item);
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* v = new QVBoxLayout(&dialog);
    v->addWidget(list);
    v->addWidget(buttons);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The entry highlighted when the dialog closes, however the highlight got there (a
    // click, the arrow keys, a name's first letters typed); none highlighted, none picked.
    const QList<QListWidgetItem*> highlighted = list->selectedItems();
    // Filled in on Cancel too; the caller has to look at the returned value before it uses the
    // name.
    picked = highlighted.isEmpty() ? QString() : highlighted.first()->text();
    return ok;
}

// Offers the free modules, configures the chosen one on the given bus and shows it. The record is
// changed before the lists, so a refusal leaves the page as it was.
void ModulesPage::AddModule(int bus) {
    QString picked;
    const bool ok = runPickDialog(availableModuleNames(), picked);
    pickedModuleName_ = picked;
    // pickedModuleName_ holds the choice just while this function runs; the guard clears it on
    // each of the returns below.
    auto clear = qScopeGuard([this] { pickedModuleName_.clear(); });
    if (!ok || picked.isEmpty() || picked == QStringLiteral("0")) return;
    const auto it = std::find_if(available_.begin(), available_.end(), [&picked](const Listed& l) { return l.name == picked; });
    if (it == available_.end()) return;
    // Copied out now, since removeAvailable below erases the element and makes the iterator
    // invalid.
    const int entry = it->entry;
    const int slot = SlotOfEntry(entry);
    // A touch panel, a seven-inch panel and a zone keypad of one address share a slot.
    if (slot >= 0 && slotListed(slot)) {
        feedback_.errorBox(Tr(QStringLiteral("MSG_mod_address_taken")));
        return;
    }
    if (!ConfigureModuleSlot(model_.records.moduleConfig, panelKinds_, entry, bus)) return;
    QListWidget* list = busList(bus);
    list->setFocus();
    QListWidgetItem* item = appendToList(bus, entry, picked);
    list->setCurrentItem(item);
    // Clears the other list's highlight but not its current item, which is why RemoveModule also
    // asks whether the item is selected.
    busList(bus == 0 ? 1 : 0)->clearSelection();
    removeAvailable(entry);
    ShowModulePage(slot, picked);
    if (hooks.updateInputCount) hooks.updateInputCount();
    feedback_.remindToSend();
}

// Takes the selected module off its list, offers it again and marks its slot as not configured,
// then shows a neighbour or the empty page.
void ModulesPage::RemoveModule(int bus) {
    QListWidget* list = busList(bus);
    QListWidgetItem* item = list->currentItem();
    // A list can have a current item without a highlight, for instance after a module was added on
    // the other bus. Without the second test, Remove would delete a row that is not marked.
    if (!item || !item->isSelected()) return;
    const QString name = item->text();
    const int entry = item->data(Qt::UserRole).toInt();
    // takeItem gives up ownership, so the item is deleted here. Name and entry were copied above
    // because they are needed afterwards.
    delete list->takeItem(list->row(item));
    if (!name.isEmpty()) available_.push_back({name, entry});
    // Bus, address and ranges stay in the table, for the day the module comes back.
    if (!UnconfigureModuleSlot(model_.records.moduleConfig, SlotOfEntry(entry))) return;
    if (hooks.updateInputCount) hooks.updateInputCount();
    // This looks at the one bus alone: when its last module goes, the empty page is shown even if
    // the other bus still has modules.
    if (list->count() == 0) {
        list->clearSelection();
        list->setCurrentItem(nullptr);
        c_.header->clear();
        showTab(TabEmpty);
    } else {
        // The first module that stays on the list is shown in place of the one removed.
        QListWidgetItem* first = list->item(0);
        list->setCurrentItem(first);
        busList(bus == 0 ? 1 : 0)->clearSelection();
        ShowModulePage(SlotOfEntry(first->data(Qt::UserRole).toInt()), first->text());
    }
    feedback_.remindToSend();
}

void ModulesPage::identifyClick(int bus) {
    // No automatic scan may follow, nothing queued before runs first, and the cursor is
    // busy until the scan's answer.
    if (hooks.beforeModuleScan) hooks.beforeModuleScan();
    // Without a link the request would wait in the queue and start a scan at some later
    // connection: refused, and said so.
    if (!sink_ || (hooks.linkOpen && !hooks.linkOpen())) {
        // Reached without a sink or when linkOpen answers no. If the linkOpen hook is not set, the
        // link counts as open and the request is queued.
        feedback_.errorBeep();
        feedback_.showStatus(Tr(QStringLiteral("MSG_mod_no_link")));
        return;
    }
    QueueOrReport(*sink_, feedback_, CmdScanModules, bus);
}

// ---------------------------------------------------------------------------------------
// Tamper zones in the drivers

void ModulesPage::GUIToTamperZones() {
    // These modules have one slot and a combo of their own, so they can be stored whether their
    // page was shown or not.
    for (int slot : {ModuleSlot::KeyfobReceiver, ModuleSlot::RadioHub, ModuleSlot::OldRadio, ModuleSlot::PowerSupply})
        storeTamper(slot);
    // The expanders share a combo per family, so it is stored for the member shown last, and not
    // at all while none was shown. The other members were stored when they were left.
    if (const int n = shownIndex(ModuleFamily::InputExpander); n >= 0) storeTamper(ModuleSlot::InputExpander0 + n);
    if (const int n = shownIndex(ModuleFamily::OutputExpander); n >= 0) storeTamper(ModuleSlot::OutputExpander0 + n);
}

void ModulesPage::TamperZonesToGUI() {
    for (int slot : {ModuleSlot::KeyfobReceiver, ModuleSlot::RadioHub, ModuleSlot::OldRadio, ModuleSlot::PowerSupply})
        loadTamper(slot);
    const std::pair<ModuleFamily, QComboBox*> expanders[] = {{ModuleFamily::InputExpander, c_.km8i1strefatamper},
                                                             {ModuleFamily::OutputExpander, c_.km8o1strefatamper}};
    for (const auto& [family, combo] : expanders) {
        const int n = shownIndex(family);
        if (n >= 0) {
            loadTamper(FirstSlotOfFamily(family) + n);
        } else {
            // With no member shown the combo belongs to no slot; it goes back to the first entry
            // quietly, without a change being signalled.
            QSignalBlocker blocker(combo);
            combo->setCurrentIndex(0);
        }
    }
}

// A reader's settings lie in two places: its tamper zone in the module table, stored here, and the
// rest behind the hook. Nothing happens until a reader has been shown.
void ModulesPage::GUIToNFC() {
    const int n = shownIndex(ModuleFamily::NfcReader);
    if (n < 0) return;
    storeTamper(ModuleSlot::NfcReader0 + n);
    if (hooks.GUIToNFC) hooks.GUIToNFC(n);
}

// The counterpart of GUIToNFC for the shown reader. The others need no reload, as
// switchFamilyMember loads a reader when it is chosen.
void ModulesPage::NFCToGUI() {
    const int n = shownIndex(ModuleFamily::NfcReader);
    if (n < 0) return;
    loadTamper(ModuleSlot::NfcReader0 + n);
    if (hooks.NFCToGUI) hooks.NFCToGUI(n);
}

} // namespace kyr
