#pragma once

#include <QSlider>

// A horizontal seek bar that also marks a range of it (the part of the file
// that will be converted). The range is plain state: it does not limit the
// position.
class SelectionSlider : public QSlider {
    Q_OBJECT
public:
    explicit SelectionSlider(QWidget *parent);

    void setSelection(int start, int end);
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int xOfValue(int value) const;

    int m_selStart = 0;
    int m_selEnd = 0;
};
