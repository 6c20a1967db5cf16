#pragma once

#include <QString>

#include "areas/preview/previewarea.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QShortcut;
class QSlider;
class QSpinBox;
class QTreeWidget;
class SkinButton;

// Every control of the main window whose enabled or visible state follows
// from the window's state.
struct WindowControls {
    SkinButton *trimBtn = nullptr;
    SkinButton *CropBtn = nullptr;
    SkinButton *effectBtn = nullptr;
    QTreeWidget *listview = nullptr;
    QLineEdit *listEdit = nullptr;
    SkinButton *mUpBtn = nullptr;
    SkinButton *mDownBtn = nullptr;
    SkinButton *delBtn = nullptr;
    SkinButton *clearBtn = nullptr;
    SkinButton *previewBtn = nullptr;
    SkinButton *pauseBtn = nullptr;
    SkinButton *stopBtn = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *moveEdit = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *progressEdit = nullptr;
    QLabel *runLabel = nullptr;
    SkinButton *stopQueueBtn = nullptr;
    SkinButton *startButton = nullptr;
    QShortcut *escapeStops = nullptr;
    QSpinBox *jobsBox = nullptr;
};

// What the controls' states are decided from.
struct WindowState {
    int rows = 0;
    bool converting = false;    // a run is going
    bool encoding = false;      // a row's encoder runs (a run may be between rows)
    bool runTextShown = false;  // the run's place or outcome has something to say
    bool renaming = false;      // a Destination cell is being edited
    PreviewState preview;
};

// Sets the enabled and visible state of every control of `controls` from
// `state`: the one place that decides them. `skinDir` holds the start
// button's pictures.
void SetControlStates(const WindowControls &controls, const WindowState &state,
                      const QString &skinDir);
