// The Add dialog's filters as Qt's own file dialog applies them to a
// folder: Flash video first, then every common video file, then anything.
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/sourcefiletypes.h"

namespace {

// Reads the rows under the view's root index, so the result holds what the dialog lists for its
// folder after filtering. Without a list view it returns a marker string, which matches no
// expected list and shows up in the failure message.
QStringList VisibleNames(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("<no list view>")};
    QStringList names;
    QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    // Plain string order puts capitals first, so CAMERA.MOV precedes clip.flv; the expected lists
    // must be written in that same order.
    names.sort();
    return names;
}

}  // namespace

class SourceFileFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void filtersShowTheirFiles_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("flash video") << 0 << QStringList{QStringLiteral("clip.flv")};
        // CAMERA.MOV checks that matching ignores case. The file named tsv has no dot, so it must
        // appear only under the last filter, although its name begins like the ts extension.
        QTest::newRow("all video files")
            << 1 << QStringList{QStringLiteral("CAMERA.MOV"), QStringLiteral("clip.flv"),
                                QStringLiteral("film.mkv"),   QStringLiteral("phone.3gp"),
                                QStringLiteral("stream.ts"),  QStringLiteral("web.webm")};
        QTest::newRow("all files")
            << 2 << QStringList{QStringLiteral("CAMERA.MOV"), QStringLiteral("clip.flv"),
                                QStringLiteral("film.mkv"),   QStringLiteral("notes.txt"),
                                QStringLiteral("phone.3gp"),  QStringLiteral("stream.ts"),
                                QStringLiteral("tsv"),        QStringLiteral("web.webm")};
    }

    void filtersShowTheirFiles()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char *name : {"clip.flv", "CAMERA.MOV", "film.mkv", "phone.3gp", "stream.ts",
                                 "web.webm", "notes.txt", "tsv"}) {
            // Empty files are enough, since the filters look at names alone.
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList filters = vidlark::SourceFileDialogFilters();
        // Checked before first() and at(filter), which need a list that long.
        QCOMPARE(filters.size(), 3);
        QCOMPARE(filters.first(), QStringLiteral("Flash Video Format(*.flv)"));

        QFileDialog dialog(nullptr, QString(), dir.path());
        // Qt's own widget dialog is needed here: VisibleNames searches its child widgets, which a
        // native dialog would not offer.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(filters);
        // The dialog opens on the first filter.
        QCOMPARE(dialog.selectedNameFilter(), filters.first());
        dialog.selectNameFilter(filters.at(filter));
        dialog.show();
        // The dialog's model reads the folder in the background, so the names are fetched again
        // until they match or the wait times out.
        QTRY_COMPARE(VisibleNames(dialog), expected);
    }
};

QTEST_MAIN(SourceFileFiltersTest)
#include "tst_sourcefilefilters.moc"
