#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>

#include "record/trimboxes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Prompter;
class SelectionSlider;
class SkinButton;
class StillPanel;
class TimeBoxEdit;

namespace vidlark {
class PreviewPlayer;
}

// The Trim dialog: which part of one source file is converted, as a start
// and an end time, with a small player of its own to find the points.
class TtrimFrm : public QDialog {
    Q_OBJECT
public:
    // `player` plays the source inside the dialog; `programDir` and
    // `accessToken` make its command line.
    TtrimFrm(Prompter &prompter, std::unique_ptr<vidlark::PreviewPlayer> player,
             const QString &programDir, const QString &accessToken, QWidget *parent);
    ~TtrimFrm() override;

    // The row to edit; the boxes take it each time the dialog becomes active.
    void load(const vidlark::TrimValues &values);
    // The start and length to store after OK; none when the row's own
    // texts could not be read.
    std::optional<vidlark::TrimResult> trimResult() const { return m_boxes.result(); }

    int trimSeconds() const { return m_trimSeconds; }
    bool tickerRunning() const { return m_ticker.isActive(); }

    TimeBoxEdit *edit1 = nullptr;
    TimeBoxEdit *edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *resetBtn = nullptr;
    StillPanel *playpanel = nullptr;
    SkinButton *playBtn = nullptr;
    SkinButton *pauseBtn = nullptr;
    SkinButton *startBtn = nullptr;
    SkinButton *endBtn = nullptr;
    SelectionSlider *TrackBar1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn5 = nullptr;

public slots:
    void FormActivate();
    void FormDeactivate();
    void TrackBar1Change(int position);
    void startBtnClick();
    void endBtnClick();
    void resetBtnClick();
    void playBtnClick();
    void pauseBtnClick();
    void TrimPreviewTick();
    void BitBtn3Click();
    void BitBtn5Click();

    void done(int result) override;

protected:
    bool event(QEvent *event) override;

private:
    void createControls();
    void digitTyped(vidlark::TrimBoxes::Box box, const QString &before, int at);
    void boxEdited(vidlark::TrimBoxes::Box box);
    void report(const vidlark::TrimBoxes::Outcome &outcome);
    void showBoxes();
    TimeBoxEdit *boxEdit(vidlark::TrimBoxes::Box box) const;
    void showPlayButton(bool play);
    void playerLookFinished(bool found);
    bool leftForAnotherOwnWindow() const;

    Prompter &m_prompter;
    std::unique_ptr<vidlark::PreviewPlayer> m_player;
    QString m_programDir;
    QString m_accessToken;
    vidlark::TrimBoxes m_boxes;
    QTimer m_ticker;
    int m_trimSeconds = 0;
    // The row is loaded into the boxes on the next activation: after
    // load() and after the user went to another window of this program.
    bool m_reloadOnActivate = true;
    // A player was started and its window is still being looked for.
    bool m_looking = false;
};
