#pragma once

#include <QObject>
#include <QString>

#include "settings/destinationhistory.h"

class QEvent;
class TForm1;

// The destination box with its history, Browse and Open.
class DestinationArea : public QObject {
    Q_OBJECT
public:
    explicit DestinationArea(TForm1 &form);

    // Loads the history file at start-up (created empty when missing) and
    // adds the box's text to it.
    void loadHistory();
    // Writes the history file at shut-down. A file that could not be read
    // whole at start-up is left as it was found.
    void saveHistory();
    // Makes sure the box names an existing folder before a path is composed.
    void ensureDestinationFolder();
    // Opens the box's folder in the file manager, when it exists.
    void openFolder();
    // Points the output paths of the selected rows (or of the only row) at
    // the box's folder; the rows' Destination names stay.
    void applyDestinationToRows();

    const vidlark::DestinationHistory &history() const { return m_history; }
    // The box text at the last mouse release over it: what a rejected input
    // falls back to.
    QString destinationBeforeEdit() const { return m_destinationBeforeEdit; }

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

    TForm1 &m_form;
    vidlark::DestinationHistory m_history;
    QString m_destinationBeforeEdit;
    // Set when the history file could not be read whole nor moved aside:
    // writing the history over it would destroy what could not be read.
    bool m_leaveHistoryFile = false;
};
