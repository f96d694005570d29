#include "browser/PageQueryCallback.h"

#include <QCoreApplication>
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
    // Bridges live on the main thread; another thread only copies the guard and hands the answer
    // over, so it never touches a bridge that the main thread may be deleting.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QPointer<PageBridge> guard = m_bridge;
    const quint64 generation = m_generation;
    const int id = m_id;
    auto answer = [guard, generation, id, ok, code, text] {
        if (guard)
            guard->answer(generation, id, ok, code, text);
    };
    if (QThread::currentThread() == app->thread())
        answer();
    else
        QMetaObject::invokeMethod(app, answer, Qt::QueuedConnection);
}
