// The program as the desktop sees it: its launcher entry, its software
// centre description and its icons, checked with the desktop's own
// validators and laid out by `cmake --install`.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/appinfo.h"
#include "desktop/sourcefiletypes.h"
#include "testmedia.h"
#include "testpaths.h"

namespace {

// Points into the source tree, so the validators and EntryValue() check the file as it is kept
// there, before any install step.
QString DesktopEntryPath()
{
    return testsupport::sourceDir() + QStringLiteral("/data/") + vidlark::appDesktopId() +
           QStringLiteral(".desktop");
}

// Named after the same application id as the launcher entry; software centres use that id to bring
// the two together.
QString MetainfoPath()
{
    return testsupport::sourceDir() + QStringLiteral("/data/") + vidlark::appDesktopId() +
           QStringLiteral(".metainfo.xml");
}

// The value of a key of the [Desktop Entry] group.
QString EntryValue(const QString &key)
{
    QFile file(DesktopEntryPath());
    // A file that cannot be opened gives an empty value, which then fails the comparison in the
    // calling test.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // With the "=" included, "Name" does not match a translated line such as "Name[de]=", and
    // starting at the line's beginning keeps "Exec" from matching "TryExec=".
    const QString prefix = key + QLatin1Char('=');
    // Group headers are not looked at; the first matching line wins, and the main group comes
    // first in such files.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

}  // namespace

// The first two tests read the files in the source tree, the last one what an install makes of
// them.
class DesktopEntryTest : public QObject {
    Q_OBJECT
private slots:
    void validatorsAccept_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList{DesktopEntryPath()};
        // The option --no-net keeps the result independent of a network connection.
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net", MetainfoPath()};
    }
    void validatorsAccept()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        int exitCode = -1;
        const QString output = testsupport::runProgram(program, arguments, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        // This validator can print warnings and still exit with 0, so its output must be empty
        // too. The other one also prints a summary on success, so only its exit code counts.
        if (program == QLatin1String("desktop-file-validate"))
            QVERIFY2(output.trimmed().isEmpty(), qPrintable(output));
    }

    // "Open with" offers the program for every file the Add dialog shows
    // as video, hands over any number of files, and Flash video first.
    void entryOpensTheVideoFilesOfAdd()
    {
        // %F stands for a list of files, so one start of the program receives the whole selection.
        QCOMPARE(EntryValue(QStringLiteral("Exec")), QStringLiteral("vidlark %F"));
        // The list ends with a semicolon by convention, which would otherwise give an empty last
        // type.
        const QStringList declared =
            EntryValue(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY(!declared.isEmpty());
        QCOMPARE(declared.first(), QStringLiteral("video/x-flv"));
        const QMimeDatabase mime;
        for (const QString &extension : vidlark::VideoFileExtensions()) {
            bool covered = false;
            for (const QMimeType &type :
                 mime.mimeTypesForFileName(QStringLiteral("clip.") + extension)) {
                // The MIME database may know a type under another name than the entry uses, so its
                // aliases count as well. One declared name is enough to cover an extension; an
                // extension without a known type stays uncovered and fails.
                QStringList names = type.aliases();
                names << type.name();
                for (const QString &name : names)
                    covered = covered || declared.contains(name);
            }
            QVERIFY2(covered, qPrintable(extension));
        }
    }

    void installLaysOutTheDesktopFiles()
    {
        // Installs into an empty folder, so whatever is found below it comes from this install.
        QTemporaryDir prefix;
        int exitCode = -1;
        const QString output =
            testsupport::runProgram(testsupport::cmakeCommand(),
                                    {QStringLiteral("--install"), testsupport::binaryDir(),
                                     QStringLiteral("--prefix"), prefix.path()},
                                    &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        const QString share = prefix.filePath(QStringLiteral("share"));
        const QString id = vidlark::appDesktopId();
        QVERIFY(QFile::exists(share + QStringLiteral("/applications/") + id +
                              QStringLiteral(".desktop")));
        QFile metainfo(share + QStringLiteral("/metainfo/") + id + QStringLiteral(".metainfo.xml"));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QByteArray xml = metainfo.readAll();
        QVERIFY(xml.contains("<id>" + id.toUtf8() + "</id>"));
        // The pattern runs on to the "<" of the closing tag, so the id must end exactly there.
        QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + id.toUtf8() + ".desktop<"));
        QVERIFY(xml.contains("<binary>vidlark</binary>"));
        QVERIFY(QFile::exists(prefix.filePath(QStringLiteral("bin/vidlark"))));
        const QString icons = share + QStringLiteral("/icons/hicolor/");
        QVERIFY(QFile::exists(icons + QStringLiteral("scalable/apps/vidlark.svg")));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // One argument fills both places: 48 gives "48x48/apps/vidlark.png".
            const QString png = icons + QStringLiteral("%1x%1/apps/vidlark.png").arg(size);
            const QImage image(png);
            // The image is null when the file is missing as well as when it cannot be decoded.
            QVERIFY2(!image.isNull(), qPrintable(png));
            // An icon in the wrong size folder would be scaled by the desktop, so the real size
            // must match the folder's name.
            QCOMPARE(image.size(), QSize(size, size));
        }
    }
};

// QImage belongs to Qt's GUI module, and this variant sets up a GUI application, so a usable Qt
// platform is needed at run time.
QTEST_MAIN(DesktopEntryTest)
#include "tst_desktopentry.moc"
