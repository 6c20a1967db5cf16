#pragma once

#include <QString>
#include <optional>

#include "record/trimrules.h"

namespace vidlark {

// The Trim dialog's three time boxes and its seek bar's range and selection,
// with the rule that every change of the start or end box goes through:
// the end may not lie before the start nor past the file's duration. The
// dialog shows what this holds; it keeps no state of its own.
class TrimBoxes {
public:
    enum class Box { Start, End };

    // What a change led to. A box text that is not a time of day stops the
    // step that read it (`unreadable` holds the text); a refused change
    // hands the focus to its box.
    struct Outcome {
        std::optional<QString> unreadable;
        std::optional<Box> focus;
        bool ok() const { return !unreadable; }
    };

    // The row to work on; nothing is shown until `activate`.
    void load(const TrimValues &values);
    const TrimValues &loaded() const { return m_loaded; }

    // Puts the loaded row into the boxes and the seek bar (every time the
    // dialog becomes active, so edits not confirmed are dropped).
    Outcome activate();

    // A text the dialog (or a paste or delete in the box) put into a box: it
    // stays even when the rule refuses it.
    Outcome setText(Box box, const QString &text);
    // A digit typed into a box, `before` being the text it replaced: a
    // refused digit is taken back.
    Outcome typeDigit(Box box, const QString &typed, const QString &before);

    // Takes the start (or the end) from the seek bar's position, only when
    // the start stays before the end; otherwise nothing happens.
    bool canSetStartPoint(int position) const { return position < m_selEnd; }
    bool canSetEndPoint(int position) const { return m_selStart < position; }
    Outcome setStartPoint(int position);
    Outcome setEndPoint(int position);

    // Start 00:00:00, end and length the whole file.
    Outcome reset();

    QString text(Box box) const { return box == Box::Start ? m_start : m_end; }
    QString length() const { return m_length; }
    int maximum() const { return m_maximum; }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }

    // Why the boxes cannot be stored as they stand, and which box to
    // mend: a text that is no time of day, an end before the start, or a
    // time past the file's end (each can stand in a box that the dialog or
    // a paste filled). None when they can be stored.
    struct Refusal {
        Box box;
        QString message;
    };
    std::optional<Refusal> refusal() const;

    // The row's new start and length, or none when the row's own texts
    // could not be read when the dialog became active (OK must then leave
    // the row alone rather than store what another row left in the boxes).
    std::optional<TrimResult> result() const;

private:
    Outcome applyRule(Box box, bool typed, const QString &before);
    Outcome activateSteps();
    QString &textOf(Box box) { return box == Box::Start ? m_start : m_end; }

    TrimValues m_loaded;
    bool m_loadedReadable = false;
    QString m_start = QStringLiteral("00:00:00");
    QString m_end = QStringLiteral("00:00:00");
    QString m_length = QStringLiteral("========");
    int m_maximum = 100;
    int m_selStart = 0;
    int m_selEnd = 100;
};

}  // namespace vidlark
