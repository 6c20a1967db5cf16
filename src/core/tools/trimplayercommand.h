#pragma once

#include <QString>

#include "tools/toolcommand.h"

namespace vidlark {

// The Trim dialog's player: the preview player's command (`sourcePath` from
// `seconds` on, 320 x 240) whose text ends in one blank more.
//   preview zlt  -ss  42 -x 320 -y 240  "/v/clip.flv"
ToolCommand BuildTrimPlayerCommand(const QString &programDir, const QString &accessToken,
                                   int seconds, const QString &sourcePath);

}  // namespace vidlark
