#pragma once

#include <QObject>

class devices_handler;

// Notices a device waiting in its boot loader, the state an interrupted firmware flash leaves
// behind: at start and whenever devices come and go. Tells once per appearance.
class BootDeviceWatch : public QObject
{
    Q_OBJECT
public:
    explicit BootDeviceWatch(const devices_handler &handler, QObject *parent = nullptr);

public slots:
    // Looks for the boot loader now.
    void check();

signals:
    void bootDeviceFound();

private:
    const devices_handler &m_handler;
    bool m_present = false;
};
