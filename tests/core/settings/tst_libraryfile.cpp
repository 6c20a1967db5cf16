/*
 * Tests the library file code, which keeps a fixed set of combo boxes as a run of binary component
 * records, each opening with TPF0. Whole states go through EncodeLibrary, DecodeLibrary,
 * SaveLibraryFile and LoadLibraryFile, while streams built byte by byte with Bytes check writer
 * and reader apart from each other, so that a mistake both share cannot cancel out. Further cases
 * feed the decoder cut, altered and malformed data and expect no state plus an error text. The
 * last test opens the libraries that the build made and compares them with the profiles in
 * config.ini.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// Bytes of a component stream built by hand, independently of the writer.
struct Bytes {
    QByteArray data;

    // Each appender returns the object itself, so a record can be written as one chain in stream
    // order. A plain literal passed here ends at its first zero byte; data with zeros inside needs
    // a QByteArray of explicit size.
    Bytes &raw(const QByteArray &bytes) {
        data += bytes;
        return *this;
    }
    // Keeps just the low eight bits, so 0xFE is the same byte as a signed -2.
    Bytes &byte(int value) {
        data += char(value);
        return *this;
    }
    // One length byte and then the text, with no terminator. Texts must stay within 255 bytes, or
    // the length byte would wrap.
    Bytes &shortString(const QByteArray &text) { return byte(text.size()).raw(text); }
    // Written low byte first whatever the host order: 4 becomes 04 00 00 00.
    Bytes &int32(qint32 value) {
        char b[4];
        qToLittleEndian(value, b);
        return raw(QByteArray(b, 4));
    }
    Bytes &int16(qint16 value) {
        char b[2];
        qToLittleEndian(value, b);
        return raw(QByteArray(b, 2));
    }
    // A record header: signature, class, name.
    Bytes &begin(const QByteArray &name, const QByteArray &className = "TsuiComboBox") {
        return raw("TPF0").shortString(className).shortString(name);
    }
    // The first zero closes the property list, the second the list of child components. A record
    // with children has to write them between the two, so it cannot use this.
    Bytes &end() { return byte(0).byte(0); }
};

// The index is also the record's place in the stream: the decoder is expected to refuse boxes in
// another order.
QByteArray boxName(int i) {
    return LibraryBoxNames()[i].toLatin1();
}

// Seven plain records after the first, so that a test can vary one box.
QByteArray plainBoxesFrom(int first) {
    // A record without properties is still complete, and its box takes the default values. The
    // decoder wants every box present, so tests append these to the records they are about.
    Bytes b;
    for (int i = first; i < LibraryBoxCount; ++i)
        b.begin(boxName(i)).end();
    return b.data;
}

// A state that differs from box to box, so that swapped or dropped boxes show up. Box 3, for
// example, has the items a3 and b3, index 1 and the text b3. Just box 0 is disabled, which covers
// both values of the flag.
LibraryState sampleState() {
    LibraryState state;
    for (int i = 0; i < LibraryBoxCount; ++i) {
        ComboState &box = state.boxes[i];
        box.items = QStringList{QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)};
        box.text = box.items.at(i % 2);
        box.itemIndex = i % 2;
        box.enabled = i != 0;
    }
    // Texts the writer must store in other forms: long, non-ASCII, empty.
    state.boxes[VBitRateBox].items.append(QString(300, QLatin1Char('x')));
    // Five characters but nine bytes in UTF-8, so a length counted in the wrong unit would damage
    // it. The euro sign also has no Latin-1 form.
    state.boxes[AencoderBox].items.append(QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"));
    state.boxes[ABitRateBox] = ComboState{{}, QString(), -1, true};
    state.boxes[VresolutionBox].text = QStringLiteral("333*222");  // typed, not an item
    state.boxes[VresolutionBox].itemIndex = -1;
    return state;
}

}  // namespace

// QtTest calls the private slots in turn; a slot ending in _data supplies the rows for the slot of
// the same name. The temporary folder is shared by the tests that touch files and is removed with
// the object.
class LibraryFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void roundTrip() {
        const LibraryState state = sampleState();
        const QString path = m_dir.filePath(QStringLiteral("My phone"));
        QString error;
        QVERIFY2(SaveLibraryFile(path, state, &error), qPrintable(error));
        const LibraryLoad load = LoadLibraryFile(path);
        // Must come before the state is dereferenced: on failure the macro leaves the test
        // function and prints the load error.
        QVERIFY2(load.state, qPrintable(load.error));
        for (int i = 0; i < LibraryBoxCount; ++i)
            QCOMPARE(load.state->boxes[i].items, state.boxes[i].items);
        // The loop above prints which items differ; this comparison then covers text, index and
        // enabled flag as well.
        QVERIFY(*load.state == state);
    }

    void writtenBytesAreTheFilerForm() {
        // The class and box name are spelled out here instead of taken from begin's default and
        // boxName, so a change in what the writer emits fails this test. The other boxes stay at
        // their defaults, as just the first record is compared byte for byte.
        LibraryState state;
        state.boxes[VresolutionBox] = ComboState{{"Auto", "176*144"}, "176*144", 1, false};
        const QByteArray data = EncodeLibrary(state);
        const QByteArray first = Bytes()
                                     .begin("VresolutionCombox", "TComboBox")
                                     .shortString("Items.Strings")
                                     .byte(1)
                                     .byte(6)
                                     .shortString("Auto")
                                     .byte(6)
                                     .shortString("176*144")
                                     .byte(0)
                                     .shortString("Text")
                                     .byte(6)
                                     .shortString("176*144")
                                     .shortString("ItemIndex")
                                     .byte(2)
                                     .byte(1)
                                     .shortString("Enabled")
                                     .byte(8)
                                     .end()
                                     .data;
        QCOMPARE(data.left(first.size()), first);
        // Each box is a separate record with its own signature, not a child of one common root.
        QCOMPARE(data.count("TPF0"), LibraryBoxCount);
    }

    void handMadeRecordDecoded() {
        // One record of each string and integer form, and properties the
        // boxes do not use between them.
        const QByteArray wide = QByteArray("W\0i\0d\0\xE9\0", 8);  // "Widé" in UTF-16LE
        Bytes b;
        // Unused properties have no overall length, so the decoder must know the layout of each
        // value kind to find the next name. A slip in skipping one, such as the set that ends at
        // an empty name or the nested Columns list, would garble the Text and ItemIndex that
        // follow. The child's Caption and the zeros after it close the child and then the box,
        // which is why end() is not called.
        b.begin(boxName(0))
            .shortString("Left")
            .byte(3)
            .int16(1200)
            .shortString("Style")
            .byte(7)
            .shortString("csDropDown")
            .shortString("Items.Strings")
            .byte(1)
            .byte(6)
            .shortString("Short")
            .byte(12)
            .int32(4)
            .raw("Long")
            .byte(20)
            .int32(3)
            .raw("\xE2\x82\xAC")
            .byte(18)
            .int32(4)
            .raw(wide)
            .byte(0)
            .shortString("Font.Style")
            .byte(11)
            .shortString("fsBold")
            .shortString("")
            .shortString("Ratio")
            .byte(5)
            .raw(QByteArray(10, '\x01'))
            .shortString("Scale")
            .byte(21)
            .raw(QByteArray(8, '\x02'))
            .shortString("Picture.Data")
            .byte(10)
            .int32(3)
            .raw("abc")
            .shortString("Columns")
            .byte(14)
            .byte(2)
            .byte(0)
            .byte(1)
            .shortString("Width")
            .byte(2)
            .byte(64)
            .byte(0)
            .byte(1)
            .shortString("Caption")
            .byte(6)
            .shortString("x")
            .byte(0)
            .byte(0)
            .shortString("Hint")
            .byte(13)
            .shortString("Text")
            .byte(12)
            .int32(4)
            .raw("Long")
            .shortString("ITEMINDEX")
            .byte(4)
            .int32(1)
            .shortString("Enabled")
            .byte(8)
            .byte(0)
            // a child component, read past
            .shortString("TLabel")
            .shortString("Inner")
            .shortString("Caption")
            .byte(6)
            .shortString("c")
            .byte(0)
            .byte(0)
            .byte(0);
        // The index comes before the items. It can be checked against the list just once the whole
        // record is read; checked at once, 0 would be out of range of a still empty list and
        // become -1.
        b.begin(boxName(1))
            .shortString("ItemIndex")
            .byte(3)
            .int16(0)
            .shortString("Items.Strings")
            .byte(1)
            .byte(6)
            .shortString("only")
            .byte(0)
            .end();
        // A prefixed record (inherited, with its child position).
        b.raw("TPF0")
            .byte(0xF2)
            .byte(2)
            .byte(5)
            .shortString("TComboBox")
            .shortString(boxName(2))
            .shortString("Enabled")
            .byte(9)
            .end();
        b.raw(plainBoxesFrom(3));

        const LibraryLoad load = DecodeLibrary(b.data);
        QVERIFY2(load.state, qPrintable(load.error));
        const ComboState &first = load.state->boxes[0];
        QCOMPARE(first.items, QStringList({"Short", "Long", QString::fromUtf8("\xE2\x82\xAC"),
                                           QString::fromUtf8("Wid\xC3\xA9")}));
        QCOMPARE(first.text, QStringLiteral("Long"));
        // The property was spelled ITEMINDEX, so names must match without regard to case.
        QCOMPARE(first.itemIndex, 1);
        QCOMPARE(first.enabled, false);
        QCOMPARE(load.state->boxes[1].itemIndex, 0);
        QCOMPARE(load.state->boxes[1].items, QStringList{"only"});
        QVERIFY(load.state->boxes[1].enabled);
        // Missing properties: the defaults.
        QCOMPARE(load.state->boxes[2], (ComboState{{}, QString(), -1, true}));
        QCOMPARE(load.state->boxes[7], (ComboState{{}, QString(), -1, true}));
    }

    void codePageTexts() {
        // A short string that is not UTF-8 is taken as Latin-1.
        Bytes b;
        // A lone 0xE9 at the end of a text is an unfinished UTF-8 sequence, which is what triggers
        // the fallback.
        b.begin(boxName(0)).shortString("Text").byte(6).shortString("caf\xE9").end();
        b.raw(plainBoxesFrom(1));
        const LibraryLoad load = DecodeLibrary(b.data);
        QVERIFY2(load.state, qPrintable(load.error));
        QCOMPARE(load.state->boxes[0].text, QString::fromUtf8("caf\xC3\xA9"));
    }

    void choiceOutsideTheItemsIsNoChoice() {
        Bytes b;
        // Index 5 with a single item. The record is accepted and the choice dropped, because a
        // stale index is not treated as damage.
        b.begin(boxName(0))
            .shortString("Items.Strings")
            .byte(1)
            .byte(6)
            .shortString("a")
            .byte(0)
            .shortString("ItemIndex")
            .byte(2)
            .byte(5)
            .end();
        // 0xFE read as a signed byte is -2, and any negative index must come out as exactly -1.
        b.begin(boxName(1)).shortString("ItemIndex").byte(2).byte(0xFE).end();
        b.raw(plainBoxesFrom(2));
        const LibraryLoad load = DecodeLibrary(b.data);
        QVERIFY2(load.state, qPrintable(load.error));
        QCOMPARE(load.state->boxes[0].itemIndex, -1);
        QCOMPARE(load.state->boxes[1].itemIndex, -1);
    }

    void damagedStreamsAreRefused_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = EncodeLibrary(sampleState());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("signature only") << QByteArray("TPF0");
        // The header takes 4 + 10 + 18 = 32 bytes, so byte 40 falls inside the first property
        // name.
        QTest::newRow("cut in the first record") << good.left(40);
        // Ends after the b of b0: the length byte promises two characters and one is there.
        QTest::newRow("cut in a string") << good.left(good.indexOf("b0") + 1);
        // Just the zero closing the last child list is gone; all values are present, yet the
        // stream must be refused.
        QTest::newRow("last record cut") << good.left(good.size() - 1);
        QTest::newRow("seven records") << good.left(good.lastIndexOf("TPF0"));
        QTest::newRow("text file") << QByteArray("[3GP]\r\nVideoCodec=h263\r\n");
        // Followed by the remaining plain boxes, so the number of records is right and the wrong
        // first component is the sole reason to refuse.
        QTest::newRow("other form") << (Bytes()
                                            .begin("Form1", "TForm")
                                            .shortString("Caption")
                                            .byte(6)
                                            .shortString("Hello")
                                            .end()
                                            .data +
                                        plainBoxesFrom(1));
        // The count is right here too, but box 1 appears twice and box 0 not at all.
        QTest::newRow("boxes out of order")
            << (Bytes().begin(boxName(1)).end().data + plainBoxesFrom(1));
        // A value of unknown kind has no known length, so nothing after it can be located.
        QTest::newRow("unknown tag")
            << (Bytes().begin(boxName(0)).shortString("Tag").byte(99).end().data +
                plainBoxesFrom(1));
        QTest::newRow("items not a list") << (Bytes()
                                                  .begin(boxName(0))
                                                  .shortString("Items.Strings")
                                                  .byte(6)
                                                  .shortString("a")
                                                  .end()
                                                  .data +
                                              plainBoxesFrom(1));
        QTest::newRow("item not a string") << (Bytes()
                                                   .begin(boxName(0))
                                                   .shortString("Items.Strings")
                                                   .byte(1)
                                                   .byte(2)
                                                   .byte(1)
                                                   .byte(0)
                                                   .end()
                                                   .data +
                                               plainBoxesFrom(1));
        QTest::newRow("enabled not boolean")
            << (Bytes().begin(boxName(0)).shortString("Enabled").byte(2).byte(1).end().data +
                plainBoxesFrom(1));
        // Close to the largest 32-bit value: adding it to a read position in 32 bits would
        // overflow, so the length has to be compared with the bytes left.
        QTest::newRow("long length past the end")
            << (Bytes().begin(boxName(0)).shortString("Text").byte(12).int32(0x7FFFFFF0).data);
        // A negative length passes a test that looks at the upper bound alone.
        QTest::newRow("wide length past the end")
            << (Bytes().begin(boxName(0)).shortString("Text").byte(18).int32(-1).data);
        // Every 1 opens another list inside the one before, 100000 deep. A reader that recurses
        // per level needs a depth limit, or it would run out of stack before reaching the end of
        // the data.
        QByteArray deep = Bytes().begin(boxName(0)).shortString("Deep").data;
        deep += QByteArray(100000, '\x01');
        QTest::newRow("lists nested too deep") << deep;
    }
    void damagedStreamsAreRefused() {
        QFETCH(QByteArray, data);
        const LibraryLoad load = DecodeLibrary(data);
        QVERIFY(!load.state);
        // A refusal has two parts: no state, and a message that a caller can show.
        QVERIFY(!load.error.isEmpty());
    }

    void garbageNeverCrashes() {
        // Every cut and many single-byte changes of a good stream either
        // decode or are refused; none reads outside the data.
        const QByteArray good = EncodeLibrary(sampleState());
        // Even a cut exactly between two records must fail, since boxes are then missing. The full
        // length is left out, as that stream is valid.
        for (int cut = 0; cut < good.size(); ++cut)
            QVERIFY(!DecodeLibrary(good.left(cut)).state);
        for (int at = 0; at < good.size(); ++at) {
            for (const int value : {0x00, 0x01, 0x7F, 0xF2, 0xFF}) {
                QByteArray changed = good;
                changed[at] = char(value);
                // The result is not checked, because either outcome can be right: a changed letter
                // within an item still decodes, a changed signature does not.
                DecodeLibrary(changed);
            }
        }
    }

    void missingOrUnreadableFiles() {
        QVERIFY(!LoadLibraryFile(m_dir.filePath(QStringLiteral("absent"))).state);
        // The path of a folder exists but cannot be read as a file.
        QVERIFY(!LoadLibraryFile(m_dir.path()).state);
        QString error;
        // Saving does not create missing parent folders; it reports failure through the error
        // text.
        QVERIFY(!SaveLibraryFile(m_dir.filePath(QStringLiteral("no/folder/lib")), sampleState(),
                                 &error));
        QVERIFY(!error.isEmpty());
    }

    // The libraries made at build time open, and each offers its profile's
    // own codec, rates and presets.
    void builtInLibraries_data() {
        QTest::addColumn<QString>("profile");
        QTest::newRow("3gp") << "3GP - 3GPP Video (*.3gp)";
        QTest::newRow("3g2") << "3G2 - 3GPP2 Video (*.3g2)";
    }
    void builtInLibraries() {
        QFETCH(QString, profile);
        const QString program = testsupport::programDir();
        const IniFile config(testsupport::sourceDir() + QStringLiteral("/data/Config/config.ini"));
        // Looks up a key in the section named after the profile, so the row's text must match the
        // section name exactly.
        const auto key = [&](const char *name) {
            return config.readString(profile, QLatin1String(name), QString());
        };
        // The two parts are joined without a separator, so one of them has to supply it.
        const LibraryLoad load = LoadLibraryFile(program + key("filename"));
        QVERIFY2(load.state, qPrintable(load.error));
        const auto &boxes = load.state->boxes;
        // The negative index is handled first because items.at(-1) would be out of range.
        const auto chosen = [&](int box) {
            return boxes[box].itemIndex < 0 ? QString() : boxes[box].items.at(boxes[box].itemIndex);
        };
        QCOMPARE(chosen(VresolutionBox), key("VideoSize"));
        QCOMPARE(boxes[VresolutionBox].enabled, key("ResolutionMuti") == QLatin1String("T"));
        QCOMPARE(chosen(VframeRateBox), key("VFR"));
        QCOMPARE(chosen(VencoderBox), key("VideoCodec"));
        QCOMPARE(chosen(VBitRateBox), key("VBRN"));
        QCOMPARE(chosen(AencoderBox), key("AudioCodec"));
        QCOMPARE(chosen(AChannelBox), key("AC"));
        QCOMPARE(chosen(AsampleRateBox), key("ASR"));
        QCOMPARE(chosen(ABitRateBox), key("ABRN"));
        // The three presets must be offered word for word as items; VBRN is also the one chosen at
        // the start. The preset's key is printed on failure.
        for (const char *preset : {"VBRH", "VBRN", "VBRL"})
            QVERIFY2(boxes[VBitRateBox].items.contains(key(preset)), preset);
        for (const char *preset : {"ABRH", "ABRN", "ABRL"})
            QVERIFY2(boxes[ABitRateBox].items.contains(key(preset)), preset);
        // In these files the text always mirrors the choice, unlike the typed resolution in
        // sampleState, which has a text but no index.
        for (const ComboState &box : boxes)
            QCOMPARE(box.text, box.itemIndex < 0 ? QString() : box.items.at(box.itemIndex));
    }
};

// Runs on a core application without a GUI, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LibraryFileTest)
#include "tst_libraryfile.moc"
