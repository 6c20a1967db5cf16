#pragma once

#include <QString>

namespace testsupport {

// Lays out a program folder whose encoder is the scripted stand-in
// (tests/fixtures/fake-dizAredera.sh) with the access token beside it.
// Each source file's first line tells the stand-in what to do: "ok",
// "error", "silent", "global-nofile", "both", "linger", "hang", "stubborn",
// and for probes "probe" (a 2 s, 320x240 report) and "probe-slow" (a 3 s,
// 176x144 report after a second).
bool installFakeEncoder(const QString &programDir);

// Writes a source file for the stand-in that makes it behave as `mode`.
bool writeFakeSource(const QString &path, const QString &mode);

}  // namespace testsupport
