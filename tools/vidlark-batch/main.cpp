#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "accesstoken.h"
#include "batchrun.h"
#include "inifile.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidlark-batch"));
    const QString programDir = QCoreApplication::applicationDirPath();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts files with Vidlark's conversion queue, without a window."));
    parser.addHelpOption();
    const QCommandLineOption iniOption(
        QStringLiteral("profile-ini"),
        QStringLiteral("INI file with the profile (default: the built-in one)."),
        QStringLiteral("file"), programDir + QStringLiteral("/Config/config.ini"));
    const QCommandLineOption profileOption(
        QStringLiteral("profile"), QStringLiteral("Profile section name."), QStringLiteral("name"),
        QStringLiteral("3GP - 3GPP Video (*.3gp)"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Output folder (required)."), QStringLiteral("dir"));
    const QCommandLineOption logOption(
        QStringLiteral("log"), QStringLiteral("Copy the encoder's text to standard error."));
    parser.addOptions({iniOption, profileOption, outOption, logOption});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Source files, in order."),
                                 QStringLiteral("file..."));
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(outOption) || parser.positionalArguments().isEmpty()) {
        err << parser.helpText();
        return 2;
    }
    const vidlark::EncoderTool tool{programDir, vidlark::ReadAccessToken(programDir)};
    if (tool.accessToken.isEmpty()) {
        err << "No access token in " << programDir << "/Config/tools.ini" << Qt::endl;
        return 2;
    }
    const QString outDir = QDir(parser.value(outOption)).absolutePath();
    if (!QDir().mkpath(outDir)) {
        err << "The output folder " << outDir << " cannot be made" << Qt::endl;
        return 2;
    }

    const QString profile = parser.value(profileOption);
    const QStringList sections = vidlark::IniFile(parser.value(iniOption)).sectionNames();
    if (!sections.contains(profile, Qt::CaseInsensitive)) {
        err << "No profile \"" << profile << "\" in " << parser.value(iniOption) << Qt::endl;
        return 2;
    }

    BatchOptions options{parser.value(iniOption), profile, outDir, parser.positionalArguments(),
                         parser.isSet(logOption)};
    BatchRun run(options, tool);
    QObject::connect(&run, &BatchRun::finished, &app, &QCoreApplication::exit);
    QTimer::singleShot(0, &run, &BatchRun::start);
    return app.exec();
}
