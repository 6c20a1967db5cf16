#pragma once

#include "record/startrecord.h"

namespace vidlark {

// What the Crop dialog shows and gives back: the zoom mode's item index and
// the four margins in pixels (0 = no cut on that edge).
struct CropValues {
    int zoomMode = ZoomKeepOriginal;
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
};

// The margins as the dialog can show them: whole numbers, 0 for an empty
// or unreadable field. A zoom mode outside the four choices shows as
// "Keep Original".
CropValues CropValuesOf(const TStartRecord &record);

// Stores the zoom mode and the margins; a margin of 0 (or less) empties
// its field.
void ApplyCrop(TStartRecord &record, const CropValues &values);

}  // namespace vidlark
