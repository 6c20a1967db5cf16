#include "skin/timeboxedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>

#include "record/trimrules.h"

TimeBoxEdit::TimeBoxEdit(QWidget *parent) : QLineEdit(parent) {
    setMaxLength(8);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_typingDigit)
            emit otherEdit();
    });
}

int TimeBoxEdit::selectionAnchor() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TimeBoxEdit::selectOneCharacter() {
    setSelection(selectionAnchor(), 1);
}

void TimeBoxEdit::pasteWholeTime() {
    static const QRegularExpression wholeTime(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    const QString pasted = QApplication::clipboard()->text().trimmed();
    if (isReadOnly() || !wholeTime.match(pasted).hasMatch() || pasted == text())
        return;
    setText(pasted);
    setSelection(0, 1);
    // Goes through the box's rule as a text the dialog set would: a time
    // it refuses stays to be mended, and OK stores none it refuses.
    emit otherEdit();
}

QMenu *TimeBoxEdit::createTimeContextMenu() {
    QMenu *menu = createStandardContextMenu();
    // The menu's Paste is known by its text, which the line edit itself
    // gives it (with its shortcut behind a tab).
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &TimeBoxEdit::pasteWholeTime);
    }
    return menu;
}

void TimeBoxEdit::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createTimeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TimeBoxEdit::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteWholeTime();
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            if (const auto to = vidlark::TimeBoxBackspace(selectionAnchor()))
                setSelection(*to, 1);
            event->accept();
            return;
        // Keys that move or leave the box, and the dialog's own keys.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Every character, control characters such as Ctrl+V included, goes
    // through the overwrite rule.
    event->accept();
    if (typed.size() != 1 || !vidlark::TimeBoxAcceptsCharacter(typed.at(0), selectedText()))
        return;
    const QString before = text();
    const int at = selectionAnchor();
    m_typingDigit = true;
    QLineEdit::keyPressEvent(event);
    m_typingDigit = false;
    if (text() != before)
        emit digitTyped(before, at);
}

void TimeBoxEdit::keyReleaseEvent(QKeyEvent *event) {
    QLineEdit::keyReleaseEvent(event);
    selectOneCharacter();
}

void TimeBoxEdit::mousePressEvent(QMouseEvent *event) {
    QLineEdit::mousePressEvent(event);
    selectOneCharacter();
}

void TimeBoxEdit::mouseReleaseEvent(QMouseEvent *event) {
    QLineEdit::mouseReleaseEvent(event);
    selectOneCharacter();
}
