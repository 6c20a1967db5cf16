#pragma once

#include <QString>

namespace vidlark {

// A text with a fixed capacity: storing a longer value keeps its first
// N characters. The job record's fields rely on this cut everywhere they
// are written, so it lives in the type rather than at each writer. The
// text remembers that it was cut, so that a reader for whom the cut value
// would mean something else (a path into another file) can refuse it.
template <int N>
class FixedText {
public:
    FixedText() = default;
    FixedText(const QString &value)  // NOLINT: implicit by design
        : m_value(value.left(N)), m_cut(value.size() > N)
    {
        if (m_cut)
            m_given = value;
    }
    FixedText(const char *value) : FixedText(QString::fromUtf8(value)) {}

    FixedText &operator=(const QString &value)
    {
        m_value = value.left(N);
        m_cut = value.size() > N;
        m_given = m_cut ? value : QString();
        return *this;
    }

    operator const QString &() const { return m_value; }  // NOLINT: implicit by design
    const QString &str() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }
    // The last value stored was longer than N and lost its end.
    bool wasCut() const { return m_cut; }
    // The last value stored, before any cut: what a copy of the record
    // kept elsewhere (the saved list) holds, so that reading it back gives
    // the same text and the same mark.
    const QString &given() const { return m_cut ? m_given : m_value; }
    static constexpr int capacity() { return N; }

    bool operator==(const FixedText &other) const { return m_value == other.m_value; }
    bool operator==(const QString &other) const { return m_value == other; }
    bool operator!=(const QString &other) const { return m_value != other; }

private:
    QString m_value;
    bool m_cut = false;
    QString m_given;  // only while m_cut
};

}  // namespace vidlark
