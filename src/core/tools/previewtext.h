#pragma once

#include <QString>

#include "tools/toolcommand.h"

namespace vidlark {

// The previewed file's name as the preview's title shows it: a name of more
// than 22 characters becomes its first 4, "..." and its last 8.
QString ShortPreviewName(const QString &fileName);

// The player started at `startSecond` of `sourceFile`, 320 x 240.
//   preview zlt  -ss  12 -x 320 -y 240  "/v/clip.flv"
ToolCommand BuildPreviewCommand(const QString &programDir, const QString &accessToken,
                                const QString &sourceFile, int startSecond);

}  // namespace vidlark
