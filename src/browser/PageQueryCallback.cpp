#include "browser/PageQueryCallback.h"

#include <QMetaObject>
#include <QThread>

PageQueryCallback::PageQueryCallback(PageBridge *bridge, quint64 generation, int id, bool persistent)
    : m_bridge(bridge), m_generation(generation), m_id(id), m_persistent(persistent)
{
}

void PageQueryCallback::Success(const QString &response)
{
    if (m_persistent ? m_done.load() : m_done.exchange(true))
        return;
    deliver(true, 0, response);
}

void PageQueryCallback::Failure(int errorCode, const QString &message)
{
    // A failure ends even a persistent query.
    if (m_done.exchange(true))
        return;
    deliver(false, errorCode, message);
}

void PageQueryCallback::deliver(bool ok, int code, const QString &text)
{
    PageBridge *bridge = m_bridge.data();
    if (!bridge)
        return;
    if (QThread::currentThread() == bridge->thread()) {
        bridge->answer(m_generation, m_id, ok, code, text);
        return;
    }
    QPointer<PageBridge> guard = m_bridge;
    const quint64 generation = m_generation;
    const int id = m_id;
    QMetaObject::invokeMethod(bridge, [guard, generation, id, ok, code, text] {
        if (guard)
            guard->answer(generation, id, ok, code, text);
    }, Qt::QueuedConnection);
}
