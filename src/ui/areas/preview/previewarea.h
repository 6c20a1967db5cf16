#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class TForm1;
class JobItem;

namespace vidlark {
class PreviewPlayer;
}

// The preview panel: playing a source file in the embedded player, pause,
// stop, the seek bar with its one-second ticker, and snapshots. The player
// never tells its position: the panel starts it at a second and counts.
class PreviewArea : public QObject {
    Q_OBJECT
public:
    // `player` may be a test's fake; without one the real player is made.
    explicit PreviewArea(TForm1 &form, vidlark::PreviewPlayer *player = nullptr);
    ~PreviewArea() override;

    bool hasPlayer() const;  // a player is playing or paused
    // Also while a started player's window is still being looked for.
    bool hasPlayerOrIsLooking() const;
    void loadRow(const JobItem &row);  // a click on a row
    void reset();                      // rows removed or list cleared
    void quitPlayer();                 // closing the program

    void setSnapshotDir(const QString &folder) { m_snapshotDir = folder; }
    QString snapshotDir() const { return m_snapshotDir; }
    int previewSeconds() const { return m_seconds; }
    bool tickerRunning() const { return m_ticker.isActive(); }
    vidlark::PreviewPlayer &player() const { return *m_player; }

public slots:
    void previewBtnClick();
    void pauseBtnClick();
    void stopBtnClick();
    void snapshotBtnClick();
    void shotDirButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PreviewTick();
    void TrackBar1Change(int position);
    void TrackBar1MouseUp();
    void onLookFinished(bool found);
    void abandonLooking();
    bool takeRow(const JobItem &row);
    void showPlayButton(bool playVisible);
    void showPosition(int seconds);
    void inform(const QString &text);
    void openFolder(const QString &folder, const QString &failureText);

    TForm1 &m_form;
    vidlark::PreviewPlayer *m_player;
    QTimer m_ticker;
    QString m_previewPath;
    QString m_durationText;
    int m_duration = 0;
    int m_seconds = 0;
    QString m_snapshotDir;
    // A player was started and its window is still being looked for.
    bool m_looking = false;
};
