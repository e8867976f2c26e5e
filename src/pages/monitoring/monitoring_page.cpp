/*
 * Shows one monitoring configuration record as editable widgets and writes the widgets back into
 * it. The constructor builds three panels and then a table of bindings, each tying a field of the
 * record to a widget with a load and a store step, and both directions of transfer run through
 * that table. The protocol, event format and key form chosen on the page decide how the settings
 * grid is edited, so the grid's editors are set up again after a load and after a click on one of
 * these. The APN grid is lent by another page and has its own small table. The test SMS is built
 * from what the page shows.
 */
#include "pages/monitoring/monitoring_page.h"

#include <cstring>
#include <optional>

#include <QButtonGroup>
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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/program_defaults.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "pages/options/general_options_codec.h"
#include "protocol/command_sink.h"
#include "protocol/monitoring_sms.h"
#include "widgets/bit_bindings.h"
#include "widgets/collapsible_panel.h"
#include "widgets/dual_list.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// Filled in as the station port when the user selects Safestar; it stays an ordinary editable
// value afterwards.
constexpr int SafestarPort = 20039;
// Background of the whole monitoring group while monitoring is switched on; see
// gprsenabledCheckBoxClick.
const QColor MoneyGreen(192, 220, 192);

// Caption keys indexed by GprsRow, so the order here must follow those constants. Entry 0 is null
// because row 0 is the heading row, which gets its captions separately; loops over this array
// start at 1.
const char* const gprsRowKeys[GprsRow::Count] = {
    nullptr,
    "CAP_mon_row_code",
    "CAP_mon_row_key",
    "CAP_mon_row_key_hex",
    "CAP_mon_row_address",
    "CAP_mon_row_port",
    "CAP_mon_row_backup_address",
    "CAP_mon_row_backup_port",
    "CAP_mon_row_test_period",
    "CAP_mon_row_test_code",
    "CAP_mon_row_encryption",
    "CAP_mon_row_no_session",
};

} // namespace

// Drops what is not a hexadecimal digit instead of rejecting the input, so a key pasted with
// separators still works: "12-ab g3" gives "12AB3". The result may have an odd number of digits.
QString KeepHexDigits(const QString& typed) {
    QString out;
    for (QChar c : typed) {
        const QChar u = c.toUpper();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')) out += u;
        // Tested after each append, so the text stops at exactly two digits per key byte and the
        // rest of a longer paste is ignored.
        if (out.size() == 2 * StationKeyBytes) break;
    }
    return out;
}

// The order of the steps matters: the panel builders use captions_, the bindings capture the
// widgets the builders create, and gprsenabledCheckBoxClick at the end runs rules_, which
// therefore must exist by then.
MonitoringPage::MonitoringPage(SettingsModel& model, Feedback& feedback, CommandSink& commands, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), commands_(&commands) {
    setObjectName(QStringLiteral("monitoringPage"));
    captions_ = new kit::Captions(this);

    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_mon_page"));

    c_.gprsenabled = new QGroupBox;
    c_.gprsenabled->setObjectName(QStringLiteral("gprsenabled"));
    c_.gprsenabled->setCheckable(true);
    c_.gprsenabled->setChecked(false);
    // Without this the group would not paint the palette colour that gprsenabledCheckBoxClick
    // sets.
    c_.gprsenabled->setAutoFillBackground(true);
    captions_->title(c_.gprsenabled, QStringLiteral("CAP_mon_enabled"));
    // clicked comes from the user's action and not from setChecked, so code that changes the tick
    // has to call the handler itself, as MonitoringConfigToGUI does.
    connect(c_.gprsenabled, &QGroupBox::clicked, this, [this] { gprsenabledCheckBoxClick(); });
    auto* groupLayout = new QVBoxLayout(c_.gprsenabled);
    groupLayout->addWidget(buildSystemPanel());
    groupLayout->addWidget(buildInputsPanel());
    groupLayout->addWidget(buildSettingsPanel());

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(title);
    contentLayout->addWidget(c_.gprsenabled);
    contentLayout->addStretch(1);

    kit::PlaceScrolled(this, content);

    buildBindings();
    rules_ = new kit::Rules(this);
    // The station's connection state only while monitoring is on.
    rules_->visibleWhen(c_.serverGroup, [this] { return c_.gprsenabled->isChecked(); });
    captions_->custom([this] { CaptionPriorityLists(); });   // and again whenever the language changes
    // Gives the grid its editors before any record is loaded. No protocol is selected yet, so
    // protocolIndex() is -1 and the object code gets the plain text editor.
    applyGprsEditors();
    gprsenabledCheckBoxClick();
}

// The items are created without text; the caption callback below fills them in and sizes the list
// to fit.
QWidget* MonitoringPage::buildSystemPanel() {
    c_.systemPanel = new kit::CollapsiblePanel;
    captions_->text(c_.systemPanel->header(), QStringLiteral("CAP_mon_system_events"));
    c_.CIDsystemmask = new QListWidget;
    c_.CIDsystemmask->setObjectName(QStringLiteral("CIDsystemmask"));
    // Items run downwards and wrap into a new column when the height is used up, so the fixed
    // height set below decides how many columns there are: item 8 starts the second column and
    // item 16 the third.
    c_.CIDsystemmask->setFlow(QListView::TopToBottom);
    c_.CIDsystemmask->setWrapping(true);
    c_.CIDsystemmask->setResizeMode(QListView::Adjust);
    c_.CIDsystemmask->setUniformItemSizes(true);
    c_.CIDsystemmask->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.CIDsystemmask->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int k = 0; k < ContactIdSystemEvents; ++k) {
        auto* item = new QListWidgetItem(c_.CIDsystemmask);
        // The flags leave out selection, so an item can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sizes are worked out together with the texts because the widest caption, and with it the
    // column width, differs between languages.
    captions_->custom([this] {
        int widest = 0;
        for (int k = 0; k < ContactIdSystemEvents; ++k) {
            QListWidgetItem* item = c_.CIDsystemmask->item(k);
            item->setText(Tr(QStringLiteral("CAP_mon_sys_%1").arg(k)));
            widest = std::max(widest, c_.CIDsystemmask->fontMetrics().horizontalAdvance(item->text()));
        }
        // Three columns of eight.
        const int rowHeight = c_.CIDsystemmask->sizeHintForRow(0) + 2;
        // The 40 pixels leave room beside the text for the tick box and the gap between columns.
        c_.CIDsystemmask->setGridSize(QSize(widest + 40, rowHeight));
        // Must hold eight full rows. A smaller height would wrap the items sooner and make a
        // fourth column, which could end up out of reach because the scroll bars are off.
        c_.CIDsystemmask->setFixedHeight(8 * rowHeight + 2 * c_.CIDsystemmask->frameWidth() + 4);
    });
    c_.systemPanel->bodyLayout()->addWidget(c_.CIDsystemmask);
    return c_.systemPanel;
}

// Builds a grid with one row per event and one column per input. Row 0 holds the input numbers and
// column 0 the event titles, so tick cells start at row 1, column 1, which is also where the mask
// binding starts.
QWidget* MonitoringPage::buildInputsPanel() {
    c_.inputsPanel = new kit::CollapsiblePanel;
    captions_->text(c_.inputsPanel->header(), QStringLiteral("CAP_mon_input_events"));
    // A reference to the member, so the assignment below sets c_.maskinputgrid itself.
    auto& g = c_.maskinputgrid;
    g = new kit::KitGrid(1 + InputEvent::Count, 1 + MonitoredInputs, 1, 1);
    g->setObjectName(QStringLiteral("maskinputgrid"));
    for (int r = 0; r <= InputEvent::Count; ++r) captions_->cell(g, r, 0, QStringLiteral("CAP_mon_input_row_%1").arg(r));
    for (int n = 1; n <= MonitoredInputs; ++n) {
        g->setFixedCell(0, n, QString::number(n));
        g->item(0, n)->setTextAlignment(Qt::AlignCenter);
        for (int r = 1; r <= InputEvent::Count; ++r) g->setCheckCell(r, n, false);
    }
    // Wide enough for a two-digit number and at least about as wide as a line is high, so that the
    // tick cells stay close to square.
    const int cellWidth = std::max(g->fontMetrics().horizontalAdvance(QStringLiteral("64")) + 6, g->fontMetrics().height() + 4);
    g->fitColumnToText(0);
    for (int n = 1; n <= MonitoredInputs; ++n) g->setColumnWidth(n, cellWidth);
    // The height includes a horizontal scroll bar because the input columns may not fit the page
    // width. The rows are all shown, so the vertical bar can be turned off.
    int height = 2 * g->frameWidth() + g->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r <= InputEvent::Count; ++r) height += g->rowHeight(r);
    g->setFixedHeight(height);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    c_.maskMenu = new QMenu(this);
    const std::pair<const char*, MaskAction> items[] = {
        {"CAP_mon_menu_check_row", MaskAction::CheckRow},       {"CAP_mon_menu_clear_row", MaskAction::ClearRow},
        {"CAP_mon_menu_check_column", MaskAction::CheckColumn}, {"CAP_mon_menu_clear_column", MaskAction::ClearColumn},
        {"CAP_mon_menu_check_all", MaskAction::CheckAll},       {"CAP_mon_menu_clear_all", MaskAction::ClearAll},
    };
    // One menu serves the whole grid; each entry carries its own action. The key and the action
    // are copied into the lambdas by name because C++17 does not let a lambda capture a structured
    // binding directly.
    for (const auto& [key, action] : items) {
        QAction* a = c_.maskMenu->addAction(QString());
        captions_->custom([a, k = QString::fromLatin1(key)] { a->setText(Tr(k)); });
        connect(a, &QAction::triggered, this, [this, act = action] { maskMenu(act); });
    }
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& pos) {
        const QModelIndex index = g->indexAt(pos);
        // A click beside the cells opens no menu, so the remembered cell is one that exists in the
        // grid.
        if (!index.isValid()) return;
        // The cell is remembered before the menu opens, because popup returns at once and the
        // chosen action arrives later, when the mouse has moved on.
        maskinputgridRightClickCell(index.row(), index.column());
        c_.maskMenu->popup(g->viewport()->mapToGlobal(pos));
    });
    c_.inputsPanel->bodyLayout()->addWidget(g);
    return c_.inputsPanel;
}

// Builds the settings in three blocks that flow with the page width: protocol, format and
// channels; the station grid; the SMS phone and the connection state.
QWidget* MonitoringPage::buildSettingsPanel() {
    c_.settingsPanel = new kit::CollapsiblePanel;
    captions_->text(c_.settingsPanel->header(), QStringLiteral("CAP_mon_settings"));

    auto* protocolBox = new QGroupBox;
    captions_->title(protocolBox, QStringLiteral("CAP_mon_protocol"));
    c_.protocol = new QButtonGroup(this);
    auto* protocolLayout = new QGridLayout(protocolBox);
    for (int k = 0; k < MonitoringProtocol::Count; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_mon_protocol_%1").arg(k));
        // The button id is the protocol's number in the record, so checkedId() can be used as the
        // protocol without a translation table.
        c_.protocol->addButton(radio, k);
        protocolLayout->addWidget(radio, k / 2, k % 2);
    }
    // idClicked comes from a user's click. Loading a record selects a button without it, so the
    // loaded address and port are not replaced by protocolClick.
    connect(c_.protocol, &QButtonGroup::idClicked, this, [this] { protocolClick(); });

    auto* formatBox = new QGroupBox;
    captions_->title(formatBox, QStringLiteral("CAP_mon_format"));
    c_.formatradio = new QButtonGroup(this);
    auto* formatLayout = new QVBoxLayout(formatBox);
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_mon_format_%1").arg(k));
        c_.formatradio->addButton(radio, k);
        formatLayout->addWidget(radio);
    }
    // The format decides whether the test code can be edited, so the editors are set again.
    connect(c_.formatradio, &QButtonGroup::idClicked, this, [this] { applyGprsEditors(); });

    auto* channelsBox = new QGroupBox;
    captions_->title(channelsBox, QStringLiteral("CAP_mon_channels"));
    c_.priorilist = new kit::DualList;
    c_.priorilist->setObjectName(QStringLiteral("priorilist"));
    auto* channelsLayout = new QVBoxLayout(channelsBox);
    channelsLayout->addWidget(c_.priorilist);

    auto& g = c_.gprssettings;
    g = new kit::KitGrid(GprsRow::Count, 2, 1, 1);
    g->setObjectName(QStringLiteral("gprssettings"));
    captions_->cell(g, 0, 0, QStringLiteral("CAP_mon_grid_parameter"));
    captions_->cell(g, 0, 1, QStringLiteral("CAP_mon_grid_value"));
    for (int r = 1; r < GprsRow::Count; ++r) captions_->cell(g, r, 0, QString::fromLatin1(gprsRowKeys[r]));
    // Yes/no rows become tick cells here and keep that kind; applyGprsEditors sets up the other
    // rows again but leaves these alone.
    for (int r : {GprsRow::KeyIsHex, GprsRow::Encryption, GprsRow::NoSessionMonitoring}) {
        g->setCheckCell(r, 1, false);
        g->item(r, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    g->setSecret(GprsRow::Key, 1, true);
    // Returns the text the cell is to take, cut or filtered by row. The lambda asks for the
    // protocol and key form at each edit, so it needs no renewal when they change.
    g->setValidator(1, [this](int row, int, const QString& typed, QString&) -> QString {
        switch (row) {
        case GprsRow::Key:
            // The same row holds either form of the key: hexadecimal input is filtered to digits,
            // text is cut to the width of the key field.
            return c_.gprssettings->isChecked(GprsRow::KeyIsHex, 1) ? KeepHexDigits(typed) : typed.left(StationKeyWidth);
        case GprsRow::ObjectCode:
            if (protocolIndex() == MonitoringProtocol::SiaIp) {
                // isDigit also accepts digits of other scripts, so the limit of 128 is needed to
                // keep plain 0 to 9. "12a4" becomes "124".
                QString digits;
                for (QChar ch : typed)
                    if (ch.isDigit() && ch.unicode() < 128) digits += ch;
                return digits.left(ObjectCodeTextWidth);
            }
            return typed.left(ObjectCodeTextWidth);
        case GprsRow::Address:
        case GprsRow::BackupAddress: return typed.left(StationAddressWidth);
        case GprsRow::TestCode: return typed.left(2);
        default: return typed;
        }
    });
    // Ticking the hexadecimal form changes how long the key may be. The text of the key itself is
    // not converted.
    connect(g, &kit::KitGrid::cellEdited, this, [this](int row, int) {
        if (row == GprsRow::KeyIsHex) applyGprsEditors();
    });
    g->fitColumnToText(0);   // the row titles in the active language, whichever is longest
    g->setColumnWidth(1, g->fontMetrics().horizontalAdvance(QString(34, u'0')));
    g->setFixedHeight(GprsRow::Count * g->verticalHeader()->defaultSectionSize() + 2 * g->frameWidth());
    g->setWidthFollowsColumns(true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.showKey = new QToolButton;
    c_.showKey->setCheckable(true);
    captions_->text(c_.showKey, QStringLiteral("CAP_opt_show"));
    connect(c_.showKey, &QToolButton::toggled, g, &kit::KitGrid::setSecretsShown);

    c_.smsrecvphone = new QLineEdit;
    c_.smsrecvphone->setObjectName(QStringLiteral("smsrecvphone"));
    c_.smsrecvphone->setValidator(options_kit::typingLimit(SmsReceiverPhoneTyped, QStringLiteral("0-9+"), c_.smsrecvphone));
    auto* phoneLabel = new QLabel;
    captions_->text(phoneLabel, QStringLiteral("CAP_mon_sms_phone"));
    phoneLabel->setBuddy(c_.smsrecvphone);
    c_.sendTestSms = new QPushButton;
    c_.sendTestSms->setObjectName(QStringLiteral("AdvGlassButton1"));
    captions_->text(c_.sendTestSms, QStringLiteral("CAP_mon_send_sms"));
    connect(c_.sendTestSms, &QPushButton::clicked, this, &MonitoringPage::AdvGlassButton1Click);

    c_.serverGroup = new QGroupBox;
    c_.serverGroup->setObjectName(QStringLiteral("serverGroup"));
    captions_->title(c_.serverGroup, QStringLiteral("CAP_mon_server"));
    // A dash stands in until setServerConnection brings the first state.
    c_.connectedIndicator = new QLabel(QStringLiteral("—"));
    c_.connectedIndicator->setObjectName(QStringLiteral("connectedIndicator"));
    auto* serverLayout = new QVBoxLayout(c_.serverGroup);
    serverLayout->addWidget(c_.connectedIndicator);
    // Hidden from the start; the rule set in the constructor shows it when monitoring is on.
    c_.serverGroup->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(protocolBox);
    left->addWidget(formatBox);
    left->addWidget(channelsBox);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(g);
    gridRow->addWidget(c_.showKey, 0, Qt::AlignTop);
    gridRow->addStretch(1);
    middle->addLayout(gridRow);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(phoneLabel);
    right->addWidget(c_.smsrecvphone);
    right->addWidget(c_.sendTestSms);
    right->addWidget(c_.serverGroup);
    right->addStretch(1);

    auto* row = new kit::FlowLayout;
    row->addBlock(left);
    row->addBlock(middle);
    row->addBlock(right);
    c_.settingsPanel->bodyLayout()->addLayout(row);
    return c_.settingsPanel;
}

// Each binding names the bytes of the record it covers and receives a pointer to the first of
// them, so offsets inside the lambdas count from that field and not from the start of the record.
void MonitoringPage::buildBindings() {
    namespace mr = monitoring_rows;
    auto& t = table_;
    auto* g = c_.gprssettings;
    t.add(options_kit::groupFlag(c_.gprsenabled, mr::enabled.field));
    // Added before the object code, whose loader asks protocolIndex() and must get the protocol of
    // the record being loaded.
    t.add(kit::choice(c_.protocol, mr::protocol));
    // The object code, read and written as the protocol shown says.
    t.add(kit::Binding{mr::objectCode.field, {g},
                       [this, g](const uint8_t* f) {
                           // The conversion works on a whole configuration while the binding
                           // receives just the field's bytes, so they pass through a temporary
                           // record in which the object code is the one part used.
                           MonitoringConfig c{};
                           std::memcpy(c.objectCode, f, sizeof c.objectCode);
                           g->setCellText(GprsRow::ObjectCode, 1, ObjectCodeToText(c, protocolIndex(), panelIdentifier()));
                       },
                       [this, g](uint8_t* f) {
                           MonitoringConfig c{};
                           // The present bytes are copied in first, so that whatever the
                           // conversion leaves untouched goes back unchanged.
                           std::memcpy(c.objectCode, f, sizeof c.objectCode);
                           TextToObjectCode(g->cellText(GprsRow::ObjectCode, 1), protocolIndex(), c);
                           std::memcpy(f, c.objectCode, sizeof c.objectCode);
                       }});
    // The key and its form: 16 characters of text, or 16 bytes given as 32 hexadecimal digits.
    // One binding from the key to its form, so that the form read decides how the key is;
    // a form byte that is neither 0 nor 1 (shown as text) stays with its key until edited.
    const std::size_t formAt = mr::keyIsHex.field.offset - mr::stationKey.field.offset;
    // The tick and the text are taken as one value, so that a change to either of them counts as
    // an edit of the pair.
    const auto keyShown = [g] {
        return QVariant(QVariantList{g->isChecked(GprsRow::KeyIsHex, 1), g->cellText(GprsRow::Key, 1)});
    };
    // The range runs from the first key byte up to and including the form byte, which is why
    // formAt + 1 bytes are taken. This relies on the form lying after the key in the record.
    t.add(kit::KeepingLoaded(kit::Binding{mr::stationKey.field.at(0, formAt + 1),
                       {g},
                       [g, formAt](const uint8_t* f) {
                           const uint8_t* key = f;
                           // The form is read from the record and not from the grid, whose tick
                           // may still belong to the record shown before.
                           const bool hex = f[formAt] == 1;
                           g->setChecked(GprsRow::KeyIsHex, 1, hex);
                           g->setCellText(GprsRow::Key, 1,
                                          hex ? BytesToHexText(key, StationKeyBytes) : AnsiFieldToText(key, StationKeyWidth));
                       },
                       [g, formAt](uint8_t* f) {
                           uint8_t* key = f;
                           const bool hex = g->isChecked(GprsRow::KeyIsHex, 1);
                           f[formAt] = hex ? 1 : 0;
                           const QString text = g->cellText(GprsRow::Key, 1);
                           if (hex)
                               HexTextToBytes(ToCp1250(text.left(2 * StationKeyBytes)), key, StationKeyBytes);
                           else
                               TextToAnsiField(text, key, StationKeyWidth);
                       }},
                       keyShown));
    // The station addresses go as the address the store check read: blanks around it are
    // not part of it (widgets/address_check.h).
    auto stationAddress = [g](int row, const FieldRow& fieldRow) {
        // The maximum of an address row is its width in bytes. The ready-made cell binding keeps
        // its loader; its store step is replaced by one that trims the text first.
        const int width = int(fieldRow.maximum);
        kit::Binding b = kit::cellText(g, row, 1, fieldRow.field, kit::TextCoding::Narrow, width);
        b.store = [g, row, width](uint8_t* f) {
            kit::TextToField(g->cellText(row, 1).trimmed(), f, width, kit::TextCoding::Narrow);
        };
        return b;
    };
    t.add(stationAddress(GprsRow::Address, mr::stationAddress));
    t.add(kit::cellText(g, GprsRow::Port, 1, mr::stationPort.field, kit::TextCoding::Narrow,
                        int(mr::stationPort.maximum)));
    t.add(stationAddress(GprsRow::BackupAddress, mr::backupAddress));
    t.add(kit::cellText(g, GprsRow::BackupPort, 1, mr::backupPort.field, kit::TextCoding::Narrow,
                        int(mr::backupPort.maximum)));
    // The period is a 16-bit number shown as decimal text. toInt gives 0 for an empty or
    // non-numeric cell, so 0 is stored then.
    t.add(kit::Binding{mr::testPeriod.field, {g},
                       [g](const uint8_t* f) { g->setCellText(GprsRow::TestPeriod, 1, QString::number(getU16(f))); },
                       [g](uint8_t* f) { putU16(f, uint16_t(g->cellText(GprsRow::TestPeriod, 1).toInt())); }});
    t.add(kit::Binding{mr::testCode.field, {g},
                       [g](const uint8_t* f) {
                           // The field has no terminator when both characters are used, so the
                           // length is found from the zero bytes: 'A','B' gives 2, 'A',0 gives 1
                           // and a leading 0 gives an empty cell.
                           const int len = f[0] == 0 ? 0 : (f[1] == 0 ? 1 : 2);
                           g->setCellText(GprsRow::TestCode, 1, FromCp1250(reinterpret_cast<const char*>(f), len));
                       },
                       [g](uint8_t* f) {
                           const QString text = g->cellText(GprsRow::TestCode, 1);
                           const QByteArray bytes = ToCp1250(text.left(2));
                           // The two bytes are written as a pair, and the size of the converted
                           // text is checked as well before both are read.
                           if (text.size() >= 2 && bytes.size() >= 2) {
                               f[0] = uint8_t(bytes[0]);
                               f[1] = uint8_t(bytes[1]);
                           } else {
                               f[0] = f[1] = 0;
                           }
                       }});
    t.add(kit::cellFlag(g, GprsRow::Encryption, 1, mr::packetEncryption.field));
    t.add(kit::cellFlag(g, GprsRow::NoSessionMonitoring, 1, mr::noSessionMonitoring.field));
    t.add(kit::choice(c_.formatradio, mr::eventFormat));
    // Channels: the chosen list in priority order; the others stay available.
    t.add(kit::Binding{mr::channel1.field.at(0, 3), {c_.priorilist},
                       [this](const uint8_t* f) {
                           // Both lists are rebuilt from nothing at each load, so no channel is
                           // left over from the previous record.
                           QListWidget* chosen = c_.priorilist->chosen();
                           QListWidget* available = c_.priorilist->available();
                           chosen->clear();
                           available->clear();
                           for (char letter : {Channel::WifiLan, Channel::Gprs, Channel::Sms}) available->addItem(ChannelName(letter));
                           for (int k = 0; k < 3; ++k) {
                               const QString name = ChannelName(char(f[k]));
                               const auto found = available->findItems(name, Qt::MatchExactly);
                               // A byte that names no channel is skipped, and so is a repeated
                               // one, because its name has already left the available list. With
                               // the bytes Gprs, Gprs, Sms the chosen list becomes Gprs, Sms and
                               // WifiLan stays available.
                               if (name.isEmpty() || found.isEmpty()) continue;
                               chosen->addItem(available->takeItem(available->row(found.first())));
                           }
                       },
                       [this](uint8_t* f) {
                           // Cleared first so that unused places hold 0: one chosen channel gives
                           // its letter followed by two zeros. The position in the list is the
                           // priority.
                           f[0] = f[1] = f[2] = 0;
                           const QStringList chosen = c_.priorilist->chosenTexts();
                           for (int k = 0; k < chosen.size() && k < 3; ++k) f[k] = uint8_t(ChannelLetter(chosen[k]));
                       }});
    t.add(kit::text(c_.smsrecvphone, mr::smsReceiverPhone, kit::TextCoding::Narrow));
    t.add(kit::checkMatrix(c_.maskinputgrid, 1, 1, InputEvent::Count, MonitoredInputs,
                           mr::inputMasks[0].field, mr::inputMasks[0].field.size));
    // System events: the list's 24 items are bits 0-23; bits 24-31 have no item and are
    // stored back as loaded (the defaults set them all).
    t.add(kit::Binding{mr::systemEventMask.field, {c_.CIDsystemmask},
                       [this](const uint8_t* f) {
                           std::vector<bool> ticks(ContactIdSystemEvents);
                           Mask64ToCheckList(ticks, getU32(f));
                           for (int k = 0; k < ContactIdSystemEvents; ++k)
                               c_.CIDsystemmask->item(k)->setCheckState(ticks[size_t(k)] ? Qt::Checked : Qt::Unchecked);
                       },
                       [this](uint8_t* f) {
                           std::vector<bool> ticks(ContactIdSystemEvents);
                           for (int k = 0; k < ContactIdSystemEvents; ++k)
                               ticks[size_t(k)] = c_.CIDsystemmask->item(k)->checkState() == Qt::Checked;
                           // The low 24 bits set, 0x00FFFFFF. If the field holds 0xFF000003 and
                           // just the first item is ticked, the upper part 0xFF000000 is kept and
                           // the result is 0xFF000001.
                           const uint32_t listed = (1u << ContactIdSystemEvents) - 1;
                           putU32(f, (getU32(f) & ~listed) | (uint32_t(CheckListToMask64(ticks)) & listed));
                       }});
}

// Starts a fresh table, so a second call replaces the earlier grid instead of adding to it. The
// grid is not filled here; its texts appear with the next MonitoringConfigToGUI.
void MonitoringPage::bindApnGrid(kit::KitGrid* grid) {
    apnGrid_ = grid;
    apn_ = kit::BindingTable{};
    const FieldRow* const rows[] = {&monitoring_rows::apnName, &monitoring_rows::apnUser, &monitoring_rows::apnPassword};
    for (int r = 0; r < 3; ++r)
        apn_.add(kit::cellText(grid, r, 1, rows[r]->field, kit::TextCoding::Narrow, int(rows[r]->maximum)));
}

// Gives -1 while no protocol button is selected, so callers must not use it as an index unchecked.
int MonitoringPage::protocolIndex() const { return c_.protocol->checkedId(); }

// ---------------------------------------------------------------------------------------
// Codecs

void MonitoringPage::ResetMonitoringConfig() { kyr::ResetMonitoringConfig(model_.records.monitoringConfig); }

// Both grids leave editing before new values go in, so that no open editor lies over a cell being
// replaced. The APN texts belong to the same record and are loaded along with it when a grid has
// been bound.
void MonitoringPage::MonitoringConfigToGUI(const MonitoringConfig& config) {
    c_.gprssettings->closeEditor();
    if (apnGrid_) {
        apnGrid_->closeEditor();
        apn_.load(config);
    }
    // The protocol first: the object code is read as it says.
    table_.load(config);
    // Has to follow the load, since the editors depend on the loaded protocol, format and key
    // form.
    applyGprsEditors();
    // Setting the group's tick from code sends no clicked signal, so the colour and the visibility
    // rule are brought up to date by hand.
    gprsenabledCheckBoxClick();
}

// Updates the given record in place. Some stores keep parts of what it already holds, such as the
// upper bits of the system event mask, so pass a record with its present contents and not a blank
// one.
void MonitoringPage::GUIToMonitoringConfig(MonitoringConfig& config) {
    c_.gprssettings->closeEditor();
    if (apnGrid_) {
        apnGrid_->closeEditor();
        apn_.store(config);
    }
    table_.store(config);
}

// The versions without an argument work on the record held in the settings model.
void MonitoringPage::MonitoringConfigToGUI() { MonitoringConfigToGUI(model_.records.monitoringConfig); }
void MonitoringPage::GUIToMonitoringConfig() { GUIToMonitoringConfig(model_.records.monitoringConfig); }

void MonitoringPage::CaptionPriorityLists() {
    c_.priorilist->chosenTitle()->setText(Tr(QStringLiteral("IDS_9093")));
    c_.priorilist->availableTitle()->setText(Tr(QStringLiteral("IDS_9094")));
}

// ---------------------------------------------------------------------------------------
// Handlers

void MonitoringPage::gprsenabledCheckBoxClick() {
    // Repaints the group from its present tick and then runs the visibility rules. It changes no
    // setting, so it can be called after a load as well as from a click.
    const bool on = c_.gprsenabled->isChecked();
    QPalette p = c_.gprsenabled->palette();
    // The colour for the off state comes from the page's palette and not from the group's own,
    // which may still hold the green.
    p.setColor(QPalette::Window, on ? MoneyGreen : palette().color(QPalette::Light));
    c_.gprsenabled->setPalette(p);
    rules_->run();
}

// The two special rows are decided before the general range. The object code is fixed under
// Safestar because it is the panel identifier, and the test code is closed while format 0 is
// selected. Titles in column 0 and the heading row are refused.
bool MonitoringPage::gprssettingsCanEditCell(int row, int column) const {
    if (column != 1) return false;
    if (row == GprsRow::ObjectCode) return protocolIndex() != MonitoringProtocol::Safestar;
    if (row == GprsRow::TestCode) return c_.formatradio->checkedId() != 0;
    return row >= 1 && row < GprsRow::Count;
}

// Gives the value cells the editor and limits that fit the current protocol and key form. Each
// text is read before its cell is set up again and then put back, so calling this repeatedly is
// meant to change how cells are edited and not what they hold.
void MonitoringPage::applyGprsEditors() {
    auto* g = c_.gprssettings;
    // Keeps the changes below from sending cellEdited, whose handler can lead back into this
    // method.
    QSignalBlocker blocker(g);
    const int protocol = protocolIndex();
    auto keep = [g](int row) { return g->cellText(row, 1); };

    // Row 1: four characters (Zorek Monix), four digits (SIA-IP), a number 0-65535 (Kronos
    // NET) or the panel identifier, read-only (Safestar).
    const QString code = keep(GprsRow::ObjectCode);
    if (protocol == MonitoringProtocol::KronosNet)
        g->setSpinCell(GprsRow::ObjectCode, 1, 0, 0, 65535);
    else
        g->setTextCell(GprsRow::ObjectCode, 1, {}, ObjectCodeTextWidth);
    g->setCellText(GprsRow::ObjectCode, 1, code);

    const QString key = keep(GprsRow::Key);
    // A key given in hexadecimal takes two characters per byte, so the limit is twice
    // StationKeyBytes; as text it is the width of the field.
    const bool hex = g->isChecked(GprsRow::KeyIsHex, 1);
    g->setTextCell(GprsRow::Key, 1, key, hex ? 2 * StationKeyBytes : StationKeyWidth);

    for (int row : {GprsRow::Address, GprsRow::BackupAddress}) g->setTextCell(row, 1, keep(row), StationAddressWidth);
    for (int row : {GprsRow::Port, GprsRow::BackupPort}) {
        // Read before setSpinCell, which starts the cell at 0; without this the loaded port would
        // be lost.
        const QString text = keep(row);
        g->setSpinCell(row, 1, 0, 0, 65535);
        g->setCellText(row, 1, text);
    }
    const QString period = keep(GprsRow::TestPeriod);
    // Safestar stations take a test at least every 5 minutes.
    const FieldRow& test = monitoring_rows::testPeriod;
    constexpr int SafestarLongestTest = 300;
    // The limits and the step come from the field's description, except that Safestar lowers the
    // longest period to 300 seconds.
    g->setSpinCell(GprsRow::TestPeriod, 1, 0, int(test.minimum),
                   protocol == MonitoringProtocol::Safestar ? SafestarLongestTest : int(test.maximum), test.step);
    g->setCellText(GprsRow::TestPeriod, 1, period);
    g->setTextCell(GprsRow::TestCode, 1, keep(GprsRow::TestCode), 2);

    // The permission is set once the cells have their final kind, by the same test for each value
    // row.
    for (int row = 1; row < GprsRow::Count; ++row) g->setCellEditable(row, 1, gprssettingsCanEditCell(row, 1));
}

// Prepares the grid for a protocol the user has just selected. Address and port are cleared
// because they belong to the previous station; the backup address, the key and the test settings
// are left as they are.
void MonitoringPage::protocolClick() {
    auto* g = c_.gprssettings;
    g->closeEditor();
    const int protocol = protocolIndex();
    {
        QSignalBlocker blocker(g);
        g->setCellText(GprsRow::Address, 1, QString());
        g->setCellText(GprsRow::Port, 1, QStringLiteral("0"));
        // The object code changes its form between these two protocols, from four characters to a
        // number, so it starts again from a neutral value; the opposite change gives "0000".
        if (protocol == MonitoringProtocol::KronosNet && previousProtocol_ == MonitoringProtocol::ZorekMonix) {
            g->setCellText(GprsRow::ObjectCode, 1, QStringLiteral("0"));
        } else if (protocol == MonitoringProtocol::ZorekMonix && previousProtocol_ == MonitoringProtocol::KronosNet) {
            g->setCellText(GprsRow::ObjectCode, 1, QStringLiteral("0000"));
        } else if (protocol == MonitoringProtocol::Safestar) {
            // Safestar fills in the whole connection: identifier, format 0, the default station
            // and its port. The last two come after the clearing above, which would otherwise wipe
            // them.
            g->setCellText(GprsRow::ObjectCode, 1, panelIdentifier());
            options_kit::selectButton(c_.formatradio, 0);
            g->setCellText(GprsRow::Address, 1, ProgramDefaults::current().safestarStation);
            g->setCellText(GprsRow::Port, 1, QString::number(SafestarPort));
        } else if (protocol == MonitoringProtocol::SiaIp) {
            options_kit::selectButton(c_.formatradio, 0);
            g->setCellText(GprsRow::ObjectCode, 1, QStringLiteral("0000"));
        }
    }
    // Updated after the comparisons above, which need the protocol selected before this click.
    previousProtocol_ = protocol;
    // Runs last, when protocol and format are final, so that limits and permissions match them.
    applyGprsEditors();
}

// Stores the cell for maskMenu. Heading cells are accepted too, so a right click on an input
// number can still be used for the column actions.
void MonitoringPage::maskinputgridRightClickCell(int row, int column) {
    menuRow_ = row;
    menuColumn_ = column;
}

// Carries out a menu action on the cell remembered at the right click. The three kinds of range
// share one flag that says whether to tick or clear.
void MonitoringPage::maskMenu(MaskAction action) {
    auto* g = c_.maskinputgrid;
    QSignalBlocker blocker(g);
    const bool check = action == MaskAction::CheckRow || action == MaskAction::CheckColumn || action == MaskAction::CheckAll;
    switch (action) {
    case MaskAction::CheckRow:
    case MaskAction::ClearRow:
        // A menu opened on the heading row has no event row to act on, so nothing changes. For
        // cell (0, 5) the row actions end here while the column actions work on input 5.
        if (menuRow_ < 1 || menuRow_ > InputEvent::Count) return;
        for (int n = 1; n <= MonitoredInputs; ++n) g->setChecked(menuRow_, n, check);
        break;
    case MaskAction::CheckColumn:
    case MaskAction::ClearColumn:
        if (menuColumn_ < 1 || menuColumn_ > MonitoredInputs) return;
        for (int r = 1; r <= InputEvent::Count; ++r) g->setChecked(r, menuColumn_, check);
        break;
    case MaskAction::CheckAll:
    case MaskAction::ClearAll:
        for (int r = 1; r <= InputEvent::Count; ++r)
            for (int n = 1; n <= MonitoredInputs; ++n) g->setChecked(r, n, check);
        break;
    }
    // Asks for one repaint after the whole run of changes, which were made with the grid's signals
    // blocked.
    g->viewport()->update();
}

// Sends the test SMS in three steps: refuse it during a remote session without a direct link,
// build the text, then queue the command. The first two end the method with a message when they
// fail, so nothing is queued then.
void MonitoringPage::AdvGlassButton1Click() {
    // The function may have been assigned empty, and calling an empty std::function throws; an
    // empty one counts as no remote session.
    if (remoteSessionWithoutDirectLink && remoteSessionWithoutDirectLink()) {
        feedback_.errorBeep();
        const QString why = Tr(QStringLiteral("MSG_mon_sms_not_remote"));
        feedback_.showStatus(why);
        feedback_.showPopUp(why);
        return;
    }
    // Uses the phone number as it stands on the page, whether or not it has been stored in the
    // settings yet. No value comes back when the text cannot be built, and this is reported as too
    // long.
    const std::optional<MonitoringTestSmsText> text =
        FormatMonitoringTestSms(c_.smsrecvphone->text(), panelIdentifier ? panelIdentifier() : QString());
    if (!text) {
        const QString message = Tr(QStringLiteral("MSG_mon_sms_too_long"));
        feedback_.errorBeep();
        feedback_.showStatus(message);
        feedback_.showPopUp(message);
        return;
    }
    // Shown before queueing, so that a message from QueueOrReport comes after it and is not
    // overwritten.
    const QString sending = Tr(QStringLiteral("IDS_675"));
    feedback_.showStatus(sending);
    feedback_.showPopUp(sending);
    QueueOrReport(*commands_, feedback_, CmdMonitoringTestSms, 0, *text);
}

// Changes just the text and colour of the indicator, green when connected and red otherwise.
// Whether it can be seen depends on the monitoring tick, so it may be called while the group is
// hidden.
void MonitoringPage::setServerConnection(bool connected, const QString& text) {
    c_.connectedIndicator->setText(text);
    c_.connectedIndicator->setStyleSheet(connected ? QStringLiteral("QLabel { color: #007000; font-weight: bold; }")
                                                   : QStringLiteral("QLabel { color: #a00000; }"));
}

} // namespace kyr
