#include "dialogs/log.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "convert/logtext.h"
#include "dialogs/dialogcontrols.h"

TlogFrm::TlogFrm(QWidget *owner) : QWidget(owner, DialogFrameFlags() | Qt::Window)
{
    SetUpDialogWindow(this, "TlogFrm", QStringLiteral("LOG"), QSize(397, 366));
    setWindowOpacity(235.0 / 255.0);

    Memo1 = Named(new QPlainTextEdit(this), "Memo1", QStringLiteral("LOG"));
    Memo1->setGeometry(1, 23, 395, 341);
    Memo1->setReadOnly(true);
    // Keep the console's lines as they came; the horizontal bar shows the rest.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log only grows: an undo history would double what it holds.
    Memo1->setUndoRedoEnabled(false);
    Memo1->setPlainText(QStringLiteral("You are welcome!"));
}

void TlogFrm::append(const QString &text, bool follow)
{
    const QString appendix = vidlark::LogAppendix(text);
    if (!appendix.isEmpty()) {
        // Inserting at the end costs only the new text, however long the
        // log has grown; the caret is a cursor of its own and stays put.
        const QTextCursor before = Memo1->textCursor();
        const int anchor = before.anchor();
        const int position = before.position();
        QTextCursor end(Memo1->document());
        end.movePosition(QTextCursor::End);
        end.insertText(appendix);
        // A caret standing at the very end would be carried along.
        const QTextCursor after = Memo1->textCursor();
        if (!follow && (after.anchor() != anchor || after.position() != position)) {
            QTextCursor caret(Memo1->document());
            caret.setPosition(anchor);
            caret.setPosition(position, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(caret);
        }
    }
    if (follow) {
        QTextCursor end = Memo1->textCursor();
        end.movePosition(QTextCursor::End);
        Memo1->setTextCursor(end);
        Memo1->ensureCursorVisible();
    }
}

void TlogFrm::paintEvent(QPaintEvent *)
{
    // A thin band above the text in the skin's colour, with the caption.
    QPainter p(this);
    QLinearGradient band(0, 0, 0, 23);
    band.setColorAt(0, QColor(0x2b, 0x8c, 0x86));
    band.setColorAt(1, QColor(0x1a, 0x5c, 0x58));
    p.fillRect(QRect(0, 0, width(), 23), band);
    p.fillRect(QRect(0, 23, width(), height() - 23), QColor(0x12, 0x46, 0x43));
    p.setPen(QColor(0xf2, 0xfb, 0xfa));
    p.drawText(QRect(8, 0, width() - 16, 23), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}
