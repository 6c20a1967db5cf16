/*
 * Hands copies of the list's rows from the calling threads to one writer thread through a single
 * slot, so a newer hand-over replaces an older one still waiting. Both writing paths take the
 * hand-over mutex, then the write mutex, and drop the first before touching the disk.
 */
#include "settings/savedlistwriter.h"

#include <QDateTime>

namespace vidlark {

// The thread is the last member declared, so everything run() uses is built before it starts.
SavedListWriter::SavedListWriter(const QString &path, QObject *parent)
    : QObject(parent), m_path(path), m_thread([this] { run(); })
{
}

SavedListWriter::~SavedListWriter()
{
    stop();
    m_thread.join();
}

void SavedListWriter::writeSoon(QList<SavedRow> rows)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return;
        m_pending = std::move(rows);
    }
    m_wake.notify_one();
}

bool SavedListWriter::writeNow(const QList<SavedRow> &rows, QString *error)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // What waits is older than these rows.
    m_pending.reset();
    const std::lock_guard<std::mutex> writing(m_writeMutex);
    // Released before the disk work, so writeSoon() can hand over rows meanwhile.
    lock.unlock();
    return write(rows, error);
}

void SavedListWriter::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_pending.reset();
    }
    m_wake.notify_one();
    // The write that runs ends before this returns.
    const std::lock_guard<std::mutex> writing(m_writeMutex);
}

void SavedListWriter::run()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopped || m_pending; });
        if (m_stopped)
            return;
        const QList<SavedRow> rows = std::move(*m_pending);
        // A moved-from optional still counts as set; without the reset the next wait would return
        // at once.
        m_pending.reset();
        // Taken before the hand-over lock goes, so that writeNow() and
        // stop() wait for this write.
        const std::lock_guard<std::mutex> writing(m_writeMutex);
        lock.unlock();
        QString error;
        if (write(rows, &error))
            emit written();
        else
            emit writeFailed(error);
    }
}

bool SavedListWriter::write(const QList<SavedRow> &rows, QString *error)
{
    if (SameRows(rows, m_written))
        return true;
    if (!WriteSavedList(m_path, SavedList{QDateTime::currentDateTimeUtc(), rows}, error))
        return false;
    // Updated only after success, so the same rows are tried again after a failure.
    m_written = rows;
    return true;
}

}  // namespace vidlark
