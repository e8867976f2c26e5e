// The row every recording window starts with: record, stop, clear and save as a bitmap,
// each wired to the window's handler of the same name.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>

#include "image/texts.h"

namespace kyr {

struct RecorderButtons {
    QPushButton* record = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* save = nullptr;

    void retranslate() const {
        record->setText(Tr(QStringLiteral("CAP_online_record")));
        stop->setText(Tr(QStringLiteral("CAP_online_stop")));
        clear->setText(Tr(QStringLiteral("CAP_online_clear")));
        save->setText(Tr(QStringLiteral("CAP_online_save_bmp")));
    }
};

template <class Window>
RecorderButtons AddRecorderButtons(Window* window, QHBoxLayout* row) {
    auto button = [&](const char* name) {
        auto* b = new QPushButton(window);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    RecorderButtons b{button("RecordButton"), button("StopButton"), button("ClearButton"), button("SaveBMPButton")};
    QObject::connect(b.record, &QPushButton::clicked, window, &Window::RecordClick);
    QObject::connect(b.stop, &QPushButton::clicked, window, &Window::StopClick);
    QObject::connect(b.clear, &QPushButton::clicked, window, &Window::ClearClick);
    QObject::connect(b.save, &QPushButton::clicked, window, &Window::SaveBMPClick);
    return b;
}

} // namespace kyr
