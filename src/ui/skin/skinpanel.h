#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

// The window's background picture: a teal gradient with lighter areas
// behind the list and the preview. Pressing it starts a system move, so
// the frameless window is dragged by its background.
class SkinPanel : public QWidget {
    Q_OBJECT
public:
    explicit SkinPanel(QWidget *parent);

    // The lighter areas, in the panel's coordinates; they follow the
    // regions of the window as it grows.
    void setPlates(const QList<QRectF> &plates);
    QList<QRectF> plates() const { return m_plates; }

signals:
    void backgroundPressed();
    void backgroundDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<QRectF> m_plates;
};

// A panel with a still picture; the preview player's window is re-parented
// into it, so it owns a native window of its own.
class StillPanel : public QWidget {
    Q_OBJECT
public:
    explicit StillPanel(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
