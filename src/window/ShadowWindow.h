#pragma once

#include <QColor>
#include <QWidget>

#include "window/ShadowShape.h"

// One of the four frameless translucent windows (top, right, bottom, left) that draw the main
// window's drop shadow: corners from the corner matrix, sides from the edge ramp.
class ShadowWindow : public QWidget
{
    Q_OBJECT
public:
    enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

    ShadowWindow(Side side, const ShadowShape &shape);

    // Places the window along the given side of the main window's frame rectangle.
    void follow(const QRect &mainFrame);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Alpha at (x, y) of this window, in its own coordinates.
    int alphaAt(int x, int y) const;
    int sideAlpha(int distance) const;
    int cornerAlpha(int dx, int dy) const;

    const Side m_side;
    const ShadowShape &m_shape;
    QColor m_color = Qt::black;
};
