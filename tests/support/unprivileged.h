#pragma once

#include <QString>

namespace testsupport {

// What a test row run again as an ordinary user did.
struct UnprivilegedRun {
    int exitCode = -1;    // the test program's; -1 when it did not start or end
    QString output;       // its whole report, for the failure message
    bool passed = false;  // the row was run to its end and passed, not skipped
};

// The superuser reads and writes every file, so a check of what a user
// may not do proves nothing as root (CI runs as root). Runs this test
// program's `function` with the data row `row` (empty: none) again in a
// user namespace of its own under an ordinary user id: there the file
// permissions hold for it as for anyone, and its files are still its own.
UnprivilegedRun RunRowAsOrdinaryUser(const QString &function, const QString &row = QString());

}  // namespace testsupport
