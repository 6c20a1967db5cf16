#pragma once

// Rows made by hand for the tests of the editing dialogs.

#include <QTreeWidget>

#include "jobitem.h"
#include "listcolumns.h"
#include "mainfrm.h"

namespace dialogtest {

// A row as adding a file leaves it: start 00:00:00, the whole file as
// length, zoom "Keep Original", no crop, volume 100.
inline JobItem *addRow(TForm1 &form, const QString &name, const QString &duration) {
    auto *row = new JobItem;
    row->record.SourceFile = QStringLiteral("/videos/") + name;
    row->record.Duration = duration;
    row->record.ClipLength = duration;
    row->setText(vidlark::ColSource, name);
    row->setText(vidlark::ColDuration, duration);
    row->setText(vidlark::ColStatus, vidlark::statusReady());
    form.listview->addTopLevelItem(row);
    return row;
}

}  // namespace dialogtest
