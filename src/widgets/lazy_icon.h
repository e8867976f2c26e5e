#pragma once
// An icon whose pictures are painted the first time anything asks for them: lists of drawn
// icons (a tile per line kind, per screen widget type) cost nothing until they are shown.
// Every question (pixmap, painting, sizes) is answered by the icon made then, so the lazy
// icon looks and measures exactly as that icon would.
#include <functional>
#include <memory>

#include <QIcon>

namespace kyr::kit {

// `make` runs at most once, on first use, in the thread that uses the icon; it must give
// an icon that is not null.
QIcon LazyIcon(std::function<QIcon()> make);

} // namespace kyr::kit
