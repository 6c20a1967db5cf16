#pragma once

#include <QObject>

class TForm1;
class JobItem;

namespace vidlark {
struct TStartRecord;
}

// The profile and quality boxes and the advanced settings dialog.
class ProfileArea : public QObject {
    Q_OBJECT
public:
    explicit ProfileArea(TForm1 &form);

    // Fills a new row's profile fields from the profile and qualities shown.
    void fillNewRecord(vidlark::TStartRecord &record) const;
    // A click on a row shows its profile and the qualities of its bit rates.
    void showRowProfile(const vidlark::TStartRecord &record);

public slots:
    void profileBoxSelect();
    void VQualityBtnSelect();
    void AQualityBtnSelect();
    void settingBtnClick();

private:
    TForm1 &m_form;
};
