#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vidlark {

// The largest settings, profile or history file read. A few megabytes is a
// large profile file already; a file past this is not one the program
// wrote, and reading it whole could exhaust memory.
constexpr qint64 MaxSettingsFileBytes = 64 * 1024 * 1024;

// What reading a settings file found.
struct SettingsFileRead {
    enum Status {
        Read,        // `bytes` holds the whole file
        Missing,     // nothing at the path
        NotRegular,  // a folder, FIFO, socket or device (or a link to one)
        TooLarge,    // a regular file past the size limit
        Unreadable,  // the system refused to open or read it
    };
    Status status = Missing;
    QByteArray bytes;
    QString error;  // why, for the log; empty when read

    bool isRead() const { return status == Read; }
    // Present, but nothing the program may read as its own file.
    bool isStrange() const { return status == NotRegular || status == TooLarge; }
};

// Reads a settings, profile or library file whole, but only when it is a
// regular file (a link to one counts) of at most `maxBytes`. A FIFO is
// never waited on and a device such as /dev/zero never read: the file is
// opened without blocking and checked again once open.
SettingsFileRead ReadSettingsFile(const QString &path, qint64 maxBytes = MaxSettingsFileBytes);

// Looks at the path the same way without reading it.
SettingsFileRead::Status InspectSettingsFile(const QString &path,
                                             qint64 maxBytes = MaxSettingsFileBytes);

// The paths among `paths` that exist but are not regular files of a sane
// size that this user may read, for the one start-up message that names
// them.
QStringList StrangeSettingsFiles(const QStringList &paths);

// The message naming those files; empty when there are none.
QString StrangeSettingsFilesMessage(const QStringList &strangePaths);

}  // namespace vidlark
