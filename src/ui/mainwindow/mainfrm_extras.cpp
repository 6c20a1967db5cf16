// The main window's log, About and Help buttons.
#include <QFileInfo>

#include "dialogs/aboutZOLT.h"
#include "desktop/helpfile.h"
#include "dialogs/log.h"
#include "mainwindow/mainfrm.h"
#include "services/prompter.h"

void TForm1::createLogWindow() {
    // A window of its own that the main window keeps and ends with itself.
    m_log = new TlogFrm(this);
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
