#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the program goes through this interface so that
// tests can answer the boxes from a script instead of a person.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A plain modal message with one OK button. An empty title shows the
    // application's name.
    virtual void inform(QWidget *parent, const QString &text, const QString &title = {}) = 0;

    // A modal message with a single Yes button whose top-left corner is at
    // `topLeft` (screen coordinates).
    virtual void informAt(QWidget *parent, const QString &text, QPoint topLeft) = 0;

    // A Yes/No question whose top-left corner is at `topLeft` (screen
    // coordinates); true when the answer is Yes.
    virtual bool confirm(QWidget *parent, const QString &text, QPoint topLeft) = 0;

    // A question with a button for each of `choices`, in order; returns the
    // index of the one chosen. Esc (or closing the box) chooses `escapeChoice`.
    virtual int choose(QWidget *parent, const QString &text, const QStringList &choices,
                       int escapeChoice) = 0;
};

// The desktop's message boxes.
class QMessageBoxPrompter : public Prompter {
public:
    void inform(QWidget *parent, const QString &text, const QString &title = {}) override;
    void informAt(QWidget *parent, const QString &text, QPoint topLeft) override;
    bool confirm(QWidget *parent, const QString &text, QPoint topLeft) override;
    int choose(QWidget *parent, const QString &text, const QStringList &choices,
               int escapeChoice) override;
};
