#pragma once

#include <QImage>
#include <QMargins>
#include <QWidget>

// A frame of the source with the margins to be cut shaded, so the user
// sees what stays of the picture as the margins change. Margins are in
// the frame's own pixels.
class CropPicture : public QWidget {
    Q_OBJECT
public:
    explicit CropPicture(QWidget *parent);

    // No frame shows a plain panel with `note` (why there is no picture).
    void setFrame(const QImage &frame, const QString &note = QString());
    QImage frame() const { return m_frame; }
    void setMargins(const QMargins &margins);

    // Where the frame is drawn, scaled to fit and centred.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
    QString m_note;
    QMargins m_margins;
};
