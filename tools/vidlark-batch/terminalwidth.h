#pragma once

#include <QObject>
#include <optional>

class QSocketNotifier;

// The width of the terminal that standard output shows on, followed
// through resizes: SIGWINCH is turned into a Qt signal on the thread that
// made this object. Only one may exist at a time.
class TerminalWidth : public QObject {
    Q_OBJECT
public:
    explicit TerminalWidth(QObject *parent = nullptr);
    ~TerminalWidth() override;

    // Columns of the terminal on standard output; none when it is not a
    // terminal or does not say.
    static std::optional<int> Columns();

signals:
    void changed(int columns);

private:
    void readPendingResizes();

    QSocketNotifier *m_notifier = nullptr;
};
