#include "skin/linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setInk(Qt::blue);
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
