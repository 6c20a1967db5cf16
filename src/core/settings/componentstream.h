#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vidlark {

// The binary component stream of the Delphi/VCL filer (TWriter/TReader),
// enough of it to store and restore the state of choice boxes. A stream is
// a series of component records, each "TPF0", the class name and component
// name as short strings, then (property name, typed value) pairs closed by
// a 0 byte, then the child components closed by another 0 byte.

// True when `data` begins as every component record does.
bool StartsWithComponentSignature(const QByteArray &data);

// The filer's value-type tags.
enum class ValueType : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    UTF8String = 20,
    Double = 21,
};

// Writes component records. Integers take the smallest integer type that
// holds them, as the filer does. A string of plain ASCII is written as a
// short string (up to 255 bytes) or a long one; a string with any other
// character is written as UTF-8, so nothing depends on a code page.
class ComponentWriter {
public:
    void beginComponent(const QString &className, const QString &name);
    void writeStringList(const QString &property, const QStringList &values);
    void writeString(const QString &property, const QString &value);
    void writeInteger(const QString &property, qint32 value);
    void writeBoolean(const QString &property, bool value);
    // Closes the properties and the (empty) list of children.
    void endComponent();

    const QByteArray &data() const { return m_data; }

private:
    void putShortString(const QByteArray &bytes);
    void putStringValue(const QString &value);
    void putInteger(qint32 value);
    void putTag(ValueType type) { m_data.append(char(type)); }

    QByteArray m_data;
};

// One value as read: the kinds a choice box's state uses are kept, every
// other kind is read past and marked Other.
struct StreamValue {
    enum Kind { Integer, Text, Identifier, Boolean, List, Other };
    Kind kind = Other;
    qint64 integer = 0;
    QString text;
    bool boolean = false;
    QList<StreamValue> items;
};

struct StreamProperty {
    QString name;
    StreamValue value;
};

struct StreamComponent {
    QString className;
    QString name;
    QList<StreamProperty> properties;
};

// Reads component records one after another. Any damage (a wrong
// signature, an unknown tag, a length past the end, nesting too deep)
// stops the reader with an error; it never reads outside the data.
class ComponentReader {
public:
    explicit ComponentReader(QByteArray data);

    // The next record with its children read past; nothing on damage.
    std::optional<StreamComponent> readComponent();
    bool atEnd() const { return m_pos >= m_data.size(); }
    const QString &error() const { return m_error; }

private:
    bool readComponentBody(StreamComponent &component, int depth);
    bool readValue(StreamValue &value, int depth);
    bool readValueOfType(ValueType type, StreamValue &value, int depth);
    bool readCollection(int depth);
    // Name and value pairs up to their end marker, kept when `properties`
    // is given, read past otherwise.
    bool readProperties(QList<StreamProperty> *properties, int depth);
    bool readInteger(qint64 &value);
    bool readIntegerBody(ValueType type, qint64 &value);
    bool readShortString(QString &text);
    bool readBytes(qint64 count, QByteArray &bytes);
    bool readLength(qint64 &length);
    bool skip(qint64 count);
    bool peek(quint8 &byte);
    bool fail(const QString &why);
    bool failEarlyEnd();

    QByteArray m_data;
    qint64 m_pos = 0;
    QString m_error;
};

}  // namespace vidlark
