#pragma once
// The program's save dialog: asked over the window given, with its title, default
// extension and filter, the suggested file name selected.
#include <QString>

class QWidget;

namespace kyr {

// The chosen path; empty when cancelled. An existing file is replaced only when the
// installer agrees.
QString AskSaveFileName(QWidget* over, const QString& title, const QString& objectName, const QString& defaultSuffix,
                        const QString& filter, const QString& fileName);

} // namespace kyr
