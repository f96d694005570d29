#include "platform/KeyObserver_Fake.h"

bool FakeKeyObserver::start(QString *error)
{
    m_running = m_starts;
    if (!m_starts)
        *error = QStringLiteral("fake observer refuses to start");
    return m_starts;
}

void FakeKeyObserver::report(int evdevCode, bool pressed, quint32 timeMs)
{
    if (m_running)
        emit keyEvent(evdevCode, pressed, timeMs);
}
