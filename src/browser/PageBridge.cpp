/*
 * Holds one page's query bookkeeping and event queue: query() wraps each request in a callback
 * stamped with the current generation, answer() passes on replies of that generation only, and
 * startNewPage() moves to a new generation. Events sent before pageReady() wait in a capped queue
 * and go out in order once it is called.
 */
#include "browser/PageBridge.h"

#include "browser/PageQueryCallback.h"

namespace {
// A page that never brings its channel up must not make us hoard events.
constexpr int kMaxPendingEvents = 1000;
} // namespace

PageBridge::PageBridge(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("bridge"));
}

void PageBridge::startNewPage()
{
    // Callbacks made before this carry the old number, so answer() drops whatever they send later.
    ++m_generation;
    m_ready = false;
    m_pendingEvents.clear();
    for (const auto &weak : qAsConst(m_open)) {
        if (auto callback = weak.lock())
            callback->cancel();
    }
    m_open.clear();
}

void PageBridge::sendEvent(const QString &name, const QVariantList &args)
{
    if (m_ready) {
        emit pageEvent(name, args);
        return;
    }
    // Past the cap the newest events are lost, not the oldest.
    if (m_pendingEvents.size() < kMaxPendingEvents)
        m_pendingEvents.append({name, args});
}

void PageBridge::answer(quint64 generation, int id, bool ok, int code, const QString &text)
{
    if (generation != m_generation)
        return;
    auto it = m_open.find(id);
    // A persistent query keeps its entry while its callback lives; the entry goes only once the
    // callback is released.
    if (it != m_open.end() && it->expired())
        m_open.erase(it);
    emit reply(id, ok, code, text);
}

void PageBridge::query(int id, const QString &request, bool persistent)
{
    auto callback = std::make_shared<PageQueryCallback>(this, m_generation, id, persistent);
    if (m_open.size() > 256) {
        // Drop bookkeeping of queries whose callbacks are gone.
        for (auto it = m_open.begin(); it != m_open.end();)
            it = it->expired() ? m_open.erase(it) : std::next(it);
    }
    m_open.insert(id, callback);
    if (m_handler)
        m_handler(request, callback);
}

void PageBridge::cancel(int id)
{
    auto it = m_open.find(id);
    if (it == m_open.end())
        return;
    if (auto callback = it->lock())
        callback->cancel();
    m_open.erase(it);
}

void PageBridge::pageReady()
{
    m_ready = true;
    // Taking the list out first lets a pageEvent receiver call sendEvent, which now emits
    // directly, without touching the list being walked.
    const auto pending = std::move(m_pendingEvents);
    m_pendingEvents.clear();
    for (const auto &event : pending)
        emit pageEvent(event.first, event.second);
}
