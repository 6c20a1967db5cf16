#pragma once

// Answers modal dialogs in tests: `act` runs on the dialog of type D as soon
// as it is the active modal window, from inside its own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace modaltest {

// Watches for the dialog while it lives; a test keeps it until the opener
// has returned and then asks whether the dialog came up. Gone with the
// test, it can never answer a later test's dialog.
class ModalWatch {
public:
    ModalWatch(std::function<QWidget *()> find, std::function<void(QWidget *)> act) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, find, act] {
            if (QWidget *dialog = find()) {
                // Stopped first: the answer may run nested event loops.
                m_timer.stop();
                ran = true;
                act(dialog);
            }
        });
        m_timer.start();
    }

    bool ran = false;

private:
    QTimer m_timer;
};

template <typename D, typename F>
[[nodiscard]] std::unique_ptr<ModalWatch> onModal(F act) {
    return std::make_unique<ModalWatch>(
        [] { return qobject_cast<D *>(QApplication::activeModalWidget()); },
        [act](QWidget *dialog) { act(static_cast<D *>(dialog)); });
}

}  // namespace modaltest
