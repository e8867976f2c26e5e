// The buttons under every chart window: clear and save as a bitmap, each wired to the
// window's handler of the same name.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>

#include "image/texts.h"

namespace kyr {

struct ChartButtons {
    QPushButton* clear = nullptr;
    QPushButton* save = nullptr;

    void retranslate() const {
        clear->setText(Tr(QStringLiteral("CAP_online_clear")));
        save->setText(Tr(QStringLiteral("CAP_online_save_bmp")));
    }
};

inline QPushButton* AddChartButton(QWidget* window, QHBoxLayout* row, const char* name) {
    auto* b = new QPushButton(window);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

template <class Window>
ChartButtons AddChartButtons(Window* window, QHBoxLayout* row) {
    ChartButtons b{AddChartButton(window, row, "ClearButton"), AddChartButton(window, row, "SaveBMPButton")};
    QObject::connect(b.clear, &QPushButton::clicked, window, &Window::ClearClick);
    QObject::connect(b.save, &QPushButton::clicked, window, &Window::SaveBMPClick);
    return b;
}

} // namespace kyr
