#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "libraryfile.h"
#include "settingtexts.h"
#include "startupvalues.h"

namespace vidlark {

// What a name typed in Save As turns into.
struct UserProfileTarget {
    enum Check {
        Usable,
        Empty,         // nothing but blanks: Save As ends without a word
        BuiltInName,   // the new profile would shadow a built-in one
        NotAFileName,  // the library file cannot be named after it
    };
    Check check = Empty;
    QString shortName;    // the typed name without blanks at either end
    QString profileText;  // short name, a blank, the edited profile's "(*.ext)"
    QString libraryPath;  // ProfileDir + "/" + short name
};

// The messages of the two refusals; Save As asks for another name after each.
QString BuiltInNameRefusal();
QString NotAFileNameRefusal();

// Checks the typed name and derives the new profile's text and library
// path. The short name becomes a file name in the profile folder, so a name
// that holds '/' or NUL, one made of dots only or one too long for a file
// name is refused rather than turned into a path elsewhere; so is a library
// path longer than a profile's "filename" value can hold when read back. A profile text
// equal (in any letter case) to one of the built-in profiles is refused.
UserProfileTarget PlanUserProfile(const QString &typedName, const QString &editedProfileText,
                                  const QStringList &profiles, const QString &profileDir);

// Writes one key; false when the write failed.
using ProfileKeyWriter =
    std::function<bool(const QString &section, const QString &key, const QString &value)>;

// The writer of an INI file on disk.
ProfileKeyWriter IniKeyWriter(const QString &iniPath);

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
// the keys of the target's section one by one (the presets, the box texts,
// ResolutionMuti, the library path), stopping at the first write that
// fails. True when everything was written; otherwise `error` says what
// failed (naming `iniPath`), and what was written so far stays.
bool WriteUserProfile(const UserProfileTarget &target, const ProfilePresets &presets,
                      const SettingTexts &texts, const LibraryState &library,
                      const QString &iniPath, const ProfileKeyWriter &writeKey,
                      QString *error = nullptr);

// Saves a user profile: the library file first, then the keys of the new
// section one by one (the presets copied from the edited profile, the box
// texts, ResolutionMuti copied, the library path), stopping at the first
// write that fails. True when everything was written; otherwise `error`
// says what failed, and what was written so far stays.
bool SaveUserProfile(const UserProfileSave &save, const StartupValues &values,
                     const ProfileKeyWriter &writeKey, QString *error = nullptr);

}  // namespace vidlark
