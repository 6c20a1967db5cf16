/*
 * Draws a push button entirely in code: a shaded rounded face, a vector glyph and an optional
 * caption, laid out anew from the widget's size on each paint. The event handlers change a small
 * piece of state and ask for a repaint. paintEvent then reads that state, the base class's
 * enabled, down and focus flags and the caption to pick colours and layout, and hands drawGlyph a
 * square box. A loaded disabled picture bypasses all of this drawing.
 */
#include "skin/skinbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kFace(0x2b, 0x8c, 0x86);
const QColor kFaceHover(0x3a, 0xa8, 0xa0);
const QColor kFacePressed(0x1a, 0x5c, 0x58);
const QColor kFaceDisabled(0x5d, 0x76, 0x74);
const QColor kInk(0xf2, 0xfb, 0xfa);
const QColor kInkDisabled(0xa9, 0xb9, 0xb8);

}  // namespace

SkinButton::SkinButton(Glyph glyph, const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse click does not take the focus from the widget that has
    // it.
    setFocusPolicy(Qt::TabFocus);
    // text() keeps the caption's blanks as given; painting and the accessible name both use it
    // trimmed.
    setAccessibleName(caption.trimmed());
}

void SkinButton::setDisabledPicture(const QString &path)
{
    // The same path is not read from disk again, so setting it repeatedly costs nothing, but a
    // file changed under that path is not picked up.
    if (path == m_disabledPath)
        return;
    m_disabledPath = path;
    // A file that cannot be loaded leaves a null pixmap, which is what paintEvent tests before
    // using it.
    m_disabledPixmap = QPixmap(path);
    update();
}

QSize SkinButton::sizeHint() const
{
    return QSize(72, 28);
}

void SkinButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SkinButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does: a keyboard user
    // should not have to know which of the two a picture button takes.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // animateClick shows the pressed face for a moment and then emits clicked. Keypad Enter
        // carries KeypadModifier, hence the mask above; Ctrl+Enter and the like go to the base
        // class.
        animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the 1-pixel outline on whole pixels: a 72 by 28 button gives a
    // rectangle from 0.5 to 71.5 across and 0.5 to 27.5 down.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (!isEnabled() && !m_disabledPixmap.isNull()) {
        // The picture is stretched to the button and stands for the whole look, so glyph and
        // caption are not drawn over it.
        p.drawPixmap(rect(), m_disabledPixmap);
        return;
    }

    // Disabled wins over pressed and pressed over hovered, so a hover flag left set while the
    // button is disabled does not show.
    QColor face = kFace;
    if (!isEnabled())
        face = kFaceDisabled;
    else if (isDown())
        face = kFacePressed;
    else if (m_hovered)
        face = kFaceHover;
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, face.lighter(118));
    fill.setColorAt(1, face.darker(112));
    const qreal radius = qMin(r.width(), r.height()) / 5.0;
    p.setPen(QPen(face.darker(150), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), radius, radius);
    }

    const QColor ink = isEnabled() ? kInk : kInkDisabled;
    const bool hasCaption = !text().trimmed().isEmpty();
    QRectF glyphBox = r.adjusted(4, 4, -4, -4);
    // r is a pixel lower than the widget, so this takes a button at least 42 high. At 72 by 60 the
    // box is 63 by 29 and ends 24 above the bottom of r.
    if (!hasCaption && r.height() > 40) {
        // Large tool buttons carry a caption label in their lower part.
        glyphBox = QRectF(r.left() + 4, r.top() + 6, r.width() - 8, r.height() - 30);
    } else if (hasCaption && m_glyph != Glyph::None) {
        // Small buttons carry the glyph left of the caption.
        glyphBox = QRectF(r.left() + 4, r.top() + 4, r.height() - 8, r.height() - 8);
    }
    // drawGlyph measures both directions by the width alone, so the box is cut to a centred
    // square. A captioned 72 by 28 button gets a side of 19, from x 4.5 to 23.5.
    const qreal side = qMin(glyphBox.width(), glyphBox.height());
    glyphBox = QRectF(glyphBox.center().x() - side / 2, glyphBox.center().y() - side / 2, side, side);
    drawGlyph(p, glyphBox, ink);

    if (hasCaption) {
        p.setPen(ink);
        // With a glyph the caption is centred in the space to its right, from x 25.5 in the same
        // button, not across the whole face.
        QRectF textBox = r;
        if (m_glyph != Glyph::None)
            textBox.setLeft(glyphBox.right() + 2);
        p.drawText(textBox, Qt::AlignCenter, text().trimmed());
    }
}

void SkinButton::drawGlyph(QPainter &p, const QRectF &b, const QColor &ink) const
{
    p.save();
    // Lines thicken with the glyph, a 29-pixel box giving about 2.4, and stay at 1.5 for boxes
    // under 18.
    QPen pen(ink, qMax(1.5, b.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = b.center();
    const qreal w = b.width();
    auto tri = [&](QPointF a, QPointF bb, QPointF cc) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(bb);
        path.lineTo(cc);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // Each enum value has a case and there is no default, so the compiler can warn when a new
    // glyph is added without a drawing.
    switch (m_glyph) {
    case Glyph::None:
        break;
    case Glyph::Add:
        p.drawLine(QPointF(c.x(), b.top() + w * 0.2), QPointF(c.x(), b.bottom() - w * 0.2));
        p.drawLine(QPointF(b.left() + w * 0.2, c.y()), QPointF(b.right() - w * 0.2, c.y()));
        break;
    case Glyph::Clear:
        // A waste bin: lid and body.
        p.drawLine(QPointF(b.left() + w * 0.2, b.top() + w * 0.28),
                   QPointF(b.right() - w * 0.2, b.top() + w * 0.28));
        p.drawRect(QRectF(b.left() + w * 0.3, b.top() + w * 0.32, w * 0.4, w * 0.5));
        break;
    case Glyph::Close:
    case Glyph::Remove:
        p.drawLine(b.topLeft() + QPointF(w * 0.25, w * 0.25), b.bottomRight() - QPointF(w * 0.25, w * 0.25));
        p.drawLine(b.topRight() + QPointF(-w * 0.25, w * 0.25), b.bottomLeft() + QPointF(w * 0.25, -w * 0.25));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(b.left() + w * 0.25, b.bottom() - w * 0.3), QPointF(b.right() - w * 0.25, b.bottom() - w * 0.3));
        break;
    case Glyph::Maximize:
        p.drawRect(QRectF(b.left() + w * 0.25, b.top() + w * 0.25, w * 0.5, w * 0.45));
        break;
    case Glyph::Play:
    case Glyph::Start:
        tri(QPointF(b.left() + w * 0.3, b.top() + w * 0.2), QPointF(b.right() - w * 0.2, c.y()),
            QPointF(b.left() + w * 0.3, b.bottom() - w * 0.2));
        break;
    case Glyph::Pause:
        p.fillRect(QRectF(b.left() + w * 0.25, b.top() + w * 0.2, w * 0.18, w * 0.6), ink);
        p.fillRect(QRectF(b.right() - w * 0.43, b.top() + w * 0.2, w * 0.18, w * 0.6), ink);
        break;
    case Glyph::Stop:
        p.fillRect(QRectF(b.left() + w * 0.25, b.top() + w * 0.25, w * 0.5, w * 0.5), ink);
        break;
    case Glyph::Up:
        tri(QPointF(c.x(), b.top() + w * 0.2), QPointF(b.right() - w * 0.2, b.bottom() - w * 0.3),
            QPointF(b.left() + w * 0.2, b.bottom() - w * 0.3));
        break;
    case Glyph::Down:
        tri(QPointF(c.x(), b.bottom() - w * 0.2), QPointF(b.right() - w * 0.2, b.top() + w * 0.3),
            QPointF(b.left() + w * 0.2, b.top() + w * 0.3));
        break;
    case Glyph::Snapshot:
        p.drawRoundedRect(QRectF(b.left() + w * 0.12, b.top() + w * 0.3, w * 0.76, w * 0.5), 2, 2);
        p.drawEllipse(QPointF(c.x(), b.top() + w * 0.55), w * 0.14, w * 0.14);
        break;
    case Glyph::Folder:
    case Glyph::Open:
    case Glyph::Browse: {
        QPainterPath path;
        path.moveTo(b.left() + w * 0.12, b.bottom() - w * 0.2);
        path.lineTo(b.left() + w * 0.12, b.top() + w * 0.25);
        path.lineTo(b.left() + w * 0.4, b.top() + w * 0.25);
        path.lineTo(b.left() + w * 0.48, b.top() + w * 0.35);
        path.lineTo(b.right() - w * 0.12, b.top() + w * 0.35);
        path.lineTo(b.right() - w * 0.12, b.bottom() - w * 0.2);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Settings:
        p.drawEllipse(c, w * 0.3, w * 0.3);
        p.drawEllipse(c, w * 0.1, w * 0.1);
        break;
    case Glyph::Log:
        for (int i = 0; i < 3; ++i) {
            const qreal y = b.top() + w * (0.3 + 0.2 * i);
            p.drawLine(QPointF(b.left() + w * 0.2, y), QPointF(b.right() - w * 0.2, y));
        }
        break;
    case Glyph::Trim:
        p.drawEllipse(QPointF(b.left() + w * 0.3, b.bottom() - w * 0.45), w * 0.12, w * 0.12);
        p.drawEllipse(QPointF(b.right() - w * 0.3, b.bottom() - w * 0.45), w * 0.12, w * 0.12);
        p.drawLine(QPointF(b.left() + w * 0.36, b.bottom() - w * 0.55), QPointF(b.right() - w * 0.3, b.top() + w * 0.1));
        p.drawLine(QPointF(b.right() - w * 0.36, b.bottom() - w * 0.55), QPointF(b.left() + w * 0.3, b.top() + w * 0.1));
        break;
    case Glyph::Crop:
        p.drawLine(QPointF(b.left() + w * 0.3, b.top() + w * 0.1), QPointF(b.left() + w * 0.3, b.bottom() - w * 0.3));
        p.drawLine(QPointF(b.left() + w * 0.3, b.bottom() - w * 0.3), QPointF(b.right() - w * 0.1, b.bottom() - w * 0.3));
        p.drawLine(QPointF(b.left() + w * 0.1, b.top() + w * 0.3), QPointF(b.right() - w * 0.3, b.top() + w * 0.3));
        p.drawLine(QPointF(b.right() - w * 0.3, b.top() + w * 0.3), QPointF(b.right() - w * 0.3, b.bottom() - w * 0.1));
        break;
    case Glyph::Effect:
        tri(QPointF(b.left() + w * 0.15, c.y() - w * 0.1), QPointF(b.left() + w * 0.45, b.top() + w * 0.15),
            QPointF(b.left() + w * 0.45, b.bottom() - w * 0.15));
        // Arc angles are in sixteenths of a degree: from -60 degrees, 120 counter-clockwise, which
        // centres the curve on the right-hand side.
        p.drawArc(QRectF(c.x() - w * 0.15, c.y() - w * 0.25, w * 0.4, w * 0.5), -60 * 16, 120 * 16);
        break;
    case Glyph::About:
    case Glyph::Help:
        p.drawEllipse(c, w * 0.38, w * 0.38);
        // The letter uses the widget's font and does not scale with the box as the circle does.
        p.drawText(b, Qt::AlignCenter, m_glyph == Glyph::About ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    p.restore();
}
