/*
 * Checks reading and writing of INI files through real files in a temporary folder. Reading tests
 * write raw bytes with fileWith() and ask IniFile for a value; writing tests go on to compare the
 * bytes on disk through contentOf(), so line ends and blank lines count too. The rules that emerge
 * are that names match without regard to case, the first of repeated entries wins, and a write
 * that cannot be stored leaves the file as it was. The temporary folder is shared by the whole
 * run, which is why fixtures get numbered names.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "inifile.h"

using namespace vidlark;

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fileWith(const QByteArray &content) {
        // The counter outlives the call, so each fixture gets a fresh path (f1.ini, f2.ini and so
        // on) and no test sees another's content.
        static int counter = 0;
        const QString path = m_dir.filePath(QStringLiteral("f%1.ini").arg(++counter));
        QFile file(path);
        // A short write counts as failure too. qFatal() ends the whole run, since results based on
        // a broken fixture would mean nothing.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    static QByteArray contentOf(const QString &path) {
        QFile file(path);
        // Opened without the Text flag, so \r\n stays visible to the comparison. A file that
        // cannot be opened gives the same empty result as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Mixes \r\n and \n line ends and puts blanks around one key and value, so the rows below
        // also cover those.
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
        // VBRN exists in the first section only; the search must not stray out of the section
        // asked for.
        QTest::newRow("missing key") << profile << "Other"
                                     << "VBRN"
                                     << "default";
        QTest::newRow("missing section") << profile << "None"
                                         << "VideoCodec"
                                         << "default";
        // A semicolon starts a comment only at the beginning of a line; inside a value it is plain
        // text, blanks included.
        QTest::newRow("semicolon kept") << QByteArray("[s]\nk=a;b ; c\n") << "s"
                                        << "k"
                                        << "a;b ; c";
        // Only the first equals sign separates key from value, so k=x=y gives x=y.
        QTest::newRow("equals kept") << QByteArray("[s]\nk=x=y\n") << "s"
                                     << "k"
                                     << "x=y";
        QTest::newRow("first of a repeated key") << QByteArray("[s]\nk=first\nk=second\n") << "s"
                                                 << "k"
                                                 << "first";
        // The second [s] comes after another section, and its k must not override the value found
        // first.
        QTest::newRow("section repeated, first value wins")
            << QByteArray("[s]\nk=first\n[t]\nk=t\n[s]\nk=second\nj=only later\n") << "s"
            << "k"
            << "first";
        QTest::newRow("comment line") << QByteArray("[s]\n;k=commented\nk=real\n") << "s"
                                      << "k"
                                      << "real";
        // The three BOM bytes stand before the bracket; unless they are skipped, the first line is
        // not recognised as a section.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[s]\nk=v\n") << "s"
                             << "k"
                             << "v";
        QTest::newRow("utf8") << QByteArray("[Fl\xC3\xBCgel (*.mp4)]\nk=\xC3\xA9t\xC3\xA9\n")
                              << QString::fromUtf8("Fl\xC3\xBCgel (*.mp4)") << "k"
                              << QString::fromUtf8("\xC3\xA9t\xC3\xA9");
        // Each of the two invalid bytes becomes one replacement character. The literal is split
        // before the b because b is a hex digit and would otherwise be taken into the \xFE escape.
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
        // A key with nothing after the equals sign is present, so the result is the empty string
        // and not the default.
        QTest::newRow("empty value") << QByteArray("[s]\nk=\n") << "s"
                                     << "k"
                                     << "";
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The fallback is the word "default", which lets a row tell a missing key from an empty
        // value.
        QCOMPARE(IniFile(fileWith(content)).readString(section, key, QStringLiteral("default")),
                 expected);
    }

    // A file that does not exist reads like an empty one: the caller's default comes back and
    // there are no sections.
    void missingFileGivesDefault() {
        const IniFile ini(m_dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(ini.sectionNames().isEmpty());
    }

    void valuesAreCutToTheBuffer() {
        const QString longValue = QString(500, QLatin1Char('v'));
        const IniFile ini(fileWith("[s]\nk=" + longValue.toLatin1() + "\n"));
        // Without a size argument a value is cut to 99 characters.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 longValue.left(99));
        // With PathMaxChars the limit is 254 characters, so long paths have to be read with that
        // argument.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString(),
                                IniFile::PathMaxChars),
                 longValue.left(254));
        // The default passes through the same buffer.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("none"), longValue),
                 longValue.left(99));
    }

    void sectionNamesInFileOrder() {
        // Covers three rules at once: a key before the first header makes no section, [ZETA
        // (*.MP4)] merges into the earlier Zeta and keeps the first spelling, and the order is
        // that of the file, not of the alphabet.
        const IniFile ini(
            fileWith("k=before any section\n[Zeta (*.mp4)]\na=1\n[alpha]\n"
                     "[3GP - 3GPP Video (*.3gp)]\nb=2\n[ZETA (*.MP4)]\nc=3\n"));
        QCOMPARE(ini.sectionNames(),
                 QStringList({"Zeta (*.mp4)", "alpha", "3GP - 3GPP Video (*.3gp)"}));
    }

    void binaryGarbageDoesNotBreakReading() {
        QByteArray garbage;
        // 7919 is odd, so each run of 256 steps yields every byte value once; 4096 bytes hold each
        // value 16 times, among them NUL, line breaks and brackets. The formula gives the same
        // bytes on each run.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919 + 13) % 256));
        // The line break before [s] ends the last garbage line, so the header starts a line of its
        // own.
        const IniFile ini(fileWith(garbage + "\n[s]\nk=v\n"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("v"));
        // The names found in garbage do not matter; the call just has to return.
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
        // An opening bracket is harmless in a section name, as the header is closed by the other
        // one, which the refusal test below covers.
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
        // The rows share one path, so what the previous row wrote has to go; otherwise
        // sectionNames() would list more than one section. It also means the write has to create
        // the file.
        QFile::remove(ini.path());
        QVERIFY(ini.writeString(section, QStringLiteral("Key"), value));
        // Written as "Key" and read as "key", so the match ignores case. The default "missing"
        // shows that the empty value was really stored.
        QCOMPARE(ini.readString(section, QStringLiteral("key"), QStringLiteral("missing")), value);
        QCOMPARE(ini.sectionNames(), QStringList{section});
    }

    void writeKeepsOrderAndUsesCrLf() {
        const QString path = fileWith("; kept comment\n\n[first]\nA=1\nB=2\n[second]\nC=3\n");
        const IniFile ini(path);
        // Section and key are given in another case than in the file, and must change the existing
        // A=1 instead of adding a second entry.
        QVERIFY(ini.writeString(QStringLiteral("FIRST"), QStringLiteral("a"), QStringLiteral("9")));
        // A section not yet in the file goes to the end, even though a later write still adds to
        // an earlier section.
        QVERIFY(ini.writeString(QStringLiteral("third"), QStringLiteral("D"), QStringLiteral("4")));
        QVERIFY(
            ini.writeString(QStringLiteral("second"), QStringLiteral("E"), QStringLiteral("5")));
        // The whole file is compared: the comment stays, \n becomes \r\n, a new key goes to the
        // end of its section, and a blank line separates sections even where the fixture had none,
        // as before [second].
        const QByteArray written = contentOf(path);
        // The key keeps the spelling it had in the file.
        QCOMPARE(written, QByteArray("; kept comment\r\n\r\n[first]\r\nA=9\r\nB=2\r\n\r\n"
                                     "[second]\r\nC=3\r\nE=5\r\n\r\n[third]\r\nD=4\r\n"));
        QCOMPARE(ini.sectionNames(), QStringList({"first", "second", "third"}));
    }

    void writeKeepsRepeatedSections() {
        const QString path = fileWith("[s]\nk=first\nk=second\n");
        const IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("other"), QStringLiteral("x")));
        // Writing an unrelated key must not change which of the repeated values is read.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("first"));
        QVERIFY(ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QStringLiteral("new"));
        // After k itself is written a single k line is left, in the place of the first, with the
        // added key after it.
        QCOMPARE(contentOf(path), QByteArray("[s]\r\nk=new\r\nother=x\r\n"));
    }

    // Each row holds a text that could not be read back as the same section, key and value, so the
    // write must be refused.
    void unstorableWritesAreRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The header [a]b] would already end after the a.
        QTest::newRow("closing bracket") << "a]b"
                                         << "k"
                                         << "v";
        // A section name of blanks alone counts as empty.
        QTest::newRow("empty section") << " "
                                       << "k"
                                       << "v";
        // The b would land on a line of its own and be lost from the value.
        QTest::newRow("line break in value") << "s"
                                             << "k"
                                             << "a\nb";
        QTest::newRow("carriage return in section") << "s\rt"
                                                    << "k"
                                                    << "v";
        // The line a=b=v would read back as key a with the value b=v.
        QTest::newRow("equals in key") << "s"
                                       << "a=b"
                                       << "v";
        // The line would read back as a comment.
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
        // A false result is not enough: the bytes are compared as well, so a refused write must
        // not leave a half-changed file.
        QVERIFY(!IniFile(path).writeString(section, key, value));
        QCOMPARE(contentOf(path), before);
    }

    void writeFailsWhereTheFileCannotBeReplaced() {
        // A folder that is really a file fails for every user, root included.
        const QString notAFolder = fileWith("x");
        QVERIFY(!IniFile(notAFolder + QStringLiteral("/userprofile.ini"))
                     .writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // Missing folders are not created for the caller; the write just fails.
        QVERIFY(!IniFile(m_dir.filePath(QStringLiteral("no/such/folder.ini")))
                     .writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    }

    void writeHonoursAReadOnlyFile() {
        // Replacing the file would work even though the file is read-only;
        // the write must still be refused.
        const QByteArray before("[s]\r\nk=old\r\n");
        const QString readOnly = fileWith(before);
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser));
        // A user such as root may write despite the permissions, and then the refusal cannot be
        // provoked, so the test is skipped instead of failing.
        if (QFileInfo(readOnly).isWritable())
            QSKIP("running as a user who may write any file");
        QVERIFY(!IniFile(readOnly).writeString(QStringLiteral("s"), QStringLiteral("k"),
                                               QStringLiteral("v")));
        QCOMPARE(contentOf(readOnly), before);
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
