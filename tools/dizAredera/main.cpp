// dizAredera: the program's encoder. It accepts the program's command lines
// in the old FFmpeg option set, runs the installed ffmpeg/ffprobe and prints
// only text of its own making, in the shape the program reads.

#include <QCoreApplication>

#include "accesstoken.h"
#include "consoleout.h"
#include "guardedchild.h"
#include "legacycommand.h"
#include "toolrun.h"

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    vidlark::tools::InstallStopHandlers();

    const QStringList arguments = app.arguments().mid(1);
    const QString token = vidlark::ReadAccessToken(QCoreApplication::applicationDirPath());
    if (token.isEmpty() || arguments.isEmpty() || arguments.first() != token) {
        dizaredera::PrintLine(QStringLiteral("Error: Incorrect or missing access token."));
        return 2;
    }

    const dizaredera::ParsedCommand parsed = dizaredera::ParseLegacyCommand(arguments.mid(1));
    if (!parsed.command) {
        dizaredera::PrintLine(QStringLiteral("Error: ") + parsed.error + QLatin1Char('.'));
        return 2;
    }
    switch (parsed.command->form) {
        case dizaredera::CommandForm::Probe:
            return dizaredera::RunProbe(*parsed.command);
        case dizaredera::CommandForm::Snapshot:
            return dizaredera::RunSnapshot(*parsed.command);
        case dizaredera::CommandForm::Conversion:
            break;
    }
    return dizaredera::RunConversion(*parsed.command);
}
