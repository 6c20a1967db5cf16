#pragma once

#include <QObject>

class TForm1;

// The start button, the queue's progress display, the after-done action
// and the guard against sleep and shut-down while converting.
class ConvertArea : public QObject {
    Q_OBJECT
public:
    explicit ConvertArea(TForm1 &form);

    bool isConverting() const;
    // Ends the running encoder (closing the program during a conversion).
    void abort();

public slots:
    void startButtonClick();

private:
    TForm1 &m_form;
};
