#pragma once

#include <QObject>
#include <QStringList>

#include "probe/probereport.h"
#include "record/startrecord.h"

class QEvent;
class QHelpEvent;
class QFrame;
class QLineEdit;
class QPoint;
class QTreeWidget;
class QWidget;
class JobItem;
class ListEditor;
class ListJobs;
class RowGate;
class SkinButton;
class WindowChoices;
struct AppContext;

namespace vidlark {
class ProbeQueue;
}

// The controls of the file list and the buttons under it.
struct ListControls {
    SkinButton *addButton = nullptr;
    QFrame *listPanel = nullptr;
    QTreeWidget *listview = nullptr;
    QLineEdit *listEdit = nullptr;
    SkinButton *mUpBtn = nullptr;
    SkinButton *mDownBtn = nullptr;
    SkinButton *delBtn = nullptr;
    SkinButton *clearBtn = nullptr;
};

// The file list: adding and probing files (dialog and drop), clicks on
// rows, the in-place editor of the Destination cell, moving, removing and
// clearing rows.
class ListArea : public QObject {
    Q_OBJECT
public:
    ListArea(const ListControls &controls, ListJobs &jobs, const AppContext &context,
             WindowChoices &choices, RowGate &gate, QWidget *window);
    ~ListArea() override;

    // Queues each file for its probe, in order; the accepted ones become
    // new last rows as their probes end. Returns at once.
    void addFiles(const QStringList &paths);
    // True while files wait for or undergo their probe.
    bool isProbing() const;

    // A press on the list at a point of its viewport.
    void listviewMouseDown(const QPoint &viewportPos);
    // Moves one row by one place and leaves it the only selected row.
    void MoveListItem(JobItem *row, bool upwards, bool focusList);
    // Ends an edit of a Destination cell as a loss of focus would.
    void closeEditor();
    // A Destination cell is being edited.
    bool isRenaming() const;

    ListEditor &editor() const { return *m_editor; }

signals:
    // Every file queued so far has been probed and handled.
    void probesFinished();
    // The user clicked a row (not its Destination cell).
    void rowClicked(const JobItem &row);
    // The user clicked the list where there is no row.
    void emptyPlaceClicked();
    // Rows were removed or the list was cleared.
    void rowsRemoved();
    // A name typed into a Destination cell has been stored.
    void renameStored();
    // The Destination cell's editor opened or closed.
    void editingChanged();
    // Text for the log window.
    void logText(const QString &text, bool follow);
    // Text for the status line, shown for `milliseconds`.
    void statusText(const QString &text, int milliseconds);

public slots:
    void addButtonClick();
    // Asks for a folder and adds the video files in it and its sub-folders.
    void addFolderClick();
    void mUpBtnClick();
    void mDownBtnClick();
    void delBtnClick();
    void clearBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleDragEvent(QEvent *event);
    // A cell whose text is cut shows the whole text as its tooltip.
    bool showCutCellText(QHelpEvent *event);
    void appendProbedRow(const QString &path, const vidlark::ProbeReport &report,
                         const vidlark::TStartRecord &draft);
    void onProbeRejected(const QString &path, const vidlark::ProbeReport &report);
    void onProbeFailedToStart(const QString &path);
    void onProbesDrained();
    JobItem *firstSelectedRow() const;
    // Where the Add dialogs open.
    QString addDialogFolder() const;
    // A probe of a folder's file has ended: counts it, and keeps its
    // refusal for the summary. False when no folder is being added.
    bool countFolderFile(bool added, const QString &path);

    ListControls m_controls;
    ListJobs &m_jobs;
    const AppContext &m_context;
    WindowChoices &m_choices;
    QWidget *m_window;
    ListEditor *m_editor = nullptr;
    vidlark::ProbeQueue *m_probes = nullptr;
    bool m_removeScratchWhenDrained = false;
    // The encoder's report on the file just told is in the log: it holds
    // the reason of a refusal the tool made.
    bool m_reportLogged = false;
    // The files of added folders: counted while they are probed, their
    // refusals told once when all are done.
    struct FolderAdd {
        int total = 0;
        int handled = 0;
        int added = 0;
        QStringList refused;
    };
    FolderAdd m_folderAdd;
};
