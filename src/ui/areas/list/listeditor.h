#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <optional>

class QEvent;
class QRect;
class QTreeWidgetItem;
class TForm1;
class JobItem;

// The in-place editor of a row's Destination cell (`listEdit`). It follows
// the row it was opened for through a model index that dies with the row,
// so a row removed while the editor is open never receives its text.
class ListEditor : public QObject {
    Q_OBJECT
public:
    explicit ListEditor(TForm1 &form, QObject *parent = nullptr);

    // Lays the editor over the row's Destination cell (`cell` in the list's
    // viewport coordinates), fills it with the row's name and focuses it.
    void open(JobItem &row, const QRect &cell);
    bool isEditing() const { return m_editing; }
    // The row being edited, nullptr when there is none or it went away.
    JobItem *editedRow() const;

    // Ends the editing as a loss of focus does: the name is corrected and
    // stored. Nothing happens when the editor is not open.
    void close();
    // Before rows go: an edit of one of them is dropped unsaved, an edit of
    // any other row is finished and stored.
    void closeBeforeRemoving(const QList<QTreeWidgetItem *> &rowsToGo);

public slots:
    void listEditChange(const QString &text);
    void listEditKeyPress();
    void listEditExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QString> settleOutputName(const JobItem &row, QString name);

    TForm1 &m_form;
    QPersistentModelIndex m_row;
    bool m_editing = false;
};
