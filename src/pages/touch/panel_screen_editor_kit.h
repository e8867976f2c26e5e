#pragma once
// Control makers the files of the screen editor share.
#include <QCheckBox>
#include <QString>

#include "widgets/page_kit.h"

namespace kyr::screen_editor_kit {

inline QCheckBox* box(kit::Captions* captions, const char* key, const QString& name) {
    auto* b = new QCheckBox;
    b->setObjectName(name);
    captions->text(b, QString::fromLatin1(key));
    return b;
}

} // namespace kyr::screen_editor_kit
