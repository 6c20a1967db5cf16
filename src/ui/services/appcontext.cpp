/*
 * Fills the context's three desktop callbacks with Qt's own services; they are empty until this
 * has run, and calling an empty std::function throws.
 */
#include "services/appcontext.h"

#include <QDesktopServices>
#include <QFileDialog>

#include "desktop/sourcefiletypes.h"

void InstallDesktopServices(AppContext &context)
{
    context.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    context.pickFolder = [](QWidget *owner, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(owner, title, start,
                                                 QFileDialog::ShowDirsOnly);
    };
    context.pickSourceFiles = [](QWidget *owner, const QString &folder) {
        // The empty title leaves the caption to Qt, and ";;" is the separator it expects between
        // filters.
        return QFileDialog::getOpenFileNames(
            owner, QString(), folder,
            vidlark::SourceFileDialogFilters().join(QStringLiteral(";;")));
    };
}
