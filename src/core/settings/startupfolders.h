#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "settings/startupvalues.h"

namespace vidlark {

// Where the current user's folders are, as the desktop reports them.
struct StartupPlaces {
    QString programDir;    // folder of the executable
    QString documentsDir;  // the user's documents folder
    QString homeDir;       // the user's home folder
    QString userName;      // the logon name; shown in a message only
    // The home folder's name as the system gave it (its text may have lost
    // bytes on the way); empty when only the text is known.
    QByteArray homeBytes{};
};

// The start-up values with what the user must be told about them.
struct StartupOutcome {
    StartupValues values;
    // Plain information messages, in the order they arose. The caller shows
    // each in a box with one OK button.
    QStringList messages;
    // The user's folders cannot be used at all: the program ends once the
    // start-up is over, without serving the user.
    bool terminate = false;
};

// The places of the user running this program: the desktop's documents
// folder, the home folder and the logon name.
StartupPlaces StartupPlacesOfThisUser(const QString &programDir);

// The logon name as it appears in messages: "ZOLT_USER" when the name is
// empty or longer than 100 characters.
QString LogonUserName(const QString &rawName);

// Builds the per-user folder tree Documents/ZOLT/Vidlark/profile, creating
// each missing folder one level at a time. A home folder whose name is not
// UTF-8 text is refused before anything is made: its text names another
// folder, which would be created beside it. A folder that can be neither
// found nor created gets its message, and the chain goes on from the last
// folder that exists, so ProfileDir may end up equal to UserAppDir.
StartupOutcome ComputeStartupValues(const StartupPlaces &places);

}  // namespace vidlark
