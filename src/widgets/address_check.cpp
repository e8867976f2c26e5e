/*
 * Classifies typed address text, marks bad text red and registers checks that can refuse a store.
 * Both CheckAddress overloads tie a field to the same rule in two ways: a store check that returns
 * a refusal message, or an empty string when there is nothing to refuse, and a paint filter that
 * keeps the colour in step with the text. The marking functions change a field only when its state
 * differs, which lets them run on every paint.
 */
#include "widgets/address_check.h"

#include <functional>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include "image/ipv4_address.h"
#include "image/page_codecs.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"

namespace kyr::kit {

namespace {

const QColor NoAddressColour(0xc0, 0x00, 0x00);

// Trims before looking for colons so that trailing blanks do not hide them, and again after: "
// &Port : " becomes "Port".
QString CleanCaption(QString text) {
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// Keeps the red mark of an address text current whenever the control is drawn: a codec
// shows its record with the control's signals blocked, so a change signal alone would
// leave the mark of the text before.
class AddressMarker : public QObject {
public:
    // The watched object is the parent and so deletes the marker, which keeps refresh_ from
    // outliving the control it points to.
    AddressMarker(QObject* watched, std::function<void()> refresh) : QObject(watched), refresh_(std::move(refresh)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The filter runs before the control handles the event, so the colour is current for this
        // paint; returning false lets the paint go on.
        if (event->type() == QEvent::Paint) refresh_();
        return false;
    }

private:
    std::function<void()> refresh_;
};

void MarkEdit(QLineEdit* edit) {
    const bool bad = ReadAddressText(edit->text()) == AddressText::NoAddress;
    // Setting a palette asks for another paint, so without this test marking during a paint would
    // repeat endlessly. A property never set reads as false, which matches an unmarked edit.
    if (edit->property("kyrNoAddress").toBool() == bad) return;
    edit->setProperty("kyrNoAddress", bad);
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, bad ? NoAddressColour : QPalette().color(QPalette::Text));
    edit->setPalette(p);
}

void MarkCell(KitGrid* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) return;
    const bool bad = ReadAddressText(item->text()) == AddressText::NoAddress;
    const QVariant now = item->data(Qt::ForegroundRole);
    // The foreground entry is itself the record of the mark, so a colour set on the cell by other
    // code is removed when its text is acceptable.
    if (bad == now.isValid()) return;
    // The colour is no edit: nothing that watches the grid's changes hears of it.
    const QSignalBlocker quiet(grid);
    item->setData(Qt::ForegroundRole, bad ? QVariant(NoAddressColour) : QVariant());
}

} // namespace

AddressText ReadAddressText(const QString& text) {
    const QStringView typed = QStringView(text).trimmed();
    if (typed.isEmpty()) return AddressText::Empty;
    return IsIpv4Address(typed) ? AddressText::Address : AddressText::NoAddress;
}

QString AddressRefusal(const QString& caption, const QString& text) {
    return Tr(QStringLiteral("MSG_address_invalid")).arg(caption, text);
}

QString ShownCaption(const QLineEdit* edit) {
    if (const QWidget* top = edit->window()) {
        for (const QLabel* label : top->findChildren<QLabel*>())
            if (label->buddy() == edit) return CleanCaption(label->text());
    }
    return edit->objectName();
}

void CheckAddress(PageCodecs& codecs, QLineEdit* edit) {
    // The registered check may outlive the edit; the guarded pointer then turns null and the check
    // refuses nothing.
    QPointer<QLineEdit> guarded(edit);
    codecs.addStoreCheck(edit->objectName(), [guarded]() -> QString {
        if (!guarded || ReadAddressText(guarded->text()) != AddressText::NoAddress) return {};
        MarkEdit(guarded);
        return AddressRefusal(ShownCaption(guarded), guarded->text());
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { MarkEdit(edit); });
    new AddressMarker(edit, [edit] { MarkEdit(edit); });
    MarkEdit(edit);
}

void CheckAddress(PageCodecs& codecs, KitGrid* grid, int row, int column) {
    QPointer<KitGrid> guarded(grid);
    const QString name = QStringLiteral("%1/%2/%3").arg(grid->objectName()).arg(row).arg(column);
    codecs.addStoreCheck(name, [guarded, row, column]() -> QString {
        if (!guarded) return {};
        const QString text = guarded->cellText(row, column);
        if (ReadAddressText(text) != AddressText::NoAddress) return {};
        MarkCell(guarded, row, column);
        return AddressRefusal(CleanCaption(guarded->cellText(row, 0)), text);
    });
    // A grid paints its cells on its viewport, so the paint events have to be watched there.
    new AddressMarker(grid->viewport(), [grid, row, column] { MarkCell(grid, row, column); });
    MarkCell(grid, row, column);
}

} // namespace kyr::kit
