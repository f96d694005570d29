#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

// Tells the user when the client may not use a device node it needs, instead of doing nothing:
// in app.log and to the page as the message "deviceAccess," followed by the text (the node, the
// reason and the one command that fixes it; see platform/DeviceAccess.h).
class DeviceAccessWatch : public QObject
{
    Q_OBJECT
public:
    // The maker's device nodes this user cannot use, as texts.
    using Probe = std::function<QStringList()>;

    explicit DeviceAccessWatch(Probe makerDevices, QObject *parent = nullptr);

    // Tells the page about a problem that a command met (and logged itself).
    void tellPage(const QString &problem);

public slots:
    // Tells about each of the maker's devices the user cannot use, once per device node.
    void checkMakerDevices();

signals:
    void browserMessage(const QString &message);

private:
    Probe m_probe;
    QSet<QString> m_reported;
};
