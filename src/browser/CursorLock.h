#pragma once

#include <QObject>

// Keeps the arrow cursor over a view whatever the page asks for (the
// "mouse-cursor-change-disabled" switch). Watches the view and the render widgets it gets.
class CursorLock : public QObject
{
    Q_OBJECT
public:
    explicit CursorLock(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
