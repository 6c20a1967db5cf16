#include "skin/timeboxedit.h"

#include <QKeyEvent>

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

void TimeBoxEdit::keyPressEvent(QKeyEvent *event) {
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
