/*
 * Turns the argument list of one command into a LegacyCommand or an error text. A single
 * left-to-right pass stores each option with its value, and the word left at the end becomes the
 * output. The form is settled last, from a match of the whole line against the probe pattern and
 * then from the stored -f value.
 */
#include "legacycommand.h"

#include <QFileInfo>

#include "probe/encodercommands.h"

namespace dizaredera {

namespace {

// Matched exactly, letter case included. An option missing here is refused unless it stands last,
// where it is taken as the output name.
const QStringList &valuedOptions() {
    static const QStringList options{
        QStringLiteral("-i"),          QStringLiteral("-ss"),       QStringLiteral("-t"),
        QStringLiteral("-vcodec"),     QStringLiteral("-b"),        QStringLiteral("-r"),
        QStringLiteral("-acodec"),     QStringLiteral("-ar"),       QStringLiteral("-ac"),
        QStringLiteral("-ab"),         QStringLiteral("-qscale"),   QStringLiteral("-threads"),
        QStringLiteral("-s"),          QStringLiteral("-padtop"),   QStringLiteral("-padbottom"),
        QStringLiteral("-padleft"),    QStringLiteral("-padright"), QStringLiteral("-aspect"),
        QStringLiteral("-croptop"),    QStringLiteral("-cropleft"), QStringLiteral("-cropright"),
        QStringLiteral("-cropbottom"), QStringLiteral("-vol"),      QStringLiteral("-f"),
        QStringLiteral("-crf"), QStringLiteral("-maxsize")};
    return options;
}

bool isOption(const QString &argument) {
    return argument == QLatin1String("-y") || valuedOptions().contains(argument);
}

// The probe of the program: "-y -i SOURCE -t 0.001 DIR/inadd.wmv" and
// nothing else. Every conversion the program builds also names a start, a
// video codec and a volume, so a conversion to the scratch name still
// converts.
bool isProbeLine(const QStringList &arguments) {
    QStringList words = arguments;
    // A null QString equals an empty one, so this drops every blank and the fixed positions below
    // hold.
    words.removeAll(QString());
    return words.size() == 6 && words.at(0) == QLatin1String("-y") &&
           words.at(1) == QLatin1String("-i") && words.at(3) == QLatin1String("-t") &&
           words.at(4) == QLatin1String("0.001") &&
           QFileInfo(words.at(5)).fileName() == vidlark::ProbeScratchName();
}

CommandForm formOf(const LegacyCommand &command) {
    if (command.value(QStringLiteral("-f")) == QLatin1String("image2"))
        return CommandForm::Snapshot;
    return CommandForm::Conversion;
}

}  // namespace

ParsedCommand ParseLegacyCommand(QStringList arguments) {
    // Trailing blanks would otherwise keep the output name from being the last argument, which the
    // loop tests for.
    while (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();

    LegacyCommand command;
    const bool probe = isProbeLine(arguments);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        if (argument == QLatin1String("-y")) {
            command.overwrite = true;
        } else if (valuedOptions().contains(argument)) {
            const bool hasNext = i + 1 < arguments.size();
            // With "-vcodec -b 200k", -vcodec gets an empty value and -b still gets 200k.
            const bool valueLeftOut =
                hasNext && argument != QLatin1String("-i") && isOption(arguments.at(i + 1));
            QString value;
            if (hasNext && !valueLeftOut)
                value = arguments.at(++i);
            // `argument` still refers to the option although `i` may have moved on to its value. A
            // repeated option replaces the earlier value.
            command.values.insert(argument, value);
        } else if (i == arguments.size() - 1) {
            command.output = argument;
        } else {
            return {std::nullopt, QStringLiteral("Unknown option in the command line")};
        }
    }
    command.input = command.value(QStringLiteral("-i"));
    if (command.input.isEmpty())
        return {std::nullopt, QStringLiteral("Incorrect command line: no input file given")};
    command.form = probe ? CommandForm::Probe : formOf(command);
    // An option may have consumed the last word: "-i a.avi -t 5" leaves no output.
    if (command.form != CommandForm::Probe && command.output.isEmpty())
        return {std::nullopt, QStringLiteral("Incorrect command line: no output file given")};
    return {command, QString()};
}

}  // namespace dizaredera
