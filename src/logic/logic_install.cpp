/*
 * Builds the logic page, adds it to the site and installs its three model calls as steps; the
 * lambdas hold the bare pointer, so the page must outlive them.
 */
#include "logic/logic_install.h"

#include "logic/logic_page.h"

namespace kyr {

LogicPage* InstallLogicPage(PageSite& site, const QString& dataDir) {
    auto* page = new LogicPage(site.model, site.feedback, dataDir);
    site.addPage(QStringLiteral("CAP_page_logic"), page);
    site.codecs.install(step::ResetLogicModel, [page] { page->ResetLogicModel(); });
    site.codecs.install(step::LogicModelToGUI, [page] { page->LogicModelToGUI(); });
    site.codecs.install(step::GUIToLogicModel, [page] { page->GUIToLogicModel(); });
    return page;
}

} // namespace kyr
