#pragma once

#include <QLineEdit>

class QMenu;

// A time box typed in overwrite fashion: one character is always selected
// and a typed digit replaces it. Backspace only moves the selection left,
// a colon refuses digits, and every other character is dropped; moving on
// past a colon is the user's job (arrow keys or the mouse).
class TimeBoxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeBoxEdit(QWidget *parent);

    // Selects the character at the start of the selection (or at the caret).
    void selectOneCharacter();
    // Where the selection starts, or the caret without a selection.
    int selectionAnchor() const;
    // The box's context menu, whose Paste takes a whole time only.
    QMenu *createTimeContextMenu();
    // Puts a pasted whole time ("00:00:05") into the box in place of its
    // text; any other pasted text is dropped, as a typed letter is.
    void pasteWholeTime();

signals:
    // A digit replaced the character at `at`; `before` is the text it had.
    void digitTyped(const QString &before, int at);
    // Any other change of the text by the user (Delete, paste from the menu).
    void otherEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool m_typingDigit = false;
};
