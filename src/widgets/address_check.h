#pragma once
// The one rule of every address edit of the pages (the static IP addresses, the DNS
// servers, the monitoring stations): blanks around a typed address are not part of it; an
// empty text stores what its field stores for no address; any other text must be a dotted
// address (image/ipv4_address.h). A text that is neither stops every store of the pages,
// the settings write, the file save and the export alike, with a message that names the
// field by its caption as shown, before any record changes: a panel given 255.255.255.255
// for a mistyped address loses its network. Such a text is shown in red while it stands.
//
// A page's installer registers each address edit once:
//
//     kit::CheckAddress(site.codecs, page->controls().ip_edit);            // caption: its label
//     kit::CheckAddress(site.codecs, grid, GprsRow::Address, 1);          // caption: row title
#include <QString>

class QLineEdit;

namespace kyr {
class PageCodecs;
}

namespace kyr::kit {

class KitGrid;

enum class AddressText { Empty, Address, NoAddress };
AddressText ReadAddressText(const QString& text);

// The message of a refusal: the field's caption and the text it holds.
QString AddressRefusal(const QString& caption, const QString& text);

// The caption of an edit as shown: the text of the label whose buddy it is (without its
// colon or mnemonic), or the edit's object name when it has no label.
QString ShownCaption(const QLineEdit* edit);

// An edit; its caption is the label whose buddy it is.
void CheckAddress(PageCodecs& codecs, QLineEdit* edit);
// A text cell of a grid; its caption is the title in column 0 of its row. An open cell
// editor is committed before any check runs (PageCodecs::RefuseStore), so what is checked
// is what is stored.
void CheckAddress(PageCodecs& codecs, KitGrid* grid, int row, int column);

} // namespace kyr::kit
