/*
 * Writes and reads a tagged binary form of a component: signature, class name, object name,
 * properties and children, the last two closed by an end marker each. A writer is used in the
 * order beginComponent, properties, endComponent, and appends to one byte array. The reader walks
 * its array by recursive descent, with m_pos as the shared position and each step returning false
 * on failure. Values carry a type tag but the whole has no size table, so even unwanted parts must
 * be parsed exactly to find what follows them.
 */
#include "settings/componentstream.h"

#include <QStringDecoder>
#include <QtEndian>

namespace vidlark {

namespace {

const QByteArray Signature = QByteArrayLiteral("TPF0");

// Nesting of lists, collections and child components. Real boxes nest two
// levels; damaged data must not run the reader out of stack.
constexpr int MaxDepth = 32;

// The prefix byte of an inherited, inline or positioned child: its high
// four bits are all set, its low four bits are the flags.
constexpr quint8 PrefixMark = 0xF0;
constexpr quint8 ChildPositionFlag = 0x02;

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

template <typename T>
void appendLittleEndian(QByteArray &data, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    data.append(bytes, sizeof(T));
}

// Short and long strings hold bytes in the writer's code page. Those we
// write are ASCII; for others UTF-8 is tried first, then Latin-1.
QString decodeCodePageText(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, where a stateful decoder
    // would wait for more bytes. A lone byte E9 therefore falls back to Latin-1 and becomes "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

bool StartsWithComponentSignature(const QByteArray &data)
{
    return data.startsWith(Signature);
}

// --- writing ---------------------------------------------------------------

void ComponentWriter::beginComponent(const QString &className, const QString &name)
{
    // The signature stands once, before the outermost component; the reader expects none before a
    // child.
    m_data.append(Signature);
    putShortString(className.toLatin1());
    putShortString(name.toLatin1());
}

// The values have no count in front: each is written with its own tag, and the end marker after
// the last one closes the list. An empty list is just the two tags.
void ComponentWriter::writeStringList(const QString &property, const QStringList &values)
{
    putShortString(property.toLatin1());
    putTag(ValueType::List);
    for (const QString &value : values)
        putStringValue(value);
    putTag(ValueType::Null);
}

void ComponentWriter::writeString(const QString &property, const QString &value)
{
    putShortString(property.toLatin1());
    putStringValue(value);
}

void ComponentWriter::writeInteger(const QString &property, qint32 value)
{
    putShortString(property.toLatin1());
    putInteger(value);
}

void ComponentWriter::writeBoolean(const QString &property, bool value)
{
    putShortString(property.toLatin1());
    putTag(value ? ValueType::True : ValueType::False);
}

void ComponentWriter::endComponent()
{
    // Both markers are needed even without children, since the reader looks for a child component
    // after the properties until it meets the second one.
    putTag(ValueType::Null);  // end of properties
    putTag(ValueType::Null);  // end of children
}

void ComponentWriter::putShortString(const QByteArray &bytes)
{
    // The length has one byte. Without the cut, 256 bytes would be announced as 0 and the reader
    // would take the text for the data that follows.
    const QByteArray cut = bytes.left(255);
    m_data.append(char(cut.size()));
    m_data.append(cut);
}

void ComponentWriter::putStringValue(const QString &value)
{
    // The tag follows from the content: ASCII up to 255 bytes is a String with a one-byte length,
    // longer ASCII an LString with a four-byte length, and all other text UTF-8. The length counts
    // bytes and not characters, so "é" is stored with length 2.
    if (!isAscii(value)) {
        const QByteArray bytes = value.toUtf8();
        putTag(ValueType::UTF8String);
        appendLittleEndian<qint32>(m_data, qint32(bytes.size()));
        m_data.append(bytes);
        return;
    }
    const QByteArray bytes = value.toLatin1();
    if (bytes.size() <= 255) {
        putTag(ValueType::String);
        putShortString(bytes);
        return;
    }
    putTag(ValueType::LString);
    appendLittleEndian<qint32>(m_data, qint32(bytes.size()));
    m_data.append(bytes);
}

void ComponentWriter::putInteger(qint32 value)
{
    // The smallest form that holds the value is taken: 127 fits one byte, 128 needs two, and 40000
    // needs four. The reader widens them all to 64 bits, so the choice does not change the value.
    if (value >= -128 && value <= 127) {
        putTag(ValueType::Int8);
        m_data.append(char(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        putTag(ValueType::Int16);
        appendLittleEndian<qint16>(m_data, qint16(value));
    } else {
        putTag(ValueType::Int32);
        appendLittleEndian<qint32>(m_data, value);
    }
}

// --- reading ---------------------------------------------------------------

ComponentReader::ComponentReader(QByteArray data) : m_data(std::move(data)) {}

std::optional<StreamComponent> ComponentReader::readComponent()
{
    QByteArray signature;
    if (!readBytes(Signature.size(), signature))
        return std::nullopt;
    if (signature != Signature) {
        // readBytes has already moved past the four bytes, so their length is subtracted to name
        // where they began.
        fail(QStringLiteral("no component signature at byte %1").arg(m_pos - Signature.size()));
        return std::nullopt;
    }
    StreamComponent component;
    if (!readComponentBody(component, 0))
        return std::nullopt;
    return component;
}

bool ComponentReader::readComponentBody(StreamComponent &component, int depth)
{
    // The outermost component has depth 0, so depth 32 is still read and 33 is refused. Properties
    // pass the same count on to their values, which bounds mixed nesting too.
    if (depth > MaxDepth)
        return fail(QStringLiteral("components nested too deeply"));
    quint8 next = 0;
    if (!peek(next))
        return false;
    // A byte from F0 to FF is taken as a prefix and not as the length of a class name, so class
    // names must stay below 240 bytes. With F2, for example, the position flag is set and an
    // integer follows before the name.
    if ((next & PrefixMark) == PrefixMark) {
        ++m_pos;
        qint64 childPosition = 0;
        // The position is read only to get past it; its value is dropped.
        if ((next & ChildPositionFlag) && !readInteger(childPosition))
            return false;
    }
    if (!readShortString(component.className) || !readShortString(component.name) ||
        !readProperties(&component.properties, depth))
        return false;
    // Child components are read past: a choice box has none of interest.
    for (;;) {
        if (!peek(next))
            return false;
        if (next == quint8(ValueType::Null)) {
            ++m_pos;
            return true;
        }
        // The child is built and thrown away, because its end can be found only by reading through
        // it.
        StreamComponent child;
        if (!readComponentBody(child, depth + 1))
            return false;
    }
}

bool ComponentReader::readValue(StreamValue &value, int depth)
{
    if (depth > MaxDepth)
        return fail(QStringLiteral("values nested too deeply"));
    quint8 tag = 0;
    if (!peek(tag))
        return false;
    // The tag is consumed before its value is read, which is why messages about the tag report
    // m_pos - 1.
    ++m_pos;
    if (tag > quint8(ValueType::Double))
        return fail(QStringLiteral("unknown value type %1 at byte %2").arg(tag).arg(m_pos - 1));
    return readValueOfType(ValueType(tag), value, depth);
}

bool ComponentReader::readValueOfType(ValueType type, StreamValue &value, int depth)
{
    QByteArray bytes;
    qint64 length = 0;
    switch (type) {
        case ValueType::Null:
            // The end marker closes lists and is consumed by the loops that look for it, so
            // meeting it here means a value is absent.
            return fail(
                QStringLiteral("end marker where a value belongs at byte %1").arg(m_pos - 1));
        case ValueType::List:
            value.kind = StreamValue::List;
            for (;;) {
                // The next byte is only peeked at: unless it is the end marker it is the tag of an
                // item, which readValue must still find in place.
                quint8 next = 0;
                if (!peek(next))
                    return false;
                if (next == quint8(ValueType::Null)) {
                    ++m_pos;
                    return true;
                }
                StreamValue item;
                if (!readValue(item, depth + 1))
                    return false;
                value.items.append(std::move(item));
            }
        case ValueType::Int8:
        case ValueType::Int16:
        case ValueType::Int32:
        case ValueType::Int64:
            value.kind = StreamValue::Integer;
            return readIntegerBody(type, value.integer);
        case ValueType::String:
            value.kind = StreamValue::Text;
            return readShortString(value.text);
        case ValueType::Ident:
            value.kind = StreamValue::Identifier;
            return readShortString(value.text);
        case ValueType::LString:
            value.kind = StreamValue::Text;
            if (!readLength(length) || !readBytes(length, bytes))
                return false;
            value.text = decodeCodePageText(bytes);
            return true;
        case ValueType::UTF8String:
            value.kind = StreamValue::Text;
            if (!readLength(length) || !readBytes(length, bytes))
                return false;
            value.text = QString::fromUtf8(bytes);
            return true;
        case ValueType::WString:
            value.kind = StreamValue::Text;
            if (!readLength(length))
                return false;
            // The length counts 16-bit units, so half of the remaining bytes is the limit: with 5
            // bytes left, at most 2 units fit. After this test the readBytes call below cannot
            // fail, and its result is not looked at.
            if (length > (m_data.size() - m_pos) / 2)
                return failEarlyEnd();
            readBytes(length * 2, bytes);
            value.text.resize(qsizetype(length));
            // The units are stored low byte first, so each is converted instead of copying the
            // memory, which would be wrong on a big-endian machine.
            for (qsizetype i = 0; i < value.text.size(); ++i)
                value.text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
            return true;
        case ValueType::False:
        case ValueType::True:
            value.kind = StreamValue::Boolean;
            value.boolean = type == ValueType::True;
            return true;
        case ValueType::Nil:
            // The tag is the whole value; the kind stays as the caller passed it in.
            return true;
        // This and the other floating-point, currency, date and binary types are passed over
        // without setting a kind. The byte counts must be exact, or the next name would be read
        // from the middle of a number.
        case ValueType::Extended:
            return skip(10);
        case ValueType::Single:
            return skip(4);
        case ValueType::Currency:
        case ValueType::Date:
        case ValueType::Double:
            return skip(8);
        case ValueType::Binary:
            return readLength(length) && skip(length);
        case ValueType::Set:
            // A set has no end tag of its own: its member names are short strings and an empty one
            // closes it. The names are dropped.
            for (;;) {
                QString member;
                if (!readShortString(member))
                    return false;
                if (member.isEmpty())
                    return true;
            }
        case ValueType::Collection:
            return readCollection(depth);
    }
    return fail(QStringLiteral("unknown value type"));
}

// Collection items: an optional order number, then a list of properties.
bool ComponentReader::readCollection(int depth)
{
    for (;;) {
        quint8 next = 0;
        if (!peek(next))
            return false;
        if (next == quint8(ValueType::Null)) {
            ++m_pos;
            return true;
        }
        // After an order number the next byte is peeked at again, so that the list test below sees
        // the byte behind the number. An Int64 is not accepted as an order number and fails that
        // test.
        if (next == quint8(ValueType::Int8) || next == quint8(ValueType::Int16) ||
            next == quint8(ValueType::Int32)) {
            qint64 order = 0;
            if (!readInteger(order) || !peek(next))
                return false;
        }
        if (next != quint8(ValueType::List))
            return fail(QStringLiteral("collection item without its list at byte %1").arg(m_pos));
        ++m_pos;
        // With a null list the properties are parsed and dropped. The call also consumes the end
        // marker of the item, so the next round starts at another item or at the end of the
        // collection.
        if (!readProperties(nullptr, depth))
            return false;
    }
}

bool ComponentReader::readProperties(QList<StreamProperty> *properties, int depth)
{
    for (;;) {
        quint8 next = 0;
        if (!peek(next))
            return false;
        // The byte is either the end marker or the length byte of the next property name, so it is
        // taken only in the first case.
        if (next == quint8(ValueType::Null)) {
            ++m_pos;
            return true;
        }
        StreamProperty property;
        if (!readShortString(property.name) || !readValue(property.value, depth + 1))
            return false;
        // The value has been read in full before this test, so the position moves on alike whether
        // or not the caller wants the properties.
        if (properties)
            properties->append(std::move(property));
    }
}

// Reads an integer with its tag, where the format allows nothing else: child positions and order
// numbers. Other tags end in the default branch of readIntegerBody as an error.
bool ComponentReader::readInteger(qint64 &value)
{
    quint8 tag = 0;
    if (!peek(tag))
        return false;
    ++m_pos;
    return readIntegerBody(ValueType(tag), value);
}

bool ComponentReader::readIntegerBody(ValueType type, qint64 &value)
{
    QByteArray bytes;
    switch (type) {
        case ValueType::Int8:
            if (!readBytes(1, bytes))
                return false;
            // The cast to a signed byte keeps negative values: FF is read as -1, not 255.
            value = qint8(bytes.at(0));
            return true;
        case ValueType::Int16:
            if (!readBytes(2, bytes))
                return false;
            value = qFromLittleEndian<qint16>(bytes.constData());
            return true;
        case ValueType::Int32:
            if (!readBytes(4, bytes))
                return false;
            value = qFromLittleEndian<qint32>(bytes.constData());
            return true;
        case ValueType::Int64:
            if (!readBytes(8, bytes))
                return false;
            value = qFromLittleEndian<qint64>(bytes.constData());
            return true;
        default:
            return fail(QStringLiteral("integer expected at byte %1").arg(m_pos - 1));
    }
}

bool ComponentReader::readShortString(QString &text)
{
    QByteArray length;
    QByteArray bytes;
    // char may be signed, so without the cast a length byte of 200 would become -56 and readBytes
    // would refuse it.
    if (!readBytes(1, length) || !readBytes(quint8(length.at(0)), bytes))
        return false;
    text = decodeCodePageText(bytes);
    return true;
}

bool ComponentReader::readLength(qint64 &length)
{
    QByteArray bytes;
    if (!readBytes(4, bytes))
        return false;
    // Read as unsigned into 64 bits, FFFFFFFF is 4294967295 and not -1; the bounds tests in
    // readBytes and skip then refuse it as longer than the data.
    length = qFromLittleEndian<quint32>(bytes.constData());
    return true;
}

bool ComponentReader::readBytes(qint64 count, QByteArray &bytes)
{
    // The count is compared with what remains, not added to m_pos first, so a huge count cannot
    // overflow. On failure neither the position nor the output is changed, and nothing is
    // allocated for the announced length.
    if (count < 0 || count > m_data.size() - m_pos)
        return failEarlyEnd();
    bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return true;
}

bool ComponentReader::skip(qint64 count)
{
    if (count < 0 || count > m_data.size() - m_pos)
        return failEarlyEnd();
    m_pos += count;
    return true;
}

// Shows the next byte without moving on; callers that accept it advance m_pos themselves.
bool ComponentReader::peek(quint8 &byte)
{
    if (m_pos >= m_data.size())
        return failEarlyEnd();
    byte = quint8(m_data.at(m_pos));
    return true;
}

bool ComponentReader::failEarlyEnd()
{
    // The number reported is the size of the data, where it stops, and not the place where the
    // failed read began.
    return fail(QStringLiteral("data ends early at byte %1").arg(m_data.size()));
}

bool ComponentReader::fail(const QString &why)
{
    // The first reason is kept, so a later failure cannot hide the original cause. The constant
    // false lets callers report and give up in one return statement.
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

}  // namespace vidlark
