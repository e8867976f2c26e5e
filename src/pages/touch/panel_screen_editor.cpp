#include "pages/touch/panel_screen_editor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/lzjb.h"

namespace kyr {

namespace {

using namespace widget_rows;
using kit::Binding;

// A tile shows its type on up to three lines and its caption on up to two more: six tiles
// side by side still fit the modules page on a 1280-pixel screen.
constexpr int TileWidth = 106, TileTypeLines = 3, TileCaptionLines = 2, TileTextMargin = 10;

// Breaks a text into lines no wider than `width`, between words (or after a '/'); a word
// wider than a line is broken where it must. Past `maxLines`, the last line ends in "…".
QStringList wrapToLines(const QString& text, const QFontMetrics& fm, int width, int maxLines) {
    QStringList pieces;   // words, a '/' kept at the end of its piece
    QString piece;
    for (const QChar ch : text) {
        if (ch == u' ') {
            if (!piece.isEmpty()) pieces << piece;
            piece.clear();
            continue;
        }
        piece += ch;
        if (ch == u'/') {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    QStringList lines;
    QString line;
    auto joined = [](const QString& a, const QString& b) {
        return a.isEmpty() ? b : a.endsWith(u'/') ? a + b : a + u' ' + b;
    };
    for (QString p : pieces) {
        if (fm.horizontalAdvance(joined(line, p)) <= width) {
            line = joined(line, p);
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        while (fm.horizontalAdvance(p) > width && p.size() > 1) {
            int n = int(p.size()) - 1;
            while (n > 1 && fm.horizontalAdvance(p.left(n)) > width) --n;
            lines << p.left(n);
            p = p.mid(n);
        }
        line = p;
    }
    if (!line.isEmpty()) lines << line;
    if (lines.size() > maxLines) {
        const QString rest = QStringList(lines.mid(maxLines - 1)).join(u' ');
        lines = lines.mid(0, maxLines - 1);
        lines << fm.elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

// A float of the widget record shown in a spin box.
Binding floatBinding(QDoubleSpinBox* spin, Field field) {
    return Binding{field, {spin},
                   [spin](const uint8_t* f) {
                       const float v = getF32(f);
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
                       if (combo->currentIndex() >= 0) f[0] = uint8_t(combo->currentData().toInt());
                   }};
}

// A number shown 1-based and stored 0-based (or the reverse), limited to the spin's range.
Binding offsetSpin(QSpinBox* spin, Field field, int shownMinusStored) {
    return Binding{field, {spin},
                   [spin, shownMinusStored](const uint8_t* f) { spin->setValue(int(f[0]) + shownMinusStored); },
                   [spin, shownMinusStored](uint8_t* f) { f[0] = uint8_t(spin->value() - shownMinusStored); }};
}

QCheckBox* box(kit::Captions* captions, const char* key, const QString& name) {
    auto* b = new QCheckBox;
    b->setObjectName(name);
    captions->text(b, QString::fromLatin1(key));
    return b;
}

QComboBox* combo(kit::Captions* captions, const QStringList& keys, const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    captions->items(c, keys);
    return c;
}

QSpinBox* spinBox(int lo, int hi, const QString& name) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
}

QStringList keys(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* k : list) out << QString::fromLatin1(k);
    return out;
}

QListWidget* checkList(kit::Captions* captions, int count, const QString& name, std::function<QString(int)> caption) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    kit::FillCheckList(list, count, std::move(caption), captions);
    list->setMinimumHeight(120);
    return list;
}

} // namespace

PanelScreenEditor::PanelScreenEditor(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("screeneditor"));
    captions_ = new kit::Captions(this);

    // Tiles: the screen tabs above the grid of the shown screen.
    c_.tprType = new QComboBox;
    c_.tprType->setObjectName(QStringLiteral("tprType"));
    c_.tprType->addItems({QStringLiteral("QVD4"), QStringLiteral("QVD7")});
    connect(c_.tprType, &QComboBox::activated, this, &PanelScreenEditor::tprTypeChange);
    c_.screens = new QTabBar;
    c_.screens->setObjectName(QStringLiteral("ekranypages"));
    c_.screens->setExpanding(false);
    connect(c_.screens, &QTabBar::currentChanged, this, [this](int page) {
        if (!showing_ && page >= 0) ekranyPageChanged(page);
    });
    auto* tileArea = new QWidget;
    tileArea->setObjectName(QStringLiteral("ekrany"));
    tileGrid_ = new QGridLayout(tileArea);
    tileGrid_->setSpacing(4);
    tileGrid_->setContentsMargins(0, 0, 0, 0);

    auto* tileTop = new QHBoxLayout;
    tileTop->addWidget(c_.screens);
    tileTop->addStretch(1);
    tileTop->addWidget(c_.tprType);
    auto* tiles = new QVBoxLayout;
    tiles->addLayout(tileTop);
    tiles->addWidget(tileArea);
    tiles->addStretch(1);

    // The selected tile: type, caption, property page, look.
    c_.type = new QComboBox;
    c_.type->setObjectName(QStringLiteral("widget_type"));
    c_.type->setMaxVisibleItems(20);
    connect(c_.type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showing_ && index >= 0) widget_typeMChange(c_.type->itemData(index).toInt());
    });
    c_.typeLabel = new QLabel;
    c_.typeLabel->setObjectName(QStringLiteral("widgetlabel"));
    kit::SetTitleFont(c_.typeLabel);
    c_.caption = new QLineEdit;
    c_.caption->setObjectName(QStringLiteral("widget_text"));
    c_.caption->setValidator(new kit::FieldWidthValidator(WidgetCaptionBytes, kit::TextCoding::Utf8, c_.caption));
    connect(c_.caption, &QLineEdit::textEdited, this, [this](const QString& text) { widget_textChange(text); });

    auto* typeForm = new QFormLayout;
    auto* typeCaption = new QLabel;
    captions_->text(typeCaption, QStringLiteral("IDS_TOUCH_TYPE"));
    auto* textCaption = new QLabel;
    captions_->text(textCaption, QStringLiteral("IDS_TOUCH_CAPTION"));
    typeForm->addRow(typeCaption, c_.type);
    typeForm->addRow(textCaption, c_.caption);

    c_.pages = new QStackedWidget;
    c_.pages->setObjectName(QStringLiteral("widgetpages"));
    buildPages();
    // The stack is as tall as the page shown, not as the tallest page.
    connect(c_.pages, &QStackedWidget::currentChanged, this, [this](int shown) {
        for (int k = 0; k < c_.pages->count(); ++k)
            c_.pages->widget(k)->setSizePolicy(QSizePolicy::Preferred, k == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        c_.pages->adjustSize();
    });
    Q_EMIT c_.pages->currentChanged(c_.pages->currentIndex());

    // Look of a seven-inch panel's widget.
    LookControls& look = c_.look;
    look.group = new QGroupBox;
    look.group->setObjectName(QStringLiteral("widgetlook"));
    captions_->title(look.group, QStringLiteral("IDS_TOUCH_LOOK"));
    look.colour = new QPushButton;
    look.colour->setObjectName(QStringLiteral("colorPicker"));
    look.colour->setMinimumWidth(90);
    captions_->toolTip(look.colour, QStringLiteral("IDS_TOUCH_COLOUR_HINT"));
    connect(look.colour, &QPushButton::clicked, this, &PanelScreenEditor::pickColour);
    look.opacity = new QSlider(Qt::Horizontal);
    look.opacity->setObjectName(QStringLiteral("opacity"));
    look.opacity->setRange(0, 255);
    look.underline = box(captions_, "IDS_TOUCH_UNDERLINE", QStringLiteral("underline"));
    look.copy = new QPushButton;
    look.copy->setObjectName(QStringLiteral("copyWidgetLook"));
    captions_->text(look.copy, QStringLiteral("IDS_TOUCH_COPY_LOOK"));
    look.paste = new QPushButton;
    look.paste->setObjectName(QStringLiteral("pasteWidgetLook"));
    captions_->text(look.paste, QStringLiteral("IDS_TOUCH_PASTE_LOOK"));
    connect(look.copy, &QPushButton::clicked, this, &PanelScreenEditor::copyWidgetLookClick);
    connect(look.paste, &QPushButton::clicked, this, &PanelScreenEditor::pasteWidgetLookClick);
    auto* lookForm = new QFormLayout(look.group);
    auto* colourCaption = new QLabel;
    captions_->text(colourCaption, QStringLiteral("IDS_TOUCH_COLOUR"));
    auto* opacityCaption = new QLabel;
    captions_->text(opacityCaption, QStringLiteral("IDS_TOUCH_OPACITY"));
    lookForm->addRow(colourCaption, look.colour);
    lookForm->addRow(opacityCaption, look.opacity);
    lookForm->addRow(look.underline);
    auto* lookButtons = new QHBoxLayout;
    lookButtons->addWidget(look.copy);
    lookButtons->addWidget(look.paste);
    lookForm->addRow(lookButtons);

    // Commands.
    auto button = [this](const char* key, const char* name, void (PanelScreenEditor::*handler)()) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    c_.send = button("IDS_TOUCH_SEND_SCREENS", "sendscreens", &PanelScreenEditor::sendscreensClick);
    c_.read = button("IDS_TOUCH_READ_SCREENS", "readscreens", &PanelScreenEditor::readscreensClick);
    c_.defaults = button("IDS_TOUCH_DEFAULT_SCREENS", "defaultscreens", &PanelScreenEditor::defaultscreensClick);
    auto* commands = new QHBoxLayout;
    commands->addWidget(c_.send);
    commands->addWidget(c_.read);
    commands->addWidget(c_.defaults);
    commands->addStretch(1);

    // Tiles on top; below them the selected tile's type, caption and property page, with
    // the look beside them: the tab stays narrow enough for the modules page.
    auto* details = new QVBoxLayout;
    details->addWidget(c_.typeLabel);
    details->addLayout(typeForm);
    details->addWidget(c_.pages);
    details->addStretch(1);
    auto* lookColumn = new QVBoxLayout;
    lookColumn->addWidget(look.group);
    lookColumn->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(details, 1);
    lower->addLayout(lookColumn);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(tiles);
    v->addLayout(commands);
    v->addLayout(lower);

    captions_->custom([this] {
        fillTypePicker();
        refreshTiles();
        if (currentWidget_ < tileCount()) c_.typeLabel->setText(PanelWidgetTypeName(widget(currentWidget_).type));
        const int count = c_.screens->count();
        for (int s = 0; s < count; ++s) c_.screens->setTabText(s, TrNumbered("IDS_TOUCH_SCREEN_N", s + 1));
    });
    PanelKindToEditor(0, 0);
}

// ---------------------------------------------------------------------------------------
// Property pages

void PanelScreenEditor::buildPages() {
    auto addPage = [this](WidgetPage p, QWidget* w) {
        w->setObjectName(QStringLiteral("widgetpage%1").arg(int(p)));
        pageWidgets_[size_t(p)] = w;
        c_.pages->addWidget(w);
    };
    auto table = [this](WidgetPage p) -> kit::BindingTable& { return tables_[size_t(p)]; };
    auto form = [](QWidget* w) {
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        return f;
    };
    auto label = [this](const char* key) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setWordWrap(true);
        return l;
    };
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
        f->addRow(label("IDS_TOUCH_NO_PARAMETERS"));
        addPage(WidgetPage::Empty, w);
        auto* w2 = new QWidget;
        form(w2)->addRow(label("IDS_TOUCH_NO_PARAMETERS"));
        addPage(WidgetPage::EmptyConfig, w2);
    }
    // Arming and disarming.
    for (WidgetPage p : {WidgetPage::Arm, WidgetPage::Disarm}) {
        auto* w = new QWidget;
        auto* f = form(w);
        QCheckBox** zones = p == WidgetPage::Arm ? c_.armZones : c_.disarmZones;
        QList<QAbstractButton*> boxes;
        auto* row = new QHBoxLayout;
        for (int z = 0; z < 4; ++z) {
            zones[z] = new QCheckBox;
            zones[z]->setObjectName(QStringLiteral("zone%1_%2").arg(z + 1).arg(int(p)));
            captions_->custom([b = zones[z], z] { b->setText(TrNumbered("IDS_TOUCH_ZONE_N", z + 1)); });
            boxes << zones[z];
            row->addWidget(zones[z]);
        }
        f->addRow(row);
        table(p).add(kit::bits(boxes, armZones));
        auto* screen = box(captions_, "IDS_TOUCH_W_ZONE_SCREEN", QStringLiteral("zonescreen%1").arg(int(p)));
        f->addRow(screen);
        table(p).add(kit::check(static_cast<QAbstractButton*>(screen), armZoneScreen));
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
        o.output = new QComboBox;
        o.output->setObjectName(QStringLiteral("outnumber"));
        o.output->setMaxVisibleItems(20);
        auto* note = label("IDS_TOUCH_OUTPUT_NOTE");
        o.outCode = box(captions_, "IDS_TOUCH_W_OUT_CODE", QStringLiteral("outcode"));
        o.outShowInput = box(captions_, "IDS_TOUCH_W_SHOW_INPUT", QStringLiteral("outshowinput"));
        o.outInput = spinBox(1, 64, QStringLiteral("outinput"));
        o.plcPower = box(captions_, "IDS_TOUCH_W_PLC", QStringLiteral("plcpower"));
        of->addRow(label("IDS_TOUCH_W_OUTPUT"), o.output);
        of->addRow(note);
        of->addRow(o.outCode);
        of->addRow(o.outShowInput, o.outInput);
        of->addRow(o.plcPower);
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
        static const char* const actionKeys[] = {"IDS_TOUCH_ACTION_UP", "IDS_TOUCH_ACTION_DOWN", "IDS_TOUCH_ACTION_STOP",
                                                 "IDS_TOUCH_ACTION_ANGLE_UP", "IDS_TOUCH_ACTION_ANGLE_DOWN"};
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
            return QStringLiteral("%1. %2").arg(k + 1).arg(Utf8FieldToText(model_.records.shutters.data() + 32 * k, 20));
        });
        o.presets = box(captions_, "IDS_TOUCH_W_PRESETS", QStringLiteral("presets"));
        scf->addRow(o.shutterMask);
        scf->addRow(o.presets);
        sv->addWidget(o.shutterScreen);
        outShutter_.add(kit::choice(o.controlType, shutterControl.field));
        outShutter_.add(offsetSpin(o.shutter, shutterNumber.field, 1));
        outShutter_.add(valueChoice(o.action, shutterAction.field));
        outShutter_.add(kit::check(static_cast<QAbstractButton*>(o.showMove), shutterShowMove));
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

        connect(o.function, &QComboBox::currentIndexChanged, this, [this] { applyOutsRules(); });
        connect(o.showScreen, &QCheckBox::toggled, this, [this] { applyOutsRules(); });
        connect(o.controlType, &QComboBox::currentIndexChanged, this, [this] {
            // One shutter: 1-32; a group: 1-4 (a larger number is clamped).
            c_.outs.shutter->setMaximum(c_.outs.controlType->currentIndex() == 0 ? 32 : 4);
        });
        addPage(WidgetPage::Outs, w);
    }
    refreshNameLists();
}

void PanelScreenEditor::refreshNameLists() {
    // The output list names every output the panel documents.
    QComboBox* out = c_.outs.output;
    const QSignalBlocker blocker(out);
    const int kept = out->currentIndex() >= 0 ? out->currentData().toInt() : -1;
    out->clear();
    for (int n = 1; n <= 70; ++n) {
        if (!IsDocumentedOutput(n)) continue;
        QString text;
        if (n <= 40) text = QStringLiteral("%1. %2").arg(n).arg(Utf8FieldToText(model_.records.outputs.output[n - 1].name, 20));
        else if (n <= 44) text = QStringLiteral("%1. QVD4:%2").arg(n).arg(n - 40);
        else if (n <= 48) text = QStringLiteral("%1. XK4:%2").arg(n).arg(n - 44);
        else if (n <= 56) text = QStringLiteral("%1. ma%2").arg(n).arg(n - 48);
        else text = QStringLiteral("%1. DPX1U").arg(n);
        out->addItem(text, n);
    }
    out->setCurrentIndex(out->findData(kept));
    captions_->applyAll();
}

void PanelScreenEditor::applyOutsRules() {
    OutsControls& o = c_.outs;
    const int fn = o.function->currentIndex();
    o.outputGroup->setVisible(fn == 0);
    o.shutterGroup->setVisible(fn == 1);
    o.macroGroup->setVisible(fn == 2);
    o.singleShutter->setVisible(!o.showScreen->isChecked());
    o.shutterScreen->setVisible(o.showScreen->isChecked());
}

void PanelScreenEditor::loadOuts(const PanelWidget& w) {
    OutsControls& o = c_.outs;
    const uint8_t* b = w.data();
    const uint8_t fn = b[42];
    {
        const QSignalBlocker block1(o.function), block2(o.showScreen), block3(o.controlType);
        o.function->setCurrentIndex(fn <= 2 ? fn : -1);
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

void PanelScreenEditor::storeOuts(PanelWidget& w) {
    OutsControls& o = c_.outs;
    const int fn = o.function->currentIndex();
    if (fn < 0) return;
    w.data()[42] = uint8_t(fn);
    if (fn == 0) {
        outOutput_.store(w.bytes());
    } else if (fn == 1) {
        if (o.showScreen->isChecked()) {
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
// Tiles

std::span<uint8_t> PanelScreenEditor::set() { return ScreenSetOf(model_.screens, panel_); }

PanelWidget& PanelScreenEditor::widget(int index) { return WidgetOf(set(), std::clamp(index, 0, ScreenSetWidgets - 1)); }

WidgetPage PanelScreenEditor::shownPage() const {
    for (int p = 0; p < int(WidgetPage::Count); ++p)
        if (pageWidgets_[size_t(p)] == c_.pages->currentWidget()) return WidgetPage(p);
    return WidgetPage::Empty;
}

void PanelScreenEditor::fillTypePicker() {
    const QSignalBlocker blocker(c_.type);
    const int kept = c_.type->currentIndex();
    c_.type->clear();
    for (int t = 0; t <= MaxTypeOfPanelKind(kind_); ++t) c_.type->addItem(PanelWidgetTypeName(t), t);
    c_.type->setCurrentIndex(std::min(kept, c_.type->count() - 1));
}

void PanelScreenEditor::PanelKindToEditor(int panel, int kind) {
    const int newKind = kind == 0 ? 0 : 1;
    // A grid set by hand goes back to the panel's own with the next panel shown.
    const bool rebuild = newKind != kind_ || c_.tiles.empty() || columns_ != (newKind == 0 ? 5 : 6);
    if (std::clamp(panel, 0, 3) != panel_) pageWidget_ = -1;
    panel_ = std::clamp(panel, 0, 3);
    kind_ = newKind;
    columns_ = kind_ == 0 ? 5 : 6;
    rows_ = kind_ == 0 ? 3 : 4;
    {
        const QSignalBlocker blocker(c_.tprType);
        c_.tprType->setCurrentIndex(kind_);
    }
    c_.look.group->setVisible(kind_ != 0);
    if (c_.inputIconRow) c_.inputIconRow->setEnabled(kind_ != 0);
    if (c_.chartSensors) c_.chartSensors->setEnabled(kind_ != 0);
    c_.analogMin->setEnabled(kind_ != 0);
    c_.analogMax->setEnabled(kind_ != 0);
    if (rebuild) {
        rebuildTiles();
        fillTypePicker();
    }
    if (currentWidget_ >= tileCount()) currentWidget_ = 0;
}

void PanelScreenEditor::tprTypeChange(int item) {
    const int columns = item == 0 ? 5 : 6, rows = item == 0 ? 3 : 4;
    if (item < 0 || (columns == columns_ && rows == rows_)) return;
    columns_ = columns;
    rows_ = rows;
    rebuildTiles();
    refreshTiles();
}

void PanelScreenEditor::rebuildTiles() {
    for (QToolButton* t : c_.tiles) delete t;
    c_.tiles.clear();
    const int perScreen = tilesPerScreen();
    for (int i = 0; i < perScreen; ++i) {
        auto* t = new QToolButton;
        t->setObjectName(QStringLiteral("tile%1").arg(i));
        t->setCheckable(true);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        t->setFixedSize(TileWidth, t->fontMetrics().lineSpacing() * (TileTypeLines + TileCaptionLines) + 12);
        t->setFocusPolicy(Qt::StrongFocus);
        t->installEventFilter(this);
        connect(t, &QToolButton::clicked, this, [this, i] { ekranyTileClick(shownScreen_ * tilesPerScreen() + i); });
        tileGrid_->addWidget(t, i / columns_, i % columns_);
        c_.tiles.push_back(t);
    }
    showing_ = true;
    while (c_.screens->count() > 0) c_.screens->removeTab(0);
    // A grid chosen by hand may leave the last screen part full.
    for (int s = 0; s < screenCount(); ++s) c_.screens->addTab(TrNumbered("IDS_TOUCH_SCREEN_N", s + 1));
    shownScreen_ = 0;
    c_.screens->setCurrentIndex(0);
    showing_ = false;
}

void PanelScreenEditor::refreshTile(int tile) {
    const int first = shownScreen_ * tilesPerScreen();
    const int k = tile - first;
    if (k < 0 || k >= int(c_.tiles.size())) return;
    QToolButton* button = c_.tiles[size_t(k)];
    button->setEnabled(tile < tileCount());
    if (tile >= tileCount()) {
        // Past the panel's last tile on a part-full screen.
        button->setText(QString());
        button->setToolTip(QString());
        button->setChecked(false);
        button->setStyleSheet(QString());
        return;
    }
    const PanelWidget& w = widget(tile);
    const int max = MaxTypeOfPanelKind(kind_);
    QString typeName = w.type <= max ? PanelWidgetTypeName(w.type) : QStringLiteral("? %1").arg(w.type);
    QString caption = WidgetCaption(w);
    const QFontMetrics fm(c_.tiles[size_t(k)]->font());
    const QStringList lines = wrapToLines(typeName, fm, TileWidth - TileTextMargin, TileTypeLines) +
                              wrapToLines(caption, fm, TileWidth - TileTextMargin, TileCaptionLines);
    c_.tiles[size_t(k)]->setText(w.type == 0 && caption.isEmpty() ? QString() : lines.join(u'\n'));
    c_.tiles[size_t(k)]->setToolTip(QStringLiteral("%1: %2").arg(tile + 1).arg(PanelWidgetTypeName(w.type)));
    c_.tiles[size_t(k)]->setChecked(tile == currentWidget_);
    if (kind_ != 0) {
        const Rgb rgb = Rgb565ToColor(getU16(w.data() + 2));
        c_.tiles[size_t(k)]->setStyleSheet(
            w.type == 0 ? QString() : QStringLiteral("QToolButton { background-color: rgb(%1,%2,%3); color: %4; }")
                                          .arg(int(rgb.red)).arg(int(rgb.green)).arg(int(rgb.blue))
                                          .arg(rgb.red * 3 + rgb.green * 6 + rgb.blue < 1000 ? QStringLiteral("white")
                                                                                              : QStringLiteral("black")));
    } else {
        c_.tiles[size_t(k)]->setStyleSheet(QString());
    }
}

void PanelScreenEditor::refreshTiles() {
    const int first = shownScreen_ * tilesPerScreen();
    for (int k = 0; k < int(c_.tiles.size()); ++k) refreshTile(first + k);
}

void PanelScreenEditor::showScreen(int screen) {
    shownScreen_ = std::clamp(screen, 0, screenCount() - 1);
    showing_ = true;
    c_.screens->setCurrentIndex(shownScreen_);
    showing_ = false;
    refreshTiles();
}

void PanelScreenEditor::selectTile(int tile) {
    currentWidget_ = tile;
    const PanelWidget& w = widget(tile);
    showing_ = true;
    c_.type->setCurrentIndex(c_.type->findData(int(w.type)));
    c_.typeLabel->setText(PanelWidgetTypeName(w.type));
    c_.caption->setText(WidgetCaption(w));
    showing_ = false;
    refreshTiles();
}

// ---------------------------------------------------------------------------------------
// Codecs

void PanelScreenEditor::GUIToPanelWidget(int panel, int index, int type) {
    if (panel != panel_ || index < 0 || index >= tileCount()) return;
    PanelWidget& w = widget(index);
    if (kind_ != 0) {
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
            QCheckBox** zones = p == WidgetPage::Arm ? c_.armZones : c_.disarmZones;
            if (std::none_of(zones, zones + 4, [](QCheckBox* b) { return b->isChecked(); })) zones[0]->setChecked(true);
            tables_[size_t(p)].store(w.bytes());
            break;
        }
        case WidgetPage::TempGraph:
            PanelSettingsOf(model_.records, panel_).chartInterval = uint8_t(
                c_.chartInterval->value() == chartIntervalShown_ ? chartIntervalLoaded_ : c_.chartInterval->value());
            if (kind_ != 0) tables_[size_t(p)].store(w.bytes());
            break;
        case WidgetPage::Analog:
            if (kind_ != 0) tables_[size_t(p)].store(w.bytes());
            break;
        case WidgetPage::Input:
            tables_[size_t(p)].store(w.bytes());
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
    widgetParamsPending_ = false;
}

void PanelScreenEditor::PanelWidgetToGUI(int panel, int index, int type) {
    if (panel != panel_ || index < 0 || index >= tileCount()) return;
    PanelWidget& w = widget(index);
    w.type = uint8_t(type);
    if (kind_ != 0) {
        setLookColour(getU16(w.data() + 2));
        const QSignalBlocker b1(c_.look.opacity), b2(c_.look.underline);
        c_.look.opacity->setValue(w.data()[4]);
        c_.look.underline->setChecked(w.data()[5] & 1);
    }
    const WidgetPage p = PageOfPanelWidgetType(type);
    c_.pages->setCurrentWidget(page(p));
    pageWidget_ = index;
    if (p == WidgetPage::Outs) {
        refreshNameLists();
        loadOuts(w);
    } else {
        tables_[size_t(p)].load(w.bytes());
    }
    if (p == WidgetPage::Humidity) {
        c_.valueIconRow->setVisible(type == 43);
        const bool list = c_.valueDisplay->currentIndex() == 1;
        c_.valueIconRow->setEnabled(!list);
    }
    if (p == WidgetPage::InputList) c_.inputList->setEnabled(!c_.inputMatrix->isChecked());
    if (p == WidgetPage::TempGraph) setChartInterval(PanelSettingsOf(model_.records, panel_).chartInterval);
    refreshTile(index);
}

void PanelScreenEditor::StoreCurrentWidget() {
    if (currentWidget_ < tileCount()) GUIToPanelWidget(panel_, currentWidget_, widget(currentWidget_).type);
}

void PanelScreenEditor::ResetScreenSet(int n) {
    kyr::ResetScreenSet(ScreenSetOf(model_.screens, n));
    if (n == panel_) {
        // Nothing shown before may be stored over it.
        widgetParamsPending_ = false;
        pageWidget_ = -1;
    }
}

void PanelScreenEditor::LeaveWidget() {
    widgetParamsPending_ = true;
    StoreCurrentWidget();
}

void PanelScreenEditor::ScreenSetToTiles(int n) {
    if (n != panel_) return;
    widgetParamsPending_ = false;
    pageWidget_ = -1;
    if (currentWidget_ >= tileCount()) currentWidget_ = 0;
    c_.pages->setCurrentWidget(page(WidgetPage::Empty));
    refreshNameLists();
    selectTile(currentWidget_);
    if (kind_ != 0) {
        const PanelWidget& w = widget(currentWidget_);
        setLookColour(getU16(w.data() + 2));
        const QSignalBlocker b1(c_.look.opacity), b2(c_.look.underline);
        c_.look.opacity->setValue(w.data()[4]);
        c_.look.underline->setChecked(w.data()[5] & 1);
    }
    lastPanelShown_ = -1;
}

void PanelScreenEditor::TilesToScreenSet(int n) {
    if (n != panel_) return;
    StoreCurrentWidget();
    for (int i = 0; i < tileCount(); ++i) PlaceWidget(widget(i), i, kind_);
}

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
// Handlers

void PanelScreenEditor::ekranyTileClick(int tile) {
    if (tile < 0 || tile >= tileCount()) return;
    if (tile != currentWidget_) widgetParamsPending_ = true;
    if (panel_ == lastPanelShown_) GUIToPanelWidget(panel_, currentWidget_, widget(currentWidget_).type);
    else lastPanelShown_ = panel_;
    selectTile(tile);
    PanelWidgetToGUI(panel_, tile, widget(tile).type);
}

void PanelScreenEditor::widget_typeMChange(int type) {
    if (type < 0 || type > MaxTypeOfPanelKind(kind_)) return;   // not on this panel kind
    c_.typeLabel->setText(PanelWidgetTypeName(type));
    // The new type's parameters are the page's from now on.
    widgetParamsPending_ = true;
    PanelWidgetToGUI(panel_, currentWidget_, type);
    lastPanelShown_ = panel_;
    Q_EMIT screensChanged();
}

void PanelScreenEditor::widget_textChange(const QString& text) {
    CaptionToWidget(text, widget(currentWidget_));
    refreshTile(currentWidget_);
    Q_EMIT screensChanged();
}

void PanelScreenEditor::ekranyKeyDown(int key) {
    if (key != Qt::Key_Delete) return;
    PanelWidget& w = widget(currentWidget_);
    CaptionToWidget(QString(), w);
    showing_ = true;
    c_.type->setCurrentIndex(c_.type->findData(0));
    c_.caption->clear();
    c_.typeLabel->clear();
    showing_ = false;
    PanelWidgetToGUI(panel_, currentWidget_, 0);
    Q_EMIT screensChanged();
}

bool PanelScreenEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->objectName().startsWith(QLatin1String("tile"))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            ekranyKeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PanelScreenEditor::ekranyPageChanged(int screen) {
    LeaveWidget();
    showScreen(screen);
}

void PanelScreenEditor::sendscreensClick() {
    widgetParamsPending_ = true;
    TilesToScreenSet(panel_);
    const std::span<uint8_t> s = set();
    const uint32_t length = uint32_t(ScreenSetBytesOfPanelKind(kind_));
    std::vector<uint8_t> packed(ScreenUploadLimit + 64, 0);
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
    if (QueueOrReport(*sink_, feedback_, CmdReadScreens, 0, args)) {
        pendingReadPanel_ = panel_;
        pendingReadKind_ = kind_;
    }
}

void PanelScreenEditor::defaultscreensClick() {
    showScreen(0);
    ResetScreenSet(panel_);
    ScreenSetToTiles(panel_);
    feedback_.remindToSend();
    Q_EMIT screensChanged();
}

void PanelScreenEditor::copyWidgetLookClick() {
    lookClipboard_ = {lookColour_, c_.look.opacity->value(), c_.look.underline->isChecked()};
}

void PanelScreenEditor::pasteWidgetLookClick() {
    setLookColour(lookClipboard_.colour);
    c_.look.opacity->setValue(lookClipboard_.opacity);
    c_.look.underline->setChecked(lookClipboard_.underline);
}

void PanelScreenEditor::setLookColour(uint16_t colour) {
    lookColour_ = colour;
    const Rgb rgb = Rgb565ToColor(colour);
    c_.look.colour->setText(QStringLiteral("#%1").arg(colour, 4, 16, QLatin1Char('0')).toUpper());
    c_.look.colour->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1,%2,%3); color: %4; }")
                                      .arg(int(rgb.red)).arg(int(rgb.green)).arg(int(rgb.blue))
                                      .arg(rgb.red * 3 + rgb.green * 6 + rgb.blue < 1000 ? QStringLiteral("white")
                                                                                          : QStringLiteral("black")));
}

void PanelScreenEditor::pickColour() {
    const Rgb now = Rgb565ToColor(lookColour_);
    const QColor chosen = QColorDialog::getColor(QColor(now.red, now.green, now.blue), this, TrId("IDS_TOUCH_COLOUR"));
    if (!chosen.isValid()) return;
    setLookColour(ColorToRgb565({uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())}));
}

int PanelScreenEditor::chartInterval() const { return c_.chartInterval->value(); }

void PanelScreenEditor::setChartInterval(int minutes) {
    const QSignalBlocker blocker(c_.chartInterval);
    c_.chartInterval->setValue(std::clamp(minutes, 1, 60));
    // A value beyond 1-60 is shown at the nearest limit and kept until the box is changed.
    chartIntervalLoaded_ = minutes;
    chartIntervalShown_ = c_.chartInterval->value();
}

} // namespace kyr
