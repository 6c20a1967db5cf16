/*
 * Paints a picture fitted into the widget and darkens the margins around the part that is kept.
 * The setters store their values and request a repaint; paintEvent then derives all positions
 * anew, so resizing needs no extra bookkeeping.
 */
#include "skin/croppicture.h"

#include <QPainter>
#include <QPainterPath>

CropPicture::CropPicture(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Picture"));
}

void CropPicture::setFrame(const QImage &frame, const QString &note)
{
    m_frame = frame;
    m_note = note;
    setAccessibleDescription(
        frame.isNull() ? note
                       : QStringLiteral("%1 x %2 pixels").arg(frame.width()).arg(frame.height()));
    update();
}

void CropPicture::setMargins(const QMargins &margins)
{
    m_margins = margins;
    update();
}

QRect CropPicture::frameRect() const
{
    if (m_frame.isNull())
        return QRect();
    // A 1920 x 1080 frame in a 400 x 300 widget becomes 400 x 225, placed at (0, 37).
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void CropPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x24, 0x23));
    // Returning here also keeps the scale factors below from dividing by a zero frame size.
    if (m_frame.isNull()) {
        p.setPen(QColor(0xa9, 0xb9, 0xb8));
        p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }
    const QRect target = frameRect();
    p.drawImage(target, m_frame);
    // The margins in the frame's pixels, scaled as the frame is.
    const double sx = double(target.width()) / m_frame.width();
    const double sy = double(target.height()) / m_frame.height();
    // At 400 pixels for 1920, a left margin of 192 moves the edge in by 40.
    QRectF kept = QRectF(target).adjusted(m_margins.left() * sx, m_margins.top() * sy,
                                          -m_margins.right() * sx, -m_margins.bottom() * sy);
    // Margins larger than the picture leave nothing of it.
    kept.setWidth(qMax(0.0, kept.width()));
    kept.setHeight(qMax(0.0, kept.height()));
    QPainterPath cut;
    cut.addRect(QRectF(target));
    QPainterPath keptPath;
    keptPath.addRect(kept);
    // Subtracting the kept area leaves only the cut border to shade.
    p.fillPath(cut.subtracted(keptPath), QColor(0, 0, 0, 150));
    p.setPen(QPen(QColor(0xff, 0xd0, 0x60), 1, Qt::DashLine));
    // A one-pixel outline extends past the right and bottom edges, hence the -1.
    p.drawRect(kept.adjusted(0, 0, -1, -1));
}
