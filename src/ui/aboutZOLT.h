#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class LinkLabel;

// The About box: the product, its version and links to the support page
// and the homepage.
class TaboutFrm : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // `openUrl` opens a web address in the user's browser.
    TaboutFrm(UrlOpener openUrl, QWidget *parent);

    static QUrl supportPage();
    static QUrl homepage();
    // The product's own page on the homepage's site.
    static QUrl productPage();

    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    LinkLabel *supportLabel = nullptr;
    QLabel *Label3 = nullptr;
    LinkLabel *HomepageLabel = nullptr;

public slots:
    void supportLabelMouseEnter();
    void supportLabelMouseLeave();
    void HomepageLabelMouseEnter();
    void HomepageLabelMouseLeave();
    void supportLabelClick();
    void HomepageLabelClick();

private:
    void createControls();

    UrlOpener m_openUrl;
};
