/*
 * Moves the general options and WiFi records between the settings model and the controls of
 * several pages, and supplies bindings and helpers those pages share. Loading and storing walk the
 * views in the order they were added and work on the same two records, so where two views bind the
 * same bytes the later one has the last word on storing.
 */
#include "pages/options/general_options_codec.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include "image/options_records.h"
#include "image/settings_model.h"

namespace kyr {

void GeneralOptionsCodec::GeneralOptionsToGUI() {
    for (const View& v : views_) {
        v.options.load(model_.records.generalOptions);
        v.wifi.load(model_.records.wifiSettings);
    }
    // A second pass, so that a rule may read controls filled by another view. Views without rules,
    // such as the site name, leave afterShow empty.
    for (const View& v : views_)
        if (v.afterShow) v.afterShow();
}

void GeneralOptionsCodec::GUIToGeneralOptions() {
    for (const View& v : views_) {
        v.options.store(model_.records.generalOptions);
        v.wifi.store(model_.records.wifiSettings);
    }
}

GeneralOptionsCodec::View SiteNameView(QLineEdit* siteName) {
    GeneralOptionsCodec::View view;
    view.options.add(kit::text(siteName, general_option_rows::siteName, kit::TextCoding::Utf8));
    return view;
}

namespace options_kit {

// A loaded 2 shows as checked and stays 2 until the box is changed, instead of turning into 1.
kit::Binding groupFlag(QGroupBox* group, kit::Field field) {
    return kit::KeepingLoaded(kit::Binding{field, {group},
                                           [group](const uint8_t* f) { group->setChecked(f[0] != 0); },
                                           [group](uint8_t* f) { f[0] = group->isChecked() ? 1 : 0; }},
                              [group] { return QVariant(group->isChecked()); }, 0xFF);
}

void selectButton(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group->checkedButton()) {
        const bool exclusive = group->exclusive();
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that moment and then put back.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(exclusive);
    }
}

namespace {
class TypingLimit : public QValidator {
public:
    // The class goes into the pattern as it is: "0-9+" gives ^[0-9+]*$, which takes "+48" and an
    // empty text. Characters special inside brackets must come escaped.
    TypingLimit(int maxTyped, const QString& allowed, QObject* parent)
        : QValidator(parent), max_(maxTyped), allowed_(QStringLiteral("^[%1]*$").arg(allowed)) {}
    State validate(QString& input, int&) const override {
        if (input.size() > max_) return Invalid;
        return allowed_.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    int max_;
    QRegularExpression allowed_;
};
} // namespace

QValidator* typingLimit(int maxTyped, const QString& allowed, QObject* parent) {
    return new TypingLimit(maxTyped, allowed, parent);
}

} // namespace options_kit

} // namespace kyr
