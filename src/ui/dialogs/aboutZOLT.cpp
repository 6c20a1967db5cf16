/*
 * Shows the program's name, version and licence, the Qt version in use, the installed FFmpeg
 * version and a link to the local manual. The constructor looks for the manual first, because
 * createControls() decides by it whether the link is live. Each showing of the box starts "ffmpeg
 * -version" in the background, and the label is filled in when the process ends or fails to start.
 * m_ffmpeg is non-null only while such a query is running.
 */
#include "dialogs/aboutZOLT.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "desktop/appinfo.h"
#include "desktop/componentversions.h"
#include "desktop/helpfile.h"
#include "dialogs/dialogcontrols.h"
#include "skin/linklabel.h"

namespace {

// The banner: the product's name and version on the skin's teal, with a
// lark rising over a film strip.
QPixmap bannerPicture(const QSize &size)
{
    // A new QPixmap has undefined contents; the gradient fill below covers the whole of it before
    // anything else is drawn.
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x23, 0x7a, 0x75));
    sky.setColorAt(1, QColor(0x0f, 0x3d, 0x3a));
    p.fillRect(picture.rect(), sky);

    // Film strip along the bottom.
    const int stripTop = size.height() - 18;
    // At the 91-pixel height used here the strip begins at 73 and is 14 high, which leaves 4
    // pixels of background below it.
    p.fillRect(QRect(0, stripTop, size.width(), 14), QColor(0x08, 0x22, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0xee, 0xeb));
    // Holes 8 wide every 16 pixels, so gap and hole are equal. At a width of 411 the last one
    // starts at 406 and is cut off by the edge.
    for (int x = 6; x < size.width(); x += 16)
        p.drawRoundedRect(QRectF(x, stripTop + 4, 8, 6), 1.5, 1.5);

    // The lark: two swept wings and a body.
    QPainterPath bird;
    bird.moveTo(36, 44);
    bird.cubicTo(48, 22, 62, 18, 74, 30);
    bird.cubicTo(80, 20, 94, 14, 108, 22);
    bird.cubicTo(92, 26, 84, 36, 78, 48);
    // Ends at the starting point (36, 44), which closes the outline for filling.
    bird.cubicTo(66, 40, 52, 40, 36, 44);
    p.setBrush(QColor(0xf6, 0xc4, 0x5a));
    p.drawPath(bird);

    QFont title = p.font();
    title.setBold(true);
    title.setPointSize(26);
    p.setFont(title);
    p.setPen(QColor(0xf2, 0xfb, 0xfa));
    // Starts at 124, clear of the bird, whose right tip is at 108.
    p.drawText(QRect(124, 6, size.width() - 130, 44), Qt::AlignLeft | Qt::AlignVCenter,
               vidlark::appName());
    QFont line = p.font();
    line.setBold(false);
    line.setPointSize(10);
    p.setFont(line);
    p.drawText(QRect(126, 48, size.width() - 130, 20), Qt::AlignLeft | Qt::AlignVCenter,
               vidlark::appNameAndVersion() + QStringLiteral("  -  video converter"));
    return picture;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = Named(new QLabel(text, parent), name, text);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A value beside its caption; its text is its accessible name.
QLabel *value(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = caption(parent, name, text, x, y);
    // Reaches to 16 pixels from the right edge of the 444-pixel dialog: 328 wide for x = 100. The
    // fixed width gives the FFmpeg label room for an answer longer than its first text.
    label->setFixedWidth(444 - 16 - x);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TaboutFrm::TaboutFrm(UrlOpener openUrl, const QString &programDir, QWidget *parent)
    : QDialog(parent, DialogFrameFlags()),
      m_openUrl(std::move(openUrl)),
      m_manual(vidlark::FindHelpFile(programDir))
{
    SetUpDialogWindow(this, "TaboutFrm", QStringLiteral("About - ") + vidlark::appName(),
                      QSize(444, 345));
    createControls();

    connect(supportLabel, &LinkLabel::mouseEntered, this, &TaboutFrm::supportLabelMouseEnter);
    connect(supportLabel, &LinkLabel::mouseLeft, this, &TaboutFrm::supportLabelMouseLeave);
    connect(supportLabel, &LinkLabel::clicked, this, &TaboutFrm::supportLabelClick);
}

// The process is a child and is deleted only in the base class destructor, when this class's
// members are already gone. A signal sent then would run the lambdas on a half-destroyed object.
TaboutFrm::~TaboutFrm()
{
    // A version still being asked for has no label left to go to.
    if (m_ffmpeg)
        m_ffmpeg->disconnect(this);
}

void TaboutFrm::createControls()
{
    auto *panel = Named(new QWidget(this), "Panel1", windowTitle());
    panel->setGeometry(rect());
    // Without this the panel would not paint its own background and the white set below would not
    // show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);

    Image1 = Named(new QLabel(panel), "Image1", vidlark::appNameAndVersion());
    Image1->setGeometry(15, 11, 411, 91);
    Image1->setPixmap(bannerPicture(Image1->size()));

    caption(panel, "versionCaption", QStringLiteral("Version:"), 16, 112);
    versionLabel = value(panel, "versionLabel", vidlark::appVersion(), 100, 112);
    Label2 = caption(panel, "Label2", QStringLiteral("Support:"), 16, 142);
    supportLabel = Named(new LinkLabel(QStringLiteral("Vidlark manual"), panel), "supportLabel",
                         QStringLiteral("Vidlark manual"));
    supportLabel->move(100, 142);
    if (m_manual.isEmpty()) {
        // Nothing to open: the text says so instead of leading nowhere.
        supportLabel->setText(QStringLiteral("the manual is not installed"));
        supportLabel->setAccessibleName(supportLabel->text());
        supportLabel->setEnabled(false);
    } else {
        supportLabel->setToolTip(QDir::toNativeSeparators(m_manual));
    }
    supportLabel->adjustSize();
    Label3 = caption(panel, "Label3", QStringLiteral("Licence:"), 16, 174);
    licenceLabel = value(panel, "licenceLabel", vidlark::appLicence(), 100, 174);
    caption(panel, "qtCaption", QStringLiteral("Qt:"), 16, 206);
    qtLabel = value(panel, "qtLabel", QString::fromLatin1(qVersion()), 100, 206);
    caption(panel, "ffmpegCaption", QStringLiteral("FFmpeg:"), 16, 230);
    ffmpegLabel = value(panel, "ffmpegLabel", QStringLiteral("asking ffmpeg..."), 100, 230);
}

void TaboutFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    askFfmpegVersion();
}

void TaboutFrm::askFfmpegVersion()
{
    // The encoder converts with the ffmpeg on the search path; asked each
    // time the box opens, since it may have been upgraded meanwhile. The
    // box does not wait for the answer.
    if (m_ffmpeg)
        return;
    m_ffmpeg = new QProcess(this);
    // Puts standard output and standard error into one stream, so readAll() returns both.
    m_ffmpeg->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_ffmpeg, &QProcess::finished, this, [this] {
        showFfmpegVersion(vidlark::FfmpegVersionOf(QString::fromUtf8(m_ffmpeg->readAll())));
    });
    // A program that fails to start never emits finished(), so this is the only place to catch it.
    // Other errors, such as a crash, are followed by finished() and must be left to it, or
    // showFfmpegVersion() would run twice and find m_ffmpeg null.
    connect(m_ffmpeg, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            showFfmpegVersion(QString());
    });
    m_ffmpeg->start(QStringLiteral("ffmpeg"), {QStringLiteral("-version")});
}

void TaboutFrm::showFfmpegVersion(const QString &version)
{
    ffmpegLabel->setText(version.isEmpty() ? QStringLiteral("not found") : version);
    ffmpegLabel->setAccessibleName(ffmpegLabel->text());
    // Runs inside a signal of this very process, so it must not be deleted on the spot. Clearing
    // the pointer lets the next showing ask again.
    m_ffmpeg->deleteLater();
    m_ffmpeg = nullptr;
}

void TaboutFrm::supportLabelMouseEnter()
{
    supportLabel->markHovered();
}

void TaboutFrm::supportLabelMouseLeave()
{
    supportLabel->markIdle();
}

// A manual that cannot be opened is not reported.
void TaboutFrm::supportLabelClick()
{
    // Calling an empty std::function throws, so the opener is checked as well as the path.
    if (m_openUrl && !m_manual.isEmpty())
        m_openUrl(QUrl::fromLocalFile(m_manual));
}
