/*
 * Two translators answer Qt's text lookups: one maps button labels to ids of the program's own
 * text table, the other holds Qt's translation file for the active language. A single QObject
 * owned by the application installs both and swaps them whenever the text table reports a language
 * change. Installation needs an existing QCoreApplication, since the translators register with it.
 */
#include "app/dialog_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "image/texts.h"

namespace kyr {

namespace {

// Qt asks for its standard button texts under the context of the platform theme in use
// (the generic one, or GNOME's); the table names our text of each.
struct ButtonText {
    const char* source;
    const char* id;
};
constexpr ButtonText ButtonTexts[] = {
    {"OK", "CAP_qt_ok"},          {"&OK", "CAP_qt_ok"},          {"Save", "CAP_qt_save"},
    {"Open", "CAP_qt_open"},      {"&Yes", "CAP_qt_yes"},        {"&No", "CAP_qt_no"},
    {"Close", "CAP_qt_close"},    {"Cancel", "CAP_qt_cancel"},   {"Apply", "CAP_qt_apply"},
    {"Help", "CAP_qt_help"},      {"Discard", "CAP_qt_discard"}, {"Abort", "CAP_qt_abort"},
    {"Retry", "CAP_qt_retry"},    {"Ignore", "CAP_qt_ignore"},   {"Yes to &All", "CAP_qt_yes_all"},
    {"N&o to All", "CAP_qt_no_all"}, {"&Save", "CAP_qt_save"},    {"&Cancel", "CAP_qt_cancel"},
    {"&Close", "CAP_qt_close"},
};

class TableTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is ever loaded here, so the base class would report itself empty, and
    // installTranslator() then sends no LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (!context || !sourceText) return {};
        if (qstrcmp(context, "QPlatformTheme") != 0 && qstrcmp(context, "QGnomeTheme") != 0) return {};
        for (const ButtonText& b : ButtonTexts) {
            if (qstrcmp(sourceText, b.source) != 0) continue;
            const QString id = QString::fromLatin1(b.id);
            const QString text = Tr(id);
            // Tr hands back the id itself when it has no text. The null QString returned then
            // makes Qt ask the next translator, whereas the bare id would appear on the button.
            return text == id ? QString() : text;   // not in the table: Qt's own
        }
        return {};
    }
};

// Null means that no file is needed: Qt's source texts are already English.
const char* LanguageCode(Language lang) {
    switch (lang) {
    case Language::Polish: return "pl";
    case Language::Slovak: return "sk";
    case Language::English: break;
    }
    return nullptr;
}

class DialogLanguage final : public QObject {
public:
    explicit DialogLanguage(QObject* parent) : QObject(parent), buttons_(this) {
        QObject::connect(&TextTable::instance(), &TextTable::languageChanged, this, &DialogLanguage::apply);
        apply();
    }
    QString loaded() const { return loaded_; }

private:
    void apply() {
        const Language lang = TextTable::instance().language();
        // applied_ starts as Polish, so installed_ is what lets the first call through when the
        // language is Polish.
        if (lang == applied_ && installed_) return;
        // Qt searches the translator installed last first. The button table is therefore taken out
        // here and put back after Qt's file, which keeps it in front and listed once.
        QCoreApplication::removeTranslator(&buttons_);
        if (qt_) {
            QCoreApplication::removeTranslator(qt_);
            // Deletion clears the QPointer, so qt_ stays null if the new language has no file or
            // its load fails.
            delete qt_;
        }
        loaded_.clear();
        if (const char* code = LanguageCode(lang)) {
            auto* qt = new QTranslator(this);
            const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code);
            if (qt->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(qt);
                qt_ = qt;
                loaded_ = qt->filePath();
            } else {
                delete qt;
            }
        }
        // Searched before Qt's own, so that the buttons read as the table says.
        QCoreApplication::installTranslator(&buttons_);
        applied_ = lang;
        installed_ = true;
    }

    TableTranslator buttons_;
    QPointer<QTranslator> qt_;
    QString loaded_;
    Language applied_ = Language::Polish;
    bool installed_ = false;
};

// Becomes null when the application deletes its child, so later queries return an empty string.
QPointer<DialogLanguage> current;

} // namespace

void InstallDialogLanguage() {
    if (current || !QCoreApplication::instance()) return;
    current = new DialogLanguage(QCoreApplication::instance());
}

QString LoadedQtTranslation() { return current ? current->loaded() : QString(); }

} // namespace kyr
