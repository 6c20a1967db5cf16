#pragma once

#include "services/prompter.h"

#include <QList>
#include <QStringList>
#include <functional>

// Answers message boxes from a script and records what was shown.
class FakePrompter : public Prompter {
public:
    QStringList shown;          // every text shown, in order
    QList<bool> answers;        // answers to confirm(), taken from the front
    QList<int> choices;         // answers to choose(), taken from the front
    int defaultChoice = -1;     // when they have run out: -1, the Esc choice
    bool defaultAnswer = false; // when the script has run out
    // Runs while a question is open, as the user takes time to answer.
    std::function<void(const QString &)> whileAsked;

    void inform(QWidget *, const QString &text, const QString & = {}) override { shown << text; }
    void informAt(QWidget *, const QString &text, QPoint) override { shown << text; }
    bool confirm(QWidget *, const QString &text, QPoint) override
    {
        shown << text;
        if (whileAsked)
            whileAsked(text);
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    int choose(QWidget *, const QString &text, const QStringList &, int escapeChoice) override
    {
        shown << text;
        if (whileAsked)
            whileAsked(text);
        if (!choices.isEmpty())
            return choices.takeFirst();
        return defaultChoice < 0 ? escapeChoice : defaultChoice;
    }
};
