/*
 * A frameless main window that draws its drop shadow with four separate ShadowWindow objects, one
 * per side. The shadows are built on the first show after enableShadow, and updateShadow shows,
 * recolours and moves them to follow the frame; event calls it after Qt has handled each show,
 * hide, move, resize, state or activation change.
 */
#include "window/PsMainWindow.h"

#include "window/ShadowWindow.h"

#include <QEvent>
#include <QImage>

PsMainWindow::PsMainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint)
{
    setMinimumSize(kBaseMinimumWidth, kBaseMinimumHeight);
}

PsMainWindow::~PsMainWindow()
{
    // The shadow windows are created without a parent, so they are deleted here; deleting a side
    // that was never built does nothing.
    for (ShadowWindow *shadow : m_shadows)
        delete shadow;
}

bool PsMainWindow::hitTest(const QPoint &globalPos) const
{
    return frameGeometry().contains(globalPos);
}

bool PsMainWindow::shadowVisible() const
{
    // Only the first side is checked, since all four are built and shown together.
    return m_shadows[0] && m_shadows[0]->isVisible();
}

void PsMainWindow::enableShadow()
{
    m_shadowEnabled = true;
    // Before the first show only the flag is set; the Show event builds the shadow later.
    if (isVisible())
        buildShadow();
    updateShadow();
}

void PsMainWindow::buildShadow()
{
    // The first side stands for all four, so the sprite is read only once.
    if (m_shadows[0] || !m_shadowEnabled)
        return;
    m_shadowShape = ShadowShape::fromSprite(QImage(QStringLiteral(":/image/sprite")));
    for (int side = 0; side < 4; ++side)
        m_shadows[side] = new ShadowWindow(static_cast<ShadowWindow::Side>(side), m_shadowShape);
}

void PsMainWindow::updateShadow()
{
    if (!m_shadows[0])
        return;
    // Hidden with the window, and while it is minimised or maximised.
    const bool show = isVisible() && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized
                                                        | Qt::WindowFullScreen));
    const QColor color = isActiveWindow() ? m_activeShadowColor : m_inactiveShadowColor;
    for (ShadowWindow *shadow : m_shadows) {
        if (show) {
            shadow->setColor(color);
            shadow->follow(frameGeometry());
            if (!shadow->isVisible())
                shadow->show();
        } else if (shadow->isVisible()) {
            shadow->hide();
        }
    }
}

bool PsMainWindow::event(QEvent *event)
{
    // Qt handles the event first, so visibility, geometry and state are already current when the
    // shadow follows.
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        buildShadow();
        updateShadow();
        break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        updateShadow();
        break;
    default:
        break;
    }
    return result;
}
