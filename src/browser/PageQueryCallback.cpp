#include "browser/PageQueryCallback.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

Q_DECLARE_METATYPE(QPointer<PageBridge>)

namespace {

// Answers given on other threads reach the bridges' (main) thread as this object's queued signal.
// It lives as long as the application object, so a worker never emits on an object that is gone;
// the bridge itself is only looked at on the main thread.
class AnswerHop : public QObject
{
    Q_OBJECT
public:
    explicit AnswerHop(QObject *parent) : QObject(parent)
    {
        qRegisterMetaType<QPointer<PageBridge>>();
        connect(this, &AnswerHop::answered, this, &AnswerHop::deliver, Qt::QueuedConnection);
    }

signals:
    void answered(QPointer<PageBridge> bridge, quint64 generation, int id, bool ok, int code, QString text);

private:
    void deliver(QPointer<PageBridge> bridge, quint64 generation, int id, bool ok, int code, QString text)
    {
        if (bridge)
            bridge->answer(generation, id, ok, code, text);
    }
};

std::atomic<AnswerHop *> g_hop{nullptr};

} // namespace

PageQueryCallback::PageQueryCallback(PageBridge *bridge, quint64 generation, int id, bool persistent)
    : m_bridge(bridge), m_generation(generation), m_id(id), m_persistent(persistent)
{
    // Callbacks are made on the main thread, before any worker can hold one.
    if (!g_hop.load() && QCoreApplication::instance())
        g_hop = new AnswerHop(QCoreApplication::instance());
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
    QCoreApplication *app = QCoreApplication::instance();
    AnswerHop *hop = g_hop.load();
    if (!app || !hop)
        return;
    if (QThread::currentThread() == app->thread()) {
        if (m_bridge)
            m_bridge->answer(m_generation, m_id, ok, code, text);
        return;
    }
    emit hop->answered(m_bridge, m_generation, m_id, ok, code, text);
}

#include "PageQueryCallback.moc"
