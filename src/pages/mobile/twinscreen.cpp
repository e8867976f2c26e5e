// The mobile-application screen editor window: its controls and layout, the paged tile
// list laid out by the screen grid, the records and options shown on it, and the handlers
// of the tiles, the type, the caption, the grid and "Zatwierdź". The settings of the
// selected tile's type are in twinscreen_properties.cpp.
#include "pages/mobile/twinscreen.h"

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
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/options_records.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "widgets/lazy_icon.h"

namespace kyr {

namespace {

// Shared by the painted pixmap and the tile list's icon size, so that the list shows the pictures
// unscaled at normal screen scale.
constexpr int IconSize = 36;

// Declared ahead because the lazy painter in typeIcon() calls it before its definition.
QIcon paintTypeIcon(int type);

// A picture per type: a coloured square by kind, with the type's number, painted when
// first shown (the type list offers every type).
QIcon typeIcon(int type) {
    static std::array<QIcon, MobileWidgetTypeCount> icons;
    // A record can hold a type outside the table. It gets an empty icon here, and the test must
    // precede the cast and the indexing.
    if (type < 0 || type >= MobileWidgetTypeCount) return {};
    QIcon& icon = icons[size_t(type)];
    if (icon.isNull()) icon = kit::LazyIcon([type] { return paintTypeIcon(type); });
    return icon;
}

QIcon paintTypeIcon(int type) {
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
    // Type 0 keeps the light grey set at the start and gets no number below, which tells it from
    // the other types without properties; those turn dark grey.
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
    // Painting must be finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

// Columns, rows, width and height of the tile area for a grid type. The type is also the index in
// gridtypecombo, so the cases must keep the order of that list. Type 0 and unknown types take the
// default, 3 by 4 tiles in 312 by 344 pixels, which makes cells of 104 by 86.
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
    // Has to follow build(), which adds the types to their list without texts; the names are
    // filled in here. There is no model yet, so the tiles are left alone.
    retranslate();
}

void Twinscreen::attach(SettingsModel& model, Feedback& feedback) {
    model_ = &model;
    feedback_ = &feedback;
    // This also resets the mobile screens in the model and loads the window from them. Tiles that
    // the model already holds are lost, so attach before filling in records that must be kept.
    FillWidgetTypeNames();
}

// An index out of range yields the first or last tile instead of reading outside the array. The
// model is not tested here, so callers must make sure that it is attached.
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
    // Lets eventFilter() see the Delete key before the list handles it.
    c_.ekrany->installEventFilter(this);
    // One item per tile is made here and stays; paging hides items and does not remove them. The
    // row therefore equals the tile number, which refreshTile() and layoutTiles() depend on.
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
    // The page may fall outside the range here, because showTilePage() clamps it.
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
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // loading the records does not count as an edit.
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
    // Types are added in number order, so the index that the list reports is the type itself. The
    // texts stay empty until retranslate().
    for (int t = 0; t < MobileWidgetTypeCount; ++t) c_.widget_type->addItem(typeIcon(t), QString());
    connect(c_.widget_type, &QComboBox::activated, this, [this](int type) { widget_typeChange(type); });
    c_.widgetlabel = new QLabel;
    c_.widgetlabel->setObjectName(QStringLiteral("widgetlabel"));
    kit::SetTitleFont(c_.widgetlabel);
    c_.widget_text = new QLineEdit;
    c_.widget_text->setObjectName(QStringLiteral("widget_text"));
    // Typing is limited to what is stored, so the caption is never cut later.
    c_.widget_text->setValidator(new kit::FieldWidthValidator(MobileCaptionWidth, kit::TextCoding::Utf8, c_.widget_text));
    // The textEdited signal comes from typing and not from setText(), so showing another tile's
    // caption does not write it back to a record.
    connect(c_.widget_text, &QLineEdit::textEdited, this, [this](const QString& text) { widget_textChange(text); });

    auto* tileForm = new QGridLayout;
    tileForm->addWidget(kit::RowLabel(captions_, mobile_rows::type, c_.widget_type), 0, 0);
    tileForm->addWidget(c_.widget_type, 0, 1);
    tileForm->addWidget(kit::RowLabel(captions_, mobile_rows::caption, c_.widget_text), 1, 0);
    tileForm->addWidget(c_.widget_text, 1, 1);
    tileForm->setColumnStretch(1, 1);

    c_.properties = new QStackedWidget;
    c_.properties->setObjectName(QStringLiteral("properties"));
    // Pages are added in the order of their enum values, so a Page value is also its index in the
    // stack.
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
    // Comes last because it sizes the tile list and updates the pager's buttons and label, which
    // must exist by then.
    ChangeGrid(0);
    resize(860, 600);
}

void Twinscreen::retranslate() {
    ShellWindow::retranslate();
    // Guards a call that arrives before build() has made the controls.
    if (!c_.widget_type) return;
    for (int t = 0; t < MobileWidgetTypeCount; ++t) c_.widget_type->setItemText(t, QStringLiteral("%1. ").arg(t) + typeName(t));
    // Without a model there are no records to draw from, and refreshTile() does not test for that.
    if (model_) {
        c_.widgetlabel->setText(typeName(record(selectedTile_).type));
        for (int t = 0; t < MobileTileCount; ++t) refreshTile(t);
    }
    c_.pageLabel->setText(Tr(QStringLiteral("IDS_MOBILE_page")).arg(shownTilePage_ + 1));
}

void Twinscreen::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    // Each show reads the records again, so changes made elsewhere while the window was hidden
    // appear.
    if (model_) MobileScreenToGUI();
}

bool Twinscreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.ekrany && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The filter watches the tile list alone, so Delete in the caption field still edits text.
        // Returning true keeps the key from the list itself.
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
    // Tiles count from 0 in the code and from 1 for the user. A stored type outside the table has
    // no name, so its number is shown.
    item->setToolTip(QStringLiteral("%1: %2").arg(tile + 1).arg(w.type < MobileWidgetTypeCount ? typeName(w.type) : QString::number(w.type)));
}

int Twinscreen::tilePageCount() const {
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    // Rounds up, so that a last page only partly filled still counts: with 12 tiles a page, 12
    // tiles make (12 + 11) / 12 = 1 page and 13 make 24 / 12 = 2.
    return (MobileTileCount + perPage - 1) / perPage;
}

void Twinscreen::layoutTiles() {
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    // Integer division gives a tile's page: with 12 a page, tiles 0 to 11 are on page 0 and tile
    // 12 opens page 1.
    for (int t = 0; t < MobileTileCount; ++t) c_.ekrany->item(t)->setHidden(t / perPage != shownTilePage_);
    c_.previousPage->setEnabled(shownTilePage_ > 0);
    c_.nextPage->setEnabled(shownTilePage_ + 1 < tilePageCount());
    c_.pageLabel->setText(Tr(QStringLiteral("IDS_MOBILE_page")).arg(shownTilePage_ + 1));
}

void Twinscreen::ChangeGrid(int type) {
    // An unknown type becomes 0, and MobileGridOf() below falls back to the same grid for it, so
    // the page arithmetic and the layout agree. It is set before showTilePage(), whose page count
    // reads it.
    gridType_ = type >= 0 && type < MobileGridTypeCount ? type : 0;
    const MobileGrid g = MobileGridOf(type);
    // The grid's cells fill the list; the view wraps a row a pixel early, hence the slack.
    const int frame = 2 * c_.ekrany->frameWidth() + 2;
    c_.ekrany->setFixedSize(g.width + frame, g.height + frame);
    // Cells have whole pixels, so a remainder stays unused: the 4 by 3 grid has 280 / 3 = 93
    // pixels a row and leaves one over.
    c_.ekrany->setGridSize(QSize(g.width / g.columns, g.height / g.rows));
    c_.ekrany->doItemsLayout();
    // A grid with more tiles a page has fewer pages, so the page shown until now may no longer
    // exist.
    showTilePage(std::min(shownTilePage_, tilePageCount() - 1));
}

void Twinscreen::showTilePage(int page) {
    shownTilePage_ = std::clamp(page, 0, tilePageCount() - 1);
    layoutTiles();
}

void Twinscreen::MobileScreenToGUI() {
    // Loads the window from the records and does not call GUIToMobileWidget() first. A caller that
    // wants to keep the settings on the properties page must store them before.
    if (!model_) return;
    GeneralOptions& o = model_->records.generalOptions;
    c_.apk_can_editcheck->setChecked((o.timeOptions >> TimeOption::AppEditsScreen) & 1);
    {
        QSignalBlocker blocker(c_.gridtypecombo);
        // An unknown stored grid leaves the list without a choice, while ChangeGrid() below still
        // lays the tiles out as 3x4. The record itself keeps its value.
        c_.gridtypecombo->setCurrentIndex(o.mobileScreenGrid < MobileGridTypeCount ? o.mobileScreenGrid : -1);
    }
    ChangeGrid(o.mobileScreenGrid);
    for (int t = 0; t < MobileTileCount; ++t) refreshTile(t);
    const int type = record(selectedTile_).type;
    MobileWidgetToGUI(selectedTile_, type);
    c_.ekrany->setCurrentRow(selectedTile_);
    c_.widgetlabel->setText(type < MobileWidgetTypeCount ? typeName(type) : QString());
    // Lives to the end of the function, so setting the caption raises no signals from the field.
    QSignalBlocker blocker(c_.widget_text);
    c_.widget_text->setText(MobileCaption(record(selectedTile_)));
}

// Does more than its name says: with a model attached it also resets the mobile screens and loads
// the window from them. Both attach() and the defaults button rely on this.
void Twinscreen::FillWidgetTypeNames() {
    retranslate();
    if (!model_) return;
    ResetMobileScreens(model_->records.mobileScreens);
    MobileScreenToGUI();
}

void Twinscreen::ekranyTileClick(int tile) {
    if (!model_ || tile < 0 || tile >= MobileTileCount) return;
    // The settings on display belong to the tile selected before, so they are stored while
    // selectedTile_ still points to it. Changing the selection first would write them into the
    // clicked tile.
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
    // The tile is drawn from its record, so this follows the call that switches the tile to the
    // new type.
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::widget_textChange(const QString& text) {
    if (!model_) return;
    // The record is changed first, because refreshTile() takes the caption from it. The field is
    // not written back, which leaves the user's cursor where it is.
    SetMobileCaption(record(selectedTile_), text);
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

// Empties the selected tile but does not remove it: the number of tiles is fixed and the others
// keep their places. Type 0 and an empty caption are what an empty tile holds.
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
    // Loads the properties for type 0, so that the settings of the deleted type do not stay on
    // display.
    MobileWidgetToGUI(selectedTile_, 0);
    refreshTile(selectedTile_);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::gridtypecomboChange(int index) {
    // An index of -1 means that nothing is chosen, and the cast below would turn it into 255.
    if (!model_ || index < 0) return;
    model_->records.generalOptions.mobileScreenGrid = uint8_t(index);
    ChangeGrid(index);
    if (feedback_) feedback_->remindToSend();
}

void Twinscreen::defaultscreensClick() {
    // Resets the tiles and loads the window again, the same path that attach() takes; edits made
    // to the tiles so far are replaced.
    FillWidgetTypeNames();
    if (feedback_) feedback_->remindToSend();
}

// Sends nothing itself: it completes the records in the model, reminds the user to send them and
// closes the window.
void Twinscreen::sendscreensClick() {
    if (!model_) return;
    GeneralOptions& o = model_->records.generalOptions;
    const uint8_t bit = uint8_t(1u << TimeOption::AppEditsScreen);
    // Changes one bit and keeps the other time options. build() connects no handler to this check
    // box, so its state reaches the record here; after closing the window another way, the next
    // show restores the stored state.
    o.timeOptions = uint8_t(c_.apk_can_editcheck->isChecked() ? (o.timeOptions | bit) : (o.timeOptions & ~bit));
    // Takes in the settings still on the properties page, as ekranyTileClick() does when the user
    // moves to another tile.
    GUIToMobileWidget(selectedTile_, record(selectedTile_).type);
    // Each tile's resting place in the tile list: its page shifted by the page shown.
    const MobileGrid g = MobileGridOf(gridType_);
    const int perPage = g.columns * g.rows;
    const int cellWidth = g.width / g.columns, cellHeight = g.height / g.rows;
    for (int t = 0; t < MobileTileCount; ++t) {
        MobileWidget& w = record(t);
        const int inPage = t % perPage;
        // In the 3x4 grid with page 0 shown, tile 5 is in column 2 of row 1, so x is 2 * 104 = 208
        // and y is 86. Tile 12 opens the next page at x = 312, and the cast below keeps the low
        // eight bits, 56. Tiles on pages before the one shown get a negative x here.
        const int x = (t / perPage - shownTilePage_) * g.width + (inPage % g.columns) * cellWidth;
        const int y = (inPage / g.columns) * cellHeight;
        w.x = uint8_t(x);
        w.y = uint8_t(y);
        w.page = shownTilePage_ == 0 ? 0 : (int8_t(w.x) >= 0 ? 1 : 0);
        // Every caption as the panel has always been sent it, read ones of up to 30 bytes too.
        SetMobileCaption(w, MobileCaption(w));
    }
    if (feedback_) feedback_->remindToSend();
    close();
}

} // namespace kyr
