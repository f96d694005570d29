#pragma once

#include <QUrl>
#include <QWidget>

#include "browser/ApplicationPages.h"
#include "browser/ClientHandler.h"
#include "common/QueryCallback.h"

class QWebEngineView;
class PageBridge;
class WebPage;

// The widget that hosts one browser (a QWebEngineView with its page and bridge). Page requests
// that reach it as the listener leave as the jsMessage signal.
class QCefWebView : public QWidget, public ClientHandler::Listener
{
    Q_OBJECT
public:
    // The browser is created in one go on the main thread, so "creating" never outlasts the call;
    // the states remain for the runtime's interface.
    enum BrowserState { kNone = 0, kCreating = 1, kCreated = 2 };

    QCefWebView(ClientHandler &handler, QWidget *parent = nullptr);
    ~QCefWebView() override;

    void load(const QUrl &url);
    QUrl url() const { return m_url; }
    BrowserState browserState() const { return m_browserState; }

    // The hosted browser; null until created.
    QWebEngineView *browser() const { return m_view; }
    WebPage *page() const { return m_page; }
    PageBridge *bridge() const { return m_bridge; }
    bool canGoBack() const;
    bool canGoForward() const;

    // ClientHandler::Listener
    void OnAfterCreated() override;
    void OnMessageEvent(const MessageEvent &event) override;

signals:
    // titleChanged, urlChanged, loadStarted and navStateChanged are declared for the runtime's
    // interface and not emitted; loadFinished tells start-up when the page is there.
    void titleChanged(QString title);
    void urlChanged(QUrl url);
    void loadStarted();
    void loadFinished(bool ok);
    void navStateChanged(bool canGoBack, bool canGoForward);
    void jsMessage(const QString &name, CallbackPtr callbackPtr);

public slots:
    void back();
    void forward();
    void reload();
    void stop();
    void evaluateJavaScript(QString scriptSource);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createBrowser(const QSize &size);
    // Only the application's own pages reach the commands; requests of any other page are dropped.
    bool pageMayUseCommands();

    ClientHandler &m_handler;
    const ApplicationPages m_appPages;
    bool m_pageTrusted = false;
    quint64 m_refusedGeneration = 0;
    BrowserState m_browserState = kNone;
    QUrl m_url;

    QWebEngineView *m_view = nullptr;
    WebPage *m_page = nullptr;
    PageBridge *m_bridge = nullptr;
    bool m_userStopped = false;
};
