#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vidlark {

// The state of one choice box that a profile library keeps.
struct ComboState {
    QStringList items;
    QString text;
    int itemIndex = -1;
    bool enabled = true;

    bool operator==(const ComboState &other) const {
        return items == other.items && text == other.text && itemIndex == other.itemIndex &&
               enabled == other.enabled;
    }
    bool operator!=(const ComboState &other) const { return !(*this == other); }
};

// The eight boxes of the advanced settings, in the order a library file
// stores them.
enum LibraryBox : int {
    VresolutionBox,
    VframeRateBox,
    VBitRateBox,
    VencoderBox,
    AencoderBox,
    AChannelBox,
    AsampleRateBox,
    ABitRateBox,
    LibraryBoxCount
};

// The object names of the boxes, indexed by LibraryBox.
const std::array<QString, LibraryBoxCount> &LibraryBoxNames();

struct LibraryState {
    std::array<ComboState, LibraryBoxCount> boxes;

    bool operator==(const LibraryState &other) const { return boxes == other.boxes; }
};

// A library's bytes: one component record per box, each with the
// properties Items.Strings, Text, ItemIndex and Enabled.
QByteArray EncodeLibrary(const LibraryState &state);

// The outcome of reading a library: the state, or why there is none.
struct LibraryLoad {
    std::optional<LibraryState> state;
    QString error;
};

// Reads a library's bytes. All eight records must be there, named as the
// boxes and in their order; any class name is accepted. A property the
// boxes do not use is read past; one they use with a value of the wrong
// kind, a truncated or foreign stream gives no state at all. A property that
// is missing keeps the box's default (no items, empty text, no choice,
// enabled), and a choice outside the items becomes no choice.
LibraryLoad DecodeLibrary(const QByteArray &data);

// Reads a library file; a missing, unreadable or damaged file gives no
// state, and so does anything that is not a regular file of a library's
// size (a FIFO is never waited on, a device never read).
LibraryLoad LoadLibraryFile(const QString &path);

// True when `path` is a regular file that begins as a library does, one
// that a save may replace.
bool IsLibraryFile(const QString &path);

// Writes a library file in one step (never half-written). False, with the
// reason in `error`, when it cannot be written.
bool SaveLibraryFile(const QString &path, const LibraryState &state, QString *error = nullptr);

}  // namespace vidlark
