#pragma once

#include <QString>

namespace testsupport {

// Lays out a program folder whose encoder is the scripted stand-in
// (tests/fixtures/fake-dizAredera.sh) with the access token beside it.
// Each source file's first line tells the stand-in what to do: "ok",
// "error", "silent", "global-nofile", "both", "linger", "hang", "stubborn".
bool installFakeEncoder(const QString &programDir);

// Writes a source file for the stand-in that makes it behave as `mode`.
bool writeFakeSource(const QString &path, const QString &mode);

}  // namespace testsupport
