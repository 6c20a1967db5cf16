/*
 * Checks an INI reader and writer on real files in a temporary folder, comparing whole file
 * contents byte by byte after a write. Fixtures come from fileWith, and contentOf fetches the raw
 * bytes, so a write is judged apart from the reader under test. The rule behind most cases is that
 * reading and writing pick the same place: the first section of a name and the first key in it,
 * whatever the letter case. A write may touch nothing but its own line, and one that cannot be
 * stored leaves the file as it was.
 */
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "settings/inifile.h"
#include "unprivileged.h"

using namespace vidlark;

namespace {

// The bytes of a literal, NUL bytes included.
template <size_t N>
QByteArray withNul(const char (&text)[N]) {
    // N counts the NUL that ends the literal, so N - 1 drops that one and keeps those inside. The
    // QByteArray constructor that takes only a pointer would stop at the first NUL.
    return QByteArray(text, qsizetype(N - 1));
}

}  // namespace

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The static counter gives each call a fresh path, so no row sees the file of another. A
    // failed fixture ends the program through qFatal, since later comparisons would mean nothing.
    // The QFile is closed when the function returns, which puts the bytes on disk before the
    // caller opens the path.
    QString fileWith(const QByteArray &content) {
        static int counter = 0;
        const QString path = m_dir.filePath(QStringLiteral("f%1.ini").arg(++counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray contentOf(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Line ends are mixed on purpose: a carriage return must not become part of the value, and
        // the VBRN line has blanks on both sides of the equals sign and at its end.
        const QByteArray profile =
            "[3GP - 3GPP Video (*.3gp)]\r\nVideoCodec=h263\r\nVBRN = 120 kbps  \r\n"
            "[Other]\nVideoCodec=mpeg4\n";
        QTest::newRow("exact") << profile << "3GP - 3GPP Video (*.3gp)"
                               << "VideoCodec"
                               << "h263";
        QTest::newRow("section case") << profile << "3gp - 3gpp video (*.3GP)"
                                      << "VideoCodec"
                                      << "h263";
        QTest::newRow("key case") << profile << "Other"
                                  << "VIDEOCODEC"
                                  << "mpeg4";
        QTest::newRow("blanks around value") << profile << "3GP - 3GPP Video (*.3gp)"
                                             << "vbrn"
                                             << "120 kbps";
        QTest::newRow("missing key") << profile << "Other"
                                     << "VBRN"
                                     << "default";
        QTest::newRow("missing section") << profile << "None"
                                         << "VideoCodec"
                                         << "default";
        QTest::newRow("semicolon kept") << QByteArray("[s]\nk=a;b ; c\n") << "s"
                                        << "k"
                                        << "a;b ; c";
        QTest::newRow("equals kept") << QByteArray("[s]\nk=x=y\n") << "s"
                                     << "k"
                                     << "x=y";
        QTest::newRow("first of a repeated key") << QByteArray("[s]\nk=first\nk=second\n") << "s"
                                                 << "k"
                                                 << "first";
        QTest::newRow("section repeated, first value wins")
            << QByteArray("[s]\nk=first\n[t]\nk=t\n[s]\nk=second\nj=only later\n") << "s"
            << "k"
            << "first";
        // The lookup ends with the first [s]. Although j stands in the second one, the caller gets
        // the default.
        QTest::newRow("section repeated, a key only in the later one is missing")
            << QByteArray("[s]\nk=first\n[t]\nk=t\n[s]\nk=second\nj=only later\n") << "s"
            << "j"
            << "default";
        QTest::newRow("comment line") << QByteArray("[s]\n;k=commented\nk=real\n") << "s"
                                      << "k"
                                      << "real";
        // The byte order mark stands before the bracket; unless it is skipped, the first line is
        // not seen as a section and k is lost.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[s]\nk=v\n") << "s"
                             << "k"
                             << "v";
        QTest::newRow("utf8") << QByteArray("[Fl\xC3\xBCgel (*.mp4)]\nk=\xC3\xA9t\xC3\xA9\n")
                              << QString::fromUtf8("Fl\xC3\xBCgel (*.mp4)") << "k"
                              << QString::fromUtf8("\xC3\xA9t\xC3\xA9");
        // Each of the two bad bytes becomes one U+FFFD. The literal is split before the b because
        // b is a hex digit and would otherwise be taken into the \xFE escape.
        QTest::newRow("invalid utf8 replaced") << QByteArray(
                                                      "[s]\nk=a\xFF\xFE"
                                                      "b\n")
                                               << "s"
                                               << "k"
                                               << QString::fromUtf8(
                                                      "a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                      "b");
        QTest::newRow("line after NUL still read") << QByteArray("[s]\nx=1\0\nk=v\n", 15) << "s"
                                                   << "k"
                                                   << "v";
        QTest::newRow("empty value") << QByteArray("[s]\nk=\n") << "s"
                                     << "k"
                                     << "";
        QTest::newRow("double quotes dropped") << QByteArray("[s]\nVBRN=\"120 kbps\"\n") << "s"
                                               << "VBRN"
                                               << "120 kbps";
        // Blanks outside the quotes are trimmed, then the quotes go, and the blanks inside them
        // stay. Quoting is thus how a value keeps its outer blanks.
        QTest::newRow("single quotes dropped") << QByteArray("[s]\nk = ' a b ' \n") << "s"
                                               << "k"
                                               << " a b ";
        QTest::newRow("unmatched quote kept") << QByteArray("[s]\nk=\"abc\n") << "s"
                                              << "k"
                                              << "\"abc";
        // One character cannot be both the opening and the closing quote, so a value of length one
        // must not be stripped.
        QTest::newRow("lone quote kept") << QByteArray("[s]\nk=\"\n") << "s"
                                         << "k"
                                         << "\"";
        QTest::newRow("later section of the name not read")
            << QByteArray("[s]\na=1\n[S]\nk=later\n") << "s"
            << "k"
            << "default";
        // Without its closing bracket the line opens no section, so k still belongs to [s].
        QTest::newRow("damaged section line belongs to the section before")
            << QByteArray("[s]\n[broken (*.3gp)\nk=v\n") << "s"
            << "k"
            << "v";
        QTest::newRow("CR alone ends a line") << QByteArray("[s]\rk=v\r") << "s"
                                              << "k"
                                              << "v";
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The word default marks a key that was not found, which keeps it apart from a key that is
        // present with an empty value.
        QCOMPARE(IniFile(fileWith(content)).readString(section, key, QStringLiteral("default")),
                 expected);
    }

    void missingFileGivesDefault() {
        const IniFile ini(m_dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(ini.sectionNames().isEmpty());
    }

    // A value of 500 characters comes back as its first 99, or its first 254 when PathMaxChars is
    // passed. Callers that read paths need the larger limit or long ones are cut.
    void valuesAreCutToTheBuffer() {
        const QString longValue = QString(500, QLatin1Char('v'));
        const IniFile ini(fileWith("[s]\nk=" + longValue.toLatin1() + "\n"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 longValue.left(99));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString(),
                                IniFile::PathMaxChars),
                 longValue.left(254));
        // The default passes through the same buffer.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("none"), longValue),
                 longValue.left(99));
    }

    void sectionNamesInFileOrder() {
        // Three things must stay out of the list: the key before any section, the line without a
        // closing bracket, and the second Zeta, which differs only in case. The first spelling is
        // the one kept.
        const IniFile ini(
            fileWith("k=before any section\n[Zeta (*.mp4)]\na=1\n[alpha]\n[broken (*.3gp)\r\n"
                     "[3GP - 3GPP Video (*.3gp)]\nb=2\n[ZETA (*.MP4)]\nc=3\n"));
        QCOMPARE(ini.sectionNames(),
                 QStringList({"Zeta (*.mp4)", "alpha", "3GP - 3GPP Video (*.3gp)"}));
    }

    void binaryGarbageDoesNotBreakReading() {
        QByteArray garbage;
        // 7919 is odd, so every run of 256 steps yields each byte value once, and 4096 steps give
        // sixteen such runs. NUL, brackets and line ends are therefore all present, and the bytes
        // are the same on each run.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919 + 13) % 256));
        // The newline in front ends the last garbage line, so that [s] starts a line of its own.
        const IniFile ini(fileWith(garbage + "\n[s]\nk=v\n"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("v"));
        // The names found are not compared; the call only has to come back.
        ini.sectionNames();
    }

    void writeRoundTrips_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");
        QTest::newRow("profile name") << "3GP - 3GPP Video (*.3gp)"
                                      << "120 kbps";
        QTest::newRow("semicolon") << "s"
                                   << "a;b";
        QTest::newRow("equals") << "s"
                                << "x=y";
        // An opening bracket inside a name is harmless to the header line; it is the closing one
        // that a write refuses.
        QTest::newRow("opening bracket in section") << "a [b"
                                                    << "v";
        QTest::newRow("empty value") << "s"
                                     << "";
        QTest::newRow("non-ascii")
            << QString::fromUtf8("Fl\xC3\xBCgel (*.mp4)") << QString::fromUtf8("/home/\xC3\xA9/x");
    }
    void writeRoundTrips() {
        QFETCH(QString, section);
        QFETCH(QString, value);
        const IniFile ini(m_dir.filePath(QStringLiteral("rt.ini")));
        // The rows share one path. Without the removal, sections of earlier rows would remain and
        // the list of names would hold more than one.
        QFile::remove(ini.path());
        QVERIFY(ini.writeString(section, QStringLiteral("Key"), value));
        // Written as Key and read as key, so the round trip also covers letter case.
        QCOMPARE(ini.readString(section, QStringLiteral("key"), QStringLiteral("missing")), value);
        QCOMPARE(ini.sectionNames(), QStringList{section});
    }

    void writeKeepsOrderAndLineEnds() {
        const QString path = fileWith("; kept comment\n\n[first]\nA=1\nB=2\n[second]\nC=3\n");
        const IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("FIRST"), QStringLiteral("a"), QStringLiteral("9")));
        // The new section goes to the end of the file behind a blank line. E is written after it
        // and must still land directly below C=3, above that blank line.
        QVERIFY(ini.writeString(QStringLiteral("third"), QStringLiteral("D"), QStringLiteral("4")));
        QVERIFY(
            ini.writeString(QStringLiteral("second"), QStringLiteral("E"), QStringLiteral("5")));
        const QByteArray written = contentOf(path);
        // The key keeps the spelling it had in the file.
        QCOMPARE(written, QByteArray("; kept comment\n\n[first]\nA=9\nB=2\n"
                                     "[second]\nC=3\nE=5\n\n[third]\nD=4\n"));
        QCOMPARE(ini.sectionNames(), QStringList({"first", "second", "third"}));
    }

    void writeChangesOnlyTheKeyLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("comments and blank lines, CR LF")
            << QByteArray(
                   "; top\r\n\r\n[s]\r\n; about k\r\n\r\nk=old\r\n\r\n# end\r\n[t]\r\nk=t\r\n")
            << "s"
            << "K"
            << "new"
            << QByteArray(
                   "; top\r\n\r\n[s]\r\n; about k\r\n\r\nk=new\r\n\r\n# end\r\n[t]\r\nk=t\r\n");
        // The new key follows the last line with content, so the two blank lines keep separating
        // the sections.
        QTest::newRow("new key before the blank lines that end the section")
            << QByteArray("[s]\r\na=1\r\n\r\n\r\n[t]\r\nb=2\r\n") << "S"
            << "k"
            << "v" << QByteArray("[s]\r\na=1\r\nk=v\r\n\r\n\r\n[t]\r\nb=2\r\n");
        // [S] is the same name as s, and only its first occurrence changes. A write into the
        // second would never be seen, since reading stops at the first.
        QTest::newRow("duplicate section: the first one is changed")
            << QByteArray("[s]\nk=1\n[t]\nx=0\n[S]\nk=2\n") << "s"
            << "k"
            << "9" << QByteArray("[s]\nk=9\n[t]\nx=0\n[S]\nk=2\n");
        QTest::newRow("duplicate section: a new key goes into the first one")
            << QByteArray("[s]\nk=1\n[t]\nx=0\n[S]\nk=2\n") << "s"
            << "j"
            << "x" << QByteArray("[s]\nk=1\nj=x\n[t]\nx=0\n[S]\nk=2\n");
        QTest::newRow("LF kept") << QByteArray("[s]\nk=1\n[t]\n") << "s"
                                 << "k"
                                 << "2" << QByteArray("[s]\nk=2\n[t]\n");
        // The file did not end in a newline and must not gain one.
        QTest::newRow("missing final newline, key changed") << QByteArray("[s]\r\nk=1") << "s"
                                                            << "k"
                                                            << "2" << QByteArray("[s]\r\nk=2");
        // The old last line now needs a line end and gets CR LF like the line above it, while the
        // new last line stays without one.
        QTest::newRow("missing final newline, key added") << QByteArray("[s]\r\nk=1") << "s"
                                                          << "j"
                                                          << "2" << QByteArray("[s]\r\nk=1\r\nj=2");
        // A new section is set off by a blank line made of the file's own LF, and the missing
        // final newline stays missing.
        QTest::newRow("missing final newline, section added")
            << QByteArray("[s]\nk=1") << "t"
            << "j"
            << "2" << QByteArray("[s]\nk=1\n\n[t]\nj=2");
        // The old quotes go with the old value, and the key keeps the spelling VBRN although vbrn
        // was asked for.
        QTest::newRow("quoted value replaced")
            << QByteArray("[s]\r\nVBRN=\"120 kbps\"\r\nx=1\r\n") << "s"
            << "vbrn"
            << "64 kbps" << QByteArray("[s]\r\nVBRN=64 kbps\r\nx=1\r\n");
        // The damaged line and VFR=15 count as content of [a], so ABR is placed after both and
        // before the blank line. The damaged line itself is neither repaired nor split.
        QTest::newRow("section line without its bracket stays one line")
            << QByteArray("[a]\r\nx=1\r\n[old phone (*.3gp)\r\nVFR=15\r\n\r\n[b]\r\ny=2\r\n") << "a"
            << "ABR"
            << "8"
            << QByteArray(
                   "[a]\r\nx=1\r\n[old phone (*.3gp)\r\nVFR=15\r\nABR=8\r\n\r\n[b]\r\ny=2\r\n");
        // The name does not match the damaged line, so VFR=15 stays and a proper section is
        // appended. Reading back then finds 25.
        QTest::newRow("a damaged section line is no section to write into")
            << QByteArray("[old phone (*.3gp)\r\nVFR=15\r\n") << "old phone (*.3gp)"
            << "VFR"
            << "25"
            << QByteArray("[old phone (*.3gp)\r\nVFR=15\r\n\r\n[old phone (*.3gp)]\r\nVFR=25\r\n");
        // The bytes FF FE and the line with a NUL must come through untouched. Writing back the
        // decoded text would turn the bad bytes into U+FFFD, and the byte order mark has to stay
        // at the front too.
        QTest::newRow("bytes that are no text around the line")
            << withNul("\xEF\xBB\xBF[s]\r\nbin=\xFF\xFE\r\nk=1\r\n\x00\x01\r\n") << "s"
            << "k"
            << "2" << withNul("\xEF\xBB\xBF[s]\r\nbin=\xFF\xFE\r\nk=2\r\n\x00\x01\r\n");
        // With no line to copy the line end from, CR LF is used.
        QTest::newRow("empty file") << QByteArray() << "s"
                                    << "k"
                                    << "v" << QByteArray("[s]\r\nk=v\r\n");
        // The header has no line end of its own; it takes LF from the lines before it, and the
        // file again ends without a newline.
        QTest::newRow("section with its header as the last line")
            << QByteArray("[t]\nx=1\n[s]") << "s"
            << "k"
            << "v" << QByteArray("[t]\nx=1\n[s]\nk=v");
    }
    void writeChangesOnlyTheKeyLine() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = fileWith(before);
        const IniFile ini(path);
        QVERIFY(ini.writeString(section, key, value));
        QCOMPARE(contentOf(path), after);
        // Besides the exact bytes, the reader must find the new value, which shows that both sides
        // chose the same section and key.
        QCOMPARE(ini.readString(section, key, QStringLiteral("missing")), value);
    }

    void writeStringsStopsAtTheFirstUnstorableKey() {
        const QString path = fileWith("[s]\r\nk=1\r\n");
        const IniFile ini(path);
        const QList<IniKeyValue> keys = {{"k", "2"}, {"j", "3"}, {"bad=key", "4"}, {"z", "5"}};
        // The result is the number of keys stored before the first bad one. k and j stay written,
        // and z is not tried although it would be valid.
        QCOMPARE(ini.writeStrings(QStringLiteral("s"), keys), 2);
        QCOMPARE(contentOf(path), QByteArray("[s]\r\nk=2\r\nj=3\r\n"));
        QCOMPARE(ini.writeStrings(QStringLiteral("new"), {{"a", "1"}, {"b", "2"}}), 2);
        QCOMPARE(contentOf(path), QByteArray("[s]\r\nk=2\r\nj=3\r\n\r\n[new]\r\na=1\r\nb=2\r\n"));
        // A section name that cannot be stored fails before any key, hence 0.
        QCOMPARE(ini.writeStrings(QStringLiteral("bad]"), {{"a", "1"}}), 0);
    }

    void writeKeepsRepeatedSections() {
        const QString path = fileWith("[s]\nk=first\nk=second\n");
        const IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("other"), QStringLiteral("x")));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("first"));
        // Only the first k changes, the one a read returns; the second stays in the file.
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("new"));
        QCOMPARE(contentOf(path), QByteArray("[s]\nk=new\nk=second\nother=x\n"));
    }

    // The parse is reused only while the file is unchanged: a change by
    // someone else is seen even when it keeps the size and the
    // modification time, in place or by replacing the file.
    void changesOnDiskAreSeen_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("replaced by another file") << true;
    }
    void changesOnDiskAreSeen() {
        QFETCH(bool, replace);
        const QString path = fileWith("[s]\nk=1\n");
        const IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("1"));
        // Kept so that it can be put back after the change, which takes the modification time away
        // as a clue.
        const QDateTime modified = QFileInfo(path).lastModified();
        if (replace) {
            const QString other = fileWith("[s]\nk=2\n");
            // rename puts a different file under the old path, where the other row changes bytes
            // inside the same file. Both contents are the same length.
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The header and its newline take bytes 0 to 3, k and the equals sign 4 and 5, so
            // offset 6 is the value.
            QVERIFY(file.seek(6));
            QCOMPARE(file.write("2"), qint64(1));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set only after the writing QFILE above has gone out of scope and been
        // closed; a flush after this point would move the time again.
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        // Confirms the premise: four bytes of header and four of key line, as before, so size and
        // time both look unchanged.
        QCOMPARE(QFileInfo(path).size(), qint64(8));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("2"));
        // And a write of ours right after is read back at once.
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("3")));
        // A second IniFile on the same path must see the write as well, not just the object that
        // made it.
        QCOMPARE(IniFile(path).readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("3"));
    }

    void unstorableWritesAreRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The header would read [a]b], where the name could end at the first bracket.
        QTest::newRow("closing bracket") << "a]b"
                                         << "k"
                                         << "v";
        // Blanks alone count as no name at all.
        QTest::newRow("empty section") << " "
                                       << "k"
                                       << "v";
        // The rest of the value would become a line of its own in the file.
        QTest::newRow("line break in value") << "s"
                                             << "k"
                                             << "a\nb";
        QTest::newRow("carriage return in section") << "s\rt"
                                                    << "k"
                                                    << "v";
        // The line a=b=v would read back as key a with the value b=v, because the first equals
        // sign divides them.
        QTest::newRow("equals in key") << "s"
                                       << "a=b"
                                       << "v";
        // The line would start with a semicolon and read back as a comment.
        QTest::newRow("comment key") << "s"
                                     << ";k"
                                     << "v";
        QTest::newRow("empty key") << "s"
                                   << ""
                                   << "v";
    }
    void unstorableWritesAreRefused() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[s]\r\nk=old\r\n");
        const QString path = fileWith(before);
        QVERIFY(!IniFile(path).writeString(section, key, value));
        QCOMPARE(contentOf(path), before);
    }

    void writeFailsWhereTheFileCannotBeReplaced() {
        // A folder that is really a file fails for every user, root included.
        const QString notAFolder = fileWith("x");
        QVERIFY(!IniFile(notAFolder + QStringLiteral("/userprofile.ini"))
                     .writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // Missing parent folders are not created by a write; it reports failure.
        QVERIFY(!IniFile(m_dir.filePath(QStringLiteral("no/such/folder.ini")))
                     .writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    }

    void writeHonoursAReadOnlyFile() {
        // Replacing the file would work even though the file is read-only;
        // the write must still be refused.
        if (geteuid() == 0) {
            // Root passes the permission checks whatever the mode bits say, so the steps below
            // prove nothing for it. In that case the verdict is taken from a run as an ordinary
            // user, and its output becomes the failure message.
            const testsupport::UnprivilegedRun run =
                testsupport::RunRowAsOrdinaryUser(QStringLiteral("writeHonoursAReadOnlyFile"));
            QVERIFY2(run.passed, qPrintable(run.output));
            return;
        }
        const QByteArray before("[s]\r\nk=old\r\n");
        const QString readOnly = fileWith(before);
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser));
        // Makes sure the fixture really is read-only for this user; otherwise a refused write
        // could have some other cause.
        QVERIFY(!QFileInfo(readOnly).isWritable());
        QVERIFY(!IniFile(readOnly).writeString(QStringLiteral("s"), QStringLiteral("k"),
                                               QStringLiteral("v")));
        QCOMPARE(contentOf(readOnly), before);
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
