#include "pages/mobile/twinscreen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "image/feedback.h"
#include "image/options_records.h"
#include "image/settings_model.h"
#include "image/texts.h"

namespace kyr {

namespace {

constexpr int IconSize = 36;

// A picture per type: a coloured square by kind, with the type's number.
QIcon typeIcon(int type) {
    static std::array<QIcon, MobileWidgetTypeCount> icons;
    if (type < 0 || type >= MobileWidgetTypeCount) return {};
    QIcon& icon = icons[size_t(type)];
    if (!icon.isNull()) return icon;
    QColor colour(0xB0, 0xB0, 0xB0);
    switch (MobilePropertiesOf(type)) {
    case MobileProperties::Zones: colour = QColor(0xD0, 0x40, 0x40); break;
    case MobileProperties::Control: colour = QColor(0x30, 0x80, 0xD0); break;
    case MobileProperties::OutputList: case MobileProperties::GroupOn: case MobileProperties::GroupOff:
        colour = QColor(0x40, 0x60, 0xB0); break;
    case MobileProperties::InputList: case MobileProperties::Input: colour = QColor(0x40, 0xA0, 0x50); break;
    case MobileProperties::Temperature: case MobileProperties::SensorValue: case MobileProperties::Thresholds:
    case MobileProperties::SensorThresholds: case MobileProperties::WirelessClimate: case MobileProperties::AnalogInput:
        colour = QColor(0xE0, 0x90, 0x20); break;
    case MobileProperties::Thermostat: colour = QColor(0xC0, 0x50, 0xC0); break;
    case MobileProperties::None: if (type != 0) colour = QColor(0x60, 0x60, 0x60); break;
    }
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, IconSize - 2, IconSize - 2), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, type == 0 ? QString() : QString::number(type));
    p.end();
    icon = QIcon(pixmap);
    return icon;
}

// A number stored as number - 1 and shown from 1.
kit::Binding plusOne(QSpinBox* spin, const FieldRow& row) {
    spin->setRange(int(row.minimum) + 1, int(row.maximum) + 1);
    return kit::Binding{row.field, {spin}, [spin](const uint8_t* f) { spin->setValue(f[0] + 1); },
                        [spin](uint8_t* f) { f[0] = uint8_t(spin->value() - 1); }};
}

// Stores back the bytes it was shown unless the user changed what the controls show, so
// clicking through tiles read from a panel or a file changes none of their bytes.
kit::Binding kept(kit::Binding b) {
    auto loaded = std::make_shared<std::vector<uint8_t>>();
    auto untouched = std::make_shared<std::vector<uint8_t>>();
    const auto show = b.show;
    const auto store = b.store;
    const std::size_t n = b.field.size;
    b.show = [=](const uint8_t* f) {
        show(f);
        loaded->assign(f, f + n);
        *untouched = *loaded;
        store(untouched->data());
    };
    b.store = [=](uint8_t* f) {
        std::vector<uint8_t> now(f, f + n);
        store(now.data());
        const std::vector<uint8_t>& result = !loaded->empty() && now == *untouched ? *loaded : now;
        std::copy(result.begin(), result.end(), f);
    };
    return b;
}

QListWidget* checkList(kit::Captions* captions, int count, const QString& itemKey, const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    kit::FillCheckList(list, count, [itemKey](int n) { return Tr(itemKey).arg(n + 1); }, captions);
    return list;
}

QComboBox* combo(kit::Captions* captions, const QString& keyBase, int count, const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    QStringList keys;
    for (int k = 0; k < count; ++k) keys << keyBase + QString::number(k);
    for (int k = 0; k < count; ++k) c->addItem(QString());
    captions->items(c, keys);
    return c;
}

} // namespace

MobileGrid MobileGridOf(int type) {
    switch (type) {
    case 1: return {4, 3, 412, 280};
    case 2: return {2, 3, 280, 344};
    case 3: return {6, 4, 462, 280};
    case 4: return {4, 6, 280, 420};
    default: return {3, 4, 312, 344};
    }
}

Twinscreen::Twinscreen(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Twinscreen"), parent) {
    captions_ = new kit::Captions(this);
    build();
    buildTables();
    retranslate();
}

void Twinscreen::attach(SettingsModel& model, Feedback& feedback) {
    model_ = &model;
    feedback_ = &feedback;
    FillWidgetTypeNames();
}

MobileWidget& Twinscreen::record(int tile) { return model_->records.mobileScreens.tile[std::clamp(tile, 0, MobileTileCount - 1)]; }

QString Twinscreen::typeName(int type) const {
    if (type == 34) return Tr(QStringLiteral("IDS_MOBILE_type_34"));
    return Tr(MobileTypeNameId(type));
}

void Twinscreen::build() {
    c_.ekrany = new QListWidget;
    c_.ekrany->setObjectName(QStringLiteral("ekrany"));
    c_.ekrany->setViewMode(QListView::IconMode);
    c_.ekrany->setMovement(QListView::Static);
    c_.ekrany->setResizeMode(QListView::Adjust);
    c_.ekrany->setWrapping(true);
    c_.ekrany->setFlow(QListView::LeftToRight);
    c_.ekrany->setIconSize(QSize(IconSize, IconSize));
    c_.ekrany->setSpacing(0);
    c_.ekrany->setWordWrap(true);
    c_.ekrany->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.ekrany->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.ekrany->setSelectionMode(QAbstractItemView::SingleSelection);
    c_.ekrany->installEventFilter(this);
    for (int t = 0; t < MobileTileCount; ++t) {
        auto* item = new QListWidgetItem(c_.ekrany);
        item->setData(Qt::UserRole, t);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    connect(c_.ekrany, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ekranyTileClick(item->data(Qt::UserRole).toInt()); });
    connect(c_.ekrany, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { ekranyTileClick(item->data(Qt::UserRole).toInt()); });

    c_.previousPage = new QToolButton;
    c_.previousPage->setObjectName(QStringLiteral("previousPage"));
    c_.previousPage->setArrowType(Qt::LeftArrow);
    c_.nextPage = new QToolButton;
    c_.nextPage->setObjectName(QStringLiteral("nextPage"));
    c_.nextPage->setArrowType(Qt::RightArrow);
    c_.pageLabel = new QLabel;
    c_.pageLabel->setAlignment(Qt::AlignCenter);
    connect(c_.previousPage, &QToolButton::clicked, this, [this] { showTilePage(shownTilePage_ - 1); });
    connect(c_.nextPage, &QToolButton::clicked, this, [this] { showTilePage(shownTilePage_ + 1); });
    auto* pager = new QHBoxLayout;
    pager->addWidget(c_.previousPage);
    pager->addWidget(c_.pageLabel, 1);
    pager->addWidget(c_.nextPage);

    auto* hint = new QLabel;
    hint->setWordWrap(true);
    captions_->text(hint, QStringLiteral("IDS_MOBILE_tiles_hint"));

    c_.gridtypecombo = new QComboBox;
    c_.gridtypecombo->setObjectName(QStringLiteral("gridtypecombo"));
    c_.gridtypecombo->addItems({QStringLiteral("3x4"), QStringLiteral("4x3"), QStringLiteral("2x3"), QStringLiteral("6x4 (tablet)"),
                                QStringLiteral("4x6")});
    connect(c_.gridtypecombo, &QComboBox::activated, this, [this](int index) { gridtypecomboChange(index); });
    auto* gridLabel = new QLabel;
    captions_->text(gridLabel, QStringLiteral("IDS_MOBILE_grid"));
    gridLabel->setBuddy(c_.gridtypecombo);
    c_.apk_can_editcheck = new QCheckBox;
    c_.apk_can_editcheck->setObjectName(QStringLiteral("apk_can_editcheck"));
    captions_->text(c_.apk_can_editcheck, QStringLiteral("IDS_MOBILE_app_can_edit"));

    auto* left = new QVBoxLayout;
    left->addWidget(c_.ekrany, 0, Qt::AlignHCenter);
    left->addLayout(pager);
    left->addWidget(hint);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(gridLabel);
    gridRow->addWidget(c_.gridtypecombo, 1);
    left->addLayout(gridRow);
    left->addWidget(c_.apk_can_editcheck);
    left->addStretch(1);

    // The selected tile.
    c_.widget_type = new QComboBox;
    c_.widget_type->setObjectName(QStringLiteral("widget_type"));
    c_.widget_type->setMaxVisibleItems(20);
    for (int t = 0; t < MobileWidgetTypeCount; ++t) c_.widget_type->addItem(typeIcon(t), QString());
    connect(c_.widget_type, &QComboBox::activated, this, [this](int type) { widget_typeChange(type); });
    c_.widgetlabel = new QLabel;
    c_.widgetlabel->setObjectName(QStringLiteral("widgetlabel"));
    kit::SetTitleFont(c_.widgetlabel);
    c_.widget_text = new QLineEdit;
    c_.widget_text->setObjectName(QStringLiteral("widget_text"));
    // Typing is limited to what is stored, so the caption is never cut later.
    c_.widget_text->setValidator(new kit::FieldWidthValidator(MobileCaptionWidth, kit::TextCoding::Utf8, c_.widget_text));
    connect(c_.widget_text, &QLineEdit::textEdited, this, [this](const QString& text) { widget_textChange(text); });

    auto* tileForm = new QGridLayout;
    tileForm->addWidget(kit::RowLabel(captions_, mobile_rows::type, c_.widget_type), 0, 0);
    tileForm->addWidget(c_.widget_type, 0, 1);
    tileForm->addWidget(kit::RowLabel(captions_, mobile_rows::caption, c_.widget_text), 1, 0);
    tileForm->addWidget(c_.widget_text, 1, 1);
    tileForm->setColumnStretch(1, 1);

    c_.properties = new QStackedWidget;
    c_.properties->setObjectName(QStringLiteral("properties"));
    for (int p = 0; p < PageCount; ++p) c_.properties->addWidget(buildPage(Page(p)));
    c_.settingsGroup = new QGroupBox;
    captions_->title(c_.settingsGroup, QStringLiteral("IDS_MOBILE_properties"));
    (new QVBoxLayout(c_.settingsGroup))->addWidget(c_.properties);

    c_.defaultscreens = new QPushButton;
    c_.defaultscreens->setObjectName(QStringLiteral("defaultscreens"));
    captions_->text(c_.defaultscreens, QStringLiteral("IDS_MOBILE_defaults"));
    connect(c_.defaultscreens, &QPushButton::clicked, this, [this] { defaultscreensClick(); });
    c_.sendscreens = new QPushButton;
    c_.sendscreens->setObjectName(QStringLiteral("sendscreens"));
    c_.sendscreens->setDefault(true);
    captions_->text(c_.sendscreens, QStringLiteral("IDS_MOBILE_confirm"));
    connect(c_.sendscreens, &QPushButton::clicked, this, [this] { sendscreensClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.defaultscreens);
    buttons->addStretch(1);
    buttons->addWidget(c_.sendscreens);

    auto* right = new QVBoxLayout;
    right->addWidget(c_.widgetlabel);
    right->addLayout(tileForm);
    right->addWidget(c_.settingsGroup, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    ChangeGrid(0);
    resize(860, 600);
}

QWidget* Twinscreen::buildPage(Page page) {
    auto* w = new QWidget;
    auto* form = new QGridLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    int line = 0;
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
    auto spin = [](const char* name) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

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
        c_.showtyperadio = new QButtonGroup(this);
        auto* displayLayout = new QVBoxLayout(display);
        for (int k = 0; k < 2; ++k) {
            auto* radio = new QRadioButton;
            radio->setObjectName(QStringLiteral("showtype%1").arg(k));
            captions_->text(radio, QStringLiteral("IDS_MOBILE_display_%1").arg(k));
            c_.showtyperadio->addButton(radio, k);
            displayLayout->addWidget(radio);
        }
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
        connect(c_.shutterTarget, &QComboBox::activated, this, [this] { applyShutterTarget(); });
        c_.shutterAction = combo(captions_, QStringLiteral("IDS_MOBILE_shutter_action_"), 3, "shutterAction");
        c_.shutterDot = box("IDS_MOBILE_shutter_dot", "shutterDot");
        c_.shutterList = checkList(captions_, 32, QStringLiteral("IDS_MOBILE_shutter_group"), "shutterList");
        c_.shutterShowsInput = box("IDS_MOBILE_show_input", "shutterShowsInput");
        c_.shutterInput = spin("shutterInput");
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
    form->setRowStretch(line, 1);
    form->setColumnStretch(1, 1);
    return w;
}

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
    thresholdSensorTable_.add(kept(plusOne(c_.thresholdSensor, r::thresholdSensor)));
    tables_[GroupPage].add(kept(kit::flag(c_.groupCode, r::groupCode.field)));
    tables_[GroupPage].add(kept(kit::checkList(c_.groupOutputs, r::groupOutputs)));
    tables_[WirelessPage].add(kept(kit::checkList(c_.wirelessTemperature, r::wirelessTemperature)));
    tables_[WirelessPage].add(kept(kit::checkList(c_.wirelessHumidity, r::wirelessHumidity)));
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
                                       const bool groups = c_.shutterTarget->currentIndex() == 1;
                                       uint32_t mask = uint32_t(kit::ReadUnsigned(f, 4));
                                       if (groups) mask &= 0x0F;
                                       for (int k = 0; k < c_.shutterList->count(); ++k)
                                           c_.shutterList->item(k)->setCheckState((mask >> k) & 1 ? Qt::Checked : Qt::Unchecked);
                                       applyShutterTarget();
                                   },
                                   [this](uint8_t* f) {
                                       uint32_t mask = 0;
                                       for (int k = 0; k < c_.shutterList->count(); ++k)
                                           if (c_.shutterList->item(k)->checkState() == Qt::Checked) mask |= 1u << k;
                                       kit::WriteUnsigned(f, 4, mask);
                                   }}));
    shutterTable_.add(kept(kit::Binding{r::shutterInput.field, {c_.shutterShowsInput, c_.shutterInput},
                                   [this](const uint8_t* f) {
                                       c_.shutterShowsInput->setChecked(f[0] != 0);
                                       c_.shutterInput->setValue(f[0] != 0 ? f[0] : 1);
                                   },
                                   [this](uint8_t* f) {
                                       f[0] = c_.shutterShowsInput->isChecked() ? uint8_t(c_.shutterInput->value()) : 0;
                                   }}));
    macroTable_.add(kept(kit::choice(c_.macroNumber, r::macroNumber.field)));
    macroTable_.add(kept(kit::choice(c_.macroFunction, r::macroFunction.field)));
}

void Twinscreen::retranslate() {
    ShellWindow::retranslate();
    if (!c_.widget_type) return;
    for (int t = 0; t < MobileWidgetTypeCount; ++t) c_.widget_type->setItemText(t, QStringLiteral("%1. ").arg(t) + typeName(t));
    if (model_) {
        c_.widgetlabel->setText(typeName(record(selectedTile_).type));
        for (int t = 0; t < MobileTileCount; ++t) refreshTile(t);
    }
    c_.pageLabel->setText(Tr(QStringLiteral("IDS_MOBILE_page")).arg(shownTilePage_ + 1));
}

void Twinscreen::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    if (model_) MobileScreenToGUI();
}

bool Twinscreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.ekrany && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ekranyDelete();
        return true;
    }
    return ShellWindow::eventFilter(watched, event);
}

void Twinscreen::refreshTile(int tile) {
    QListWidgetItem* item = c_.ekrany->item(tile);
    const MobileWidget& w = record(tile);
    item->setIcon(typeIcon(w.type));
    item->setText(MobileCaption(w));
    item->setToolTip(QStringLiteral("%1: %2").arg(tile + 1).arg(w.type < MobileWidgetTypeCount ? typeName(w.type) : QString::number(w.type)));
}

int Twinscreen::tilePageCount() const {
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    return (MobileTileCount + perPage - 1) / perPage;
}

void Twinscreen::layoutTiles() {
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    for (int t = 0; t < MobileTileCount; ++t) c_.ekrany->item(t)->setHidden(t / perPage != shownTilePage_);
    c_.previousPage->setEnabled(shownTilePage_ > 0);
    c_.nextPage->setEnabled(shownTilePage_ + 1 < tilePageCount());
    c_.pageLabel->setText(Tr(QStringLiteral("IDS_MOBILE_page")).arg(shownTilePage_ + 1));
}

void Twinscreen::ChangeGrid(int type) {
    gridType_ = type >= 0 && type < MobileGridTypeCount ? type : 0;
    const MobileGrid g = MobileGridOf(type);
    // The grid's cells fill the list; the view wraps a row a pixel early, hence the slack.
    const int frame = 2 * c_.ekrany->frameWidth() + 2;
    c_.ekrany->setFixedSize(g.width + frame, g.height + frame);
    c_.ekrany->setGridSize(QSize(g.width / g.columns, g.height / g.rows));
    c_.ekrany->doItemsLayout();
    showTilePage(std::min(shownTilePage_, tilePageCount() - 1));
}

void Twinscreen::showTilePage(int page) {
    shownTilePage_ = std::clamp(page, 0, tilePageCount() - 1);
    layoutTiles();
}

void Twinscreen::MobileScreenToGUI() {
    if (!model_) return;
    GeneralOptions& o = model_->records.generalOptions;
    c_.apk_can_editcheck->setChecked((o.timeOptions >> TimeOption::AppEditsScreen) & 1);
    {
        QSignalBlocker blocker(c_.gridtypecombo);
        c_.gridtypecombo->setCurrentIndex(o.mobileScreenGrid < MobileGridTypeCount ? o.mobileScreenGrid : -1);
    }
    ChangeGrid(o.mobileScreenGrid);
    for (int t = 0; t < MobileTileCount; ++t) refreshTile(t);
    const int type = record(selectedTile_).type;
    MobileWidgetToGUI(selectedTile_, type);
    c_.ekrany->setCurrentRow(selectedTile_);
    c_.widgetlabel->setText(type < MobileWidgetTypeCount ? typeName(type) : QString());
    QSignalBlocker blocker(c_.widget_text);
    c_.widget_text->setText(MobileCaption(record(selectedTile_)));
}

void Twinscreen::FillWidgetTypeNames() {
    retranslate();
    if (!model_) return;
    ResetMobileScreens(model_->records.mobileScreens);
    MobileScreenToGUI();
}

void Twinscreen::MobileWidgetToGUI(int tile, int type) {
    if (!model_) return;
    MobileWidget& w = record(tile);
    w.type = uint8_t(type);
    showing_ = true;
    {
        QSignalBlocker blocker(c_.widget_type);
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
    tables_[page].load(w);
    if (page == SensorPage) {
        const bool icon = shown_ == MobileProperties::Temperature;
        c_.icon->setVisible(icon);
        c_.iconLabel->setVisible(icon);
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
        const int function = w.parameter[39 - 35];
        if (function == MobileControl::Shutters) shutterTable_.load(w);
        else if (function == MobileControl::Output) outputTable_.load(w);
        else macroTable_.load(w);
        applyFunction(function);
        c_.var_lockcheckbox->setVisible(false);
    }
    c_.properties->setCurrentIndex(page);
    showing_ = false;
}

void Twinscreen::GUIToMobileWidget(int tile, int type) {
    if (!model_ || type >= MobileWidgetTypeCount) return;
    MobileWidget& w = record(tile);
    switch (MobilePropertiesOf(type)) {
    case MobileProperties::None: case MobileProperties::AnalogInput: break;
    case MobileProperties::Zones: tables_[ArmingPage].store(w); break;
    case MobileProperties::OutputList: tables_[OutputListPage].store(w); break;
    case MobileProperties::InputList: tables_[InputListPage].store(w); break;
    case MobileProperties::Input: tables_[InputPage].store(w); break;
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
        const int function = w.parameter[39 - 35];
        if (function == MobileControl::Output) outputTable_.store(w);
        else if (function == MobileControl::Shutters) shutterTable_.store(w);
        else macroTable_.store(w);
        break;
    }
    }
}

void Twinscreen::applyFunction(int function) {
    c_.outgroupapk->setVisible(function == MobileControl::Output);
    c_.shuttersterapk->setVisible(function == MobileControl::Shutters);
    c_.macrocfg->setVisible(function != MobileControl::Output && function != MobileControl::Shutters);
    if (showing_ || !model_) return;
    // The user chose another function: its controls show what the tile holds for it.
    MobileWidget& w = record(selectedTile_);
    showing_ = true;
    if (function == MobileControl::Shutters) shutterTable_.load(w);
    else if (function == MobileControl::Output) outputTable_.load(w);
    showing_ = false;
}

void Twinscreen::applySensorDisplay() {
    const bool list = c_.showtyperadio->checkedId() == 1;
    c_.sensorList->setEnabled(list);
    c_.sensorNumber->setEnabled(!list);
    c_.icon->setEnabled(!list);
}

void Twinscreen::applyShutterTarget() {
    const bool groups = c_.shutterTarget->currentIndex() == 1;
    for (int k = 0; k < c_.shutterList->count(); ++k) {
        QListWidgetItem* item = c_.shutterList->item(k);
        item->setHidden(groups && k >= 4);
        if (groups && k >= 4) item->setCheckState(Qt::Unchecked);
        item->setText(groups ? Tr(QStringLiteral("IDS_MOBILE_shutter_group")).arg(k + 1)
                             : QStringLiteral("%1. %2").arg(k + 1).arg(Tr(QStringLiteral("IDS_MOBILE_shutter_target_0"))));
    }
}

void Twinscreen::ekranyTileClick(int tile) {
    if (!model_ || tile < 0 || tile >= MobileTileCount) return;
    GUIToMobileWidget(selectedTile_, record(selectedTile_).type);
    selectedTile_ = tile;
    const int type = record(tile).type;
    c_.widgetlabel->setText(type < MobileWidgetTypeCount ? typeName(type) : QString());
    {
        QSignalBlocker blocker(c_.widget_text);
        c_.widget_text->setText(MobileCaption(record(tile)));
    }
    MobileWidgetToGUI(tile, type);
    c_.ekrany->setCurrentRow(tile);
}

void Twinscreen::widget_typeChange(int type) {
    if (!model_ || type < 0 || type >= MobileWidgetTypeCount) return;
    c_.widgetlabel->setText(typeName(type));
    MobileWidgetToGUI(selectedTile_, type);
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::widget_textChange(const QString& text) {
    if (!model_) return;
    SetMobileCaption(record(selectedTile_), text);
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::ekranyDelete() {
    if (!model_) return;
    MobileWidget& w = record(selectedTile_);
    w.type = 0;
    SetMobileCaption(w, QString());
    c_.widgetlabel->clear();
    {
        QSignalBlocker blocker(c_.widget_text);
        c_.widget_text->clear();
    }
    MobileWidgetToGUI(selectedTile_, 0);
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::gridtypecomboChange(int index) {
    if (!model_ || index < 0) return;
    model_->records.generalOptions.mobileScreenGrid = uint8_t(index);
    ChangeGrid(index);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::defaultscreensClick() {
    FillWidgetTypeNames();
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::sendscreensClick() {
    if (!model_) return;
    GeneralOptions& o = model_->records.generalOptions;
    const uint8_t bit = uint8_t(1u << TimeOption::AppEditsScreen);
    o.timeOptions = uint8_t(c_.apk_can_editcheck->isChecked() ? (o.timeOptions | bit) : (o.timeOptions & ~bit));
    GUIToMobileWidget(selectedTile_, record(selectedTile_).type);
    // Each tile's resting place in the tile list: its page shifted by the page shown.
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    const int cellWidth = g.width / g.columns, cellHeight = g.height / g.rows;
    for (int t = 0; t < MobileTileCount; ++t) {
        MobileWidget& w = record(t);
        const int inPage = t % perPage;
        const int x = (t / perPage - shownTilePage_) * g.width + (inPage % g.columns) * cellWidth;
        const int y = (inPage / g.columns) * cellHeight;
        w.x = uint8_t(x);
        w.y = uint8_t(y);
        w.page = shownTilePage_ == 0 ? 0 : (int8_t(w.x) >= 0 ? 1 : 0);
    }
    if (feedback_) feedback_->remindToSend();
    close();
}

} // namespace kyr
