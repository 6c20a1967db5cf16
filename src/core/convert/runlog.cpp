#include "convert/runlog.h"

namespace vidlark {

QString RunLog::add(int row, const QString &text)
{
    if (m_front < 0 && m_waiting.isEmpty())
        m_front = row;
    if (row == m_front)
        return text;
    for (Waiting &waiting : m_waiting) {
        if (waiting.row == row && !waiting.ended) {
            waiting.text += text;
            return QString();
        }
    }
    m_waiting.append({row, text});
    return QString();
}

QString RunLog::rowEnded(int row)
{
    if (row == m_front) {
        m_front = -1;
        return advance();
    }
    for (Waiting &waiting : m_waiting) {
        if (waiting.row == row)
            waiting.ended = true;
    }
    return QString();
}

QString RunLog::advance()
{
    // The rows that ended while waiting go out whole; the first one still
    // speaking becomes the one that goes out as it comes.
    QString out;
    while (!m_waiting.isEmpty()) {
        Waiting next = m_waiting.takeFirst();
        out += next.text;
        if (!next.ended) {
            m_front = next.row;
            break;
        }
    }
    return out;
}

QString RunLog::drain()
{
    QString out;
    for (const Waiting &waiting : std::as_const(m_waiting))
        out += waiting.text;
    m_waiting.clear();
    m_front = -1;
    return out;
}

}  // namespace vidlark
