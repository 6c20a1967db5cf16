#pragma once

#include <QObject>
#include <QStringList>

#include "probe/probereport.h"
#include "record/startrecord.h"

class QEvent;
class QPoint;
class TForm1;
class JobItem;
class ListEditor;

namespace vidlark {
class ProbeQueue;
}

// The file list: adding and probing files (dialog and drop), clicks on
// rows, the in-place editor of the Destination cell, moving, removing and
// clearing rows.
class ListArea : public QObject {
    Q_OBJECT
public:
    explicit ListArea(TForm1 &form);
    ~ListArea() override;

    // Queues each file for its probe, in order; the accepted ones become
    // new last rows as their probes end. Returns at once.
    void addFiles(const QStringList &paths);
    // A new last row of `record`, showing `status`, as an accepted file
    // becomes one.
    void appendRow(const vidlark::TStartRecord &record, const QString &status);
    // True while files wait for or undergo their probe.
    bool isProbing() const;

    // A press on the list at a point of its viewport.
    void listviewMouseDown(const QPoint &viewportPos);
    // Moves one row by one place and leaves it the only selected row.
    void MoveListItem(JobItem *row, bool upwards, bool focusList);

    ListEditor &editor() const { return *m_editor; }

signals:
    // Every file queued so far has been probed and handled.
    void probesFinished();

public slots:
    void addButtonClick();
    void mUpBtnClick();
    void mDownBtnClick();
    void delBtnClick();
    void clearBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleDragEvent(QEvent *event);
    void appendProbedRow(const QString &path, const vidlark::ProbeReport &report,
                         const vidlark::TStartRecord &draft);
    void onProbeRejected(const QString &path);
    void onProbeFailedToStart(const QString &path);
    void onProbesDrained();
    void loadRow(JobItem &row);
    JobItem *firstSelectedRow() const;
    void afterRowsRemoved();
    void updateListVisibility();

    TForm1 &m_form;
    ListEditor *m_editor = nullptr;
    vidlark::ProbeQueue *m_probes = nullptr;
    bool m_removeScratchWhenDrained = false;
};
