#pragma once

#include <QWidget>

class QPlainTextEdit;

// The log window: the encoder's console text since the program started.
// Modeless; closing it only hides it, so its text keeps growing.
class TlogFrm : public QWidget {
    Q_OBJECT
public:
    // `owner` keeps the window (it is a window of its own, not a child).
    explicit TlogFrm(QWidget *owner);

    // Adds `text` on a new line behind the last one. `follow` puts the
    // caret at the end with nothing selected, so the end stays in view;
    // otherwise the caret stays where it is.
    void append(const QString &text, bool follow);

    QPlainTextEdit *Memo1 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};
