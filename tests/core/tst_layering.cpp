#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <optional>

// The folders of the core library and of the window code, and the "May use"
// line that ends each one's README: every include between folders must be
// one that line allows, every header is included as the build finds it (a
// core header with its folder, a window header with its folder's path, a
// platform header by its bare name), and the allowed uses form layers (no
// folder reaches itself again through the others). The window code may use
// the core and the platform; the platform may use the core only.
namespace {

// The three trees of sources held to their layers, from the bottom up.
enum class Tree { Core, Platform, Window };

QString sourceDir()
{
    return QStringLiteral(VIDLARK_SOURCE_DIR);
}

QString treeDir(Tree tree)
{
    switch (tree) {
    case Tree::Core:
        return sourceDir() + QStringLiteral("/src/core");
    case Tree::Platform:
        return sourceDir() + QStringLiteral("/src/platform");
    case Tree::Window:
        return sourceDir() + QStringLiteral("/src/ui");
    }
    return {};
}

QString treeName(Tree tree)
{
    switch (tree) {
    case Tree::Core:
        return QStringLiteral("the core");
    case Tree::Platform:
        return QStringLiteral("the platform");
    case Tree::Window:
        return QStringLiteral("the window code");
    }
    return {};
}

// The trees whose headers the files of `tree` may include: their own and
// those below, in the order the build searches them.
QList<Tree> visibleFrom(Tree tree)
{
    switch (tree) {
    case Tree::Core:
        return {Tree::Core};
    case Tree::Platform:
        return {Tree::Platform, Tree::Core};
    case Tree::Window:
        return {Tree::Window, Tree::Core, Tree::Platform};
    }
    return {};
}

QString coreDir()
{
    return treeDir(Tree::Core);
}

QStringList coreFolders()
{
    return QDir(coreDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

const QStringList sourcePatterns = {QStringLiteral("*.h"), QStringLiteral("*.cpp")};

// The sources lying directly in `dir`.
QStringList sourcesIn(const QString &dir)
{
    QStringList paths;
    for (const QString &name : QDir(dir).entryList(sourcePatterns, QDir::Files, QDir::Name))
        paths << dir + QLatin1Char('/') + name;
    return paths;
}

// The sources in `dir` and in every folder below it.
QStringList sourcesBelow(const QString &dir)
{
    QStringList paths;
    QDirIterator files(dir, sourcePatterns, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    paths.sort();
    return paths;
}

// The folders of the window code that hold sources, named as includes name
// them ("areas/list"). A folder that holds only folders is none of them.
QStringList windowFolders()
{
    const QDir root(treeDir(Tree::Window));
    QStringList folders;
    QDirIterator dirs(root.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        const QString dir = dirs.next();
        if (!sourcesIn(dir).isEmpty())
            folders << root.relativeFilePath(dir);
    }
    folders.sort();
    return folders;
}

// The folders of `tree` that a README's "May use:" line may name. The
// platform is one folder: it has nothing of its own to name.
QStringList foldersOf(Tree tree)
{
    switch (tree) {
    case Tree::Core:
        return coreFolders();
    case Tree::Platform:
        return {};
    case Tree::Window:
        return windowFolders();
    }
    return {};
}

// The folder of `tree` whose README governs `folder` (empty for the
// platform, whose one README lies at its top).
QString folderDir(Tree tree, const QString &folder)
{
    return folder.isEmpty() ? treeDir(tree) : treeDir(tree) + QLatin1Char('/') + folder;
}

QString fromSourceDir(const QString &path)
{
    return QDir(sourceDir()).relativeFilePath(path);
}

QString readmeOf(Tree tree, const QString &folder)
{
    return fromSourceDir(folderDir(tree, folder) + QStringLiteral("/README.md"));
}

// What a "May use:" line says when a folder uses no other folder of its
// tree.
QString nothingElse(Tree tree)
{
    switch (tree) {
    case Tree::Core:
        return QStringLiteral("nothing else in the core");
    case Tree::Platform:
        return QStringLiteral("the core only");
    case Tree::Window:
        return QStringLiteral("nothing else in the window code");
    }
    return {};
}

// The folders named on the "May use:" line that ends the README of `folder`
// in `tree` (the last paragraph, which may be wrapped); nullopt when the
// README or the line is missing, or the line names something that is no
// folder of the tree.
std::optional<QStringList> allowedUses(Tree tree, const QString &folder, QString *problem)
{
    const QString readmeName = readmeOf(tree, folder);
    QFile readme(sourceDir() + QLatin1Char('/') + readmeName);
    if (!readme.open(QIODevice::ReadOnly)) {
        *problem = readmeName + QStringLiteral(" cannot be read");
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression blankLine(QStringLiteral(R"(\n[ \t]*\n)"));
    QStringList paragraphs = text.split(blankLine);
    paragraphs.removeIf([](const QString &paragraph) { return paragraph.trimmed().isEmpty(); });
    const QString line = paragraphs.isEmpty() ? QString() : paragraphs.last().simplified();
    if (!line.startsWith(QStringLiteral("May use:"))) {
        static const QRegularExpression anyUseLine(QStringLiteral("^May use:"),
                                                   QRegularExpression::MultilineOption);
        *problem = readmeName + (text.contains(anyUseLine)
                                     ? QStringLiteral(" does not end with its \"May use:\" line")
                                     : QStringLiteral(" has no \"May use:\" line"));
        return std::nullopt;
    }
    QStringList uses;
    const QStringList folders = foldersOf(tree);
    static const QRegularExpression named(QStringLiteral("`([^`]+)/`"));
    for (auto it = named.globalMatch(line); it.hasNext();) {
        const QString used = it.next().captured(1);
        if (!folders.contains(used)) {
            *problem = readmeName + QStringLiteral(" may use \"") + used +
                       QStringLiteral("/\", which is no folder of ") + treeName(tree);
            return std::nullopt;
        }
        uses << used;
    }
    const bool none = line.contains(nothingElse(tree));
    if (none && !uses.isEmpty()) {
        *problem = readmeName + QStringLiteral("'s \"May use:\" line says \"") + nothingElse(tree) +
                   QStringLiteral("\" and names folders as well");
        return std::nullopt;
    }
    if (!none && uses.isEmpty()) {
        *problem = readmeName + QStringLiteral("'s \"May use:\" line names no folder");
        return std::nullopt;
    }
    return uses;
}

// The first cycle of folders that reach themselves again through `uses`,
// as "a -> b -> a"; empty when the uses form layers.
QString cycleIn(const QMap<QString, QStringList> &uses)
{
    // A depth-first walk: a folder met again while still on the path
    // closes a cycle.
    QStringList path;
    QSet<QString> finished;
    std::function<QString(const QString &)> cycleFrom = [&](const QString &folder) {
        if (path.contains(folder))
            return (path.mid(path.indexOf(folder)) << folder).join(QStringLiteral(" -> "));
        if (finished.contains(folder))
            return QString();
        path << folder;
        for (const QString &used : uses.value(folder)) {
            const QString cycle = cycleFrom(used);
            if (!cycle.isEmpty())
                return cycle;
        }
        path.removeLast();
        finished.insert(folder);
        return QString();
    };
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        const QString cycle = cycleFrom(it.key());
        if (!cycle.isEmpty())
            return cycle;
    }
    return QString();
}

// What a file includes in quotes, with the line it stands on.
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

// The folder of `tree` holding the header that `included` names the way
// the tree's headers are included: a core header with its folder
// ("record/joblist.h", or deeper within that folder), a window header with
// its folder's path ("areas/list/listarea.h"), a platform header by its
// bare name ("previewplayer.h", empty folder). nullopt when `included`
// names no header of the tree so.
std::optional<QString> folderOfHeader(Tree tree, const QString &included)
{
    if (!QFileInfo(treeDir(tree) + QLatin1Char('/') + included).isFile())
        return std::nullopt;
    switch (tree) {
    case Tree::Core: {
        const QString folder = included.section(QLatin1Char('/'), 0, 0);
        if (included.contains(QLatin1Char('/')) && coreFolders().contains(folder))
            return folder;
        return std::nullopt;
    }
    case Tree::Platform:
        if (!included.contains(QLatin1Char('/')))
            return QString();
        return std::nullopt;
    case Tree::Window: {
        const int slash = included.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && windowFolders().contains(included.left(slash)))
            return included.left(slash);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool holdsFileNamed(Tree tree, const QString &name)
{
    QDirIterator files(treeDir(tree), {name}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext();
}

struct Header {
    Tree tree;
    QString folder;
};

// Where the quoted include `included` of a file of `from` lying in
// `fileDir` leads; nullopt, with the fault in `fault`, when it leads to no
// header the file may name so.
std::optional<Header> resolve(const QString &included, Tree from, const QString &fileDir,
                              QString *fault)
{
    const QList<Tree> visible = visibleFrom(from);
    // The build looks beside the including file first: a header found
    // there is that file's neighbour, named without the folder's path.
    if (QDir(fileDir) != QDir(treeDir(from)) &&
        QFileInfo(fileDir + QLatin1Char('/') + included).isFile()) {
        *fault = QStringLiteral("is not named with its folder");
        return std::nullopt;
    }
    QList<Header> found;
    for (Tree tree : visible) {
        if (const auto folder = folderOfHeader(tree, included))
            found.append({tree, *folder});
    }
    if (found.size() == 1)
        return found.first();
    if (found.size() > 1) {
        // Which one the build takes hangs on the order of its search paths.
        *fault = QStringLiteral("is a header of both ") + treeName(found[0].tree) +
                 QStringLiteral(" and ") + treeName(found[1].tree);
        return std::nullopt;
    }
    for (Tree tree : {Tree::Core, Tree::Platform, Tree::Window}) {
        if (!visible.contains(tree) && folderOfHeader(tree, included)) {
            *fault = QStringLiteral("is a header of ") + treeName(tree) + QStringLiteral(", which ") +
                     treeName(from) + QStringLiteral(" may not use");
            return std::nullopt;
        }
    }
    const QString name = included.section(QLatin1Char('/'), -1);
    for (Tree tree : visible) {
        if (holdsFileNamed(tree, name)) {
            *fault = QStringLiteral("is not named with its folder");
            return std::nullopt;
        }
    }
    QStringList names;
    for (Tree tree : visible)
        names << treeName(tree);
    const QString last = names.takeLast();
    *fault = QStringLiteral("is no header of ") +
             (names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last);
    return std::nullopt;
}

// The faults of the quoted includes of `files`, which lie in `folder` of
// `tree` whose README allows `allowed`: each as "file:line: "include" fault".
QStringList includeFaults(Tree tree, const QString &folder, const QStringList &allowed,
                          const QStringList &files)
{
    QStringList faults;
    for (const QString &path : files) {
        for (const auto &[line, included] : quotedIncludes(path)) {
            const QString at = fromSourceDir(path) + QLatin1Char(':') + QString::number(line) +
                               QStringLiteral(": \"") + included + QStringLiteral("\" ");
            QString fault;
            const auto header = resolve(included, tree, QFileInfo(path).path(), &fault);
            if (!header)
                faults << at + fault;
            else if (header->tree == tree && header->folder != folder &&
                     !allowed.contains(header->folder))
                faults << at + QStringLiteral("is not on the \"May use:\" line of ") +
                              readmeOf(tree, folder);
        }
    }
    return faults;
}

// The "May use:" lines of every folder of `tree`; the first problem met
// in `problem` when a README does not give one.
std::optional<QMap<QString, QStringList>> usesOfFolders(Tree tree, QString *problem)
{
    QMap<QString, QStringList> uses;
    for (const QString &folder : foldersOf(tree)) {
        const auto allowed = allowedUses(tree, folder, problem);
        if (!allowed)
            return std::nullopt;
        uses[folder] = *allowed;
    }
    return uses;
}

// Shows each fault on a line of its own and sums them up for the failure,
// whose message is cut short at about a thousand characters.
QString listed(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    return QString::number(faults.size()) + QStringLiteral(" include(s) break the layers, as shown above");
}

QStringList looseSources(Tree tree)
{
    return QDir(treeDir(tree)).entryList(sourcePatterns, QDir::Files);
}

}  // namespace

Q_DECLARE_METATYPE(Tree)

class LayeringTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(coreFolders().size() > 1, qPrintable(coreDir()));
        QVERIFY2(windowFolders().size() > 1, qPrintable(treeDir(Tree::Window)));
        QVERIFY2(!sourcesIn(treeDir(Tree::Platform)).isEmpty(), qPrintable(treeDir(Tree::Platform)));
    }

    void onlyFoldersAtTheTop()
    {
        const QStringList loose = looseSources(Tree::Core);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(QLatin1Char(' '))));
    }

    void usesFormLayers()
    {
        QString problem;
        const auto uses = usesOfFolders(Tree::Core, &problem);
        QVERIFY2(uses, qPrintable(problem));
        const QString cycle = cycleIn(*uses);
        QVERIFY2(cycle.isEmpty(), qPrintable(QStringLiteral("cycle: ") + cycle));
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
        const auto allowed = allowedUses(Tree::Core, folder, &problem);
        QVERIFY2(allowed, qPrintable(problem));
        const QStringList faults =
            includeFaults(Tree::Core, folder, *allowed, sourcesBelow(folderDir(Tree::Core, folder)));
        QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
    }

    // A file at the top of the window code would be in no folder, so no
    // "May use:" line would govern it.
    void windowCodeOnlyFoldersAtTheTop()
    {
        const QStringList loose = looseSources(Tree::Window);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(QLatin1Char(' '))));
    }

    void windowUsesFormLayers()
    {
        QString problem;
        const auto uses = usesOfFolders(Tree::Window, &problem);
        QVERIFY2(uses, qPrintable(problem));
        const QString cycle = cycleIn(*uses);
        QVERIFY2(cycle.isEmpty(), qPrintable(QStringLiteral("cycle: ") + cycle));
    }

    // Each folder of the window code holds only its own files (the folders
    // within it are folders of their own); the platform is one folder, all
    // of whose files it holds.
    void windowAndPlatformIncludesKeepToTheLayers_data()
    {
        QTest::addColumn<Tree>("tree");
        QTest::addColumn<QString>("folder");
        for (const QString &folder : windowFolders())
            QTest::newRow(qPrintable(QStringLiteral("src/ui/") + folder)) << Tree::Window << folder;
        QTest::newRow("src/platform") << Tree::Platform << QString();
    }
    void windowAndPlatformIncludesKeepToTheLayers()
    {
        QFETCH(Tree, tree);
        QFETCH(QString, folder);
        QString problem;
        const auto allowed = allowedUses(tree, folder, &problem);
        QVERIFY2(allowed, qPrintable(problem));
        const QString dir = folderDir(tree, folder);
        const QStringList files = tree == Tree::Platform ? sourcesBelow(dir) : sourcesIn(dir);
        const QStringList faults = includeFaults(tree, folder, *allowed, files);
        QVERIFY2(faults.isEmpty(), qPrintable(listed(faults)));
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
