#pragma once
// An icon whose pictures are painted the first time anything asks for them: lists of drawn
// icons (a tile per line kind, per screen widget type) cost nothing until they are shown.
// Every question (pixmap, painting, sizes) is answered by the icon made then, so the lazy
// icon looks and measures exactly as that icon would.
#include <functional>
#include <memory>

#include <QIcon>
#include <QStyle>

class QWidget;

namespace kyr::kit {

// `make` runs at most once, on first use, in the thread that uses the icon; it must give
// an icon that is not null.
QIcon LazyIcon(std::function<QIcon()> make);

// The standard icon of the widget's style (the application's once the widget is gone),
// loaded when first shown: for tool bars of windows that are seldom opened.
QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which);

} // namespace kyr::kit
