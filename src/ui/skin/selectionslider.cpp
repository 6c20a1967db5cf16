/*
 * Adds a marked range to a horizontal slider, drawn over the normal slider painting. The range is
 * independent of the slider's value and does not limit it.
 */
#include "skin/selectionslider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

SelectionSlider::SelectionSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    setCursor(Qt::PointingHandCursor);
}

void SelectionSlider::setSelection(int start, int end) {
    if (start == m_selStart && end == m_selEnd)
        return;
    m_selStart = start;
    m_selEnd = end;
    update();
}

int SelectionSlider::xOfValue(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style decides the handle's width, and the handle's centre travels only the widget's
    // width less that.
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = width() - handle.width();
    const int clamped = qBound(minimum(), value, maximum());
    // Range 0 to 100, width 210, handle 10: value 25 gives 5 + 50 = 55. Values outside the range
    // are pinned to its ends.
    return handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, span, false);
}

void SelectionSlider::paintEvent(QPaintEvent *event) {
    QSlider::paintEvent(event);
    // An end before the start means no selection; equal ends still show a band one pixel wide.
    if (m_selEnd < m_selStart || maximum() <= minimum())
        return;
    // The range is drawn as a band under the groove so the handle stays on top.
    QPainter p(this);
    const int left = xOfValue(m_selStart);
    const int right = xOfValue(m_selEnd);
    const int y = height() - 4;
    p.fillRect(QRect(left, y, qMax(1, right - left), 3), QColor(0x2b, 0x8c, 0x86));
    p.setPen(QColor(0x1a, 0x5c, 0x58));
    p.drawLine(left, y - 3, left, height() - 1);
    p.drawLine(right, y - 3, right, height() - 1);
}
