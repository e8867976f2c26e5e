// The screen editor itself: its controls and their layout, the tile grid of the shown
// screen (building it for the panel's kind, drawing each tile, choosing one), the handlers
// of the tiles, the type and caption, and the look of a seven-inch panel's widget. The
// property pages are built in panel_screen_pages.cpp; showing and storing a widget's
// parameters, the screen set to and from the tiles, and sending and reading the screens are
// in panel_screen_codec.cpp.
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
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/touch/panel_screen_editor_kit.h"

namespace kyr {

namespace {

// A tile shows its type on up to three lines and its caption on up to two more: six tiles
// side by side still fit the modules page on a 1280-pixel screen.
constexpr int TileWidth = 106, TileTypeLines = 3, TileCaptionLines = 2, TileTextMargin = 10;

// Breaks a text into lines no wider than `width`, between words (or after a '/'); a word
// wider than a line is broken where it must. Past `maxLines`, the last line ends in "…".
QStringList wrapToLines(const QString& text, const QFontMetrics& fm, int width, int maxLines) {
    // "Input/Output state" becomes "Input/", "Output" and "state", so a line can break after the
    // slash as well as at a space.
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
    // No space is put back after a slash: "Input/" and "Output" join to "Input/Output", while
    // "Output" and "state" get a space between them.
    auto joined = [](const QString& a, const QString& b) {
        return a.isEmpty() ? b : a.endsWith(u'/') ? a + b : a + u' ' + b;
    };
    // Lines are filled greedily: a piece joins the current line if the result still fits,
    // otherwise the line is closed and the piece starts the next one.
    for (QString p : pieces) {
        if (fm.horizontalAdvance(joined(line, p)) <= width) {
            line = joined(line, p);
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        while (fm.horizontalAdvance(p) > width && p.size() > 1) {
            // The whole piece is known to be too wide, so the search starts one character shorter.
            // It stops at one character even if that is too wide, so each pass takes something off
            // and the loop ends.
            int n = int(p.size()) - 1;
            while (n > 1 && fm.horizontalAdvance(p.left(n)) > width) --n;
            lines << p.left(n);
            p = p.mid(n);
        }
        line = p;
    }
    if (!line.isEmpty()) lines << line;
    if (lines.size() > maxLines) {
        // With three lines allowed and five found, the first two stay, and lines three to five are
        // joined and cut to one line's width.
        const QString rest = QStringList(lines.mid(maxLines - 1)).join(u' ');
        lines = lines.mid(0, maxLines - 1);
        lines << fm.elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

using screen_editor_kit::box;

} // namespace

// The order matters: the captions object comes first because the controls register their texts
// with it, and PanelKindToEditor comes last because it needs the tile grid, the property pages and
// the look group.
PanelScreenEditor::PanelScreenEditor(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("screeneditor"));
    captions_ = new kit::Captions(this);

    // Tiles: the screen tabs above the grid of the shown screen.
    c_.tprType = new QComboBox;
    c_.tprType->setObjectName(QStringLiteral("tprType"));
    c_.tprType->addItems({QStringLiteral("QVD4"), QStringLiteral("QVD7")});
    // The activated signal comes only from the user's choice, so PanelKindToEditor can set the
    // index without changing the grid through this handler.
    connect(c_.tprType, &QComboBox::activated, this, &PanelScreenEditor::tprTypeChange);
    c_.screens = new QTabBar;
    c_.screens->setObjectName(QStringLiteral("ekranypages"));
    c_.screens->setExpanding(false);
    // Adding, removing and choosing tabs in code emits this signal too. showing_ marks those
    // changes, so that only the user's switch stores the widget being left.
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
    // The item's data carries the type. While showing_ is set, the picker is only following the
    // selected tile and must not write a type into it.
    connect(c_.type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showing_ && index >= 0) widget_typeMChange(c_.type->itemData(index).toInt());
    });
    c_.typeLabel = new QLabel;
    c_.typeLabel->setObjectName(QStringLiteral("widgetlabel"));
    kit::SetTitleFont(c_.typeLabel);
    c_.caption = new QLineEdit;
    c_.caption->setObjectName(QStringLiteral("widget_text"));
    // The width is given in UTF-8 bytes, not in characters: an accented letter takes two or more
    // of them.
    c_.caption->setValidator(new kit::FieldWidthValidator(WidgetCaptionBytes, kit::TextCoding::Utf8, c_.caption));
    // textEdited is emitted for typing but not for setText, so showing another tile's caption does
    // not write it back.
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
        // A stack's size hint counts all of its pages, except in a direction where a page's policy
        // is Ignored. Ignoring the height of the hidden pages leaves only the shown one to decide.
        for (int k = 0; k < c_.pages->count(); ++k)
            c_.pages->widget(k)->setSizePolicy(QSizePolicy::Preferred, k == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        c_.pages->adjustSize();
    });
    // The connection is made after buildPages, so the handler is run once by hand for the page
    // that is already current.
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

    // These texts depend on the panel kind, the selected tile or the number of screens, so they
    // are worked out anew here rather than tied to one fixed key.
    captions_->custom([this] {
        fillTypePicker();
        refreshTiles();
        if (currentWidget_ < tileCount()) c_.typeLabel->setText(PanelWidgetTypeName(widget(currentWidget_).type));
        const int count = c_.screens->count();
        for (int s = 0; s < count; ++s) c_.screens->setTabText(s, TrNumbered("IDS_TOUCH_SCREEN_N", s + 1));
    });
    // There are no tiles yet, so this first call always builds the grid and fills the type picker.
    PanelKindToEditor(0, 0);
}

// ---------------------------------------------------------------------------------------
// Tiles

std::span<uint8_t> PanelScreenEditor::set() { return ScreenSetOf(model_.screens, panel_); }

// The clamp keeps the index inside the set, but not inside the shown panel's tiles: callers
// compare with tileCount() where that matters.
PanelWidget& PanelScreenEditor::widget(int index) { return WidgetOf(set(), std::clamp(index, 0, ScreenSetWidgets - 1)); }

WidgetPage PanelScreenEditor::shownPage() const {
    for (int p = 0; p < int(WidgetPage::Count); ++p)
        if (pageWidgets_[size_t(p)] == c_.pages->currentWidget()) return WidgetPage(p);
    return WidgetPage::Empty;
}

// Types are added from 0 upwards without gaps, so an item's index equals its type. The signal is
// blocked because clearing and filling would otherwise pass through widget_typeMChange and alter
// the selected widget.
void PanelScreenEditor::fillTypePicker() {
    const QSignalBlocker blocker(c_.type);
    const int kept = c_.type->currentIndex();
    c_.type->clear();
    for (int t = 0; t <= MaxTypeOfPanelKind(kind_); ++t) c_.type->addItem(PanelWidgetTypeName(t), t);
    // The former choice is kept where the new list reaches that far, otherwise the last entry is
    // taken. No choice (-1) stays no choice.
    c_.type->setCurrentIndex(std::min(kept, c_.type->count() - 1));
}

// Makes the editor fit a panel and its kind. It stores nothing and loads no widget, so edits must
// be stored before the call and the set shown after it.
void PanelScreenEditor::PanelKindToEditor(int panel, int kind) {
    // Any kind other than 0 is treated as 1.
    const int newKind = kind == 0 ? 0 : 1;
    // A grid set by hand goes back to the panel's own with the next panel shown.
    const bool rebuild = newKind != kind_ || c_.tiles.empty() || columns_ != (newKind == 0 ? 5 : 6);
    // Tested while panel_ still names the former panel. Without it, the former panel's page could
    // be stored over the widget with the same index on the new one.
    if (std::clamp(panel, 0, 3) != panel_) pageWidget_ = -1;
    panel_ = std::clamp(panel, 0, 3);
    kind_ = newKind;
    // Kind 0 has 5 columns by 3 rows, 15 tiles to a screen; the other has 6 by 4, 24 tiles.
    columns_ = kind_ == 0 ? 5 : 6;
    rows_ = kind_ == 0 ? 3 : 4;
    {
        const QSignalBlocker blocker(c_.tprType);
        c_.tprType->setCurrentIndex(kind_);
    }
    c_.look.group->setVisible(kind_ != 0);
    // These two may be absent and are tested; the two analog boxes below are used directly and
    // must exist before the first call.
    if (c_.inputIconRow) c_.inputIconRow->setEnabled(kind_ != 0);
    if (c_.chartSensors) c_.chartSensors->setEnabled(kind_ != 0);
    c_.analogMin->setEnabled(kind_ != 0);
    c_.analogMax->setEnabled(kind_ != 0);
    // Both calls read kind_, columns_ or rows_, so they come after those are set.
    if (rebuild) {
        rebuildTiles();
        fillTypePicker();
    }
    if (currentWidget_ >= tileCount()) currentWidget_ = 0;
}

// Changes only the grid on screen. kind_ stays, and with it the types on offer and the size of the
// set. The smaller kind's 60 widgets on a 6 by 4 grid fill two screens of 24 and leave 12 on a
// third.
void PanelScreenEditor::tprTypeChange(int item) {
    const int columns = item == 0 ? 5 : 6, rows = item == 0 ? 3 : 4;
    if (item < 0 || (columns == columns_ && rows == rows_)) return;
    columns_ = columns;
    rows_ = rows;
    rebuildTiles();
    refreshTiles();
}

// The buttons are deleted at once, not later, so this must not be called from a tile's own signal
// or event.
void PanelScreenEditor::rebuildTiles() {
    for (QToolButton* t : c_.tiles) delete t;
    c_.tiles.clear();
    const int perScreen = tilesPerScreen();
    for (int i = 0; i < perScreen; ++i) {
        auto* t = new QToolButton;
        t->setObjectName(QStringLiteral("tile%1").arg(i));
        t->setCheckable(true);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Room for five lines of text and 12 pixels more, the same for each tile however much text
        // it has.
        t->setFixedSize(TileWidth, t->fontMetrics().lineSpacing() * (TileTypeLines + TileCaptionLines) + 12);
        t->setFocusPolicy(Qt::StrongFocus);
        // The filter catches the Delete key; eventFilter knows the tiles by the "tile" at the
        // start of their object names.
        t->installEventFilter(this);
        // i is the place on the screen, and the shown screen is read at the click. With 15 tiles
        // to a screen, place 3 on the second screen is tile 1 * 15 + 3 = 18.
        connect(t, &QToolButton::clicked, this, [this, i] { ekranyTileClick(shownScreen_ * tilesPerScreen() + i); });
        // With 5 columns, place 7 goes to row 1, column 2, both counted from 0.
        tileGrid_->addWidget(t, i / columns_, i % columns_);
        c_.tiles.push_back(t);
    }
    // Removing and adding tabs changes the current one; the flag keeps ekranyPageChanged from
    // storing a widget in the middle of the rebuild.
    showing_ = true;
    while (c_.screens->count() > 0) c_.screens->removeTab(0);
    // A grid chosen by hand may leave the last screen part full.
    for (int s = 0; s < screenCount(); ++s) c_.screens->addTab(TrNumbered("IDS_TOUCH_SCREEN_N", s + 1));
    shownScreen_ = 0;
    c_.screens->setCurrentIndex(0);
    showing_ = false;
}

// Takes the index within the whole set. A tile of another screen has no button now and is skipped;
// it is drawn when showScreen brings its screen up.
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
    // A type beyond what this panel kind offers is shown by number, such as "? 90", and stays in
    // the record unchanged.
    QString typeName = w.type <= max ? PanelWidgetTypeName(w.type) : QStringLiteral("? %1").arg(w.type);
    QString caption = WidgetCaption(w);
    const QFontMetrics fm(c_.tiles[size_t(k)]->font());
    const QStringList lines = wrapToLines(typeName, fm, TileWidth - TileTextMargin, TileTypeLines) +
                              wrapToLines(caption, fm, TileWidth - TileTextMargin, TileCaptionLines);
    c_.tiles[size_t(k)]->setText(w.type == 0 && caption.isEmpty() ? QString() : lines.join(u'\n'));
    c_.tiles[size_t(k)]->setToolTip(QStringLiteral("%1: %2").arg(tile + 1).arg(PanelWidgetTypeName(w.type)));
    // A checkable button flips its own state when clicked, so the mark is set again here from
    // currentWidget_. That leaves at most the selected tile marked.
    c_.tiles[size_t(k)]->setChecked(tile == currentWidget_);
    if (kind_ != 0) {
        const Rgb rgb = Rgb565ToColor(getU16(w.data() + 2));
        // The text colour follows a weighted brightness from 0 to 2550. Full red alone gives 255 *
        // 3 = 765, below 1000, so white text; full green alone gives 1530, so black text.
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

// Changes only which tiles are drawn. The selected widget stays selected even when its tile is on
// another screen, and showing_ keeps the tab change from being handled as the user's.
void PanelScreenEditor::showScreen(int screen) {
    shownScreen_ = std::clamp(screen, 0, screenCount() - 1);
    showing_ = true;
    c_.screens->setCurrentIndex(shownScreen_);
    showing_ = false;
    refreshTiles();
}

// Shows the type and caption but neither the property page nor the look, and stores nothing, so
// the former tile must be stored before this call.
void PanelScreenEditor::selectTile(int tile) {
    currentWidget_ = tile;
    const PanelWidget& w = widget(tile);
    showing_ = true;
    // A type the picker does not have gives -1, and the picker then shows no choice.
    c_.type->setCurrentIndex(c_.type->findData(int(w.type)));
    c_.typeLabel->setText(PanelWidgetTypeName(w.type));
    c_.caption->setText(WidgetCaption(w));
    showing_ = false;
    refreshTiles();
}

// ---------------------------------------------------------------------------------------
// Handlers

void PanelScreenEditor::ekranyTileClick(int tile) {
    if (tile < 0 || tile >= tileCount()) return;
    // Moving to another tile makes the open page's parameters due for storing; the store just
    // below uses the flag.
    if (tile != currentWidget_) widgetParamsPending_ = true;
    // The former tile is stored while currentWidget_ still names it. On the first click after a
    // set was shown, lastPanelShown_ is -1, so there is nothing to store and only the panel is
    // noted.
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
    // Writes the type into the record, opens its page and redraws the tile.
    PanelWidgetToGUI(panel_, currentWidget_, type);
    // Lets the next tile click store this page. Otherwise, with a type chosen before the first
    // click on newly shown screens, that click would skip the store.
    lastPanelShown_ = panel_;
    Q_EMIT screensChanged();
}

// The caption goes into the record with each edit, so it does not wait for widgetParamsPending_ as
// the page's parameters do.
void PanelScreenEditor::widget_textChange(const QString& text) {
    CaptionToWidget(text, widget(currentWidget_));
    refreshTile(currentWidget_);
    Q_EMIT screensChanged();
}

// Empties the selected tile: the caption is cleared here and type 0 is written by
// PanelWidgetToGUI, which also opens that type's page and redraws the tile. showing_ keeps the
// picker from starting a type change of its own meanwhile.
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
            // The key is used up here and does not reach the button. Other keys take their normal
            // way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PanelScreenEditor::ekranyPageChanged(int screen) {
    // currentWidget_ and its page do not change with the screen, so this stores the selected
    // widget wherever its tile is.
    LeaveWidget();
    showScreen(screen);
}

// showScreen sets showing_, so going to the first screen does not store the open page.
// ResetScreenSet then drops any pending edits before ScreenSetToTiles shows the defaults. The
// panel itself gets them only when the screens are sent.
void PanelScreenEditor::defaultscreensClick() {
    showScreen(0);
    ResetScreenSet(panel_);
    ScreenSetToTiles(panel_);
    feedback_.remindToSend();
    Q_EMIT screensChanged();
}

void PanelScreenEditor::copyWidgetLookClick() {
    // Taken from the controls rather than the record, so a look not yet stored can be copied, and
    // it can be pasted on another tile or panel.
    lookClipboard_ = {lookColour_, c_.look.opacity->value(), c_.look.underline->isChecked()};
}

// Sets only the controls; the record gets the look with the next GUIToPanelWidget for this widget.
void PanelScreenEditor::pasteWidgetLookClick() {
    setLookColour(lookClipboard_.colour);
    c_.look.opacity->setValue(lookClipboard_.opacity);
    c_.look.underline->setChecked(lookClipboard_.underline);
}

// Keeps the colour that GUIToPanelWidget will store and shows it on the button. The record is not
// touched here.
void PanelScreenEditor::setLookColour(uint16_t colour) {
    lookColour_ = colour;
    const Rgb rgb = Rgb565ToColor(colour);
    // The text is the 16-bit value in four hex digits, not a 24-bit colour: 0x001F is shown as
    // "#001F".
    c_.look.colour->setText(QStringLiteral("#%1").arg(colour, 4, 16, QLatin1Char('0')).toUpper());
    c_.look.colour->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1,%2,%3); color: %4; }")
                                      .arg(int(rgb.red)).arg(int(rgb.green)).arg(int(rgb.blue))
                                      .arg(rgb.red * 3 + rgb.green * 6 + rgb.blue < 1000 ? QStringLiteral("white")
                                                                                          : QStringLiteral("black")));
}

void PanelScreenEditor::pickColour() {
    const Rgb now = Rgb565ToColor(lookColour_);
    const QColor chosen = QColorDialog::getColor(QColor(now.red, now.green, now.blue), this, TrId("IDS_TOUCH_COLOUR"));
    // A cancelled dialog returns an invalid colour, and the former one stays.
    if (!chosen.isValid()) return;
    // The panel's format has 5 bits for red, 6 for green and 5 for blue, so the colour kept can
    // differ slightly from the one picked.
    setLookColour(ColorToRgb565({uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())}));
}

// Gives the value in the box, which for a loaded value outside 1-60 is the limit shown and not the
// value kept.
int PanelScreenEditor::chartInterval() const { return c_.chartInterval->value(); }

// Remembers both the loaded and the shown value, so that GUIToPanelWidget can tell an untouched
// box from a changed one. A loaded 0 is shown as 1 and goes back as 0 if the box still says 1.
void PanelScreenEditor::setChartInterval(int minutes) {
    const QSignalBlocker blocker(c_.chartInterval);
    c_.chartInterval->setValue(std::clamp(minutes, 1, 60));
    // A value beyond 1-60 is shown at the nearest limit and kept until the box is changed.
    chartIntervalLoaded_ = minutes;
    chartIntervalShown_ = c_.chartInterval->value();
}

} // namespace kyr
