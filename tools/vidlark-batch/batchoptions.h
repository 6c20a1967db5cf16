#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "record/pathlimits.h"

// What the command line asked for, checked for form only: every value is
// well formed, but nothing has been looked up on disk yet.
struct BatchOptions {
    QString profile;       // empty: the first built-in profile
    int videoQuality = 1;  // the quality boxes' indexes: 0 High, 1 Normal, 2 Low
    int audioQuality = 1;
    QString destination;  // empty: the window's default destination
    int jobs = 0;         // 0: the default number
    std::optional<int> startSeconds;
    std::optional<int> lengthSeconds;
    int volume = 100;  // percent of the source's volume
    qint64 maxSizeBytes = 0;  // 0: no size limit
    bool echoEncoderText = false;
    bool skipExisting = false;  // leave out sources whose output is there
    QStringList files;
    QStringList fileLists;       // --files-from: list files, "-" for standard input
    bool nullSeparated = false;  // the lists' names end with NUL, not newline
    // Names given whose bytes are not UTF-8 text, as the text they arrived
    // as: none of them may be read, created or written.
    vidlark::LostNames namesThatLostBytes;
};

struct BatchCommandLine {
    enum class Action { Run, Help, Version, ListProfiles, Error };
    Action action = Action::Run;
    BatchOptions options;
    QString error;  // one line naming the option and the value at fault
};

// Reads the arguments after the program name. "--" ends the options; a
// later text that starts with '-' is a file.
BatchCommandLine ParseBatchCommandLine(const QStringList &arguments);

// The text of --help, with the profiles this user can choose and the CPUs
// the conversions may use.
QString BatchHelpText(const QStringList &profiles, int usableCpus);

// The line that follows every command-line error.
QString BatchTryHelpLine();

// The largest number of conversions at a time that --jobs accepts.
constexpr int MaxBatchJobs = 64;
