#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <optional>

class QEvent;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class JobItem;
class ListJobs;
class RowGate;
class WindowChoices;
struct AppContext;

// The in-place editor of a row's Destination cell (`listEdit`). It follows
// the row it was opened for through a model index that dies with the row,
// so a row removed while the editor is open never receives its text.
class ListEditor : public QObject {
    Q_OBJECT
public:
    ListEditor(QTreeWidget *list, QLineEdit *edit, ListJobs &jobs, const AppContext &context,
               WindowChoices &choices, RowGate &gate, QWidget *window, QObject *parent = nullptr);

    // Lays the editor over the row's Destination cell, fills it with the
    // row's name and focuses it.
    void open(JobItem &row);
    bool isEditing() const { return m_editing; }
    // The row being edited, nullptr when there is none or it went away.
    JobItem *editedRow() const;

    // Ends the editing as a loss of focus does: the name is corrected and
    // stored. Nothing happens when the editor is not open.
    void close();
    // Ends the editing without storing: the row shows its stored name again
    // and the list has the focus (Esc).
    void cancel();
    // Before rows go: an edit of one of them is dropped unsaved, an edit of
    // any other row is finished and stored.
    void closeBeforeRemoving(const QList<QTreeWidgetItem *> &rowsToGo);

signals:
    // A typed name has been stored in its row.
    void nameStored();
    // The editor opened or closed: it is shown exactly while editing.
    void editingChanged();

public slots:
    void listEditChange(const QString &text);
    void listEditKeyPress();
    void listEditExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverRow();
    std::optional<QString> settleOutputName(const JobItem &row, QString name);

    QTreeWidget *m_list;
    QLineEdit *m_edit;
    ListJobs &m_jobs;
    const AppContext &m_context;
    WindowChoices &m_choices;
    RowGate &m_gate;
    QWidget *m_window;
    QPersistentModelIndex m_row;
    bool m_editing = false;
};
