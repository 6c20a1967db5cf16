/*
 * Keeps the start and end texts, the length and the seek bar selection in step. load() stores a
 * row and activate() fills the boxes from it; later changes go through setText() or typeDigit() to
 * applyRule(), which updates length and selection or names the box to focus. A refused change
 * still counts as ok(): only an unreadable text stops the steps that follow. refusal() checks both
 * boxes, result() only that the row was readable.
 */
#include "record/trimboxes.h"

#include "record/timetext.h"

namespace vidlark {

namespace {

TrimBoxes::Outcome unreadable(const QString &text) {
    TrimBoxes::Outcome outcome;
    outcome.unreadable = text;
    return outcome;
}

}  // namespace

// Until activate() has read the new row, result() gives nothing, so texts left from another row
// cannot be stored in it.
void TrimBoxes::load(const TrimValues &values) {
    m_loaded = values;
    m_loadedReadable = false;
}

TrimBoxes::Outcome TrimBoxes::activate() {
    const Outcome outcome = activateSteps();
    m_loadedReadable = outcome.ok();
    return outcome;
}

TrimBoxes::Outcome TrimBoxes::activateSteps() {
    const auto duration = TimeTextToSeconds(m_loaded.durationText);
    if (!duration)
        return unreadable(m_loaded.durationText);
    m_maximum = *duration;

    const auto start = TimeTextToSeconds(m_loaded.startText);
    if (!start)
        return unreadable(m_loaded.startText);
    // Set directly, since setText() below leaves the selection alone when the box already holds
    // this text or the rule refuses it.
    m_selStart = *start;

    // The end box may still hold the previous row's time here, so a refusal does not stop the
    // steps.
    Outcome outcome = setText(Box::Start, m_loaded.startText);
    if (!outcome.ok())
        return outcome;

    const auto length = TimeTextToSeconds(m_loaded.lengthText);
    if (!length)
        return unreadable(m_loaded.lengthText);
    m_selEnd = *start + *length;

    const auto startOfDay = TimeOfDayToSeconds(m_loaded.startText);
    if (!startOfDay)
        return unreadable(m_loaded.startText);
    const auto lengthOfDay = TimeOfDayToSeconds(m_loaded.lengthText);
    if (!lengthOfDay)
        return unreadable(m_loaded.lengthText);
    const Outcome endOutcome = setText(Box::End, SecondsToTimeOfDay(*startOfDay + *lengthOfDay));
    if (endOutcome.focus || !endOutcome.ok())
        outcome = endOutcome;
    return outcome;
}

TrimBoxes::Outcome TrimBoxes::setText(Box box, const QString &text) {
    QString &current = textOf(box);
    if (current == text)
        return {};
    current = text;
    return applyRule(box, false, QString());
}

TrimBoxes::Outcome TrimBoxes::typeDigit(Box box, const QString &typed, const QString &before) {
    textOf(box) = typed;
    return applyRule(box, true, before);
}

TrimBoxes::Outcome TrimBoxes::applyRule(Box box, bool typed, const QString &before) {
    QString &current = textOf(box);
    // Corrected in the box itself before the parsing below, so 00:75:00 is read as 00:05:00.
    current = ZeroOversizedTens(current);

    const auto start = TimeOfDayToSeconds(m_start);
    if (!start)
        return unreadable(m_start);
    const auto end = TimeOfDayToSeconds(m_end);
    if (!end)
        return unreadable(m_end);
    const auto duration = TimeOfDayToSeconds(m_loaded.durationText);
    if (!duration)
        return unreadable(m_loaded.durationText);

    // Only the changed box is measured against the duration. With start 00:00:10 and duration
    // 00:01:00, an end of 00:00:40 gives length 00:00:30, while 00:01:10 is refused and the old
    // length stays.
    const bool withinFile = box == Box::Start ? *start <= *duration : *end <= *duration;
    if (*end >= *start && withinFile) {
        m_length = SecondsToTimeOfDay(*end - *start);
        if (box == Box::Start)
            m_selStart = *TimeTextToSeconds(m_start);
        else
            m_selEnd = *TimeTextToSeconds(m_end);
        return {};
    }
    if (typed)
        current = before;
    Outcome outcome;
    outcome.focus = box;
    return outcome;
}

TrimBoxes::Outcome TrimBoxes::setStartPoint(int position) {
    if (!canSetStartPoint(position))
        return {};
    const Outcome outcome = setText(Box::Start, SecondsToTimeText(position));
    // setText() does nothing when the box already shows this time, so the selection is set here as
    // well.
    if (outcome.ok())
        m_selStart = position;
    return outcome;
}

TrimBoxes::Outcome TrimBoxes::setEndPoint(int position) {
    if (!canSetEndPoint(position))
        return {};
    const Outcome outcome = setText(Box::End, SecondsToTimeText(position));
    if (outcome.ok())
        m_selEnd = position;
    return outcome;
}

TrimBoxes::Outcome TrimBoxes::reset() {
    Outcome outcome = setText(Box::Start, QStringLiteral("00:00:00"));
    if (!outcome.ok())
        return outcome;
    const Outcome endOutcome = setText(Box::End, m_loaded.durationText);
    if (!endOutcome.ok())
        return endOutcome;
    // Set directly, because the rule does not run when both boxes already hold these texts.
    m_length = m_loaded.durationText;
    if (endOutcome.focus)
        outcome = endOutcome;
    return outcome;
}

std::optional<TrimBoxes::Refusal> TrimBoxes::refusal() const {
    const auto start = TimeOfDayToSeconds(m_start);
    if (!start)
        return Refusal{Box::Start, InvalidTimeMessage(m_start)};
    const auto end = TimeOfDayToSeconds(m_end);
    if (!end)
        return Refusal{Box::End, InvalidTimeMessage(m_end)};
    const auto duration = TimeOfDayToSeconds(m_loaded.durationText);
    // A row whose length is unknown keeps its times (see result()).
    if (!duration)
        return std::nullopt;
    const QString past = QStringLiteral("The %1 time %2 lies past the end of the file (%3).");
    // Tested before the order of the two: with duration 00:01:00, start 00:01:30 and end 00:00:40,
    // the start box is named, not the end.
    if (*start > *duration)
        return Refusal{Box::Start, past.arg(QStringLiteral("start"), m_start, m_loaded.durationText)};
    if (*end > *duration)
        return Refusal{Box::End, past.arg(QStringLiteral("end"), m_end, m_loaded.durationText)};
    if (*end < *start)
        return Refusal{Box::End, QStringLiteral("The end time %1 lies before the start time %2.")
                                     .arg(m_end, m_start)};
    return std::nullopt;
}

std::optional<TrimResult> TrimBoxes::result() const {
    if (!m_loadedReadable)
        return std::nullopt;
    return TrimResult{m_start, m_length};
}

}  // namespace vidlark
