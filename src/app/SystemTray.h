#pragma once

#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

// The notification-area icon that keeps the client reachable while its window is hidden: its
// menu brings the window back or quits the program.
class SystemTray : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit SystemTray(QWidget *parent = nullptr);
    ~SystemTray() override;

signals:
    void showWidget();
    void closeApp();

public slots:
    void doshowWidget();
    void docloseApp();

private:
    QMenu *menu = nullptr;
    QAction *showAction = nullptr;
    QAction *quitAction = nullptr;
};
