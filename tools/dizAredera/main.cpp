// dizAredera: the program's encoder. It accepts the program's command lines
// in the old FFmpeg option set, runs the installed ffmpeg (and probes with
// FFmpeg's libraries) and prints only text of its own making, in the shape
// the program reads.

#include <QCoreApplication>

#include "consoleout.h"
#include "guardedchild.h"
#include "legacycommand.h"
#include "probe/encodercommands.h"
#include "toolaccess.h"
#include "toolrun.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vidlark::tools::InstallStopHandlers();

    const std::optional<QStringList> arguments =
        vidlark::tools::ArgumentsAfterAccessToken(app.arguments());
    if (!arguments) {
        dizaredera::PrintLine(QStringLiteral("Error: ") + vidlark::tools::AccessTokenError());
        return 2;
    }

    if (*arguments == QStringList{vidlark::ProbeSessionMarker()})
        return dizaredera::RunProbeSession();

    const dizaredera::ParsedCommand parsed = dizaredera::ParseLegacyCommand(*arguments);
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
