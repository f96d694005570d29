#pragma once

#include <QString>

#include <memory>

// The answer handle of one page query: stands in for the browser runtime's query callback.
// Shared, answerable from any thread, answering at most once (persistent queries aside), and a
// no-op once the page that sent the query is gone. It always answers the page that sent it.
class QueryCallback
{
public:
    virtual ~QueryCallback() = default;
    virtual void Success(const QString &response) = 0;
    virtual void Failure(int errorCode, const QString &message) = 0;
};

using CallbackPtr = std::shared_ptr<QueryCallback>;

// The two answer operations every command uses. A null callback is ignored.
void replySuccess(const CallbackPtr &callback, const QString &text);
void replyFailure(const CallbackPtr &callback, int code, const QString &text);
