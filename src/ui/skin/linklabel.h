#pragma once

#include <QLabel>

// A web address shown as a link: blue and underlined, red while the
// pointer is over it, framed while it has the keyboard focus; a click, or
// Enter or Space once the focus is on it, asks for it to be opened.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString &text, QWidget *parent);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

public slots:
    // The two looks; the About box switches them on enter and leave.
    void markHovered();
    void markIdle();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setInk(const QColor &color);
};
