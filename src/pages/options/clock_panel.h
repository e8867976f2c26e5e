#pragma once
// The clock, time-zone and time-server controls of the communication page. Their fields
// belong to the general options and the WiFi settings, so they are shown and stored by
// the general options' codec through the view this panel gives it.
#include <QGroupBox>

#include "pages/options/general_options_codec.h"
#include "widgets/page_rules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kyr {

class Feedback;

class ClockPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ClockPanel(Feedback& feedback, QWidget* parent = nullptr);

    // The bindings of the panel's controls (the time-server host checks its text when it
    // is stored: shorter than 5 characters is replaced by the default host, with a message).
    GeneralOptionsCodec::View view();

    // The host edit and its label are visible only while synchronisation is on.
    void NTPsychroCheckBoxClick();

    struct Controls {
        QSpinBox* clockcorrect;
        QSpinBox* gmtvalue;
        QCheckBox* winter_summerchange;
        QGroupBox* NTPsychro;
        QLabel* ntpserverLabel;
        QLineEdit* ntpserverURL;
        QCheckBox* gsmtimeupdate;
    };
    const Controls& controls() const { return c_; }

private:
    Feedback& feedback_;
    Controls c_{};
    kit::Rules* rules_ = nullptr;
};

} // namespace kyr
