#pragma once
// What the grid's source files share: the data roles in which a cell keeps its kind, its
// limits and its state.
#include <QtCore/qnamespace.h>

namespace kyr::kit::grid_roles {

enum Role {
    KindRole = Qt::UserRole + 1,
    MaxLengthRole,
    MaskRole,
    MinRole,
    MaxRole,
    ItemsRole,
    IndexRole,
    GroupRole,
    StepRole,
    SecretRole,
    ReadOnlyRole,
    ProgressRole,
    TextIdRole,
    LoadedRole,   // {value given to setIntValue, what the cell showed for it}
};

} // namespace kyr::kit::grid_roles
