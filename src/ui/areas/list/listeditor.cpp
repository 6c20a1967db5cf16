#include "areas/list/listeditor.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <optional>

#include "model/jobitem.h"
#include "model/rowgate.h"
#include "model/windowchoices.h"
#include "record/listcolumns.h"
#include "record/outputrename.h"
#include "record/replaceablefile.h"
#include "record/rowpaths.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"

using namespace vidlark;

ListEditor::ListEditor(QTreeWidget *list, QLineEdit *edit, ListJobs &jobs,
                       const AppContext &context, WindowChoices &choices, RowGate &gate,
                       QWidget *window, QObject *parent)
    : QObject(parent),
      m_list(list),
      m_edit(edit),
      m_jobs(jobs),
      m_context(context),
      m_choices(choices),
      m_gate(gate),
      m_window(window) {
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &ListEditor::listEditChange);
    // The editor lies beside the list, not in it (where screen readers
    // would not find it): it follows its row when the list scrolls.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ListEditor::placeOverRow);
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ListEditor::placeOverRow);
}

JobItem *ListEditor::editedRow() const {
    if (!m_row.isValid())
        return nullptr;
    return m_jobs.item(m_row.row());
}

void ListEditor::open(JobItem &row) {
    m_row = QPersistentModelIndex(m_list->model()->index(m_jobs.rowOf(&row), 0));
    m_editing = true;
    placeOverRow();
    m_edit->setText(row.text(ColDestination));
    emit editingChanged();
    m_edit->raise();
    m_edit->setFocus(Qt::MouseFocusReason);
}

void ListEditor::placeOverRow() {
    const JobItem *row = editedRow();
    if (!m_editing || !row)
        return;
    const QRect bounds = m_list->visualItemRect(row);
    const QPoint topLeft = m_list->viewport()->mapTo(
        m_edit->parentWidget(),
        QPoint(m_list->header()->sectionViewportPosition(ColDestination), bounds.top()));
    m_edit->setGeometry(topLeft.x() - 1, topLeft.y() - 1, m_list->columnWidth(ColDestination),
                        bounds.height() + 2);
}

void ListEditor::cancel() {
    if (!m_editing)
        return;
    m_editing = false;
    if (const JobItem *row = editedRow())
        m_jobs.setDestinationName(m_jobs.rowOf(row), FileNameOf(row->record().DestinationFile));
    if (m_row.isValid())
        m_list->selectionModel()->setCurrentIndex(m_row, QItemSelectionModel::NoUpdate);
    m_row = QPersistentModelIndex();
    emit editingChanged();
    m_list->setFocus(Qt::OtherFocusReason);
}

void ListEditor::close() {
    if (m_editing)
        listEditExit();
}

void ListEditor::closeBeforeRemoving(const QList<QTreeWidgetItem *> &rowsToGo) {
    if (!m_editing)
        return;
    if (rowsToGo.contains(editedRow())) {
        m_editing = false;
        m_row = QPersistentModelIndex();
        emit editingChanged();
        return;
    }
    listEditExit();
}

void ListEditor::listEditChange(const QString &text) {
    if (JobItem *row = editedRow())
        m_jobs.setDestinationName(m_jobs.rowOf(row), text);
}

void ListEditor::listEditKeyPress() {
    if (m_row.isValid())
        m_list->selectionModel()->setCurrentIndex(m_row, QItemSelectionModel::NoUpdate);
    m_list->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus moves and no focus-out comes.
    close();
}

void ListEditor::listEditExit() {
    if (!m_editing)
        return;
    m_editing = false;
    QLineEdit *edit = m_edit;
    emit editingChanged();
    JobItem *row = editedRow();
    if (!row)
        return;
    ListJobs &jobs = m_jobs;
    // The row being converted keeps its name: no question may be asked
    // about, nor any file removed in place of, the output being written.
    const auto refuse = [&](JobItem *refused) {
        m_row = QPersistentModelIndex();
        edit->setText(refused->text(ColDestination));
        jobs.logRefusal(refused);
    };
    if (jobs.isHeld(row)) {
        refuse(row);
        return;
    }
    // While the user answers a question about the name, the row must not
    // start under the name being replaced; it starts with what is stored.
    const RowGate::Hold hold(m_gate);
    const std::optional<QString> name = settleOutputName(
        *row, CorrectedOutputName(edit->text(), row->text(ColSource), row->record().OutputExt));
    // The questions above let events run: the row may have gone meanwhile.
    row = editedRow();
    m_row = QPersistentModelIndex();
    if (!row)
        return;
    if (!name) {
        refuse(row);
        return;
    }
    const QString path = JoinDestinationPath(m_choices.destinationFolder(), *name);
    if (!jobs.change(row, [&](TStartRecord &record) { record.DestinationFile = path; })) {
        edit->setText(row->text(ColDestination));
        return;
    }
    edit->setText(*name);
    jobs.setDestinationName(jobs.rowOf(row), *name);
    emit nameStored();
}

// Makes the name free in the destination folder. An existing file or link
// of that name may be replaced once the user agrees: it is deleted only if
// it is still the very entry asked about and the row has not started
// meanwhile; a folder or other special entry is never offered, nor the
// row's own source. Otherwise "(new)" is added. Nothing when the row is
// being converted by the time the user answers.
std::optional<QString> ListEditor::settleOutputName(const JobItem &row, QString name) {
    const QString ext = row.record().OutputExt;
    for (;;) {
        const QString path = JoinDestinationPath(m_choices.destinationFolder(), name);
        const PathEntry entry = InspectPath(path);
        if (entry.kind == PathEntry::Nothing)
            return name;
        const bool offer = entry.isReplaceable() && !IsSameRegularFile(path, row.record().SourceFile);
        if (offer &&
            m_context.prompter->confirm(m_window, QStringLiteral("File exists,rewrite?"),
                                        ConfirmationTopLeft(*m_window))) {
            const JobItem *asked = editedRow();
            if (!asked || m_jobs.isHeld(asked))
                return std::nullopt;
            switch (RemoveIfUnchanged(path, entry)) {
                case RemoveOutcome::Removed:
                    return name;
                case RemoveOutcome::Changed:
                    continue;  // look again at what lies there now
                case RemoveOutcome::Refused:
                case RemoveOutcome::Failed:
                    break;
            }
        }
        name = MarkedName(name, ext, QStringLiteral("(new)"));
    }
}

bool ListEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc belongs to the editor, before the window's Esc (stop the run).
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            listEditKeyPress();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a menu is no end of editing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            listEditExit();
    }
    return false;
}
