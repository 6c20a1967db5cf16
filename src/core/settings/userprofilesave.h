#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "settings/initext.h"
#include "settings/libraryfile.h"
#include "settings/settingtexts.h"
#include "settings/startupvalues.h"

namespace vidlark {

// What a name typed in Save As turns into.
struct UserProfileTarget {
    enum Check {
        Usable,
        Empty,           // nothing but blanks: Save As ends without a word
        BuiltInName,     // the new profile would shadow a built-in one
        NotAFileName,    // '/' or NUL in it, or nothing but dots
        UnstorableName,  // a ']' or a line break: no section line can hold it
        TooLong,         // the profile text, file name or library path would be cut
        OwnFileName,     // the name of one of the program's own files in the folder
        NotALibrary,     // a file of that name is there and is no profile library
    };
    Check check = Empty;
    QString shortName;    // the typed name without blanks at either end
    QString profileText;  // short name, a blank, the edited profile's "(*.ext)"
    QString libraryPath;  // ProfileDir + "/" + short name
    // Position of the listed profile the save would rewrite (its text
    // equal to the new one in any letter case), -1 when none.
    int existingIndex = -1;
    // The save rewrites a listed profile or an existing library file: the
    // user is asked first.
    bool replaces = false;
    // The most characters a short name may have here, for the refusal of
    // one that is too long.
    int longestName = 0;
};

// The message of a refusal (Save As then asks for another name); empty for
// a usable or empty name.
QString UserProfileRefusal(const UserProfileTarget &target);

// Checks the typed name and derives the new profile's text and library
// path. The short name becomes a file name in the profile folder, so a name
// that holds '/' or NUL or is made of dots only is refused rather than
// turned into a path elsewhere, and so are the names of the program's own
// files there (any letter case) and that of any file that is not a profile
// library: a save never replaces them. A name whose profile text would not
// fit a row's profile field, or whose library path would not fit the
// "filename" value, is refused as too long; one with ']' or a line break
// as one no profile file can hold. A profile text equal (in any letter
// case) to a built-in profile is refused.
//
// A profile text equal in any letter case to a listed user profile is that
// profile: its section and its library file (when that lies in the profile
// folder) are the ones rewritten, so no second profile or library appears.
UserProfileTarget PlanUserProfile(const QString &typedName, const QString &editedProfileText,
                                  const QStringList &profiles, const StartupValues &values);

// Writes keys into a section in order, stopping at the first that cannot
// be written; returns how many were written.
using ProfileKeysWriter =
    std::function<int(const QString &section, const QList<IniKeyValue> &keys)>;

// The writer of an INI file on disk: one read and one replacement of the
// file for all the keys.
ProfileKeysWriter IniKeysWriter(const QString &iniPath);

// What is saved: the target, the profile being edited (whose presets are
// copied) and the boxes.
struct UserProfileSave {
    UserProfileTarget target;
    QString editedProfileText;
    int editedIndex = -1;
    SettingTexts texts;
    LibraryState library;
};

// What a new user profile copies from the profile it was saved from.
struct ProfilePresets {
    QString VBRH, VBRN, VBRL, ABRH, ABRN, ABRL;
    QString ResolutionMuti = QStringLiteral("F");
};

// Writes a user profile: the library file at the target's path first, then
// the keys of the target's section in one write (the presets, the box
// texts, ResolutionMuti, the library path), stopping at the first key that
// cannot be stored. True when everything was written; otherwise `error` says what
// failed (naming `iniPath`), and a library file this call created is removed
// again, one it replaced gets its former bytes back (keys written so far
// stay).
bool WriteUserProfile(const UserProfileTarget &target, const ProfilePresets &presets,
                      const SettingTexts &texts, const LibraryState &library,
                      const QString &iniPath, const ProfileKeysWriter &writeKeys,
                      QString *error = nullptr);

// Saves a user profile: WriteUserProfile with the presets and
// ResolutionMuti copied from the edited profile. True when everything was written; otherwise `error`
// says what failed, as WriteUserProfile leaves it.
bool SaveUserProfile(const UserProfileSave &save, const StartupValues &values,
                     const ProfileKeysWriter &writeKeys, QString *error = nullptr);

}  // namespace vidlark
