// The one function that decides which of the main window's controls are
// enabled and shown, case by case.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "mainwindow/controlstates.h"
#include "skin/skinbutton.h"

// Builds real widgets for a window's controls, applies SetControlStates to them and reads back
// what is enabled, what is shown, the start button's disabled picture and whether the progress bar
// shows its text. A table pairs each WindowState with the control names expected in that state.
// Several states are copies of an earlier one with a few fields changed, so an edit to one state
// carries over to those copied from it. Every table row gets fresh widgets and two calls, first
// with a contrasting state and then with its own. The metatype declaration lets a WindowState be a
// column of the table.
Q_DECLARE_METATYPE(WindowState)

namespace {

// Every control of WindowControls, named, on one parent.
struct Controls {
    // Owns the widgets and the shortcut as their Qt parent; the pointers in `c` and `named` only
    // refer to them.
    QWidget parent;
    WindowControls c;
    QList<QPair<QString, QWidget *>> named;

    // Hands the widget back with its own type, so one statement fills both the typed field and the
    // list. The name must be spelled as in the table, because results are compared by name.
    template <typename W>
    W *add(const char *name, W *widget)
    {
        named.append({QLatin1String(name), widget});
        return widget;
    }
    SkinButton *button(const char *name)
    {
        return add(name, new SkinButton(Glyph::None, {}, &parent));
    }
    QLabel *label(const char *name) { return add(name, new QLabel(&parent)); }

    Controls()
    {
        c.trimBtn = button("trimBtn");
        c.CropBtn = button("CropBtn");
        c.effectBtn = button("effectBtn");
        c.listview = add("listview", new QTreeWidget(&parent));
        c.listEdit = add("listEdit", new QLineEdit(&parent));
        c.mUpBtn = button("mUpBtn");
        c.mDownBtn = button("mDownBtn");
        c.delBtn = button("delBtn");
        c.clearBtn = button("clearBtn");
        c.previewBtn = button("previewBtn");
        c.pauseBtn = button("pauseBtn");
        c.stopBtn = button("stopBtn");
        c.TrackBar1 = add("TrackBar1", new QSlider(&parent));
        c.moveEdit = label("moveEdit");
        c.ProgressBar1 = add("ProgressBar1", new QProgressBar(&parent));
        c.progressEdit = label("progressEdit");
        c.runLabel = label("runLabel");
        c.stopQueueBtn = button("stopQueueBtn");
        c.startButton = button("startButton");
        // A shortcut is no QWidget, so it cannot go into `named`; enabled() asks it separately and
        // shown() leaves it out.
        c.escapeStops = new QShortcut(QKeySequence(Qt::Key_Escape), &parent);
        c.jobsBox = add("jobsBox", new QSpinBox(&parent));
    }

    // The names of the controls that are enabled (or shown), in order.
    QStringList enabled() const
    {
        QStringList names;
        for (const auto &[name, widget] : named)
            if (widget->isEnabled())
                names << name;
        if (c.escapeStops->isEnabled())
            names << QStringLiteral("escapeStops");
        return names;
    }
    QStringList shown() const
    {
        QStringList names;
        // The parent is never shown, so isVisible() would be false for every control; isHidden()
        // reads the widget's own flag.
        for (const auto &[name, widget] : named)
            if (!widget->isHidden())
                names << name;
        return names;
    }
};

// Sets the row count alone; the table relies on the defaults of WindowState for the other fields.
WindowState Idle(int rows)
{
    WindowState state;
    state.rows = rows;
    return state;
}

// Enabled in every table row, even where hidden: with an empty list, listEdit is enabled but not
// shown.
const QStringList kAlwaysEnabled{"listview",     "listEdit", "moveEdit",    "ProgressBar1",
                                 "progressEdit", "runLabel", "stopQueueBtn"};

// Works on its own copy, so the shared lists stay as they are. A name already there is not added
// again, since a double would make the compared lists differ: {a} with {a, b} gives {a, b}.
QStringList With(QStringList names, const QStringList &more)
{
    for (const QString &name : more)
        if (!names.contains(name))
            names << name;
    return names;
}

}  // namespace

class TestControlStates : public QObject {
    Q_OBJECT
private slots:
    // Column names and types must match the QFETCH lines of the test below.
    void controlsFollowTheState_data()
    {
        QTest::addColumn<WindowState>("state");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("startPicture");
        QTest::addColumn<bool>("progressText");

        // What a run may not change: the rows' places and the files at a time.
        const QStringList listButtons{"mUpBtn", "mDownBtn", "delBtn", "clearBtn", "jobsBox"};
        // Enabled in every case that has rows, during a run too.
        const QStringList rowButtons{"trimBtn", "CropBtn", "effectBtn"};
        // Shown in every case but "playing", which takes previewBtn out again.
        const QStringList always{"trimBtn",  "CropBtn",   "effectBtn",    "mUpBtn",
                                 "mDownBtn", "delBtn",    "clearBtn",     "previewBtn",
                                 "stopBtn",  "TrackBar1", "ProgressBar1", "startButton",
                                 "jobsBox"};

        QTest::newRow("empty list") << Idle(0) << With(kAlwaysEnabled, listButtons)
                                    << With(always, {"progressEdit"}) << "start-a.bmp" << false;
        QTest::newRow("rows, idle")
            << Idle(3)
            << With(kAlwaysEnabled, listButtons + rowButtons + QStringList{"startButton"})
            << With(always, {"listview", "progressEdit"}) << "start-a.bmp" << false;

        // Converting but not encoding: the start button stays enabled while the list buttons are
        // already locked.
        WindowState between = Idle(3);
        between.converting = true;
        QTest::newRow("run between rows")
            << between
            << With(kAlwaysEnabled, rowButtons + QStringList{"startButton", "escapeStops"})
            << With(always, {"listview", "stopQueueBtn"}) << "start-a.bmp" << true;

        WindowState encoding = between;
        encoding.encoding = true;
        encoding.runTextShown = true;
        QTest::newRow("row encoding")
            << encoding << With(kAlwaysEnabled, rowButtons + QStringList{"escapeStops"})
            << With(always, {"listview", "stopQueueBtn", "runLabel"}) << "start-e.bmp" << true;

        WindowState playing = Idle(2);
        // The values are player, sourceLoaded, playArmed and seeking, in that order.
        playing.preview = {PreviewState::Player::Playing, true, false, false};
        QStringList playingShown = With(always, {"listview", "progressEdit", "pauseBtn"});
        // Pause takes the place of Play, so only one of the two is shown.
        playingShown.removeOne("previewBtn");
        QTest::newRow("playing") << playing
                                 << With(kAlwaysEnabled, listButtons + rowButtons +
                                                             QStringList{"startButton", "pauseBtn",
                                                                         "stopBtn", "TrackBar1"})
                                 << playingShown << "start-a.bmp" << false;

        WindowState paused = playing;
        paused.preview.player = PreviewState::Player::Paused;
        QTest::newRow("paused") << paused
                                << With(kAlwaysEnabled, listButtons + rowButtons +
                                                            QStringList{"startButton", "previewBtn",
                                                                        "stopBtn", "TrackBar1"})
                                << With(always, {"listview", "progressEdit"}) << "start-a.bmp"
                                << false;

        // Play may be pressed before a row is clicked; the seek bar waits
        // for a source.
        WindowState armed = Idle(1);
        armed.preview.playArmed = true;
        QTest::newRow("play armed")
            << armed
            << With(kAlwaysEnabled,
                    listButtons + rowButtons + QStringList{"startButton", "previewBtn"})
            << With(always, {"listview", "progressEdit"}) << "start-a.bmp" << false;

        WindowState seeking = Idle(1);
        // A loaded source without a player: TrackBar1 is enabled but stopBtn is not.
        seeking.preview = {PreviewState::Player::None, true, false, true};
        seeking.renaming = true;
        QTest::newRow("seeking while renaming")
            << seeking
            << With(kAlwaysEnabled, listButtons + rowButtons +
                                        QStringList{"startButton", "previewBtn", "TrackBar1"})
            << With(always, {"listview", "listEdit", "moveEdit", "progressEdit"}) << "start-a.bmp"
            << false;

        WindowState summary = Idle(2);
        // The run is over but its text remains, so runLabel stands beside progressEdit and
        // stopQueueBtn is gone.
        summary.runTextShown = true;
        QTest::newRow("run's outcome shown")
            << summary
            << With(kAlwaysEnabled, listButtons + rowButtons + QStringList{"startButton"})
            << With(always, {"listview", "progressEdit", "runLabel"}) << "start-a.bmp" << false;
    }
    void controlsFollowTheState()
    {
        QFETCH(WindowState, state);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, shown);
        QFETCH(QString, startPicture);
        QFETCH(bool, progressText);

        Controls controls;
        // Whatever came before: the function sets every control anew.
        WindowState before;
        // Chosen to differ from the state under test, so that a control the second call forgets
        // keeps a wrong setting: 3 rows become 0, and 0 become 5.
        before.rows = state.rows > 0 ? 0 : 5;
        // Both follow `converting`, so the earlier state never encodes outside a run.
        before.converting = before.encoding = !state.converting;
        before.runTextShown = !state.runTextShown;
        before.renaming = !state.renaming;
        before.preview = {
            state.preview.player == PreviewState::Player::Playing ? PreviewState::Player::None
                                                                  : PreviewState::Player::Playing,
            !state.preview.sourceLoaded, !state.preview.playArmed, !state.preview.seeking};
        // Another folder than the second call's, so a picture path left from here fails the
        // comparison.
        SetControlStates(controls.c, before, QStringLiteral("/before/"));
        SetControlStates(controls.c, state, QStringLiteral("/prog/skin/"));

        // The order in which controls were added does not matter, but a missing, extra or doubled
        // name still fails.
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QCOMPARE(sorted(controls.enabled()), sorted(enabled));
        QCOMPARE(sorted(controls.shown()), sorted(shown));
        // The folder is passed with its closing slash, so the expected path is a plain joining,
        // such as /prog/skin/start-a.bmp.
        QCOMPARE(controls.c.startButton->disabledPicture(),
                 QStringLiteral("/prog/skin/") + startPicture);
        QCOMPARE(controls.c.ProgressBar1->isTextVisible(), progressText);
    }
};

QTEST_MAIN(TestControlStates)
#include "tst_controlstates.moc"
