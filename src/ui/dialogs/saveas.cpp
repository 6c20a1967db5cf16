#include "dialogs/saveas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TsaveasFrm::TsaveasFrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TsaveasFrm"));
    setWindowTitle(QStringLiteral("Save AS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(348, 150);

    promptLabel = new QLabel(QStringLiteral("Please name this new profile:"), this);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    promptLabel->setGeometry(24, 20, 300, 20);

    profileEdit1 = new QLineEdit(QStringLiteral(" "), this);
    profileEdit1->setObjectName(QStringLiteral("profileEdit1"));
    profileEdit1->setAccessibleName(promptLabel->text());
    profileEdit1->setGeometry(24, 48, 300, 24);
    promptLabel->setBuddy(profileEdit1);

    okBtn = new QPushButton(QStringLiteral("OK"), this);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    okBtn->setAccessibleName(okBtn->text());
    okBtn->setGeometry(150, 100, 80, 28);
    okBtn->setDefault(true);
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);

    cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setAccessibleName(cancelBtn->text());
    cancelBtn->setGeometry(244, 100, 80, 28);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TsaveasFrm::FormShow() {
    profileEdit1->setFocus(Qt::OtherFocusReason);
}

void TsaveasFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}
