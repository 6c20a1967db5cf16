#pragma once

#include <QList>
#include <QString>

namespace vidlark {

// The log of a run in which several encoders speak at once. Each file's
// lines stay together: the text of the row whose text began first goes to
// the log as it comes; the text of the others waits, in the order it began,
// and follows once the rows before it have ended.
class RunLog {
public:
    // `text` of `row`; returns what may go to the log now.
    QString add(int row, const QString &text);
    // `row` will say no more; returns what may go to the log now.
    QString rowEnded(int row);
    // The run is over: everything still waiting, in order.
    QString drain();

private:
    struct Waiting {
        int row;
        QString text;
        bool ended = false;
    };
    QString advance();

    int m_front = -1;  // the row whose text goes to the log as it comes
    QList<Waiting> m_waiting;
};

}  // namespace vidlark
