/*
 * Reads the source tree at run time and checks its structure, without calling any library code.
 * allowedUses() turns a folder's README into a list of permitted folders, and quotedIncludes()
 * lists what a source file really includes. One test walks the permitted uses looking for cycles,
 * another holds the real includes against them. The folder list is read from disk, so a new folder
 * is covered at once and fails until its README has the line.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <optional>

// The core library's folders and the "May use" line of each one's README:
// every include between folders must be one that line allows, every core
// header is included with its folder, and the allowed uses form layers
// (no folder reaches itself again through the others).
namespace {

QString coreDir()
{
    // The macro must be defined by the build as a string literal, as it is joined to the rest of
    // the path at compile time.
    return QStringLiteral(VIDLARK_SOURCE_DIR "/src/core");
}

QStringList coreFolders()
{
    return QDir(coreDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The folders named on the README's "May use:" line; nullopt when the
// README or the line is missing, or names something that is no folder.
std::optional<QStringList> allowedUses(const QString &folder, QString *problem)
{
    QFile readme(coreDir() + QLatin1Char('/') + folder + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) {
        *problem = folder + QStringLiteral("/README.md cannot be read");
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The words must stand at the very start of the line, and the first such line decides.
        // Folders on a continuation line are not seen.
        if (!line.startsWith(QStringLiteral("May use:")))
            continue;
        // An empty list means that nothing is allowed and is a valid answer, unlike nullopt. This
        // has to come before the search for names, which treats a line without any as an error.
        if (line.contains(QStringLiteral("nothing else in the core")))
            return QStringList();
        QStringList uses;
        // Only lower-case names in backquotes with a closing slash count: "May use: `probe/`,
        // `tools/`" gives probe and tools.
        static const QRegularExpression named(QStringLiteral("`([a-z]+)/`"));
        for (auto it = named.globalMatch(line); it.hasNext();) {
            const QString used = it.next().captured(1);
            if (!coreFolders().contains(used)) {
                *problem = folder + QStringLiteral(" may use \"") + used +
                           QStringLiteral("\", which is no folder of the core");
                return std::nullopt;
            }
            uses << used;
        }
        if (uses.isEmpty()) {
            *problem = folder + QStringLiteral("'s \"May use:\" line names no folder");
            return std::nullopt;
        }
        return uses;
    }
    *problem = folder + QStringLiteral("/README.md has no \"May use:\" line");
    return std::nullopt;
}

// What a core file includes in quotes, with the line it stands on.
QList<QPair<int, QString>> quotedIncludes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Blanks around the # are accepted, and includes in angle brackets do not match. The backslash
    // before the last quote keeps )" from ending the raw string early.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));
    QList<QPair<int, QString>> found;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const auto match = include.match(QString::fromUtf8(file.readLine()));
        if (match.hasMatch())
            found.append({number, match.captured(1)});
    }
    return found;
}

}  // namespace

class LayeringTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests. With a wrong source path the folder list would be empty and the
    // loops below would pass without checking anything.
    void initTestCase() { QVERIFY2(coreFolders().size() > 1, qPrintable(coreDir())); }

    void onlyFoldersAtTheTop()
    {
        const QStringList loose = QDir(coreDir()).entryList(
            {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(QLatin1Char(' '))));
    }

    void usesFormLayers()
    {
        QMap<QString, QStringList> uses;
        for (const QString &folder : coreFolders()) {
            QString problem;
            const auto allowed = allowedUses(folder, &problem);
            QVERIFY2(allowed, qPrintable(problem));
            uses[folder] = *allowed;
        }
        // A depth-first walk: a folder met again while still on the path
        // closes a cycle.
        QStringList path;
        QSet<QString> finished;
        std::function<QString(const QString &)> cycleFrom = [&](const QString &folder) {
            // With the path a, b, c and b met again, the result is "b -> c -> b"; the part before
            // the cycle is left out.
            if (path.contains(folder))
                return (path.mid(path.indexOf(folder)) << folder).join(QStringLiteral(" -> "));
            // A finished folder is known to lead to no cycle, so folders used by several others
            // are walked only once.
            if (finished.contains(folder))
                return QString();
            path << folder;
            // allowedUses() has already rejected unknown names, so each lookup finds an entry and
            // the map does not grow during the walk.
            for (const QString &used : uses[folder]) {
                const QString cycle = cycleFrom(used);
                if (!cycle.isEmpty())
                    return cycle;
            }
            path.removeLast();
            finished.insert(folder);
            return QString();
        };
        // Each folder serves as a starting point, since a cycle need not be reachable from the
        // first one.
        for (const QString &folder : coreFolders()) {
            const QString cycle = cycleFrom(folder);
            QVERIFY2(cycle.isEmpty(), qPrintable(QStringLiteral("cycle: ") + cycle));
        }
    }

    void includesKeepToTheLayers_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString &folder : coreFolders())
            QTest::newRow(qPrintable(folder)) << folder;
    }
    void includesKeepToTheLayers()
    {
        QFETCH(QString, folder);
        QString problem;
        const auto allowed = allowedUses(folder, &problem);
        QVERIFY2(allowed, qPrintable(problem));
        const QStringList folders = coreFolders();
        // Faults are collected and reported together, so one run shows all of a folder's wrong
        // includes.
        QStringList faults;
        QDirIterator files(coreDir() + QLatin1Char('/') + folder,
                           {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString where = QDir(coreDir()).relativeFilePath(path);
            for (const auto &[line, included] : quotedIncludes(path)) {
                const QString at = where + QLatin1Char(':') + QString::number(line) +
                                   QStringLiteral(": \"") + included + QLatin1Char('"');
                const int slash = included.indexOf(QLatin1Char('/'));
                // A header of the same folder must be named with its folder too.
                if (slash < 0) {
                    faults << at + QStringLiteral(" is not named with its folder");
                    continue;
                }
                const QString target = included.left(slash);
                // The path is looked up from the core folder, not from the including file, so both
                // the folder and the header itself must exist there.
                if (!folders.contains(target) ||
                    !QFile::exists(coreDir() + QLatin1Char('/') + included)) {
                    faults << at + QStringLiteral(" is no header of the core");
                    continue;
                }
                // A folder may include its own headers without listing itself.
                if (target != folder && !allowed->contains(target))
                    faults << at + QStringLiteral(" is not on ") + folder +
                                  QStringLiteral("'s \"May use:\" line");
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
