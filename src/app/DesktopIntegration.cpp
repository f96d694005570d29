/*
 * Turns the three ConfSideEffects calls into desktop actions. Autostart goes to the platform
 * Autostart object. Each key sequence is registered on its own global shortcut, whose activation
 * is forwarded as this object's matching signal.
 */
#include "app/DesktopIntegration.h"

#include "platform/Autostart.h"
#include "platform/QxtGlobalShortcut.h"

#include <QKeySequence>

DesktopIntegration::DesktopIntegration(QObject *parent)
    : QObject(parent), m_autostart(Autostart::createSystem()), m_fastSwitch(new QxtGlobalShortcut(this)),
      m_testTool(new QxtGlobalShortcut(this))
{
    connect(m_fastSwitch, &QxtGlobalShortcut::activated, this, &DesktopIntegration::fastSwitchActivated);
    connect(m_testTool, &QxtGlobalShortcut::activated, this, &DesktopIntegration::testToolActivated);
}

// Defined here rather than in the header because destroying the unique_ptr needs Autostart as a
// complete type.
DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::setAutoStart(bool enable)
{
    m_autostart->setAutoStart(enable);
}

bool DesktopIntegration::registerFastSwitch(const QString &keySequence)
{
    return m_fastSwitch->setShortcut(QKeySequence(keySequence, QKeySequence::PortableText));
}

bool DesktopIntegration::registerTestTool(const QString &keySequence)
{
    return m_testTool->setShortcut(QKeySequence(keySequence, QKeySequence::PortableText));
}
