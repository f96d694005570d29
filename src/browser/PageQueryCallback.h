#pragma once

#include <QPointer>

#include <atomic>

#include "browser/PageBridge.h"
#include "common/QueryCallback.h"

// The answer handle of one page query. Answerable from any thread (the answer is carried to the
// bridge's thread), at most once unless the query is persistent, and silent once the page is gone.
class PageQueryCallback : public QueryCallback
{
public:
    PageQueryCallback(PageBridge *bridge, quint64 generation, int id, bool persistent);

    void Success(const QString &response) override;
    void Failure(int errorCode, const QString &message) override;

    // The page cancelled the query: later answers are dropped.
    void cancel() { m_done = true; }

private:
    void deliver(bool ok, int code, const QString &text);

    QPointer<PageBridge> m_bridge;
    const quint64 m_generation;
    const int m_id;
    const bool m_persistent;
    std::atomic<bool> m_done{false};
};
