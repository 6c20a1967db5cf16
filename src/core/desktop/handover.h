#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vidlark {

// What a later start of the program tells the running instance: come to
// the front, and add these files to the list. The files travel as
// absolute paths, resolved by the later start against its own working
// folder, since the running instance's folder is a different one.
//
// On the wire: "raise\n" alone (no files), or "open\n", one line per file
// (its path in UTF-8, percent-encoded, so that any byte a file name may
// hold survives) and an empty line.

// A request is never longer than this; anything longer is not one of ours.
constexpr qint64 MaxHandOverBytes = 4 * 1024 * 1024;

QByteArray EncodeHandOver(const QStringList &absoluteFiles);

struct HandOverRequest {
    enum State {
        Incomplete,  // more bytes are needed
        Complete,
        Invalid,  // not a request: the connection is dropped
    };
    State state = Incomplete;
    QStringList files;
};

// Reads what a later start sent so far.
HandOverRequest ParseHandOver(const QByteArray &received);

// The files named on the command line as absolute, clean paths:
// relative ones taken from `workingFolder`, file:// URLs as their local
// paths. Empty arguments and URLs of other schemes are left out.
QStringList CommandLineFiles(const QStringList &arguments, const QString &workingFolder);

}  // namespace vidlark
