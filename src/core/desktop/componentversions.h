#pragma once

#include <QString>

namespace vidlark {

// The version an `ffmpeg -version` run names on its first line
// ("ffmpeg version 5.1.6-0+deb12u1 Copyright ..." gives "5.1.6-0+deb12u1");
// empty when the text is no such report.
QString FfmpegVersionOf(const QString &versionOutput);

}  // namespace vidlark
