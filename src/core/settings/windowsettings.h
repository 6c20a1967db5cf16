#pragma once

#include <QString>

namespace vidlark {

// The most files the window converts at once by the user's choice.
constexpr int MaxFilesAtATime = 16;

// The window's own choices kept between starts: window.ini in the profile
// folder, beside the user's profiles.
QString WindowSettingsPath(const QString &profileDir);

// How many files the window converts at once: 0 is "as many as the CPUs
// allow"; 1 (one after another) when nothing, or nothing sensible, is kept.
int ReadFilesAtATime(const QString &path);
// Keeps the choice; false when it cannot be written.
bool SaveFilesAtATime(const QString &path, int files);

}  // namespace vidlark
