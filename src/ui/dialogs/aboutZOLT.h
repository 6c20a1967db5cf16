#pragma once

#include <QDialog>
#include <QProcess>
#include <QUrl>
#include <functional>

class QLabel;
class LinkLabel;

// The About box: the product and its version, the versions of Qt and
// FFmpeg it runs with, its licence, and a link to the manual beside the
// program.
class TaboutFrm : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // `openUrl` opens the manual with the desktop's viewer; the manual is
    // looked for in `programDir`.
    TaboutFrm(UrlOpener openUrl, const QString &programDir, QWidget *parent);
    ~TaboutFrm() override;

    QLabel *Image1 = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *Label2 = nullptr;
    LinkLabel *supportLabel = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *licenceLabel = nullptr;
    QLabel *qtLabel = nullptr;
    QLabel *ffmpegLabel = nullptr;

public slots:
    void supportLabelMouseEnter();
    void supportLabelMouseLeave();
    void supportLabelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void askFfmpegVersion();
    void showFfmpegVersion(const QString &version);

    UrlOpener m_openUrl;
    QString m_manual;  // empty when no manual is installed
    QProcess *m_ffmpeg = nullptr;
};
