#include "areas/list/listeditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <optional>

#include "areas/convert/convertarea.h"
#include "convert/convertqueue.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "services/prompter.h"
#include "record/listcolumns.h"
#include "record/outputrename.h"
#include "record/replaceablefile.h"
#include "record/rowpaths.h"
#include "skin/skinbutton.h"

using namespace vidlark;

ListEditor::ListEditor(TForm1 &form, QObject *parent) : QObject(parent), m_form(form) {
    m_form.listEdit->installEventFilter(this);
    connect(m_form.listEdit, &QLineEdit::textChanged, this, &ListEditor::listEditChange);
}

JobItem *ListEditor::editedRow() const {
    if (!m_row.isValid())
        return nullptr;
    return m_form.jobs().item(m_row.row());
}

void ListEditor::open(JobItem &row, const QRect &cell) {
    QTreeWidget *list = m_form.listview;
    m_row = QPersistentModelIndex(list->model()->index(m_form.jobs().rowOf(&row), 0));
    m_editing = true;
    QLineEdit *edit = m_form.listEdit;
    edit->setGeometry(cell.left() - 1, cell.top() - 1, cell.width(), cell.height() + 2);
    edit->setText(row.text(ColDestination));
    edit->show();
    edit->raise();
    edit->setFocus(Qt::MouseFocusReason);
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
        m_form.listEdit->hide();
        return;
    }
    listEditExit();
}

void ListEditor::listEditChange(const QString &text) {
    if (JobItem *row = editedRow())
        m_form.jobs().setDestinationName(m_form.jobs().rowOf(row), text);
}

void ListEditor::listEditKeyPress() {
    QTreeWidget *list = m_form.listview;
    if (m_row.isValid())
        list->selectionModel()->setCurrentIndex(m_row, QItemSelectionModel::NoUpdate);
    list->setFocus(Qt::OtherFocusReason);
    // Without an active window no focus moves and no focus-out comes.
    close();
}

void ListEditor::listEditExit() {
    if (!m_editing)
        return;
    m_editing = false;
    QLineEdit *edit = m_form.listEdit;
    edit->hide();
    JobItem *row = editedRow();
    if (!row)
        return;
    ListJobs &jobs = m_form.jobs();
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
    const ConvertQueue::NextRowHold hold(m_form.convertArea().queue());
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
    const QString path = JoinDestinationPath(m_form.pathdir->text(), *name);
    if (!jobs.change(row, [&](TStartRecord &record) { record.DestinationFile = path; })) {
        edit->setText(row->text(ColDestination));
        return;
    }
    edit->setText(*name);
    jobs.setDestinationName(jobs.rowOf(row), *name);
    m_form.OpenBtn->setFocus(Qt::OtherFocusReason);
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
        const QString path = JoinDestinationPath(m_form.pathdir->text(), name);
        const PathEntry entry = InspectPath(path);
        if (entry.kind == PathEntry::Nothing)
            return name;
        const bool offer = entry.isReplaceable() && !IsSameRegularFile(path, row.record().SourceFile);
        if (offer &&
            m_form.context().prompter->confirm(&m_form, QStringLiteral("File exists,rewrite?"),
                                               m_form.confirmationTopLeft())) {
            const JobItem *asked = editedRow();
            if (!asked || m_form.jobs().isHeld(asked))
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
    if (watched != m_form.listEdit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            listEditKeyPress();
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
