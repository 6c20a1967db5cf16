#include "settings/savedlist.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "record/joblist.h"
#include "record/rowpaths.h"
#include "settings/settingsfile.h"

namespace vidlark {

namespace {

// No static objects here: the list is also written from an exit handler
// (the display went away), after such objects may have been destroyed.
QString FormatName()
{
    return QStringLiteral("Vidlark list");
}
// Written into the file; parse() refuses a list with another number, or with none, as Damaged.
constexpr int FormatVersion = 1;

// Hides a field's own type behind two functions, so that QString and FixedText fields fit in one
// list and one loop handles them.
struct TextField {
    QString name;
    std::function<QString(const TStartRecord &)> get;
    std::function<void(TStartRecord &, const QString &)> set;
};

// A field's text as it was given: a fixed-length field that had to cut a
// value is written whole, so that it is cut, and known to be, once read.
const QString &GivenText(const QString &text)
{
    return text;
}
template <int N>
const QString &GivenText(const FixedText<N> &text)
{
    return text.given();
}

template <typename T>
TextField textField(const char *name, T TStartRecord::*member)
{
    return {QString::fromLatin1(name),
            [member](const TStartRecord &r) { return GivenText(r.*member); },
            [member](TStartRecord &r, const QString &value) { r.*member = value; }};
}

struct NumberField {
    QString name;
    qint32 TStartRecord::*member;
    qint32 lowest;
    qint32 highest;
};

// Every field of the record; a row that lacks one is no row of ours.
QList<TextField> textFields()
{
    // Each name is also the JSON key. Adding or renaming an entry makes recordOf() refuse lists
    // written before the change, and a field left out of both tables is neither saved nor noticed
    // by SameRows().
    return {
        textField("SourceFile", &TStartRecord::SourceFile),
        textField("Duration", &TStartRecord::Duration),
        textField("StartTime", &TStartRecord::StartTime),
        textField("ClipLength", &TStartRecord::ClipLength),
        textField("ProfileName", &TStartRecord::ProfileName),
        textField("OutputExt", &TStartRecord::OutputExt),
        textField("VideoSize", &TStartRecord::VideoSize),
        textField("FrameRate", &TStartRecord::FrameRate),
        textField("VideoCodec", &TStartRecord::VideoCodec),
        textField("VideoBitRate", &TStartRecord::VideoBitRate),
        textField("SampleRate", &TStartRecord::SampleRate),
        textField("Channels", &TStartRecord::Channels),
        textField("AudioCodec", &TStartRecord::AudioCodec),
        textField("AudioBitRate", &TStartRecord::AudioBitRate),
        textField("CropTop", &TStartRecord::CropTop),
        textField("CropLeft", &TStartRecord::CropLeft),
        textField("CropRight", &TStartRecord::CropRight),
        textField("CropBottom", &TStartRecord::CropBottom),
        textField("DestinationFile", &TStartRecord::DestinationFile),
    };
}

// recordOf() holds each number to these bounds, both included: a Volume of 400 is read, while 401
// makes the whole list Damaged.
QList<NumberField> numberFields()
{
    return {
        {QStringLiteral("SourceWidth"), &TStartRecord::SourceWidth, 0,
         std::numeric_limits<qint32>::max()},
        {QStringLiteral("SourceHeight"), &TStartRecord::SourceHeight, 0,
         std::numeric_limits<qint32>::max()},
        {QStringLiteral("ZoomMode"), &TStartRecord::ZoomMode, ZoomFullScreen, Zoom4x3},
        {QStringLiteral("Volume"), &TStartRecord::Volume, 0, 400},
    };
}

// Lists written before rows had a size limit lack the field: their rows
// have none. It is written only when set, so such lists stay as they were.
QString MaxSizeField()
{
    return QStringLiteral("MaxSizeBytes");
}
// Larger numbers no longer come back exactly from a JSON number.
constexpr double kLargestKeptSize = 9e15;

// Empty (no time set) or hh:mm:ss, the hours written in full past 99.
bool IsKeptTimeText(const QString &text)
{
    if (text.isEmpty())
        return true;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const qsizetype hours = text.size() - 6;
    if (hours < 2 || text.at(hours) != QLatin1Char(':') || text.at(hours + 3) != QLatin1Char(':'))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != hours && i != hours + 3 && !isDigit(text.at(i)))
            return false;
    }
    // Minutes and seconds below 60.
    return text.at(hours + 1) < QLatin1Char('6') && text.at(hours + 4) < QLatin1Char('6');
}

QJsonObject recordObject(const TStartRecord &record)
{
    QJsonObject object;
    for (const TextField &field : textFields())
        object.insert(field.name, field.get(record));
    for (const NumberField &field : numberFields())
        object.insert(field.name, record.*field.member);
    if (record.MaxSizeBytes > 0)
        object.insert(MaxSizeField(), double(record.MaxSizeBytes));
    return object;
}

// The record of `object`, or an empty `error` naming what is wrong.
TStartRecord recordOf(const QJsonObject &object, QString *error)
{
    TStartRecord record;
    for (const TextField &field : textFields()) {
        const QJsonValue value = object.value(field.name);
        if (!value.isString()) {
            *error = QStringLiteral("%1 is missing or no text").arg(field.name);
            return record;
        }
        field.set(record, value.toString());
    }
    // The list shows these and the trim works from them: a text no probe or
    // dialog of ours writes would show as it is or fail at the conversion.
    for (const auto &[name, text] : {std::pair{"Duration", record.Duration},
                                     std::pair{"StartTime", record.StartTime},
                                     std::pair{"ClipLength", record.ClipLength}}) {
        if (!IsKeptTimeText(text)) {
            *error = QStringLiteral("%1 \"%2\" is not a time hh:mm:ss")
                         .arg(QLatin1String(name), text);
            return record;
        }
    }
    for (const NumberField &field : numberFields()) {
        const double value = object.value(field.name).toDouble(std::nan(""));
        if (!(value >= field.lowest && value <= field.highest) || std::floor(value) != value) {
            *error = QStringLiteral("%1 is missing or not a whole number from %2 to %3")
                         .arg(field.name)
                         .arg(field.lowest)
                         .arg(field.highest);
            return record;
        }
        record.*field.member = qint32(value);
    }
    const QJsonValue maxSize = object.value(MaxSizeField());
    if (!maxSize.isUndefined()) {
        const double value = maxSize.toDouble(std::nan(""));
        if (!(value >= 0 && value <= kLargestKeptSize) || std::floor(value) != value) {
            *error = QStringLiteral("%1 is not a whole number of bytes").arg(MaxSizeField());
            return record;
        }
        record.MaxSizeBytes = qint64(value);
    }
    return record;
}

// The state a kept Status text stands for. A percentage is a conversion
// that was running when the list was written (a held row is kept as
// "ready", but a list may come from elsewhere): it is a cut-off conversion,
// never a waiting row that shows a percentage. False for a text no row
// can have.
bool ReadKeptStatus(const QString &text, SavedRow &row)
{
    const RowStatus status = RowStatusOfText(text);
    if (status.state == RowState::Converting) {
        row.status = RowStatus();
        row.converting = true;
        return true;
    }
    row.status = status;
    return StatusText(status) == text;
}

SavedListRead damaged(const QString &why)
{
    SavedListRead read;
    read.status = SavedListRead::Damaged;
    read.error = why;
    return read;
}

SavedListRead parse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return damaged(QStringLiteral("not JSON: %1 at byte %2")
                           .arg(parseError.errorString())
                           .arg(parseError.offset));
    const QJsonObject top = document.object();
    if (top.value(QStringLiteral("format")).toString() != FormatName() ||
        top.value(QStringLiteral("version")).toInt(-1) != FormatVersion)
        return damaged(QStringLiteral("not a list of this version of Vidlark"));
    SavedListRead read;
    read.list.savedAt =
        QDateTime::fromString(top.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
    if (!read.list.savedAt.isValid())
        return damaged(QStringLiteral("no time of saving"));
    const QJsonValue rows = top.value(QStringLiteral("rows"));
    if (!rows.isArray())
        return damaged(QStringLiteral("no rows"));
    for (const QJsonValue &value : rows.toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonValue status = row.value(QStringLiteral("status"));
        const QJsonValue converting = row.value(QStringLiteral("converting"));
        const QJsonValue record = row.value(QStringLiteral("record"));
        const QJsonValue warning = row.value(QStringLiteral("warning"));
        const int number = int(read.list.rows.size()) + 1;
        if (!status.isString() || !converting.isBool() || !record.isObject() ||
            !(warning.isUndefined() || warning.isString()))
            return damaged(QStringLiteral("row %1 is incomplete").arg(number));
        SavedRow saved;
        QString error;
        saved.record = recordOf(record.toObject(), &error);
        if (!error.isEmpty())
            return damaged(QStringLiteral("row %1: %2").arg(number).arg(error));
        saved.converting = converting.toBool();
        saved.warning = warning.toString();
        if (!ReadKeptStatus(status.toString(), saved))
            return damaged(QStringLiteral("row %1: the status \"%2\" is no state of a row")
                               .arg(number)
                               .arg(status.toString()));
        read.list.rows << saved;
    }
    read.status = SavedListRead::Read;
    return read;
}

}  // namespace

QList<SavedRow> SavedRowsOf(const JobList &rows)
{
    QList<SavedRow> saved;
    for (int i = 0; i < rows.rowCount(); ++i) {
        SavedRow row;
        row.record = rows.record(i);
        row.converting = rows.isHeld(i);
        row.status = row.converting ? RowStatus() : rows.rowStatus(i);
        if (row.status.state == RowState::Done)
            row.warning = rows.conversionWarning(i);
        saved << row;
    }
    return saved;
}

namespace {

// The encoder moves an output to its final name only once it is whole, and
// a row starts under a name nothing lay at: a file there now is the row's
// own finished output, whose end the list did not get to keep.
bool OutputStandsWhole(const TStartRecord &record)
{
    const QFileInfo output(record.DestinationFile.str());
    return output.isFile() && output.size() > 0;
}

}  // namespace

QList<SavedRow> RowsToRestore(const QList<SavedRow> &saved)
{
    QList<SavedRow> rows = saved;
    for (SavedRow &row : rows) {
        if (row.converting)
            row.status = OutputStandsWhole(row.record) ? RowStatus{RowState::Done} : RowStatus();
        row.converting = false;
    }
    return rows;
}

QStringList FoldersOfConvertingRows(const QList<SavedRow> &rows)
{
    QStringList folders;
    for (const SavedRow &row : rows) {
        const QString folder = FolderWithSlashOf(row.record.DestinationFile);
        // A folder shared by several converting rows is listed once, at its first appearance; a
        // row whose destination has no folder adds nothing.
        if (row.converting && !folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QByteArray SavedListBytes(const SavedList &list)
{
    QJsonArray rows;
    for (const SavedRow &row : list.rows) {
        QJsonObject kept{{QStringLiteral("status"), StatusText(row.status)},
                         {QStringLiteral("converting"), row.converting},
                         {QStringLiteral("record"), recordObject(row.record)}};
        // Older lists have no warnings: the field is there only when needed.
        if (!row.warning.isEmpty())
            kept.insert(QStringLiteral("warning"), row.warning);
        rows.append(kept);
    }
    const QJsonObject top{
        {QStringLiteral("format"), FormatName()},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("saved"), list.savedAt.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("rows"), rows},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool WriteSavedList(const QString &path, const SavedList &list, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = SavedListBytes(list);
    // The steps run left to right and stop at the first failure. Only commit() puts the temporary
    // file in the place of `path`, so after a failed open or a short write the old list stays and
    // the temporary file is dropped with `file`.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

SavedListRead ReadSavedList(const QString &path)
{
    const SettingsFileRead file = ReadSettingsFile(path);
    if (file.status == SettingsFileRead::Missing)
        return SavedListRead();
    // A folder at the path, or a file past the default limit of ReadSettingsFile() (64 MiB,
    // 67108864 bytes), counts as Damaged and passes its reason on.
    if (!file.isRead())
        return damaged(file.error);
    return parse(file.bytes);
}

bool SameRows(const QList<SavedRow> &a, const QList<SavedRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].status != b[i].status || a[i].converting != b[i].converting ||
            a[i].warning != b[i].warning || recordObject(a[i].record) != recordObject(b[i].record))
            return false;
    }
    return true;
}

QString RestoredListLogLine(const QList<SavedRow> &saved, const QList<SavedRow> &restored,
                            const QDateTime &savedAt)
{
    const QString when = savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString text = saved.size() == 1
                       ? QStringLiteral(
                             "\nVidlark did not end normally: 1 row came back from the list "
                             "saved at %1.\n")
                             .arg(when)
                       : QStringLiteral(
                             "\nVidlark did not end normally: %1 rows came back from the list "
                             "saved at %2.\n")
                             .arg(saved.size())
                             .arg(when);
    for (qsizetype i = 0; i < saved.size() && i < restored.size(); ++i) {
        if (!saved[i].converting)
            continue;
        const QString name = FileNameOf(saved[i].record.SourceFile);
        text += restored[i].status.state == RowState::Done
                    ? QStringLiteral("%1: its conversion had finished; it is done.\n").arg(name)
                    : QStringLiteral(
                          "%1: its conversion was cut off; it is ready to be converted "
                          "again.\n")
                          .arg(name);
    }
    return text;
}

QString DamagedListMessage(const QString &path, const QString &keptAs, const QString &why)
{
    // Both texts below go into a single arg() call, so that a percent sign followed by a digit in
    // `why` is not taken for the place of `path`.
    if (keptAs.isEmpty())
        return QStringLiteral(
                   "The list saved when Vidlark last ended cannot be read whole and cannot be "
                   "moved aside (%1). The list starts empty and is not saved this time; the "
                   "file %2 is left as it is.")
            .arg(why, path);
    return QStringLiteral(
               "The list saved when Vidlark last ended cannot be read whole; it is kept as "
               "%1 and the list starts empty.")
        .arg(keptAs);
}

}  // namespace vidlark
