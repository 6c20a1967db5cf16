#pragma once

#include <QObject>
#include <QStringList>

class TForm1;
class JobItem;

// The file list: adding and probing files (dialog and drop), clicks on
// rows, the in-place editor of the Destination cell, moving, removing and
// clearing rows.
class ListArea : public QObject {
    Q_OBJECT
public:
    explicit ListArea(TForm1 &form);

    // Probes each file in order and appends the accepted ones as rows.
    void addFiles(const QStringList &paths);

public slots:
    void addButtonClick();
    void mUpBtnClick();
    void mDownBtnClick();
    void delBtnClick();
    void clearBtnClick();

private:
    TForm1 &m_form;
};
