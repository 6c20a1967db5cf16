/*
 * Holds an FLV file as a header and a list of tags, changes the tags in memory and writes them out
 * again. readFlv() splits the bytes and tagBytes() is its inverse, so sizes and trailing lengths
 * are computed afresh rather than kept. The duration in the script data is found by searching for
 * its key bytes, not by parsing the whole structure, and is then read, replaced or removed.
 * decodedSeconds() stands apart and asks ffmpeg.
 */
#include "flvrewriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cstring>

#include "testmedia.h"

namespace testsupport {

namespace {

constexpr int kScriptTag = 18;
const QByteArray &durationKey()
{
    // Two length bytes (8), the word and a zero type byte that marks a number: 11 bytes, with the
    // value in the next 8. The literal is split because \x08 followed by d would be read as one
    // longer escape.
    static const QByteArray key(
        "\x00\x08"
        "duration\x00",
        11);
    return key;
}

bool isMedia(const FlvTag &tag)
{
    return tag.type != kScriptTag;
}

void appendBe(QByteArray *out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->append(char((value >> (8 * i)) & 0xff));
}

QByteArray tagBytes(const FlvTag &tag)
{
    QByteArray out;
    out.append(char(tag.type));
    appendBe(&out, quint64(tag.data.size()), 3);
    // The low 24 bits of the time come first and the top 8 after them: 0x01234567 is stored as 23
    // 45 67 01. readFlv() puts them together in the same order.
    appendBe(&out, quint64(tag.timestampMs) & 0xffffff, 3);
    out.append(char((quint64(tag.timestampMs) >> 24) & 0xff));
    appendBe(&out, 0, 3);
    out += tag.data;
    // The tag's own length follows it: 5 bytes of data give 16, the 11 header bytes included.
    appendBe(&out, quint64(11 + tag.data.size()), 4);
    return out;
}

FlvTag *metaData(QList<FlvTag> &tags)
{
    for (FlvTag &tag : tags) {
        if (tag.type == kScriptTag && tag.data.contains("onMetaData"))
            return &tag;
    }
    return nullptr;
}

}  // namespace

void FlvFile::shiftClock(qint64 ms)
{
    for (FlvTag &tag : tags) {
        if (isMedia(tag))
            tag.timestampMs += ms;
    }
}

void FlvFile::insertGap(qint64 atMs, qint64 gapMs)
{
    for (FlvTag &tag : tags) {
        if (isMedia(tag) && tag.timestampMs >= atMs)
            tag.timestampMs += gapMs;
    }
}

std::optional<double> FlvFile::headerDuration() const
{
    for (const FlvTag &tag : tags) {
        const qsizetype at = tag.type == kScriptTag ? tag.data.indexOf(durationKey()) : -1;
        if (at < 0 || at + durationKey().size() + 8 > tag.data.size())
            continue;
        // The value is a big-endian double; its bits are copied into place, as a numeric cast
        // would convert them.
        const quint64 bits = qFromBigEndian<quint64>(tag.data.constData() + at + 11);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        return seconds;
    }
    return std::nullopt;
}

bool FlvFile::scaleHeaderDuration(double factor)
{
    FlvTag *meta = metaData(tags);
    const std::optional<double> seconds = headerDuration();
    if (!meta || !seconds)
        return false;
    const double scaled = *seconds * factor;
    quint64 bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    QByteArray number;
    appendBe(&number, bits, 8);
    // Eight bytes replace eight, so no offset or length inside the script data changes.
    meta->data.replace(meta->data.indexOf(durationKey()) + durationKey().size(), 8, number);
    return true;
}

bool FlvFile::removeHeaderDuration()
{
    FlvTag *meta = metaData(tags);
    const qsizetype at = meta ? meta->data.indexOf(durationKey()) : -1;
    if (at < 0)
        return false;
    meta->data.remove(at, durationKey().size() + 8);
    // The onMetaData array's count of entries follows its name and type.
    const qsizetype countAt = meta->data.indexOf("onMetaData") + 11;
    const quint32 count = qFromBigEndian<quint32>(meta->data.constData() + countAt);
    QByteArray fewer;
    appendBe(&fewer, count - 1, 4);
    meta->data.replace(countAt, 4, fewer);
    return true;
}

QByteArray FlvFile::bytes(std::optional<double> cutAt) const
{
    QByteArray out = header;
    appendBe(&out, 0, 4);
    // With 10 tags and 0.5, tag 5 is the one cut in half. At 1 the index lies past the last tag
    // and the file stays whole.
    const qsizetype cutTag = cutAt ? qsizetype(*cutAt * tags.size()) : tags.size();
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QByteArray tag = tagBytes(tags.at(i));
        if (i == cutTag)
            return out + tag.left(tag.size() / 2);
        out += tag;
    }
    return out;
}

bool FlvFile::write(const QString &path, std::optional<double> cutAt) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes(cutAt)) == bytes(cutAt).size();
}

std::optional<FlvFile> readFlv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    if (all.size() < 13 || !all.startsWith("FLV"))
        return std::nullopt;
    FlvFile flv;
    const qsizetype headerSize = qFromBigEndian<quint32>(all.constData() + 5);
    flv.header = all.left(headerSize);
    qsizetype at = headerSize + 4;
    while (at + 11 <= all.size()) {
        const auto *h = reinterpret_cast<const uchar *>(all.constData() + at);
        FlvTag tag;
        tag.type = h[0] & 0x1f;
        const qsizetype size = qsizetype(h[1]) << 16 | qsizetype(h[2]) << 8 | h[3];
        tag.timestampMs =
            qint64(h[7]) << 24 | qint64(h[4]) << 16 | qint64(h[5]) << 8 | qint64(h[6]);
        // A tag that runs past the end fails the whole read; fewer than 11 bytes left over are
        // ignored.
        if (at + 11 + size + 4 > all.size())
            return std::nullopt;
        tag.data = all.mid(at + 11, size);
        flv.tags << tag;
        at += 11 + size + 4;
    }
    return flv;
}

double decodedSeconds(const QString &path)
{
    const QString out = runProgram(QStringLiteral("ffmpeg"),
                                   {"-hide_banner", "-nostdin", "-nostats", "-stats_period", "100",
                                    "-progress", "pipe:1", "-i", path, "-f", "null", "-"});
    static const QRegularExpression time(QStringLiteral("out_time_us=([0-9]+)"));
    double seconds = -1;
    // ffmpeg reports its progress repeatedly, so the last match is the time reached.
    for (auto it = time.globalMatch(out); it.hasNext();)
        seconds = it.next().captured(1).toDouble() / 1e6;
    return seconds;
}

}  // namespace testsupport
