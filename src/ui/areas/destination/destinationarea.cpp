#include "areas/destination/destinationarea.h"

#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>

#include "model/jobitem.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"
#include "record/listcolumns.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
#include "settings/damagedfile.h"
#include "settings/destinationfolder.h"
#include "skin/skinbutton.h"

using vidlark::DestinationHistory;

DestinationArea::DestinationArea(const DestinationControls &controls, ListJobs &jobs,
                                 const AppContext &context, QWidget *window)
    : QObject(window), m_controls(controls), m_jobs(jobs), m_context(context), m_window(window) {
    connect(m_controls.browseBtn, &SkinButton::clicked, this, &DestinationArea::browseBtnClick);
    connect(m_controls.OpenBtn, &SkinButton::clicked, this, &DestinationArea::OpenBtnClick);
    m_controls.pathdir->installEventFilter(this);
}

QString DestinationArea::folder() const {
    return m_controls.pathdir->text();
}

void DestinationArea::showFolderOf(const vidlark::TStartRecord &record) {
    m_controls.pathdir->setText(vidlark::FolderWithSlashOf(record.DestinationFile));
}

void DestinationArea::focusOpenButton() {
    m_controls.OpenBtn->setFocus(Qt::OtherFocusReason);
}

void DestinationArea::loadHistory() {
    const QString &path = m_context.values.DestinationIniPath;
    vidlark::CreateEmptyFileIfMissing(path);
    const DestinationHistory::LoadResult result = m_history.load(path);
    if (result == DestinationHistory::LoadResult::Unreadable ||
        result == DestinationHistory::LoadResult::Damaged)
        keepDamagedHistory(result);
    m_history.add(m_controls.pathdir->text());
}

void DestinationArea::keepDamagedHistory(DestinationHistory::LoadResult result) {
    const QString &path = m_context.values.DestinationIniPath;
    QString why;
    const QString kept = vidlark::KeepDamagedFile(path, &why);
    if (kept.isEmpty()) {
        // Writing over it at the end would lose what could not be kept.
        m_leaveHistoryFile = true;
        emit logText(QStringLiteral("The destination history %1 cannot be read whole and "
                                        "cannot be moved aside (%2); it is left as it is and "
                                        "this session's folders are not saved.")
                             .arg(path, why),
                         false);
        return;
    }
    vidlark::CreateEmptyFileIfMissing(path);
    const QString loaded = result == DestinationHistory::LoadResult::Damaged
                               ? QStringLiteral(" The lines that could be read are kept.")
                               : QString();
    emit logText(QStringLiteral("The destination history %1 cannot be read whole; it is kept "
                                    "as %2 and a new history is started.%3")
                         .arg(path, kept, loaded),
                     false);
}

void DestinationArea::saveHistory() {
    if (m_leaveHistoryFile)
        return;
    // A file that cannot be written loses only this session's additions;
    // there is nobody left to tell at shut-down.
    m_history.save(m_context.values.DestinationIniPath);
}

void DestinationArea::ensureDestinationFolder() {
    const vidlark::StartupValues &values = m_context.values;
    const QString folder = vidlark::EnsureDestinationFolder(
        m_controls.pathdir->text(), values.DefaultDestination, values.UserAppDir);
    if (folder != m_controls.pathdir->text())
        m_controls.pathdir->setText(folder);
}

void DestinationArea::openFolder() {
    const QString folder = m_controls.pathdir->text();
    if (vidlark::NamesExistingFolder(folder))
        m_context.openUrl(QUrl::fromLocalFile(folder));
}

void DestinationArea::applyDestinationToRows() {
    const QString folder = m_controls.pathdir->text();
    m_jobs.changeEach(m_jobs.targetRows(),
                             [&](const JobItem &row, vidlark::TStartRecord &record) {
                                 record.DestinationFile = vidlark::JoinDestinationPath(
                                     folder, row.text(vidlark::ColDestination));
                             });
}

void DestinationArea::browseBtnClick() {
    const QString current = m_controls.pathdir->text();
    const QString start = vidlark::NamesExistingFolder(current) ? current : QStringLiteral("/");
    const QString chosen =
        m_context.pickFolder(m_window, QStringLiteral("Please select a folder:"), start);
    if (chosen.isEmpty())
        return;
    // The dialog hands over a name whose bytes are not UTF-8 as another
    // text: writing there would fill a folder the user did not choose.
    if (vidlark::LostBytesOnTheWay(chosen)) {
        m_context.prompter->inform(m_window, vidlark::LostBytesReason(chosen));
        return;
    }
    m_controls.pathdir->setText(chosen);
    m_history.add(chosen);
    applyDestinationToRows();
}

void DestinationArea::OpenBtnClick() {
    openFolder();
}

void DestinationArea::pathdirKeyPress() {
    const QString folder = vidlark::ResolveTypedFolder(
        m_controls.pathdir->text(), m_context.values.UserAppDir, QDir::homePath());
    m_controls.pathdir->setText(folder);
    if (!vidlark::NamesExistingFolder(folder)) {
        // The question does not say which folder; the box's tooltip does
        // while it is open, as the text in the box may be cut.
        const QString tooltip = m_controls.pathdir->toolTip();
        m_controls.pathdir->setToolTip(QStringLiteral("Yes creates %1").arg(folder));
        const bool create = m_context.prompter->confirm(
            m_window, QStringLiteral("Create a new folder? "), ConfirmationTopLeft(*m_window));
        m_controls.pathdir->setToolTip(tooltip);
        if (!create) {
            m_controls.pathdir->setText(m_destinationBeforeEdit);
            return;
        }
        // Every missing level: the user asked for this folder, not for its
        // parent to exist first.
        if (!QDir().mkpath(folder) || !vidlark::NamesExistingFolder(folder)) {
            rejectFolder();
            return;
        }
    }
    applyDestinationToRows();
}

void DestinationArea::rejectFolder() {
    m_context.prompter->inform(
        m_window,
        QStringLiteral("Destination folder is not valid.\r\n\r\nPlease input another folder."));
    m_controls.pathdir->setText(m_destinationBeforeEdit);
    browseBtnClick();
}

void DestinationArea::pathdirKeyUp(int key) {
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Delete:
            return;
        default:
            break;
    }
    QLineEdit *box = m_controls.pathdir;
    const int caret = box->cursorPosition();
    const QString entry = m_history.completion(box->text().left(caret));
    if (entry.isEmpty())
        return;
    box->setText(entry);
    // Caret back where it was, the completed tail selected from the end so
    // that the next typed character replaces it.
    box->setSelection(entry.size(), caret - entry.size());
}

void DestinationArea::pathdirMouseUp() {
    m_controls.pathdir->selectAll();
    m_destinationBeforeEdit = m_controls.pathdir->text();
}

void DestinationArea::pathdirExit() {
    const QString text = m_controls.pathdir->text();
    if (vidlark::NamesExistingFolder(text))
        m_history.add(text);
    else
        m_controls.pathdir->setText(m_destinationBeforeEdit);
}

bool DestinationArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_controls.pathdir)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Esc belongs to the box, before the window's Esc (stop the run).
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pathdirKeyPress();
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Leaving the box, as a click elsewhere does: a folder that
                // does not exist is not kept.
                m_controls.pathdir->clearFocus();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            // The key's press has already changed the text; completion works on
            // that result. A key with Ctrl or Alt is a command (Ctrl+A selects
            // the whole text), not typing to complete.
            const auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers command =
                Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            const bool commandKey = key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt ||
                                    key->key() == Qt::Key_Meta || key->key() == Qt::Key_Shift;
            if (!(key->modifiers() & command) && !commandKey)
                pathdirKeyUp(key->key());
            break;
        }
        case QEvent::MouseButtonRelease:
            // After the box has handled the release itself: a release that ends
            // a click into selected text clears the selection.
            QMetaObject::invokeMethod(this, &DestinationArea::pathdirMouseUp, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            // Another window taking the focus (a message box, the folder dialog,
            // another program) is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                pathdirExit();
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
