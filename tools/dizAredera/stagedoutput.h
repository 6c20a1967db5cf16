#pragma once

#include <sys/types.h>

#include <QString>

namespace dizaredera {

// An output file that never shows up half-written under its final name:
// ffmpeg writes into a hidden temporary file in the final folder, named
// ".vidlark-XXXXXX.part", and only a complete file is moved to the final
// name. The move never replaces a file that was not there when the run
// began; a name taken meanwhile (or a link standing there, even a dangling
// one) leaves the final name alone and the file goes to the first free
// "<name>-1.<ext>", "<name>-2.<ext>", ...
//
// The temporary file is removed when this object ends unless it was
// placed, and by the tool's stop signal handling while it exists. One left
// by a SIGKILL or a power cut is removed by the next run that writes into
// that folder (see convert/partfiles.h).
class StagedOutput {
public:
    explicit StagedOutput(const QString &finalPath);
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    // Anything at all (a link included) stands at the final name now.
    bool finalNameTaken() const;

    // Makes the empty temporary file, with the permissions a new file of
    // the user gets (the umask applies). False when the folder does not
    // take it; `reason` then says why. The tool works inside the final
    // folder from then on (the temporary path is relative to it): relative
    // paths given before must have been made absolute.
    bool create(QString *reason);
    QString temporaryPath() const { return m_temporary; }

    struct Placement {
        QString path;  // where the file now lies; empty on failure
        bool atFinalName = false;
        int number = 0;   // n of the free name it went to
        QString failure;  // why the file could not be moved at all
    };
    // Moves the temporary file to the final name. With `replaceStartFile`
    // the plain file that stood at the final name when this object was made
    // may be replaced, and only while it is still that same file.
    Placement place(bool replaceStartFile);

private:
    QString m_final;
    QString m_temporary;
    bool m_placed = false;
    int m_lock = -1;  // holds the part's lock while it exists
    bool m_startFileIsPlain = false;
    dev_t m_startDevice = 0;
    ino_t m_startInode = 0;
};


}  // namespace dizaredera
