#pragma once

#include <QString>

#include "settings/startupvalues.h"

namespace vidlark {

// The first of the user profiles a new user finds beside the built-in ones:
// MP4 with H.264 and AAC, which today's phones, tablets and browsers all
// play. Beside it come "MP4 - Original picture and sound (*.mp4)" (the
// streams MP4 holds copied as they are), "MP3 - Sound only (*.mp3)" and
// "M4A - Sound only (*.m4a)".
QString StarterProfileText();

enum class StarterProfileOutcome {
    Created,  // userprofile.ini and the library file were written
    Kept,     // a userprofile.ini was there already and stays as it was
    Failed,   // nothing could be made; `error` says why
};

// Gives a new user the starter profiles: when no userprofile.ini exists, it
// is created with them and their library files are written to the profile
// folder, as Save As would have written them; all of them or none. The file appears
// complete or not at all, and an existing one is never touched; nor is
// anything that stands at the library's name (the user's own file).
StarterProfileOutcome CreateStarterProfile(const StartupValues &values, QString *error = nullptr);

}  // namespace vidlark
