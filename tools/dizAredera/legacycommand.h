#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace dizaredera {

// What a command line asks for: a look at a source file, a conversion, or
// one still picture.
enum class CommandForm { Probe, Conversion, Snapshot };

// One command line of the old FFmpeg option set (everything after the access
// token), split into its parts. Values stay as given, empty ones included;
// EncodeSettings gives them their meaning.
struct LegacyCommand {
    CommandForm form = CommandForm::Conversion;
    QString input;
    QString output;
    bool overwrite = false;

    bool has(const QString &option) const { return values.contains(option); }
    QString value(const QString &option) const { return values.value(option); }

    QHash<QString, QString> values;  // option with its dash -> its last value
};

struct ParsedCommand {
    std::optional<LegacyCommand> command;
    QString error;  // set when `command` is empty; never quotes the input
};

// Reads the arguments after the access token.
//
// A probe is the program's probe line exactly: "-y -i SOURCE -t 0.001" and an
// output named "inadd.wmv". Any other command is a conversion or a
// snapshot, so a real conversion to the scratch name writes its file.
// The last argument is the output unless an option consumed it. Any option
// of the set takes the next argument as its value, except that an option
// whose value was left out (the program writes "-vcodec" with an empty codec)
// does not swallow the option that follows it. The value of -i is always the
// next argument, so a source path may begin with '-'. Empty arguments between
// options are blanks of the program's command text and are skipped.
ParsedCommand ParseLegacyCommand(QStringList arguments);

}  // namespace dizaredera
