#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QHash>

#include <functional>
#include <memory>

#include "common/QueryCallback.h"

// The native end of one page's bridge, published on the page's QWebChannel as "bridge".
// Queries arrive here; answers and page events leave through its signals. Every navigation of the
// page starts a new generation: answers to queries of an earlier page are dropped, and page events
// wait until the new page's channel is up (pageReady).
class PageBridge : public QObject
{
    Q_OBJECT
public:
    using QueryHandler = std::function<void(const QString &request, const CallbackPtr &callback)>;

    explicit PageBridge(QObject *parent = nullptr);

    void setQueryHandler(QueryHandler handler) { m_handler = std::move(handler); }

    // The page's document is being replaced: open queries are dropped, events wait for the new page.
    void startNewPage();
    quint64 generation() const { return m_generation; }

    // Sends an event to the page (main thread); queued while the page's channel is not up yet.
    void sendEvent(const QString &name, const QVariantList &args);

    // Answers one query of the given generation (main thread); dropped if the page is gone.
    void answer(quint64 generation, int id, bool ok, int code, const QString &text);

    Q_INVOKABLE void query(int id, const QString &request, bool persistent);
    Q_INVOKABLE void cancel(int id);
    Q_INVOKABLE void pageReady();

signals:
    void reply(int id, bool ok, int code, const QString &text);
    void pageEvent(const QString &name, const QVariantList &args);

private:
    QueryHandler m_handler;
    // Open queries of the current page, so that a cancel can silence its callback.
    QHash<int, std::weak_ptr<class PageQueryCallback>> m_open;
    quint64 m_generation = 1;
    bool m_ready = false;
    QList<QPair<QString, QVariantList>> m_pendingEvents;
};
