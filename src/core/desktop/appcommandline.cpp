/*
 * Turns the arguments into one action with its files or error, and words the texts printed for the
 * other outcomes. ParseAppCommandLine() goes through the arguments once, from left to right, and
 * touches neither the toolkit nor the file system, so it can run before a display is there. The
 * caller picks by `singleDash` whether toolkit options are passed over or refused.
 */
#include "desktop/appcommandline.h"

#include "desktop/appinfo.h"

namespace vidlark {

namespace {

// The options Qt's application objects take from the command line. Before
// the toolkit has run only these are left to it: any other option of one
// dash is refused at once, before a display would be needed to get there.
bool IsToolkitOption(const QString &argument)
{
    static const QStringList names{
        QStringLiteral("-platform"),     QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"), QStringLiteral("-plugin"),
        QStringLiteral("-qmljsdebugger"), QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-geometry"),     QStringLiteral("-qwindowicon"),
        QStringLiteral("-icon"),         QStringLiteral("-qwindowtitle"),
        QStringLiteral("-title"),        QStringLiteral("-reverse"),
        QStringLiteral("-session"),      QStringLiteral("-display"),
        QStringLiteral("-name"),         QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),   QStringLiteral("-widgetcount"),
        QStringLiteral("-nograb"),       QStringLiteral("-dograb"),
        QStringLiteral("-sync"),         QStringLiteral("-visual"),
        QStringLiteral("-ncols"),        QStringLiteral("-cmap"),
        QStringLiteral("-testability"),  QStringLiteral("-dialogs"),
    };
    // Only the part before "=" is compared, so "-platform=offscreen" is found as "-platform".
    return names.contains(argument.section(QLatin1Char('='), 0, 0));
}

}  // namespace

AppCommandLine ParseAppCommandLine(const QStringList &arguments, SingleDashOptions singleDash)
{
    AppCommandLine result;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // This test comes first, so that behind "--" even "--help" is taken as a file name.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            result.files.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Returns a fresh result, which drops the files and any error gathered so far.
            return AppCommandLine{AppCommandLine::Action::Help, {}, {}};
        } else if (argument == QLatin1String("--version")) {
            // Two dashes are refused in both modes. A toolkit option under LeaveToToolkit matches
            // no branch and is passed over without a word.
            return AppCommandLine{AppCommandLine::Action::Version, {}, {}};
        } else if (argument.startsWith(QLatin1String("--")) ||
                   singleDash == SingleDashOptions::Refuse || !IsToolkitOption(argument)) {
            // An error is noted rather than returned, because a later "--help" or "--version"
            // still wins: "--foo --help" shows the help. Only the first unknown option is named,
            // without its value: "--foo=1" is reported as '--foo'.
            if (result.action != AppCommandLine::Action::Error) {
                result.action = AppCommandLine::Action::Error;
                result.error = QStringLiteral("unknown option '%1'")
                                   .arg(argument.section(QLatin1Char('='), 0, 0));
            }
        }
    }
    // Files may have been gathered on either side of the wrong option; a result with an error
    // carries none.
    if (result.action == AppCommandLine::Action::Error)
        result.files.clear();
    return result;
}

// The option list is written by hand, so an option added to ParseAppCommandLine() has to be added
// here too.
QString AppHelpText()
{
    return QStringLiteral(
        "Usage: vidlark [OPTION]... [FILE]...\n"
        "Converts video files for phones and other players, in a window: gather the\n"
        "files in a list, pick a profile and the qualities, and convert the list.\n"
        "Each FILE is added to the list; when Vidlark already runs, that window\n"
        "takes the files and comes to the front.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n"
        "  --             end of options: every later argument is a FILE\n"
        "\n"
        "Your profiles and the destination history live in ZOLT/Vidlark/profile in\n"
        "your documents folder (usually ~/Documents): userprofile.ini, destination.ini.\n"
        "To convert without a window, see vidlark-batch(1). More in vidlark(1).\n");
}

QString AppVersionText()
{
    // simplified() makes one blank of the two after the name: "vidlark (Vidlark 2.58.12)".
    return QStringLiteral("vidlark (%1)\n").arg(appNameAndVersion().simplified());
}

// Takes the parser's text without a full stop or line end, as both the hint and the line break are
// added here: "vidlark: unknown option '--foo'; try 'vidlark --help'".
QString AppCommandLineErrorLine(const QString &error)
{
    return QStringLiteral("vidlark: %1; try 'vidlark --help'\n").arg(error);
}

}  // namespace vidlark
