#pragma once

#include <QObject>
#include <QString>

#include "record/startrecord.h"
#include "settings/destinationhistory.h"

class QEvent;
class QLineEdit;
class QWidget;
class ListJobs;
class SkinButton;
struct AppContext;

// The destination box and its buttons.
struct DestinationControls {
    QLineEdit *pathdir = nullptr;
    SkinButton *browseBtn = nullptr;
    SkinButton *OpenBtn = nullptr;
};

// The destination box with its history, Browse and Open.
class DestinationArea : public QObject {
    Q_OBJECT
public:
    DestinationArea(const DestinationControls &controls, ListJobs &jobs, const AppContext &context,
                    QWidget *window);

    // Loads the history file at start-up (created empty when missing) and
    // adds the box's text to it.
    void loadHistory();
    // Writes the history file at shut-down. A file that could not be read
    // whole at start-up is left as it was found.
    void saveHistory();
    // The box's text as it stands.
    QString folder() const;
    // Makes sure the box names an existing folder before a path is composed.
    void ensureDestinationFolder();
    // A click on a row shows the folder of its output.
    void showFolderOf(const vidlark::TStartRecord &record);
    // Once a row's new name is stored, Open takes the focus.
    void focusOpenButton();
    // Opens the box's folder in the file manager, when it exists.
    void openFolder();
    // Points the output paths of the selected rows (or of the only row) at
    // the box's folder; the rows' Destination names stay.
    void applyDestinationToRows();

    const vidlark::DestinationHistory &history() const { return m_history; }
    // The box text at the last mouse release over it: what a rejected input
    // falls back to.
    QString destinationBeforeEdit() const { return m_destinationBeforeEdit; }

signals:
    // Text for the log window.
    void logText(const QString &text, bool follow);

public slots:
    void browseBtnClick();
    void OpenBtnClick();
    // Enter in the box: confirms the typed folder.
    void pathdirKeyPress();
    // Any key released in the box: completes the text from the history.
    void pathdirKeyUp(int key);
    void pathdirMouseUp();
    void pathdirExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The input cannot be a destination: tell the user, restore the box and
    // offer the folder dialog instead.
    void rejectFolder();
    // The history file cannot be read whole: keep it aside and start anew,
    // saying so in the log.
    void keepDamagedHistory(vidlark::DestinationHistory::LoadResult result);

    DestinationControls m_controls;
    ListJobs &m_jobs;
    const AppContext &m_context;
    QWidget *m_window;
    vidlark::DestinationHistory m_history;
    QString m_destinationBeforeEdit;
    // Set when the history file could not be read whole nor moved aside:
    // writing the history over it would destroy what could not be read.
    bool m_leaveHistoryFile = false;
};
