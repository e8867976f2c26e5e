#pragma once
// The codec pair of the general options ("OPT") and of the page fields of the WiFi
// settings ("WIFI"). These records are shared: besides the SIM/WiFi page, the zones page
// shows the site name, the communication page the clock and the time server, and later
// pages (inputs, modules, radio, I/O gateway, integration) show options of their own.
//
// Each page that shows such fields hands the codec a View: binding tables of its own
// controls onto the two records. GeneralOptionsToGUI shows every view from the records in
// the settings model, GUIToGeneralOptions stores every view back; no page writes another
// page's controls, and bytes no view binds stay as loaded.
#include <functional>
#include <vector>

#include "widgets/page_kit.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QObject;
class QValidator;
class QString;

namespace kyr {

class SettingsModel;

class GeneralOptionsCodec {
public:
    struct View {
        kit::BindingTable options;          // fields of GeneralOptions
        kit::BindingTable wifi;             // fields of WifiSettings
        std::function<void()> afterShow;    // enabling and visibility rules of the view's page
    };

    explicit GeneralOptionsCodec(SettingsModel& model) : model_(model) {}

    void addView(View view) { views_.push_back(std::move(view)); }
    std::size_t viewCount() const { return views_.size(); }
    const View& view(std::size_t index) const { return views_.at(index); }

    void GeneralOptionsToGUI();
    void GUIToGeneralOptions();

private:
    SettingsModel& model_;
    std::vector<View> views_;
};

// The site name edit of the zones page.
GeneralOptionsCodec::View SiteNameView(QLineEdit* siteName);

// Bindings the pages share.
namespace options_kit {
// A whole byte 0/1 from a check-box group; another value is kept as flag() keeps it.
kit::Binding groupFlag(QGroupBox* group, kit::Field field);
// Selects the button of `id` in an exclusive group, or none when it has no such button.
void selectButton(QButtonGroup* group, int id);
// Limits what can be typed into an edit (at most `maxTyped` characters of the character
// class `allowed`, e.g. "0-9+") without cutting a text the program puts into it: a loaded
// value longer than the typing limit stays whole until the user shortens it.
QValidator* typingLimit(int maxTyped, const QString& allowed, QObject* parent);
} // namespace options_kit

} // namespace kyr
