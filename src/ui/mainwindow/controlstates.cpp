#include "mainwindow/controlstates.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

#include "skin/skinbutton.h"

void SetControlStates(const WindowControls &c, const WindowState &state, const QString &skinDir)
{
    const bool hasRows = state.rows > 0;
    // The row dialogs stay at hand during a run: the queue waits for them.
    for (SkinButton *button : {c.trimBtn, c.CropBtn, c.effectBtn})
        button->setEnabled(hasRows);
    c.listview->setVisible(hasRows);
    c.listEdit->setVisible(state.renaming);
    // The rows keep their places while the queue walks through them.
    for (SkinButton *button : {c.mUpBtn, c.mDownBtn, c.delBtn, c.clearBtn})
        button->setEnabled(!state.converting);

    const PreviewState &preview = state.preview;
    const bool playing = preview.player == PreviewState::Player::Playing;
    c.previewBtn->setVisible(!playing);
    c.previewBtn->setEnabled(!playing && (preview.sourceLoaded || preview.playArmed));
    c.pauseBtn->setVisible(playing);
    c.pauseBtn->setEnabled(playing);
    c.stopBtn->setEnabled(preview.player != PreviewState::Player::None);
    c.TrackBar1->setEnabled(preview.sourceLoaded);
    c.moveEdit->setVisible(preview.seeking);

    c.ProgressBar1->setTextVisible(state.converting);
    c.progressEdit->setVisible(!state.converting);
    c.runLabel->setVisible(state.runTextShown);
    c.stopQueueBtn->setVisible(state.converting);
    c.escapeStops->setEnabled(state.converting);
    // A run keeps the number of files at a time it began with.
    c.jobsBox->setEnabled(!state.converting);
    // Between two rows of a run Start shows as ready; pressing it then
    // does nothing, the run goes on.
    c.startButton->setDisabledPicture(
        skinDir + (state.encoding ? QStringLiteral("start-e.bmp") : QStringLiteral("start-a.bmp")));
    c.startButton->setEnabled(hasRows && !state.encoding);
}
