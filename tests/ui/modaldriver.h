#pragma once

// Drives a modal dialog from inside its own event loop: the opener runs
// `exec()`, and the step given here runs once the dialog is shown and
// active, reads what it needs and closes it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

namespace modaltest {

// Runs `step` on the next active modal dialog. When none turns up within
// `timeoutMs` nothing runs; when one turns up but `step` leaves it open, it
// is cancelled so that the opener returns and the test can fail cleanly.
inline void whenModal(std::function<void(QDialog *)> step, int timeoutMs = 5000) {
    auto *poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, step, timeoutMs] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool ready = dialog && dialog->isVisible() && dialog->isActiveWindow();
        // A window shown just before may take the activation that the
        // dialog asked for; a user's click would give it back.
        if (dialog && dialog->isVisible() && !ready)
            dialog->activateWindow();
        if (!ready && clock->elapsed() < timeoutMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (!ready) {
            if (dialog)
                dialog->reject();
            return;
        }
        step(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

}  // namespace modaltest
