#pragma once
// What a page needs of the main window to install itself: the settings model, the
// feedback, the driver steps, and a place among the main window's pages. Each page folder
// has an install function that takes a PageSite, builds its page, adds it and installs
// its codec steps and hooks; the application only calls the installers.
#include <functional>
#include <QString>

#include "image/diagnostic_report.h"
#include "image/feedback.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/step_names.h"

class QStackedWidget;
class QWidget;

namespace kyr {

struct PageSite {
    SettingsModel& model;
    Feedback& feedback;
    PageCodecs& codecs;
    // Adds a page to the main window under the caption key.
    std::function<void(const QString& captionKey, QWidget* page)> addPage;
    // The main window's pages, for pages that store their record when they are left.
    QStackedWidget* pageStack = nullptr;
    // Texts a page adds to the diagnostic report.
    std::function<void(std::function<void(DiagnosticInputs&)>)> addReportSource;
};

} // namespace kyr
