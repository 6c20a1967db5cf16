#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The Effect dialog: one row's audio volume in percent, 0 to 400.
class TEffectFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEffectFrm(QWidget *parent);

    void load(int volume);
    int volume() const;

    QGroupBox *volumeGroup = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *vsize = nullptr;
    QPushButton *suiButton4 = nullptr;
    QPushButton *okBtn = nullptr;
    QPushButton *suiButton3 = nullptr;

public slots:
    void TrackBar1Change(int position);
    void TrackBar1Exit();
    void suiButton4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
};
