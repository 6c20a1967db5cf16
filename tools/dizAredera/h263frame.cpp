/*
 * Keeps the requested pads if they already give a listed frame size, and otherwise computes
 * centring pads for the first listed frame that holds the picture.
 */
#include "h263frame.h"

namespace dizaredera {

std::optional<Margins> PadsForH263Frame(QSize picture, const Margins &requested) {
    static const QSize legalFrames[] = {
        {128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    const QSize requestedFrame(picture.width() + requested.left + requested.right,
                               picture.height() + requested.top + requested.bottom);
    for (const QSize &frame : legalFrames) {
        if (frame == requestedFrame)
            return requested;
    }
    // The sizes are listed in ascending order, so the first fit is the smallest.
    for (const QSize &frame : legalFrames) {
        if (frame.width() < picture.width() || frame.height() < picture.height())
            continue;
        Margins pads;
        pads.left = (frame.width() - picture.width()) / 2;
        // The right and bottom sides take the odd pixel: a 176x117 picture in 176x144 gets 13 rows
        // above and 14 below.
        pads.right = frame.width() - picture.width() - pads.left;
        pads.top = (frame.height() - picture.height()) / 2;
        pads.bottom = frame.height() - picture.height() - pads.top;
        return pads;
    }
    return std::nullopt;
}

}  // namespace dizaredera
