#pragma once

#include <QSize>
#include <optional>

#include "encodesettings.h"

namespace dizaredera {

// The H.263 encoder takes five frame sizes only (128x96 up to 1408x1152).
// Fitting a picture into a target by aspect ratio rounds the pads, so the
// requested frame often misses a legal size by a row or two (176x118 with
// 14-pixel pads gives 176x146). Returns the pads that put `picture` in the
// middle of the smallest legal frame that holds it; the requested pads when
// they already give a legal frame; nothing when no legal frame holds it.
std::optional<Margins> PadsForH263Frame(QSize picture, const Margins &requested);

}  // namespace dizaredera
