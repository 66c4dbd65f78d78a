// A minimal StatusNotifierItem tray host for end-to-end tests, run on a private session bus:
// it owns org.kde.StatusNotifierWatcher, says a host is there (so Qt puts its tray icons
// here instead of into an XEmbed tray) and keeps the items that register. On /Test the test
// asks for the items and clicks them: Activate(count) sends each item `count` activations
// back to back, as a host sends them for a click (1) or a double click (2), and answers once
// every one of them was answered, that is, handled by the item's program.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Item {
    QString service;
    QString path;
};

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    QStringList RegisteredStatusNotifierItems() const
    {
        QStringList names;
        for (const Item& item : items)
            names << item.service + item.path;
        return names;
    }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

    std::vector<Item> items;

public Q_SLOTS:
    // The item names its bus name, or only its object path on the caller's connection.
    void RegisterStatusNotifierItem(const QString& serviceOrPath)
    {
        Item item{serviceOrPath, QStringLiteral("/StatusNotifierItem")};
        if (serviceOrPath.startsWith(QLatin1Char('/')))
            item = {message().service(), serviceOrPath};
        items.push_back(item);
        Q_EMIT StatusNotifierItemRegistered(item.service + item.path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierHostRegistered();
};

class TestControl : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kestrune.TestTray")

public:
    explicit TestControl(Watcher& watcher) : watcher_(watcher) {}

public Q_SLOTS:
    QStringList Items() const { return watcher_.RegisteredStatusNotifierItems(); }
    // Answers, once every activation was answered, with how many were answered without an
    // error. The answer waits for the items' answers, which come through this same event loop.
    int Activate(int count)
    {
        QDBusConnection bus = connection();
        setDelayedReply(true);
        auto request = std::make_shared<QDBusMessage>(message());
        auto waiting = std::make_shared<int>(0);
        auto answered = std::make_shared<int>(0);
        for (const Item& item : watcher_.items) {
            for (int i = 0; i < count; ++i) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
                call << 0 << 0;
                auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
                ++*waiting;
                connect(pending, &QDBusPendingCallWatcher::finished, this,
                        [bus, request, waiting, answered](QDBusPendingCallWatcher* done) mutable {
                            *answered += done->isError() ? 0 : 1;
                            done->deleteLater();
                            if (--*waiting == 0)
                                bus.send(request->createReply(*answered));
                        });
            }
        }
        if (*waiting == 0)
            bus.send(request->createReply(0));
        return 0;
    }

private:
    Watcher& watcher_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    TestControl control(watcher);
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerObject(QStringLiteral("/Test"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "sni_watcher: cannot serve on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "sni_watcher.moc"
