#pragma once

#include <QString>

#include "tools/toolcommand.h"

namespace vidlark {

// Where the encoder lies and the access token it expects as its first
// argument. Every encoder command line is built from these two.
struct EncoderTool {
    QString programDir;
    QString accessToken;

    QString program() const { return ToolPath(programDir, EncoderToolName()); }
};

}  // namespace vidlark
