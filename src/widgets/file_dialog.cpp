/*
 * Runs a modal save dialog and returns its first selected path, or a null string when it is not
 * accepted.
 */
#include "widgets/file_dialog.h"

#include <QFileDialog>

namespace kyr {

QString AskSaveFileName(QWidget* over, const QString& title, const QString& objectName, const QString& defaultSuffix,
                        const QString& filter, const QString& fileName) {
    QFileDialog dialog(over, title);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog to a typed name that has no suffix.
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace kyr
