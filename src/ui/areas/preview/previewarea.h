#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QSlider;
class QWidget;
class JobItem;
class ListJobs;
class SkinButton;
class StillPanel;
class WindowChoices;
struct AppContext;

namespace vidlark {
class PreviewPlayer;
}

// The controls of the preview panel.
struct PreviewControls {
    QLabel *videoNamelabel = nullptr;
    StillPanel *playpanel = nullptr;
    QLabel *pretimeLabel = nullptr;
    QLabel *moveEdit = nullptr;
    QSlider *TrackBar1 = nullptr;
    SkinButton *previewBtn = nullptr;
    SkinButton *pauseBtn = nullptr;
    SkinButton *stopBtn = nullptr;
    SkinButton *snapshotBtn = nullptr;
    SkinButton *shotDirButton = nullptr;
};

// Where the preview stands, as its buttons show it.
struct PreviewState {
    enum class Player { None, Playing, Paused };
    Player player = Player::None;
    // A row's source is in the panel: the seek bar works.
    bool sourceLoaded = false;
    // Play may be pressed although no source is loaded yet: the list got
    // its first row, or the player was stopped.
    bool playArmed = false;
    // The seek bar is being dragged: its time shows beside it.
    bool seeking = false;
};

// The preview panel: playing a source file in the embedded player, pause,
// stop, the seek bar with its one-second ticker, and snapshots. The player
// never tells its position: the panel starts it at a second and counts.
class PreviewArea : public QObject {
    Q_OBJECT
public:
    PreviewArea(const PreviewControls &controls, ListJobs &jobs, const AppContext &context,
                WindowChoices &choices, QWidget *window);
    ~PreviewArea() override;

    bool hasPlayer() const;  // a player is playing or paused
    // Also while a started player's window is still being looked for.
    bool hasPlayerOrIsLooking() const;
    const PreviewState &state() const { return m_state; }
    void loadRow(const JobItem &row);  // a click on a row
    void reset();                      // rows removed or list cleared
    void quitPlayer();                 // closing the program
    // The list got its first row: Play may be pressed.
    void armPlay();
    // A click beside the rows: the panel says it has no source, unless a
    // player is on.
    void showNoSourceUnlessPlaying();
    // Another player is about to start (the Trim dialog's): this one stops.
    void stopForAnotherPlayer();

    void setSnapshotDir(const QString &folder) { m_snapshotDir = folder; }
    QString snapshotDir() const { return m_snapshotDir; }
    int previewSeconds() const { return m_seconds; }
    bool tickerRunning() const { return m_ticker.isActive(); }
    vidlark::PreviewPlayer &player() const { return *m_player; }

signals:
    // Play was pressed on a row: whatever edits the rows must end first.
    void aboutToPlay();
    // state() changed.
    void stateChanged();
    // Where a snapshot was saved, or that it could not be: for the status line.
    void statusText(const QString &text);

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
    void setPlayer(PreviewState::Player player);
    void setFlag(bool PreviewState::*flag, bool on);
    void showPosition(int seconds);
    void inform(const QString &text);
    void openFolder(const QString &folder, const QString &failureText);

    PreviewControls m_controls;
    ListJobs &m_jobs;
    const AppContext &m_context;
    WindowChoices &m_choices;
    QWidget *m_window;
    vidlark::PreviewPlayer *m_player;
    QTimer m_ticker;
    PreviewState m_state;
    QString m_previewPath;
    QString m_durationText;
    int m_duration = 0;
    int m_seconds = 0;
    QString m_snapshotDir;
    // A player was started and its window is still being looked for.
    bool m_looking = false;
};
