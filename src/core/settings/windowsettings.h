#pragma once

#include <QRect>
#include <QString>
#include <optional>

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

// The folder the Add dialog opens in: the one files were last added
// from while it exists, else the user's videos folder, else the home
// folder (never the folder the program was started from).
QString AddDialogFolder(const QString &path, const QString &videos, const QString &home);
// Keeps the folder files were added from; false when it cannot be written.
bool SaveAddFolder(const QString &path, const QString &folder);

// Where the window stood and how large it was when it was last closed: its
// normal place (also when it was maximised) and whether it was maximised.
struct WindowPlace {
    QRect geometry;
    bool maximized = false;
};
// None when nothing, or nothing whole, is kept; a size below `minimum`
// is raised to it.
std::optional<WindowPlace> ReadWindowPlace(const QString &path, const QSize &minimum);
// False when it cannot be written.
bool SaveWindowPlace(const QString &path, const WindowPlace &place);

}  // namespace vidlark
