#pragma once

#include <QSystemTrayIcon>

#include "common/QueryCallback.h"
#include "window/MainWindowRequests.h"
#include "window/PsMainWindow.h"

#include <memory>

class ClientHandler;
class CommandDispatcher;
class ConfStore;
class PopUpViews;
class ProfileCache;
class QCefWebView;

// The program's main window: one view showing the local page, the page's request entry
// (onJsMessage, which hands commands to the dispatcher) and the window requests. The composition
// root (app/ClientServices) creates it and connects the tray and the shortcuts to its slots.
class Window : public PsMainWindow
{
    Q_OBJECT
public:
    Window(ClientHandler &browser, const ConfStore &conf, ProfileCache &profiles, const QSize &size,
           QWidget *parent = nullptr);
    ~Window() override;

    QCefWebView *view() const { return m_view; }
    // The pop-up views; their pages' requests reach onJsMessage like the main page's.
    PopUpViews &popUps() const { return *m_popUps; }

    // The first show after start-up: hidden and minimised with -autostart, shown otherwise.
    void firstShow(bool autostart);

    // Writes the profiles whose saving is pending; false when one could not be written.
    bool flushProfiles();

    // The page's commands. Requests that came before wait and run now, in their order.
    void setCommands(const CommandDispatcher *commands);

signals:
    // The page sent a request while there are no commands yet.
    void commandsWanted();

public slots:
    void quitApp();
    void onJsMessage(QString name, CallbackPtr callbackPtr);
    void onSystemtrayActive(QSystemTrayIcon::ActivationReason reason);
    void onshowWidget();
    void oncloseApp();
    void showMouseConf();
    // The test tool ("testToolRurl", "testToolSize" of the settings) in a pop-up view.
    void showDebug();
    // Kept from the runtime's interface; nothing connects them.
    void finishLoading(bool ok);
    void reload_currentPage();
    void onCurrentPropChanged(int propIndex, int proMode);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dispatch(const QString &request, const CallbackPtr &callback);

    ClientHandler &m_browser;
    const ConfStore &m_conf;
    const CommandDispatcher *m_commands = nullptr;
    QList<QPair<QString, CallbackPtr>> m_waitingRequests;
    ProfileCache &m_profiles;
    QCefWebView *m_view = nullptr;
    MainWindowRequests m_windowRequests;
    std::unique_ptr<PopUpViews> m_popUps;
};
