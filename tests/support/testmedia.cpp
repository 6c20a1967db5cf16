/*
 * Makes small media files with ffmpeg and reads files back with ffprobe, a full ffmpeg decode or a
 * walk over the raw bytes. The tools run through runProgram, which folds the ways a run can fail
 * into one exit code, so callers just test it for nonzero. The makers build on each other: the
 * repeated clip and the undecodable AVI both start from makeClip and rework its result. The probe
 * functions share ffprobeValues and turn its missing value into an empty or negative answer of
 * their own.
 */
#include "testmedia.h"

#include <QtEndian>

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <optional>

namespace testsupport {

QString runProgram(const QString &program, const QStringList &args, int *exitCode, int timeoutMs)
{
    QProcess p;
    // Errors and results arrive in one stream, so text printed as an error also ends up in what
    // ffprobeValues returns; callers keep the tools at error level.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    // Gives a program that reads its input an end of file at once; otherwise it could wait for
    // input until the timeout.
    p.closeWriteChannel();
    // False means a timeout, but also a process that had already ended; kill() then does nothing
    // and the real exit status stands. A process killed here counts as crashed, so the code
    // becomes -1 while the output so far is still returned.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

bool makeClip(const QString &path, const ClipSpec &clipSpec)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-y")};
    // Three fixed decimals with a point in any locale: 0.2 becomes "0.200".
    const QString duration = QString::number(clipSpec.seconds, 'f', 3);
    if (clipSpec.video) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4")
                    .arg(clipSpec.size.width())
                    .arg(clipSpec.size.height())
                    .arg(clipSpec.rate)
                    .arg(duration);
    }
    if (clipSpec.audio) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(duration);
    }
    // ffmpeg applies options to the next file named. Codec options therefore follow both inputs,
    // so that they belong to the output.
    if (clipSpec.video)
        args << QStringLiteral("-c:v") << clipSpec.videoCodec;
    if (clipSpec.audio)
        args << QStringLiteral("-c:a") << clipSpec.audioCodec << QStringLiteral("-ar")
             << QStringLiteral("44100");
    // testsrc delivers RGB, for which libx264 would pick 4:4:4 sampling that many decoders refuse.
    if (clipSpec.videoCodec == QLatin1String("libx264"))
        args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    args << QStringLiteral("-f") << clipSpec.container << path;
    int code = 0;
    const QString out = runProgram(QStringLiteral("ffmpeg"), args, &code);
    if (code != 0)
        qWarning().noquote() << "ffmpeg could not make" << path << ":" << out;
    return code == 0;
}

bool makeRepeatedClip(const QString &path, const ClipSpec &piece, int times)
{
    // For "a.flv" and container flv the helpers are "a.flv.piece.flv" and "a.flv.list", beside the
    // output.
    const QString piecePath = path + QStringLiteral(".piece.") + piece.container;
    const QString listPath = path + QStringLiteral(".list");
    // Set up before the first step that can fail, so each return below removes the helpers;
    // removing one that was not made yet does no harm.
    const auto removeHelpers = qScopeGuard([&] {
        QFile::remove(piecePath);
        QFile::remove(listPath);
    });
    if (!makeClip(piecePath, piece))
        return false;
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The concat list quotes each name; a quote inside one is closed,
    // escaped and opened again.
    QString quoted = piecePath;
    // A name such as it's.flv is written as 'it'\''s.flv'.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    for (int i = 0; i < times; ++i)
        list.write(QStringLiteral("file '%1'\n").arg(quoted).toUtf8());
    // Flushes the list to disk before ffmpeg reads it.
    list.close();
    int code = 0;
    // With "-safe 0" the concat reader accepts absolute names. Pass an absolute `path`: relative
    // names in a list are looked up from the list's own folder.
    const QString out = runProgram(
        QStringLiteral("ffmpeg"),
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                    QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
                    QStringLiteral("-i"), listPath, QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-f"), piece.container, path},
        &code);
    if (code != 0)
        qWarning().noquote() << "ffmpeg could not repeat" << piecePath << ":" << out;
    return code == 0;
}

bool makeUndecodableAvi(const QString &path, const ClipSpec &clipSpec)
{
    // Size, rate, length and audio codec stay the caller's; just the video codec and the container
    // are forced.
    ClipSpec avi = clipSpec;
    avi.videoCodec = QStringLiteral("mpeg4");
    avi.container = QStringLiteral("avi");
    if (!makeClip(path, avi))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // ffmpeg tags MPEG-4 video in AVI as FMP4, in the stream header and format.
    if (!bytes.contains("FMP4"))
        return false;
    // Both tags have four bytes, so the chunk sizes and offsets in the file stay right.
    bytes.replace("FMP4", "ZQZQ");
    // Reading left the position at the end, where a write would append a second copy. From 0 the
    // equally long bytes replace the old ones exactly.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

namespace {

// The bare values ffprobe prints for `selection` (its options before the
// file), one a line; no value when ffprobe fails.
std::optional<QString> ffprobeValues(const QStringList &selection, const QString &path)
{
    int code = 0;
    // The output format drops section headings and the "key=" part, so a width comes out as "320".
    const QString out = runProgram(QStringLiteral("ffprobe"),
                                   QStringList{QStringLiteral("-v"), QStringLiteral("error")} +
                                       selection +
                                       QStringList{QStringLiteral("-of"),
                                                   QStringLiteral("default=noprint_wrappers=1:nokey=1"),
                                                   path},
                                   &code);
    if (code != 0)
        return std::nullopt;
    return out.trimmed();
}

}  // namespace

// Kind "v" becomes "v:0", the first video stream. Empty stands both for a failed probe and for a
// file without such a stream.
QString probeStreamField(const QString &path, const QString &kind, const QString &field)
{
    return ffprobeValues({QStringLiteral("-select_streams"), kind + QStringLiteral(":0"),
                          QStringLiteral("-show_entries"), QStringLiteral("stream=") + field},
                         path)
        .value_or(QString());
}

double probeDuration(const QString &path)
{
    const auto out =
        ffprobeValues({QStringLiteral("-show_entries"), QStringLiteral("format=duration")}, path);
    bool ok = false;
    // `ok` stays false when there is no text to convert, and a text such as "N/A" leaves it false
    // too; both end as -1.
    const double d = out ? out->toDouble(&ok) : 0.0;
    return ok ? d : -1.0;
}

QStringList probeStreamKinds(const QString &path)
{
    const auto out =
        ffprobeValues({QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type")}, path);
    return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

QString decodeProblems(const QString &path)
{
    int code = 0;
    // "-map 0" takes each stream, where ffmpeg would by default choose one of a kind; the null
    // output throws the decoded data away.
    const QString out = runProgram(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                    QStringLiteral("-v"), QStringLiteral("error"),
                                    QStringLiteral("-i"), path, QStringLiteral("-map"),
                                    QStringLiteral("0"), QStringLiteral("-f"),
                                    QStringLiteral("null"), QStringLiteral("-")},
                                   &code);
    // Keeps the result non-empty on failure even if ffmpeg printed nothing, so callers need to
    // test for emptiness alone.
    if (code != 0)
        return QStringLiteral("ffmpeg ended with %1: %2").arg(code).arg(out);
    return out.trimmed();
}

QStringList topLevelBoxes(const QString &path)
{
    QFile file(path);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    const QByteArray all = file.readAll();
    // A box begins with a big-endian size that counts its own 8 byte header, then four letters of
    // type. A first box of size 32 puts the next one at 32.
    for (qsizetype at = 0; at + 8 <= all.size();) {
        const quint32 size = qFromBigEndian<quint32>(all.constData() + at);
        types << QString::fromLatin1(all.mid(at + 4, 4));
        // Sizes 0 (up to the end of the file) and 1 (a 64-bit size follows) are special forms. The
        // walk ends there with that box's type already listed; going on with 0 would loop forever.
        if (size < 8)
            break;
        at += size;
    }
    return types;
}


}  // namespace testsupport
