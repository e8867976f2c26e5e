/*
 * Gives out icons whose pictures are made on first use. LazyIcon wraps a maker function in a
 * shared source and hands an engine over it to a QIcon; the engine's painting, pixmap and size
 * calls go through the source, which runs the maker on the first of them and then answers from the
 * stored icon.
 */
#include "widgets/lazy_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace kyr::kit {

namespace {

// Copies of the icon (QIcon detaching, clone) share the one made icon.
struct LazyIconSource {
    std::function<QIcon()> make;
    QIcon made;
    // Clearing `make` marks the icon as made and frees what the function captured. It happens
    // after the call, so a maker that throws is tried again on the next request.
    const QIcon& icon() {
        if (make) {
            made = make();
            make = nullptr;
        }
        return made;
    }
};

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::shared_ptr<LazyIconSource> source) : source_(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        source_->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return source_->icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return source_->icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return source_->icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return source_->icon().availableSizes(mode, state);
    }
    // Asked while lists are laid out: answered without painting (the made icon is never null).
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("kyr-lazy"); }
    QIconEngine* clone() const override { return new LazyIconEngine(source_); }

private:
    std::shared_ptr<LazyIconSource> source_;
};

} // namespace

QIcon LazyIcon(std::function<QIcon()> make) {
    auto source = std::make_shared<LazyIconSource>();
    source->make = std::move(make);
    return QIcon(new LazyIconEngine(std::move(source)));
}

} // namespace kyr::kit

namespace kyr::kit {

// The style is looked up inside the function, so the icon comes from the style in force at first
// use. The QPointer reads null once the widget is destroyed, however late that use comes.
QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which) {
    return LazyIcon([widget = QPointer<const QWidget>(widget), which] {
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->standardIcon(which);
    });
}

} // namespace kyr::kit
