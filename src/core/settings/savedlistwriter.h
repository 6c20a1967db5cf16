#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "settings/savedlist.h"

namespace vidlark {

// Writes the saved list on a thread of its own, so that a list of many
// thousand rows costs the thread that changes it only a copy of its rows.
// Rows handed over while a write runs are written next; rows that a newer
// hand-over has replaced before their turn are never written. Rows equal
// to what the file holds write nothing; no file counts as no rows.
class SavedListWriter : public QObject {
    Q_OBJECT
public:
    explicit SavedListWriter(const QString &path, QObject *parent = nullptr);
    // Finishes the write that runs; rows still waiting are not written, as
    // when the program is killed.
    ~SavedListWriter() override;

    // Hands `rows` over to be written soon.
    void writeSoon(QList<SavedRow> rows);
    // Writes `rows` on the calling thread, after the write that runs, and
    // returns once the file holds them. False, with the reason in `error`,
    // when they cannot be written.
    bool writeNow(const QList<SavedRow> &rows, QString *error = nullptr);
    // Nothing more is written from now on; the write that runs ends first.
    void stop();

signals:
    // From the writer's thread, once per write that failed or succeeded.
    void writeFailed(const QString &error);
    void written();

private:
    void run();
    // With m_writeMutex held.
    bool write(const QList<SavedRow> &rows, QString *error);

    const QString m_path;
    std::mutex m_mutex;  // m_pending, m_stopped; taken before m_writeMutex
    std::condition_variable m_wake;
    std::optional<QList<SavedRow>> m_pending;
    bool m_stopped = false;
    std::mutex m_writeMutex;  // the file and m_written
    // What the file holds; no file is an empty list.
    QList<SavedRow> m_written;
    std::thread m_thread;
};

}  // namespace vidlark
