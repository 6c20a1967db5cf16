#pragma once

#include <QString>

namespace vidlark {

// Folders and files computed once at start-up and fixed for the program's
// life. Every path is written with '/' and has no trailing '/'.
struct StartupValues {
    QString ProgramDir;          // folder of the executable and the bundled tools
    QString ConfigIniPath;       // ProgramDir + "/Config/config.ini"
    QString UserAppDir;          // Documents/ZOLT/Vidlark or its fall-back
    QString ProfileDir;          // UserAppDir + "/profile" or its fall-back
    QString UserProfileIniPath;  // ProfileDir + "/userprofile.ini"
    QString DestinationIniPath;  // ProfileDir + "/destination.ini"
    QString SavedListPath;       // ProfileDir + "/filelist.json"; empty: the list is not kept
    QString DefaultDestination;  // home + "/ZOLT"
    QString AccessToken;         // first argument of both bundled tools
};

}  // namespace vidlark
