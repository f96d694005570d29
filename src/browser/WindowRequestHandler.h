#pragma once

#include <QString>

#include "common/QueryCallback.h"

// The request handler the browser layer offers every page request to first: it serves the
// window requests itself ("moveWindow...", minimise, maximise, restore) and leaves everything
// else to the listening view. The main window implements it (window/MainWindowRequests).
class WindowRequestHandler
{
public:
    virtual ~WindowRequestHandler() = default;

    // True when the request was a window request (answered or, by its rules, left open).
    virtual bool OnQuery(const QString &request, const CallbackPtr &callback) = 0;
};
