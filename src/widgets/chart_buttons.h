// The buttons under every chart window: clear and save as a bitmap, each wired to the
// window's handler of the same name.
#pragma once

#include <functional>

#include <QHBoxLayout>
#include <QPushButton>

#include "image/texts.h"
#include "widgets/file_dialog.h"
#include "widgets/window_dialogs.h"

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
    // The file dialog, a question or an error box of the save answer the window and go
    // over it; after them the window is in front again.
    QObject::connect(b.save, &QPushButton::clicked, window, [window] {
        const WindowAction acting(window);
        window->SaveBMPClick();
    });
    return b;
}

// The file dialog of a chart window's "Zapisz BMP": the window's own, adding ".bmp" to a
// name typed without it.
inline std::function<QString(const QString& fileName, const QString& filter)> ChartSaveDialog(QWidget* window) {
    return [window](const QString& fileName, const QString& filter) {
        return AskSaveFileName(window, Tr(QStringLiteral("CAP_online_save_bmp")), QStringLiteral("savedialog"),
                               QStringLiteral("bmp"), filter, fileName);
    };
}

} // namespace kyr
