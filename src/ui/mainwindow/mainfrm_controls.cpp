// Builds the main window's controls with their names, texts, hints,
// places and initial states.
#include "mainwindow/mainfrm.h"
#include "record/listcolumns.h"
#include "settings/profilefiles.h"
#include "settings/windowsettings.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "skin/statusline.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

template <typename W>
W *named(W *widget, const char *name, const QString &accessible)
{
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = named(new QLabel(text, parent), name, text.trimmed());
    l->move(x, y);
    l->adjustSize();
    return l;
}

SkinButton *button(QWidget *parent, const char *name, Glyph glyph, const QString &caption,
                   const QString &hint, const QRect &geometry)
{
    auto *b = named(new SkinButton(glyph, caption, parent), name,
                    caption.trimmed().isEmpty() ? hint.trimmed() : caption.trimmed());
    b->setGeometry(geometry);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QComboBox *dropDown(QWidget *parent, const char *name, const QString &accessible,
                    const QStringList &items, int index, const QRect &geometry)
{
    auto *c = named(new QComboBox(parent), name, accessible);
    c->addItems(items);
    c->setCurrentIndex(index);
    c->setGeometry(geometry);
    return c;
}

QFrame *strip(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *f = named(new QFrame(parent), name, QStringLiteral("separator"));
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

}  // namespace

// Which controls are enabled and shown is decided in one place, from the
// window's state (see controlstates.h); here they are only built.
void TForm1::createControls()
{
    auto *panel = suiImagePanel1 = named(new SkinPanel(this), "suiImagePanel1", QString());
    panel->setGeometry(0, 0, 795, 562);

    appLabel = label(panel, "appLabel", QStringLiteral("Vidlark"), 14, 6);
    QFont bold = appLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    appLabel->setFont(bold);
    appLabel->adjustSize();
    minBtn = button(panel, "minBtn", Glyph::Minimize, QString(), QStringLiteral("Minimize"),
                    QRect(707, 5, 24, 20));
    maxBtn = button(panel, "maxBtn", Glyph::Maximize, QString(), QStringLiteral("Maximize"),
                    QRect(735, 5, 24, 20));
    closeBtn = button(panel, "closeBtn", Glyph::Close, QString(), QStringLiteral("Close"),
                      QRect(763, 5, 24, 20));

    // The large tool buttons; their captions are labels laid onto them.
    const QSize big(72, 62);
    addButton = button(panel, "addButton", Glyph::Add, QString(), QStringLiteral("add  movies"),
                       QRect(QPoint(16, 35), big));
    trimBtn = button(panel, "trimBtn", Glyph::Trim, QString(),
                     QStringLiteral("select  start time  and end  time"), QRect(QPoint(96, 35), big));
    CropBtn = button(panel, "CropBtn", Glyph::Crop, QString(), QStringLiteral("set  the region"),
                     QRect(QPoint(176, 35), big));
    effectBtn = button(panel, "effectBtn", Glyph::Effect, QString(), QString(),
                       QRect(QPoint(256, 35), big));
    suiImageButton2 = strip(panel, "suiImageButton2", QRect(334, 38, 4, 56));
    suiImageButton2->setEnabled(false);
    aboutBtn = button(panel, "aboutBtn", Glyph::About, QString(), QString(),
                      QRect(QPoint(344, 35), big));
    suiImageButton3 = strip(panel, "suiImageButton3", QRect(422, 38, 4, 56));
    helpBtn = button(panel, "helpBtn", Glyph::Help, QString(), QStringLiteral("what can I help you?"),
                     QRect(QPoint(432, 35), big));
    suiImageButton4 = strip(panel, "suiImageButton4", QRect(510, 38, 4, 56));
    addLabel = label(panel, "addLabel", QStringLiteral("Add"), 0, 0);
    trimLabel = label(panel, "trimLabel", QStringLiteral("Trim"), 0, 0);
    cropLabel = label(panel, "cropLabel", QStringLiteral("Crop"), 0, 0);
    effectLabel = label(panel, "effectLabel", QStringLiteral("Effect"), 0, 0);
    aboutLabel = label(panel, "aboutLabel", QStringLiteral("About"), 0, 0);
    helpLabel = label(panel, "helpLabel", QStringLiteral("Help"), 0, 0);
    effectBtn->setAccessibleName(QStringLiteral("Effect"));
    aboutBtn->setAccessibleName(QStringLiteral("About"));
    addButton->setAccessibleName(QStringLiteral("Add"));
    trimBtn->setAccessibleName(QStringLiteral("Trim"));
    CropBtn->setAccessibleName(QStringLiteral("Crop"));
    helpBtn->setAccessibleName(QStringLiteral("Help"));

    // The file list and the buttons under it.
    listPanel = named(new QFrame(panel), "listPanel", QStringLiteral("Drop files here"));
    listPanel->setGeometry(16, 106, 490, 278);
    listPanel->setFrameShape(QFrame::StyledPanel);
    listPanel->setAcceptDrops(true);
    listview = named(new QTreeWidget(listPanel), "listview", QStringLiteral("File list"));
    listview->setGeometry(listPanel->rect().adjusted(2, 2, -2, -2));
    listview->setColumnCount(vidlark::ColumnCount);
    QStringList titles;
    for (int c = 0; c < vidlark::ColumnCount; ++c)
        titles << vidlark::columnTitle(c);
    listview->setHeaderLabels(titles);
    listview->setRootIsDecorated(false);
    listview->setUniformRowHeights(true);
    listview->setAllColumnsShowFocus(true);
    listview->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listview->setSelectionBehavior(QAbstractItemView::SelectRows);
    listview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listview->setAcceptDrops(true);
    // Grid lines between the cells; a styled item needs its selection
    // colours spelled out, or selected rows lose their text.
    listview->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #c9dcda; border-bottom: 1px solid #c9dcda; }"
        "QTreeView::item:selected { background: #2b8c86; color: white; }"));
    listview->header()->setStretchLastSection(false);
    listview->header()->setDefaultAlignment(Qt::AlignCenter);
    listview->setColumnWidth(vidlark::ColSource, 140);
    listview->setColumnWidth(vidlark::ColFileSize, 66);
    listview->setColumnWidth(vidlark::ColDuration, 80);
    listview->setColumnWidth(vidlark::ColDestination, 120);
    listview->setColumnWidth(vidlark::ColStatus, 60);
    // Over the list but not inside it: a list shows screen readers only its
    // cells, and the editor must be found too.
    listEdit = named(new QLineEdit(QStringLiteral(" "), listPanel), "listEdit",
                     QStringLiteral("Destination name"));

    statusLine = named(new StatusLine(panel), "statusLine", QStringLiteral("Status"));
    statusLine->setGeometry(18, 386, 486, 18);
    statusLine->setStyleSheet(QStringLiteral("color: #fff3c4;"));

    mUpBtn = button(panel, "mUpBtn", Glyph::Up, QStringLiteral("  Move Up"), QString(),
                    QRect(16, 408, 116, 26));
    mDownBtn = button(panel, "mDownBtn", Glyph::Down, QStringLiteral("    MoveDown"), QString(),
                      QRect(140, 408, 116, 26));
    delBtn = button(panel, "delBtn", Glyph::Remove, QStringLiteral("     Remove"), QString(),
                    QRect(264, 408, 116, 26));
    clearBtn = button(panel, "clearBtn", Glyph::Clear, QStringLiteral("Clear"), QString(),
                      QRect(388, 408, 116, 26));

    // The preview area.
    videoNamelabel = label(panel, "videoNamelabel", QStringLiteral("Preview the source file"), 525, 106);
    QFont nameFont = videoNamelabel->font();
    nameFont.setBold(true);
    videoNamelabel->setFont(nameFont);
    videoNamelabel->resize(254, videoNamelabel->height());
    playpanel = named(new StillPanel(panel), "playpanel", QStringLiteral("Preview"));
    playpanel->setGeometry(516, 125, 263, 196);
    pretimeLabel = label(panel, "pretimeLabel", QStringLiteral("00:00:00 / 00:00:00"), 600, 336);
    pretimeLabel->resize(170, pretimeLabel->height());
    TrackBar1 = named(new QSlider(Qt::Horizontal, panel), "TrackBar1", QStringLiteral("Seek"));
    TrackBar1->setGeometry(536, 360, 233, 20);
    TrackBar1->setRange(0, 100);
    TrackBar1->setPageStep(10);
    TrackBar1->setSingleStep(10);
    TrackBar1->setCursor(Qt::PointingHandCursor);
    moveEdit = label(panel, "moveEdit", QStringLiteral("00:00:00"), 684, 348);
    moveEdit->setStyleSheet(QStringLiteral("background: white; color: #10302e; padding: 0 2px;"));
    moveEdit->adjustSize();
    pauseBtn = button(panel, "pauseBtn", Glyph::Pause, QString(), QStringLiteral("Pause"),
                      QRect(559, 383, 29, 28));
    previewBtn = button(panel, "previewBtn", Glyph::Play, QString(), QStringLiteral("Play"),
                        QRect(559, 383, 29, 28));
    previewBtn->raise();
    stopBtn = button(panel, "stopBtn", Glyph::Stop, QString(), QStringLiteral("Stop"),
                     QRect(599, 383, 29, 28));
    snapshotBtn = button(panel, "snapshotBtn", Glyph::Snapshot, QString(), QStringLiteral("Snapshot"),
                         QRect(676, 383, 29, 28));
    shotDirButton = button(panel, "shotDirButton", Glyph::Folder, QString(),
                           QStringLiteral(" Open Snapshot Folder"), QRect(717, 383, 29, 28));

    // Profile, qualities and destination.
    Label10 = label(panel, "Label10", QStringLiteral("Profile:"), 18, 452);
    profileBox = dropDown(panel, "profileBox", QStringLiteral("Profile"),
                          vidlark::BuiltInProfiles(), 0, QRect(66, 448, 226, 24));
    profileBox->setMaxVisibleItems(20);
    settingBtn = button(panel, "settingBtn", Glyph::Settings, QString(),
                        QStringLiteral("Advanced Profile Settings"), QRect(296, 448, 24, 24));
    Label1 = label(panel, "Label1", QStringLiteral("Video Quality:"), 330, 452);
    const QStringList qualities{QStringLiteral("High"), QStringLiteral("Normal"), QStringLiteral("Low")};
    VQualityBtn = dropDown(panel, "VQualityBtn", QStringLiteral("Video Quality"), qualities, 1,
                           QRect(416, 448, 70, 24));
    Label2 = label(panel, "Label2", QStringLiteral("Audio Quality:"), 492, 452);
    AQualityBtn = dropDown(panel, "AQualityBtn", QStringLiteral("Audio Quality"), qualities, 1,
                           QRect(576, 448, 70, 24));
    Label13 = label(panel, "Label13", QStringLiteral("Destination:"), 18, 486);
    pathdir = named(new QLineEdit(m_context.values.DefaultDestination, panel), "pathdir",
                    QStringLiteral("Destination"));
    pathdir->setGeometry(96, 482, 206, 24);
    browseBtn = button(panel, "browseBtn", Glyph::Browse, QStringLiteral("Browse"), QString(),
                       QRect(306, 482, 76, 24));
    OpenBtn = button(panel, "OpenBtn", Glyph::Open, QStringLiteral("Open"), QString(),
                     QRect(386, 482, 76, 24));
    // Under the qualities: the most bytes an output may take. Its items
    // are the usual limits (a phone message, messengers, mail); any other
    // size can be typed.
    sizeLimitLabel = label(panel, "sizeLimitLabel", QStringLiteral("Size limit:"), 470, 486);
    sizeLimitBox = dropDown(panel, "sizeLimitBox", QStringLiteral("Size limit"),
                            {QStringLiteral("No size limit"), QStringLiteral("300 kB"),
                             QStringLiteral("2 MB"), QStringLiteral("10 MB"),
                             QStringLiteral("16 MB"), QStringLiteral("25 MB"),
                             QStringLiteral("100 MB")},
                            0, QRect(538, 482, 108, 24));
    sizeLimitBox->setEditable(true);
    sizeLimitBox->setInsertPolicy(QComboBox::NoInsert);
    sizeLimitBox->setToolTip(QStringLiteral(
        "The most an output may take, such as 300 kB or 25 MB (k = 1000 bytes): the bit rate "
        "is chosen to fit"));

    // After-done choice, progress and log.
    Label14 = label(panel, "Label14", QStringLiteral("After  Done :"), 18, 522);
    afterDoneBox = dropDown(panel, "afterDoneBox", QStringLiteral("After Done"),
                            {QStringLiteral("No Action"), QStringLiteral("Browse Output"),
                             QStringLiteral("Turn Off"), QStringLiteral("Hibernate"),
                             QStringLiteral("Stand By")},
                            0, QRect(96, 518, 140, 24));
    ProgressBar1 = named(new QProgressBar(panel), "ProgressBar1", QStringLiteral("Progress"));
    ProgressBar1->setGeometry(248, 536, 334, 18);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    progressEdit = label(panel, "progressEdit", QStringLiteral("Please   add   file(s)"), 248, 536);
    progressEdit->setGeometry(248, 536, 334, 18);
    progressEdit->setAlignment(Qt::AlignCenter);
    progressEdit->setStyleSheet(QStringLiteral("color: #1f4f4c; background: transparent;"));
    // The run's place and time left, later its outcome.
    runLabel = label(panel, "runLabel", QString(), 248, 514);
    runLabel->setGeometry(248, 514, 334, 20);
    runLabel->setAlignment(Qt::AlignCenter);
    // Its text is its accessible name, so screen readers read the place,
    // the time left and the outcome, and hear of each change.
    runLabel->setAccessibleDescription(QStringLiteral("Conversion"));
    logBtn = button(panel, "logBtn", Glyph::Log, QString(), QStringLiteral("View Log"),
                    QRect(589, 534, 22, 22));
    // Shown while the queue runs.
    stopQueueBtn = button(panel, "stopQueueBtn", Glyph::Stop, QString(),
                          QStringLiteral("Stop converting (Esc)"), QRect(615, 534, 22, 22));
    stopQueueBtn->setAccessibleName(QStringLiteral("Stop converting"));
    stopQueueBtn->setAccessibleDescription(
        QStringLiteral("Ends the conversion; the file being converted goes back to ready"));

    // How many files convert at once, beside Start; 0 is "Auto".
    jobsBox = named(new QSpinBox(panel), "jobsBox", QStringLiteral("Files at a time"));
    jobsBox->setGeometry(585, 508, 88, 22);
    jobsBox->setRange(0, vidlark::MaxFilesAtATime);
    jobsBox->setSpecialValueText(QStringLiteral("Auto"));
    jobsBox->setSuffix(QStringLiteral(" at once"));
    jobsBox->setValue(1);
    jobsBox->setToolTip(QStringLiteral("Files converted at the same time (Auto: as many as the "
                                       "processors allow)"));

    // The start button is the only control outside the background panel.
    startButton = button(this, "startButton", Glyph::Start, QString(), QString(),
                         QRect(684, 446, 98, 98));
    // The hint is the program's own word; a screen reader says what it does.
    startButton->setToolTip(QStringLiteral("encoder"));
    startButton->setAccessibleName(QStringLiteral("Start converting"));
    startButton->setAccessibleDescription(QStringLiteral("Converts the list (Ctrl+Return)"));
    startButton->raise();

    // Grows the window; a frameless window has no border to drag.
    sizeGrip = new QSizeGrip(this);
    sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    sizeGrip->setAccessibleName(QStringLiteral("Resize"));
    sizeGrip->setGeometry(795 - 13, 562 - 13, 13, 13);

    escapeStops = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escapeStops->setObjectName(QStringLiteral("escapeStops"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    // On Linux a screen reader names a drop-down box by the label it is
    // labelled by (its own name is the chosen item).
    Label10->setBuddy(profileBox);
    Label1->setBuddy(VQualityBtn);
    Label2->setBuddy(AQualityBtn);
    Label13->setBuddy(pathdir);
    sizeLimitLabel->setBuddy(sizeLimitBox);
    Label14->setBuddy(afterDoneBox);

    QList<QWidget *> dark{appLabel, Label10, Label1, Label2, Label13, sizeLimitLabel, Label14,
                          videoNamelabel,
                          pretimeLabel, runLabel};
    for (QWidget *w : dark)
        w->setStyleSheet(QStringLiteral("color: #f2fbfa;"));
}

void TForm1::placeCaptionLabels()
{
    const QList<QPair<QLabel *, SkinButton *>> pairs{{addLabel, addButton},   {trimLabel, trimBtn},
                                                     {cropLabel, CropBtn},    {effectLabel, effectBtn},
                                                     {aboutLabel, aboutBtn},  {helpLabel, helpBtn}};
    for (const auto &pair : pairs) {
        pair.first->setParent(pair.second);
        pair.first->setAttribute(Qt::WA_TransparentForMouseEvents);
        pair.first->setStyleSheet(QStringLiteral("color: #f2fbfa; background: transparent;"));
        pair.first->move(20, 42);
        pair.first->show();
        pair.first->raise();
    }
}
