#pragma once

#include <QString>
#include <QStringList>

namespace vidlark {

// What `vidlark` was asked to do on its command line.
struct AppCommandLine {
    enum class Action {
        Open,     // start (or hand over to the running instance) with `files`
        Help,     // print the help and exit
        Version,  // print the version and exit
        Error,    // a wrong command line: `error` says what, exit 2
    };
    Action action = Action::Open;
    QStringList files;  // as given, in order
    QString error;
};

// How options of one dash are read. Before the toolkit has taken its own
// options (-platform, -session, -style, ...) they are left alone and any
// other is unknown; once it has, every one it did not take is unknown.
enum class SingleDashOptions { LeaveToToolkit, Refuse };

// Reads the arguments after the program's name. "--help" or "-h" and
// "--version" win over everything before "--"; after "--" every argument
// is a file, even one that starts with a dash; "-" alone is a file.
AppCommandLine ParseAppCommandLine(const QStringList &arguments, SingleDashOptions singleDash);

QString AppHelpText();
QString AppVersionText();
// The one line of a wrong command line, on standard error.
QString AppCommandLineErrorLine(const QString &error);

}  // namespace vidlark
