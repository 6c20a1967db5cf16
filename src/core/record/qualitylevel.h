#pragma once

#include <QString>
#include <optional>

namespace vidlark {

// The level of a constant-quality video text such as "CRF 23": what the
// H.264 encoder's -crf takes, from 0 to 51, lower meaning better. Nothing
// for any other text (a bit rate such as "1000 kbps" among them).
std::optional<int> ConstantQualityLevelOf(const QString &videoBitRate);

}  // namespace vidlark
