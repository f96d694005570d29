/*
 * Forces the arrow cursor over a view and every widget below it, including children added later,
 * by resetting any cursor change to another shape.
 */
#include "browser/CursorLock.h"

#include <QChildEvent>
#include <QWidget>

CursorLock::CursorLock(QWidget *view) : QObject(view)
{
    view->installEventFilter(this);
    for (QWidget *child : view->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool CursorLock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    } else if (event->type() == QEvent::CursorChange) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Setting the arrow raises another CursorChange, and this shape check keeps that from
        // repeating.
        if (widget && widget->cursor().shape() != Qt::ArrowCursor)
            widget->setCursor(Qt::ArrowCursor);
    }
    return QObject::eventFilter(watched, event);
}
