#pragma once

#include <QObject>
#include <QString>

class TForm1;
class JobItem;

// The preview panel: playing a source file in the embedded player, pause,
// stop, the seek bar with its one-second ticker, and snapshots.
class PreviewArea : public QObject {
    Q_OBJECT
public:
    explicit PreviewArea(TForm1 &form);

    bool hasPlayer() const;            // a player is playing or paused
    void loadRow(const JobItem &row);  // a click on a row
    void reset();                      // rows removed or list cleared
    void quitPlayer();                 // closing the program

public slots:
    void previewBtnClick();
    void pauseBtnClick();
    void stopBtnClick();
    void snapshotBtnClick();
    void shotDirButtonClick();

private:
    TForm1 &m_form;
};
