#include "skin/skinpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SkinPanel::SkinPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The title band keeps its height as the window grows; below it the
    // colour runs evenly to the bottom.
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(0x23, 0x7a, 0x75));
    bg.setColorAt(qBound(0.0, 101.0 / qMax(1, height()), 1.0), QColor(0x1b, 0x63, 0x5f));
    bg.setColorAt(1, QColor(0x12, 0x46, 0x43));
    p.fillRect(rect(), bg);

    // Soft plates behind the list, the preview and the settings rows.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    for (const QRectF &plate : m_plates)
        p.drawRoundedRect(plate, 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(10, 30, width() - 10, 30);
}

void SkinPanel::setPlates(const QList<QRectF> &plates)
{
    m_plates = plates;
    update();
}

void SkinPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit backgroundPressed();
    QWidget::mousePressEvent(event);
}

void SkinPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit backgroundDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

StillPanel::StillPanel(QWidget *parent) : QWidget(parent)
{
    // The player's X11 window becomes a child of this one; keep the native
    // window to this panel alone.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
}

void StillPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, width(), height());
    bg.setColorAt(0, QColor(0x0c, 0x25, 0x24));
    bg.setColorAt(1, QColor(0x05, 0x12, 0x12));
    p.fillRect(rect(), bg);
    const QPointF c = rect().center();
    p.setPen(QPen(QColor(0x6f, 0xb8, 0xb0), 3));
    p.drawEllipse(c, 28, 28);
    QPainterPath play;
    play.moveTo(c.x() - 9, c.y() - 14);
    play.lineTo(c.x() + 15, c.y());
    play.lineTo(c.x() - 9, c.y() + 14);
    play.closeSubpath();
    p.fillPath(play, QColor(0x6f, 0xb8, 0xb0));
}
