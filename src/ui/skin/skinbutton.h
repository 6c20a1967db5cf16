#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The picture of an image button, drawn by the program itself so every
// state (normal, hovered, pressed, disabled) has its own look.
enum class Glyph {
    None, Add, Trim, Crop, Effect, About, Help, Minimize, Maximize, Close, Play, Pause, Stop,
    Snapshot, Folder, Settings, Log, Start, Up, Down, Remove, Clear, Browse, Open
};

class SkinButton : public QAbstractButton {
    Q_OBJECT
public:
    SkinButton(Glyph glyph, const QString &caption, QWidget *parent);

    // A picture file shown while the button is disabled (the start button
    // swaps two of them during a conversion). A missing file keeps the
    // drawn disabled look.
    void setDisabledPicture(const QString &path);
    QString disabledPicture() const { return m_disabledPath; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drawGlyph(QPainter &p, const QRectF &box, const QColor &ink) const;

    Glyph m_glyph;
    bool m_hovered = false;
    QString m_disabledPath;
    QPixmap m_disabledPixmap;
};
