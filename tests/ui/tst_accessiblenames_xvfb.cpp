// What a screen reader hears of the main window, read as it reads it:
// through AT-SPI, on a private session bus with its own accessibility bus.
#include <unistd.h>

#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QtTest>

#include "formfixture.h"

namespace {

// AT-SPI's (bus name, object path) of an accessible object.
struct AtspiObject {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument &operator>>(const QDBusArgument &argument, AtspiObject &object)
{
    argument.beginStructure();
    argument >> object.service >> object.path;
    argument.endStructure();
    return argument;
}

QList<AtspiObject> ReadObjects(const QDBusArgument &argument)
{
    QList<AtspiObject> objects;
    argument.beginArray();
    while (!argument.atEnd()) {
        AtspiObject object;
        argument >> object;
        objects << object;
    }
    argument.endArray();
    return objects;
}

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kLabelledBy = 2;  // ATSPI_RELATION_LABELLED_BY
constexpr uint kRoleComboBox = 11;
constexpr uint kRolePushButton = 43;

// Calls into this very process: its answer needs the event loop running.
QDBusMessage Call(QDBusConnection &bus, const AtspiObject &object, const QString &interface,
                  const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::BlockWithGui, 10000);
}

QString NameOf(QDBusConnection &bus, const AtspiObject &object)
{
    const QDBusMessage reply = Call(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

uint RoleOf(QDBusConnection &bus, const AtspiObject &object)
{
    const QDBusMessage reply = Call(bus, object, kAccessible, QStringLiteral("GetRole"));
    return reply.arguments().isEmpty() ? 0 : reply.arguments().first().toUInt();
}

QList<AtspiObject> ChildrenOf(QDBusConnection &bus, const AtspiObject &object)
{
    const QDBusMessage reply = Call(bus, object, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return ReadObjects(reply.arguments().first().value<QDBusArgument>());
}

// The names of the objects `object` is labelled by.
QStringList LabelsOf(QDBusConnection &bus, const AtspiObject &object)
{
    const QDBusMessage reply = Call(bus, object, kAccessible, QStringLiteral("GetRelationSet"));
    QStringList labels;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return labels;
    const QDBusArgument set = reply.arguments().first().value<QDBusArgument>();
    set.beginArray();
    while (!set.atEnd()) {
        uint type = 0;
        set.beginStructure();
        set >> type;
        const QList<AtspiObject> targets = ReadObjects(set);
        set.endStructure();
        if (type == kLabelledBy)
            for (const AtspiObject &target : targets)
                labels << NameOf(bus, target).simplified();
    }
    set.endArray();
    return labels;
}

// What a screen reader says of each control: a drop-down box by the label
// it is labelled by, a button by its name.
struct Heard {
    QStringList boxes;
    QStringList buttons;
};

void Walk(QDBusConnection &bus, const AtspiObject &object, Heard &heard, int depth = 0)
{
    if (depth > 12)
        return;
    const uint role = RoleOf(bus, object);
    if (role == kRoleComboBox)
        heard.boxes << LabelsOf(bus, object).join(QLatin1Char('|'));
    else if (role == kRolePushButton)
        heard.buttons << NameOf(bus, object);
    for (const AtspiObject &child : ChildrenOf(bus, object))
        Walk(bus, child, heard, depth + 1);
}

// The root object that this very process serves on the accessibility bus
// (another connection of it than `bus`).
bool FindOwnRoot(QDBusConnection &bus, AtspiObject &root)
{
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1Char(':')) || name == bus.baseService() ||
            bus.interface()->servicePid(name).value() != uint(getpid()))
            continue;
        root = {name, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        return true;
    }
    return false;
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void screenReaderHearsLabelsAndActions()
    {
        FormFixture f;
        TForm1 &form = f.make();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
        const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
        QVERIFY2(address.isValid(), qPrintable(address.error().message()));
        QDBusConnection bus =
            QDBusConnection::connectToBus(address.value(), QStringLiteral("reader"));
        QVERIFY(bus.isConnected());

        // This program's root on the accessibility bus.
        AtspiObject root;
        QTRY_VERIFY_WITH_TIMEOUT(FindOwnRoot(bus, root), 10000);

        Heard heard;
        Walk(bus, root, heard);
        for (const QString &box :
             {QStringLiteral("Profile:"), QStringLiteral("Video Quality:"),
              QStringLiteral("Audio Quality:"), QStringLiteral("After Done :")})
            QVERIFY2(heard.boxes.contains(box), qPrintable(heard.boxes.join(QStringLiteral(", "))));
        for (const QString &button : {QStringLiteral("Start converting"), QStringLiteral("Add"),
                                      QStringLiteral("Maximize")})
            QVERIFY2(heard.buttons.contains(button),
                     qPrintable(heard.buttons.join(QStringLiteral(", "))));
        QStringList twice;
        for (const QString &button : heard.buttons)
            if (heard.buttons.count(button) > 1 && !twice.contains(button))
                twice << button;
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QStringLiteral(", "))));
    }
};

// The screen reader's buses are private to this run: a session bus of its
// own (which starts the accessibility bus on demand), never the desktop's.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("VIDLARK_TEST_PRIVATE_BUS")) {
        qputenv("VIDLARK_TEST_PRIVATE_BUS", "1");
        std::vector<char *> arguments{const_cast<char *>("dbus-run-session"),
                                      const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp("dbus-run-session", arguments.data());
        qFatal("dbus-run-session cannot be started");
    }
    // Qt's bridge otherwise waits for a screen reader to say it is there.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    AccessibleNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessiblenames_xvfb.moc"
