#pragma once
// Widgets of several kinds placed on the touch panel the screen editor shows, as an
// installer places them: arming, disarming, a temperature chart, a thermostat, an output,
// a shutter, an output list, humidity and input blocking.
#include <QComboBox>
#include <QString>

#include "pages/touch/panel_screen_editor.h"

namespace kyr::test {

inline void PlaceSampleWidgets(PanelScreenEditor& e) {
    const struct { int tile, type; const char* caption; } tiles[] = {
        {0, 1, "Dom"}, {1, 3, "Rozbrój"}, {2, 6, "Salon °C"}, {3, 9, "Termostat"}, {4, 16, "Brama"},
        {5, 19, "Rolety"}, {6, 4, "Wyjścia"}, {7, 26, "Wilgotność"}, {8, 12, "Blokady"},
    };
    for (const auto& t : tiles) {
        e.ekranyTileClick(t.tile);
        e.widget_typeMChange(t.type);
        e.widget_textChange(QString::fromUtf8(t.caption));
        if (t.type == 16) e.controls().outs.output->setCurrentIndex(e.controls().outs.output->findData(3));
    }
    e.ekranyTileClick(0);
}

} // namespace kyr::test
