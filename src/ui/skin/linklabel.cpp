/*
 * Turns a label into a link that reports clicks, key presses and hovering as signals. It opens
 * nothing and does not recolour itself on hover: whoever receives mouseEntered and mouseLeft has
 * to call markHovered and markIdle.
 */
#include "skin/linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setInk(Qt::blue);
    // A label takes no focus of its own; a link must, for the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Comes after the font change, so the size fits the underlined text.
    adjustSize();
}

void LinkLabel::setInk(const QColor &color) {
    QPalette look = palette();
    look.setColor(QPalette::WindowText, color);
    setPalette(look);
}

void LinkLabel::markHovered() {
    setInk(Qt::red);
}

void LinkLabel::markIdle() {
    setInk(Qt::blue);
}

void LinkLabel::enterEvent(QEnterEvent *event) {
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void LinkLabel::leaveEvent(QEvent *event) {
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label is no click, so a press can be cancelled by dragging
    // away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
        case Qt::Key_Return:
        // Key_Enter is the keypad's key, Key_Return the main one.
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit clicked();
            break;
        default:
            QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent *event) {
    // The text is painted first so that the focus frame lies on top.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
