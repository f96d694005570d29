#include "app/SystemTray.h"

#include <QAction>
#include <QMenu>

// The icon lives in this library's own resource file, which a static library must register.
// Q_INIT_RESOURCE declares a global function, so this helper cannot sit in a namespace.
static void registerTrayResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(SystemTray);
        return true;
    }();
    Q_UNUSED(registered);
}

SystemTray::SystemTray(QWidget *parent) : QSystemTrayIcon(parent)
{
    registerTrayResources();
    // The installed theme icon where there is one: panels that take items over D-Bus
    // (StatusNotifier) then draw it at their own size.
    setIcon(QIcon::fromTheme(QStringLiteral("com.velmora.Client"), QIcon(QStringLiteral(":/image/system_tray"))));
    // The menu hangs on the parent widget for its look, but belongs to the tray.
    menu = new QMenu(parent);
    setContextMenu(menu);
    setVisible(true);

    showAction = new QAction(this);
    quitAction = new QAction(this);
    showAction->setText(QStringLiteral("打开客户端"));
    quitAction->setText(QStringLiteral("退出"));
    menu->addAction(showAction);
    menu->addSeparator();
    menu->addAction(quitAction);
    setContextMenu(menu);

    connect(showAction, &QAction::triggered, this, &SystemTray::doshowWidget);
    connect(quitAction, &QAction::triggered, this, &SystemTray::docloseApp);
}

SystemTray::~SystemTray()
{
    delete menu;
}

void SystemTray::doshowWidget()
{
    emit showWidget();
}

void SystemTray::docloseApp()
{
    emit closeApp();
}
