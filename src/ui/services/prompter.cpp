/*
 * Builds each message box on the stack and runs it modally, so a call returns only once the user
 * has answered. Positioned boxes go through execAt; the others leave their placement to Qt.
 */
#include "services/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString titleOr(const QString &title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// Runs the box with its top-left corner at `topLeft`. Without the explicit
// move flag a message box centres itself on its parent when it is shown.
int execAt(QMessageBox &box, QPoint topLeft) {
    box.setAttribute(Qt::WA_Moved);
    box.move(topLeft);
    return box.exec();
}

}  // namespace

void QMessageBoxPrompter::inform(QWidget *parent, const QString &text, const QString &title) {
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), text, QMessageBox::Ok, parent);
    box.exec();
}

void QMessageBoxPrompter::informAt(QWidget *parent, const QString &text, QPoint topLeft) {
    QMessageBox box(QMessageBox::Information, titleOr({}), text, QMessageBox::Yes, parent);
    execAt(box, topLeft);
}

bool QMessageBoxPrompter::confirm(QWidget *parent, const QString &text, QPoint topLeft) {
    QMessageBox box(QMessageBox::Question, titleOr({}), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Esc or closing the box counts as No, the only button with a rejecting role, and so gives
    // false.
    return execAt(box, topLeft) == QMessageBox::Yes;
}

int QMessageBoxPrompter::choose(QWidget *parent, const QString &text, const QStringList &choices,
                                int escapeChoice) {
    QMessageBox box(QMessageBox::Question, titleOr({}), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // Action buttons give Qt no hint which one Esc means, so it is named here, and Enter gets the
    // same default. An index out of range sets neither.
    if (escapeChoice >= 0 && escapeChoice < buttons.size()) {
        box.setEscapeButton(buttons.at(escapeChoice));
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(escapeChoice)));
    }
    box.exec();
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    // A box that ends without one of these buttons gives index -1, and escapeChoice is returned as
    // it was passed.
    return chosen >= 0 ? chosen : escapeChoice;
}
