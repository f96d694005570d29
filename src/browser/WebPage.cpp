#include "browser/WebPage.h"

#include "browser/ClientHandler.h"
#include "common/LogCategories.h"

namespace {

// Receives the first navigation of a would-be pop-up, hands its address to the system's browser
// and goes away: no view is ever created for it.
class PopupCatcher : public QWebEnginePage
{
public:
    explicit PopupCatcher(QWebEngineProfile *profile) : QWebEnginePage(profile) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (!m_done) {
            m_done = true;
            if (ClientHandler *handler = ClientHandler::instance())
                handler->OnBeforePopup(url);
            deleteLater();
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    return new PopupCatcher(profile());
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Navigation is never blocked; the bridge only learns that the old document is going.
    if (isMainFrame)
        emit mainFrameNavigating(url);
    return true;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                       int lineNumber, const QString &sourceId)
{
    qCDebug(lcBrowser).noquote() << "js:" << sourceId << lineNumber << message;
}
