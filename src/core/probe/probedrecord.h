#pragma once

#include <QString>

#include "probe/probereport.h"
#include "record/startrecord.h"

namespace vidlark {

// The record of a file that the probe accepted: the profile fields of
// `draft` with the source, its length and picture size, the whole clip
// selected, the picture kept in proportion, no crop and the volume as it
// is. The output path is left to the caller, which knows the folder.
TStartRecord RecordOfProbedFile(const TStartRecord &draft, const QString &absolutePath,
                                const ProbeReport &report);

}  // namespace vidlark
