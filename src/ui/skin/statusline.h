#pragma once

#include <QLabel>
#include <QTimer>

// A line of text that tells what a choice or a command did, where the eye
// is, and clears itself after a while. Screen readers hear each message.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent);

    // Shows `text` for `milliseconds`, replacing what was shown.
    void showMessage(const QString &text, int milliseconds = 8000);
    void clearMessage();

private:
    QTimer m_clear;
};
