#include "widgets/shell_window.h"

#include "image/texts.h"

namespace kyr {

ShellWindow::ShellWindow(const QString& captionId, QWidget* parent) : QWidget(parent, Qt::Window), captionId_(captionId) {
    // Closing a secondary window only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &ShellWindow::retranslate);
    retranslate();
}

void ShellWindow::retranslate() { setWindowTitle(Tr(captionId_)); }

void ShellWindow::setCaptionId(const QString& captionId) {
    captionId_ = captionId;
    setWindowTitle(Tr(captionId_));
}

} // namespace kyr
