// How the main window's controls follow the window when it grows beyond
// its first size, and where the window stands at the next start.
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

#include "mainwindow/mainfrm.h"
#include "settings/windowsettings.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "skin/statusline.h"

namespace {

// The list and the preview share the extra width; the list, the preview
// picture and the plates behind them take all of the extra height.
constexpr double kListShare = 0.5;
constexpr double kPreviewShare = 1.0 - kListShare;

// The lighter plates of the skin in the first size: behind the list, the
// preview and the settings rows.
const QRectF kListPlate(10, 100, 502, 340);
const QRectF kPreviewPlate(512, 100, 272, 318);
const QRectF kSettingsPlate(10, 442, 665, 114);

QRectF Grown(const QRectF &first, double dx, double dy, double left, double top, double width,
             double height)
{
    return QRectF(first.x() + left * dx, first.y() + top * dy, first.width() + width * dx,
                  first.height() + height * dy);
}

}  // namespace

void TForm1::recordFirstPlaces()
{
    const auto follow = [this](std::initializer_list<QWidget *> widgets, double left, double top,
                               double width, double height) {
        for (QWidget *w : widgets)
            m_follows.append({w, w->geometry(), left, top, width, height});
    };
    follow({suiImagePanel1}, 0, 0, 1, 1);
    follow({minBtn, maxBtn, closeBtn}, 1, 0, 0, 0);

    // The list grows in both directions; what lies under it moves down.
    follow({listPanel, listview}, 0, 0, kListShare, 1);
    follow({statusLine}, 0, 1, kListShare, 0);
    follow({mUpBtn, mDownBtn, delBtn, clearBtn}, 0, 1, 0, 0);

    // The preview moves right by the list's share and grows by its own;
    // the buttons under the picture stay centred under it.
    follow({videoNamelabel}, kListShare, 0, kPreviewShare, 0);
    follow({playpanel}, kListShare, 0, kPreviewShare, 1);
    follow({TrackBar1}, kListShare, 1, kPreviewShare, 0);
    follow({pretimeLabel, moveEdit, pauseBtn, previewBtn, stopBtn, snapshotBtn, shotDirButton},
           kListShare + kPreviewShare / 2, 1, 0, 0);

    // The settings rows keep their height; the destination and the
    // progress take the extra width, and what stands right of them moves.
    follow({Label10, profileBox, settingBtn, Label1, VQualityBtn, Label2, AQualityBtn, Label13,
            Label14, afterDoneBox},
           0, 1, 0, 0);
    follow({pathdir, ProgressBar1, progressEdit, runLabel}, 0, 1, 1, 0);
    follow({browseBtn, OpenBtn, sizeLimitLabel, sizeLimitBox, logBtn, stopQueueBtn, jobsBox, startButton, sizeGrip}, 1, 1, 0, 0);
}

void TForm1::placeControls()
{
    const double dx = qMax(0, width() - firstSize().width());
    const double dy = qMax(0, height() - firstSize().height());
    for (const Follow &f : m_follows)
        f.widget->setGeometry(Grown(f.first, dx, dy, f.left, f.top, f.width, f.height).toRect());
    suiImagePanel1->setPlates({Grown(kListPlate, dx, dy, 0, 0, kListShare, 1),
                               Grown(kPreviewPlate, dx, dy, kListShare, 0, kPreviewShare, 1),
                               Grown(kSettingsPlate, dx, dy, 0, 1, 1, 0)});
}

void TForm1::maxBtnClick()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TForm1::restorePlace()
{
    const auto place = vidlark::ReadWindowPlace(
        vidlark::WindowSettingsPath(m_context.values.ProfileDir), firstSize());
    if (!place)
        return;
    resize(place->geometry.size());
    // A place on a screen that is no longer there would leave the window
    // out of sight: the window manager then chooses.
    if (QGuiApplication::screenAt(place->geometry.center()))
        move(place->geometry.topLeft());
    if (place->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::keepPlace()
{
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    vidlark::SaveWindowPlace(vidlark::WindowSettingsPath(m_context.values.ProfileDir),
                             {normal.isValid() ? normal : geometry(), isMaximized()});
}
