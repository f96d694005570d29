#pragma once

#include <QMap>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

#include "common/QueryCallback.h"
#include "window/CommandDispatcher.h"
#include "window/PsMainWindow.h"

class QCefWebView;
class ViewCommands;

// The program's main window: one view showing the local page, the page's request entry
// (onJsMessage and the command table), and the state the commands share.
class Window : public PsMainWindow
{
    Q_OBJECT
public:
    using ConfMap = QMap<QString, QString>;

    explicit Window(const ConfMap &confMap, QWidget *parent = nullptr);
    ~Window() override;

    QCefWebView *view() const { return m_view; }
    QRect normalGeometryForRestore() const { return m_normalGeometry; }
    const CommandDispatcher &dispatcher() const { return m_dispatcher; }

    // The first show after start-up: hidden and minimised with -autostart, shown otherwise.
    void firstShow(bool autostart);

    // Writes the profiles whose saving is pending; false when one could not be written.
    bool flushProfiles();

signals:
    void toogleChanged();

public slots:
    void quitApp();
    void finishLoading(bool ok);
    void reload_currentPage();
    void onJsMessage(QString name, CallbackPtr callbackPtr);
    void onSystemtrayActive(QSystemTrayIcon::ActivationReason reason);
    void onCurrentPropChanged(int propIndex, int proMode);
    void onshowWidget();
    void oncloseApp();
    void showMouseConf();
    void showDebug();
    void onTaskFinished();
    void deviceHotKeyActive();
    void on_downloadUrlvalid();
    void on_downloadUrlInvalid();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVector<CommandDispatcher::Entry> buildCommandTable();
    void maximiseWindow();
    void restoreWindow();

    ConfMap m_confMap;
    QCefWebView *m_view = nullptr;
    QTimer m_timer1;
    QTimer m_timer2;
    // Geometry remembered by the maximise request; the empty rectangle at (0, 0) until then.
    QRect m_normalGeometry{0, 0, 0, 0};
    bool m_firstShow = true;
    CommandDispatcher m_dispatcher;
    std::unique_ptr<ViewCommands> m_viewCommands;
};
