// The main window's log, About and Help buttons, and its keys.
#include <QFileInfo>
#include <QShortcut>
#include <QTreeWidget>

#include "dialogs/aboutZOLT.h"
#include "desktop/helpfile.h"
#include "areas/list/listarea.h"
#include "dialogs/log.h"
#include "mainwindow/mainfrm.h"
#include "services/prompter.h"
#include "skin/skinbutton.h"

void TForm1::createLogWindow() {
    // A window of its own that the main window keeps and ends with itself.
    m_log = new TlogFrm(this);
    auto *closeLog = new QShortcut(QKeySequence(Qt::Key_Escape), m_log);
    closeLog->setObjectName(QStringLiteral("escapeClosesLog"));
    connect(closeLog, &QShortcut::activated, m_log, &QWidget::hide);
}

void TForm1::createShortcuts() {
    // A key does what its button does, and nothing while the button is
    // disabled (a button's click does nothing then).
    const auto key = [this](const QKeySequence &keys, const char *name, QWidget *where,
                            Qt::ShortcutContext context, auto action) {
        auto *shortcut = new QShortcut(keys, where);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, action);
        return shortcut;
    };
    key(QKeySequence::Open, "addKey", this, Qt::WindowShortcut, [this] { addButton->click(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), "addFolderKey", this, Qt::WindowShortcut,
        [this] {
            if (addButton->isEnabled())
                m_listArea->addFolderClick();
        });
    addButton->setAccessibleDescription(
        QStringLiteral("Adds video files; its menu (or Ctrl+Shift+O) adds a whole folder"));
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), "startKey", this, Qt::WindowShortcut,
        [this] { startButton->click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Enter), "startKeypadKey", this, Qt::WindowShortcut,
        [this] { startButton->click(); });
    key(QKeySequence(Qt::Key_F1), "helpKey", this, Qt::WindowShortcut,
        [this] { helpBtn->click(); });
    // The log opened from the keyboard takes the keys, so Esc closes it again.
    key(QKeySequence(Qt::CTRL | Qt::Key_L), "logKey", this, Qt::WindowShortcut, [this] {
        logBtnClick();
        if (m_log->isVisible())
            m_log->activateWindow();
    });
    // Quitting asks while converting, as closing the window does.
    key(QKeySequence(Qt::CTRL | Qt::Key_Q), "quitKey", this, Qt::WindowShortcut,
        [this] { close(); });
    // Only in the list itself: Delete in the name editor or another box
    // edits text.
    key(QKeySequence::Delete, "removeKey", listview, Qt::WidgetShortcut,
        [this] { delBtn->click(); });

    // A keyboard user starts where the work starts, the window's own
    // buttons come last.
    setTabOrder(startButton, minBtn);
    setTabOrder(minBtn, maxBtn);
    setTabOrder(maxBtn, closeBtn);
    addButton->setFocus(Qt::OtherFocusReason);
}

void TForm1::appendLog(const QString &text, bool follow) {
    m_log->append(text, follow);
}

void TForm1::logBtnClick() {
    if (m_log->isVisible()) {
        m_log->hide();
        return;
    }
    // The first time beside the main window; later where the user left it.
    if (!m_log->testAttribute(Qt::WA_Moved))
        m_log->move(frameGeometry().topRight() + QPoint(8, 0));
    m_log->show();
    m_log->raise();
}

void TForm1::aboutBtnClick() {
    if (!m_about)
        m_about = new TaboutFrm(m_context.openUrl, m_context.values.ProgramDir, this);
    m_about->move(dialogTopLeft(m_about->frameGeometry().size()));
    m_about->exec();
}

void TForm1::helpBtnClick() {
    const QString helpFile = vidlark::FindHelpFile(m_context.values.ProgramDir);
    if (helpFile.isEmpty()) {
        m_context.prompter->inform(this, QStringLiteral(" Help file is constructing !"), QString());
        return;
    }
    const bool opened = m_context.openUrl && m_context.openUrl(QUrl::fromLocalFile(helpFile));
    if (!opened)
        m_context.prompter->inform(this, QFileInfo(helpFile).fileName());
}
