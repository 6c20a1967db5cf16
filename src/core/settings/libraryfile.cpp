/*
 * Converts the state of the eight choice boxes to and from a stream of component records, and
 * moves those bytes to and from disk. Saving encodes the boxes by ascending index and commits the
 * whole file at once; loading reads under a size limit, then decodes in the same order. One name
 * table supplies both the written and the expected names. A failure at any record discards the
 * boxes already read and returns only an error text.
 */
#include "settings/libraryfile.h"

#include <QSaveFile>
#include <climits>

#include "settings/componentstream.h"
#include "settings/settingsfile.h"

namespace vidlark {

namespace {

const QString BoxClass = QStringLiteral("TComboBox");
// EncodeLibrary writes these four property names and applyProperty matches them, so after a rename
// the property in existing files would be skipped as unknown.
const QString ItemsProperty = QStringLiteral("Items.Strings");
const QString TextProperty = QStringLiteral("Text");
const QString ItemIndexProperty = QStringLiteral("ItemIndex");
const QString EnabledProperty = QStringLiteral("Enabled");

// Eight boxes take about a kilobyte; anything far larger is not a library.
constexpr qint64 MaxLibraryBytes = 4 * 1024 * 1024;

LibraryLoad failure(const QString &why) {
    return {std::nullopt, why};
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Applies one stored property to the box; false when a property the box
// uses has a value of the wrong kind.
bool applyProperty(const StreamProperty &property, ComboState &box) {
    const StreamValue &value = property.value;
    if (sameName(property.name, ItemsProperty)) {
        if (value.kind != StreamValue::List)
            return false;
        QStringList items;
        for (const StreamValue &item : value.items) {
            if (item.kind != StreamValue::Text)
                return false;
            items.append(item.text);
        }
        box.items = items;
        return true;
    }
    if (sameName(property.name, TextProperty)) {
        if (value.kind != StreamValue::Text)
            return false;
        box.text = value.text;
        return true;
    }
    if (sameName(property.name, ItemIndexProperty)) {
        if (value.kind != StreamValue::Integer)
            return false;
        // The range test comes before the cast: 3000000000 gives -1, not a wrapped number. The
        // item count is not compared here because the items may not have been read yet.
        box.itemIndex = value.integer < -1 || value.integer > INT_MAX ? -1 : int(value.integer);
        return true;
    }
    if (sameName(property.name, EnabledProperty)) {
        if (value.kind != StreamValue::Boolean)
            return false;
        box.enabled = value.boolean;
        return true;
    }
    return true;
}

}  // namespace

const std::array<QString, LibraryBoxCount> &LibraryBoxNames() {
    // The order must follow LibraryBox, since the same index picks the name here and the box in
    // LibraryState.
    static const std::array<QString, LibraryBoxCount> names = {
        QStringLiteral("VresolutionCombox"), QStringLiteral("VframeRateCombox"),
        QStringLiteral("VBitRateCombox"),    QStringLiteral("VencoderCombox"),
        QStringLiteral("AencoderCombox"),    QStringLiteral("AChannelCombox"),
        QStringLiteral("AsampleRateCombox"), QStringLiteral("ABitRateCombox"),
    };
    return names;
}

QByteArray EncodeLibrary(const LibraryState &state) {
    ComponentWriter writer;
    for (int i = 0; i < LibraryBoxCount; ++i) {
        const ComboState &box = state.boxes[i];
        writer.beginComponent(BoxClass, LibraryBoxNames()[i]);
        writer.writeStringList(ItemsProperty, box.items);
        writer.writeString(TextProperty, box.text);
        writer.writeInteger(ItemIndexProperty, box.itemIndex);
        writer.writeBoolean(EnabledProperty, box.enabled);
        writer.endComponent();
    }
    return writer.data();
}

LibraryLoad DecodeLibrary(const QByteArray &data) {
    ComponentReader reader(data);
    LibraryState state;
    for (int i = 0; i < LibraryBoxCount; ++i) {
        const QString &expected = LibraryBoxNames()[i];
        const auto component = reader.readComponent();
        if (!component)
            return failure(QStringLiteral("%1: %2").arg(expected, reader.error()));
        if (!sameName(component->name, expected))
            return failure(QStringLiteral("record %1 is \"%2\", not %3")
                               .arg(i + 1)
                               .arg(component->name, expected));
        ComboState &box = state.boxes[i];
        for (const StreamProperty &property : component->properties) {
            if (!applyProperty(property, box))
                return failure(QStringLiteral("%1: property %2 has a value of the wrong kind")
                                   .arg(expected, property.name));
        }
        // Runs after all properties, so their order in the stream does not matter. With three
        // items, index 2 stays and 3 becomes -1; with no items every index ends as -1.
        if (box.itemIndex >= box.items.size())
            box.itemIndex = -1;
    }
    return {state, QString()};
}

LibraryLoad LoadLibraryFile(const QString &path) {
    const SettingsFileRead read = ReadSettingsFile(path, MaxLibraryBytes);
    if (!read.isRead())
        return failure(read.error);
    return DecodeLibrary(read.bytes);
}

bool IsLibraryFile(const QString &path) {
    const SettingsFileRead read = ReadSettingsFile(path, MaxLibraryBytes);
    // Only the signature is tested, so a file can pass here and still give no state in
    // DecodeLibrary.
    return read.isRead() && StartsWithComponentSignature(read.bytes);
}

bool SaveLibraryFile(const QString &path, const LibraryState &state, QString *error) {
    QSaveFile file(path);
    const QByteArray bytes = EncodeLibrary(state);
    // The order matters: a failed open or a short write stops before commit(), and QSaveFile then
    // drops its temporary file and leaves an existing library untouched.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

}  // namespace vidlark
