// The tray on a desktop whose panel hosts StatusNotifier items: this test stands in for the panel
// (the StatusNotifierWatcher, with a host, on a session bus of its own from dbus-run-session). Qt's
// D-Bus tray registers the client's item with it; the item's menu, read and clicked over D-Bus as a
// panel does, and its activation reach the tray's signals.
#include "app/SystemTray.h"

#include "TestSuites.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>
#include <QtTest>

// The panel's side: items register here. It answers on a thread of its own, as the panel is
// another program, while the tray asks it synchronously from the main thread.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        QMutexLocker lock(&m_mutex);
        m_items.append(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

namespace {

struct MenuEntry {
    int id = 0;
    QString label;
};

// The entries of a com.canonical.dbusmenu layout, (ia{sv}av), depth first.
void readLayout(const QDBusArgument &layout, QList<MenuEntry> *entries)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (id != 0)
        entries->append({id, properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                                 ? QStringLiteral("-")
                                 : properties.value(QStringLiteral("label")).toString()});
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    layout.endArray();
    layout.endStructure();
}

} // namespace

class StatusNotifierTrayTest : public QObject
{
    Q_OBJECT

private:
    QThread m_panelThread;
    StatusNotifierWatcher m_watcher;
    QDBusConnection m_panel{QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"))};

    // A call from the panel to the client, answered while this thread goes on with its events.
    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_panel.asyncCall(message, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
            return QDBusMessage();
        return pending.reply();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_panel.isConnected(), "needs a session bus (run under dbus-run-session)");
        m_watcher.moveToThread(&m_panelThread);
        m_panelThread.start();
        QVERIFY(m_panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(m_panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    void cleanupTestCase()
    {
        m_panelThread.quit();
        m_panelThread.wait();
    }

    void theItemRegistersAndItsMenuAndActivationWork()
    {
        QWidget window;
        SystemTray tray(&window);
        QTRY_COMPARE(m_watcher.registeredItems().size(), 1);
        const QString item = m_watcher.registeredItems().first();

        const QDBusMessage status = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                         {"org.kde.StatusNotifierItem", "Status"});
        QCOMPARE(status.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("Active"));
        const QDBusMessage menuPath = call(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                           {"org.kde.StatusNotifierItem", "Menu"});
        const QString menu = menuPath.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        QVERIFY(!menu.isEmpty());

        const QDBusMessage layout =
            call(item, menu, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        QList<MenuEntry> entries;
        readLayout(layout.arguments().value(1).value<QDBusArgument>(), &entries);
        QStringList labels;
        for (const MenuEntry &entry : entries)
            labels.append(entry.label);
        QCOMPARE(labels, QStringList({QString::fromUtf8("打开客户端"), "-", QString::fromUtf8("退出")}));

        QSignalSpy closeApp(&tray, &SystemTray::closeApp);
        call(item, menu, "com.canonical.dbusmenu", "Event",
             {entries.last().id, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
        QTRY_COMPARE(closeApp.count(), 1);

        QList<QSystemTrayIcon::ActivationReason> activations;
        connect(&tray, &QSystemTrayIcon::activated, this,
                [&](QSystemTrayIcon::ActivationReason reason) { activations.append(reason); });
        call(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {10, 10});
        QTRY_COMPARE(activations, QList<QSystemTrayIcon::ActivationReason>({QSystemTrayIcon::Trigger}));
    }
};

VEL_TEST_MAIN(StatusNotifierTrayTest, QApplication)
#include "tst_StatusNotifierTray.moc"
