#pragma once

namespace vidlark {

// Left edge of the Effect dialog's value readout, in the coordinates of the
// "Volume" group, so that it follows the slider's thumb and stays inside
// the group near the right end.
constexpr int VolumeReadoutLeft(int position) {
    if (position <= 207)
        return position + 12;
    if (position <= 347)
        return position - 5;
    return position - 11;
}

}  // namespace vidlark
