#pragma once

#include <QWidget>

// The window's background picture: a teal gradient with lighter areas
// behind the list and the preview. Pressing it starts a system move, so
// the frameless window is dragged by its background.
class SkinPanel : public QWidget {
    Q_OBJECT
public:
    explicit SkinPanel(QWidget *parent);

signals:
    void backgroundPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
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
