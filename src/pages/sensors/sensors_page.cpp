/*
 * Builds a tab widget with one SensorTab per entry of SensorKinds() and the thermostats' tab after
 * them. Tab texts are set in caption callbacks, not at creation. When the current tab changes, the
 * browser of the tab just left gets pageLeft(), which relies on tab indexes matching kind numbers.
 */
#include "pages/sensors/sensors_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "image/texts.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/thermostat_tab.h"
#include "widgets/page_kit.h"
#include "widgets/record_browser.h"

namespace kyr {

SensorsPage::SensorsPage(SettingsModel& model, DialogAccess notificationDialog, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sensorspage"));
    auto* captions = new kit::Captions(this);
    QLabel* title = captions->pageTitle(QStringLiteral("CAP_sensors_page"));

    tabWidget_ = new QTabWidget;
    tabWidget_->setObjectName(QStringLiteral("sensortabs"));
    // Indexed by the kind's number, so the keys must stand in the order of the SensorKind values.
    const char* tabKeys[SensorKindCount] = {"CAP_sensors_tab_temp", "CAP_sensors_tab_humidity", "CAP_sensors_tab_co2",
                                            "CAP_sensors_tab_tvoc"};
    for (const EnvSensorKind& kind : SensorKinds()) {
        auto* tab = new SensorTab(kind, model, notificationDialog);
        tabs_[size_t(int(kind.kind))] = tab;
        const int index = tabWidget_->addTab(tab, QString());
        captions->custom([this, index, key = tabKeys[int(kind.kind)]] {
            tabWidget_->setTabText(index, Tr(QString::fromLatin1(key)));
        });
    }
    thermostats_ = new ThermostatTab(model);
    const int thermoIndex = tabWidget_->addTab(thermostats_, QString());
    captions->custom([this, thermoIndex] { tabWidget_->setTabText(thermoIndex, Tr(QStringLiteral("CAP_thermo_tab"))); });
    // Leaving a tab stores the record it shows.
    connect(tabWidget_, &QTabWidget::currentChanged, this, [this, previous = 0](int index) mutable {
        // `previous` starts at 0 because the first tab added became current before this
        // connection. Going from tab 1 to tab 3 calls pageLeft() on tabs_[1]; index
        // SensorKindCount means the thermostats.
        if (previous >= 0 && previous < SensorKindCount) tabs_[size_t(previous)]->browser().pageLeft();
        else if (previous == SensorKindCount) thermostats_->browser().pageLeft();
        previous = index;
    });

    auto* top = new QHBoxLayout;
    top->addWidget(title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabWidget_, 1);
}

} // namespace kyr
