#pragma once

#include <QObject>

#include <memory>

#include "profiles/ConfSideEffects.h"

class Autostart;
class QxtGlobalShortcut;

// What the client does on the desktop outside its window: the autostart entry and the two
// system-wide shortcuts, "fastSwitch" and "testTool". The settings commands reach it through
// ConfSideEffects; the shortcuts' presses leave as signals.
class DesktopIntegration : public QObject, public ConfSideEffects
{
    Q_OBJECT
public:
    explicit DesktopIntegration(QObject *parent = nullptr);
    ~DesktopIntegration() override;

    void setAutoStart(bool enable) override;
    bool registerFastSwitch(const QString &keySequence) override;
    bool registerTestTool(const QString &keySequence) override;

signals:
    void fastSwitchActivated();
    void testToolActivated();

private:
    std::unique_ptr<Autostart> m_autostart;
    QxtGlobalShortcut *m_fastSwitch;
    QxtGlobalShortcut *m_testTool;
};
