#pragma once
// The event log page of the main window: the list of the panel's events, the buttons
// that read the whole log or its last 100 events, and the export of the list as CSV.
// The read itself runs on the communication thread; its reply step calls ShowEvents in
// the window thread once the log has arrived.
#include <functional>

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace kyr {

class CommandQueue;
class CommandSink;
class EventListModel;
class Feedback;
class ModuleNames;
struct EventBuffer;

class EventsPage : public QWidget {
    Q_OBJECT
public:
    explicit EventsPage(QWidget* parent = nullptr);

    // What the page uses; set once at start. `queue` may be null (nothing to empty),
    // `modules` too (the module names are then built from the active language).
    void attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, const EventBuffer& buffer,
                const ModuleNames* modules = nullptr);

    // Decodes every record the buffer holds into the list (window thread only).
    void ShowEvents();

    void ReadEventsClick();
    void readlast100Click();
    void savetofileClick();
    // Writes the list as it stands to `path`; false (and an error box) when it cannot.
    bool SaveList(const QString& path);

    // Asks for the file to save to: the default name and a filter; empty when cancelled.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;

    EventListModel* model() const { return model_; }
    QTableView* lista_zdarzen = nullptr;
    QPushButton* ReadEvents = nullptr;
    QPushButton* readlast100 = nullptr;
    QPushButton* savetofile = nullptr;
    QPushButton* clearallevents = nullptr;

private:
    void retranslate();
    void requestRead(int parameter);

    EventListModel* model_ = nullptr;
    QLabel* title_ = nullptr;
    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    Feedback* feedback_ = nullptr;
    const EventBuffer* buffer_ = nullptr;
    const ModuleNames* modules_ = nullptr;
};

} // namespace kyr
