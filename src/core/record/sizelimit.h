#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vidlark {

// A size limit as users write it: a number with an optional unit, k, M or
// G, with or without a "B" and blanks ("300k", "25 MB", "1.5G", "400000").
// Units are decimal, as phone and mail limits are given: k is 1000 bytes,
// M 1000 k, G 1000 M. No value for anything else, for a limit below 1 kB
// (no file is that small) or one past what a file can hold.
std::optional<qint64> ParseSizeLimit(const QString &text);

// The limit as ParseSizeLimit reads it back: "300 kB", "25 MB", "1.5 GB";
// whole bytes where no unit gives it exactly.
QString SizeLimitText(qint64 bytes);

}  // namespace vidlark
