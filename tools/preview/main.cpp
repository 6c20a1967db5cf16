// preview: the program's preview player. It shows a file with ffplay in a
// top-level window titled "Preview" that the program embeds and drives with
// ffplay's keys ('p' pause/play, 'q' quit), and takes ffplay with it when it
// is ended.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "guardedchild.h"
#include "previewoptions.h"
#include "toolaccess.h"

namespace {

void printError(const char *text)
{
    std::fprintf(stderr, "Error: %s\n", text);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vidlark::tools::InstallStopHandlers();

    const std::optional<QStringList> arguments =
        vidlark::tools::ArgumentsAfterAccessToken(app.arguments());
    if (!arguments) {
        printError(qUtf8Printable(vidlark::tools::AccessTokenError()));
        return 2;
    }
    const auto options = preview::ReadPreviewOptions(*arguments);
    if (!options) {
        printError("Incorrect command line; expected -ss <second> -x <width> -y <height> <file>.");
        return 2;
    }

    // ffplay ends with success when it cannot open the file; say so here.
    if (!QFileInfo(options->file).isFile()) {
        printError("no such file to preview.");
        return 1;
    }

    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!vidlark::tools::StartGuarded(player, QStringLiteral("ffplay"),
                                      preview::FfplayArguments(*options))) {
        if (vidlark::tools::StopSignalReceived() != 0)
            vidlark::tools::RaiseStopSignal();
        printError("Unable to start ffplay; is it installed?");
        return 1;
    }
    player.closeWriteChannel();
    vidlark::tools::WaitGuarded(player, 200, [] {});
    vidlark::tools::ReleaseGuarded();
    if (vidlark::tools::StopSignalReceived() != 0)
        vidlark::tools::RaiseStopSignal();
    return player.exitStatus() == QProcess::NormalExit ? player.exitCode() : 1;
}
