#pragma once
// Control makers the files of the options page share.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>

#include "image/field_rows.h"
#include "widgets/page_kit.h"

namespace kyr::options_kit {

inline QLabel* label(kit::Captions* captions, const char* key, QWidget* buddy = nullptr) {
    auto* l = new QLabel;
    captions->text(l, QString::fromLatin1(key));
    if (buddy) l->setBuddy(buddy);
    return l;
}

// A spin box with the row's range and step, at the row's default.
inline QSpinBox* spinBox(const char* name, const FieldRow& row) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    kit::ApplyRange(s, row);
    s->setValue(int(row.defaultValue));
    return s;
}

inline QLineEdit* lineEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace kyr::options_kit
