#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include "browser/ApplicationPages.h"

// Keeps every page away from local files outside the application's view/ folder: a file:// load
// (a page, a frame, an image, an XMLHttpRequest) of anything else is blocked. Runs on the
// browser's IO thread; it holds only what it was given at construction.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit LocalFileGuard(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const ApplicationPages m_pages;
};
