#pragma once

#include <QObject>

#include "mainwindow/controlstates.h"
#include "model/rowgate.h"
#include "model/windowchoices.h"

class QSessionManager;
class QTreeWidget;
class QWidget;
class ConvertArea;
class DestinationArea;
class DialogArea;
class ListArea;
class ListJobs;
class ListKeeper;
class PreviewArea;
class ProfileArea;
struct AppContext;

namespace vidlark {
class ConvertScheduler;
}

// The main window's areas, as the controller connects them.
struct WindowAreas {
    ListArea *list = nullptr;
    PreviewArea *preview = nullptr;
    ProfileArea *profile = nullptr;
    DestinationArea *destination = nullptr;
    ConvertArea *convert = nullptr;
    DialogArea *editing = nullptr;
    ListKeeper *keeper = nullptr;
};

// Owns the job list and the scheduler that converts it, and the rules
// that span the window's areas: one player at a time, rows held while a
// dialog or the name editor is open, what a new row starts with, the
// session's end and the program's close. The areas never call each other:
// they signal, and the controller answers.
class WindowController : public QObject, public WindowChoices, public RowGate {
    Q_OBJECT
public:
    WindowController(const AppContext &context, QTreeWidget *listview, QWidget *window);
    ~WindowController() override;

    ListJobs &jobs() const { return *m_jobs; }
    vidlark::ConvertScheduler &scheduler() const { return *m_scheduler; }

    // Connects the areas made on this controller and sets the controls'
    // states for the first time.
    void attach(const WindowAreas &areas, const WindowControls &controls);
    // Sets every control's enabled and visible state from the state of
    // the list, the run, the preview and the editor.
    void updateActions();

    QString destinationFolder() const override;
    QString ensuredDestinationFolder() override;
    vidlark::TStartRecord newRowRecord() const override;
    void holdNextRow() override;
    void releaseNextRow() override;

    // The session is about to end. While converting it may not: the user
    // is warned and false comes back. Otherwise the preview stops, the
    // destination history and the list are saved (the session may end the
    // program without closing its window; its list comes back at the next
    // start) and the answer is true.
    bool allowSessionEnd(bool mayInteract = true);
    // The session manager's request: allowSessionEnd, and a refusal
    // cancels the session's end.
    void commitDataRequest(QSessionManager &manager);

    // The window is asked to close: while converting the user is asked
    // whether to abandon the conversion, unless `ask` is false (ended from
    // outside, nobody may be there to answer). False: the window stays.
    bool mayClose(bool ask);
    // The window closes: the list is kept or let go (kept for the next
    // start unless `byUser`), the run and the players end, the tools end,
    // the history is saved.
    void shutDown(bool byUser);
    // The display is gone: the tools end and the history and the list are
    // saved, touching no window.
    void saveWithoutDisplay();

private:
    void onRowsInserted(int first, int last);
    void onRowClicked(const JobItem &row);
    void onSleepOrShutdownAnnounced();
    void endTools();

    const AppContext &m_context;
    QWidget *m_window;
    ListJobs *m_jobs;
    vidlark::ConvertScheduler *m_scheduler;
    WindowAreas m_areas;
    WindowControls m_controls;
};
