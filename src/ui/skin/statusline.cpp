#include "skin/statusline.h"

#include <QAccessible>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setAccessibleName(QStringLiteral("Status"));
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    m_clear.setSingleShot(true);
    connect(&m_clear, &QTimer::timeout, this, &StatusLine::clearMessage);
}

void StatusLine::showMessage(const QString &text, int milliseconds)
{
    setText(text);
    // A long message is cut by the line's width; the whole of it stays at hand.
    setToolTip(text);
    setAccessibleDescription(text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    m_clear.start(milliseconds);
}

void StatusLine::clearMessage()
{
    m_clear.stop();
    clear();
    setToolTip(QString());
    setAccessibleDescription(QString());
}
