#pragma once
// What is still being typed belongs to the pages before they are stored. A cell editor
// that is open (nothing pressed after the typing), a spin box whose typed text has not
// been taken yet, a line edit not left: each store (settings write, file save, export,
// leaving a page) first runs CommitPendingEdits, so that what the installer sees on the
// screen is what is stored, in the main window and in every secondary window alike.
class QWidget;

namespace kyr::kit {

// Every top-level window of the program.
void CommitPendingEdits();
// The windows of `root` only (itself and every widget inside it).
void CommitPendingEdits(QWidget* root);

} // namespace kyr::kit
