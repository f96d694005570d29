/*
 * Draws one side of the drop shadow as its own translucent window. follow places it as a band, as
 * thick as the shape, outside the main frame. Each paint computes every pixel's alpha from the
 * shared shape: corners come from the matrix and everything else from the ramp. The top and bottom
 * bands reach past the frame by the thickness on both ends and so carry the corners; the left and
 * right bands span only the frame's height.
 */
#include "window/ShadowWindow.h"

#include <QImage>
#include <QPainter>

ShadowWindow::ShadowWindow(Side side, const ShadowShape &shape)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
      m_side(side), m_shape(shape)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("VelmoraShadow%1").arg(int(side)));
}

void ShadowWindow::follow(const QRect &frame)
{
    // Example: a frame at (100, 100) sized 800 x 600 with thickness 10 gives a top band at (90,
    // 90) sized 820 x 10, and a bottom band starting at y 700, just below the frame's last row.
    const int t = qMax(0, m_shape.thickness);
    QRect r;
    switch (m_side) {
    case Top: r = QRect(frame.left() - t, frame.top() - t, frame.width() + 2 * t, t); break;
    case Bottom: r = QRect(frame.left() - t, frame.bottom() + 1, frame.width() + 2 * t, t); break;
    case Left: r = QRect(frame.left() - t, frame.top(), t, frame.height()); break;
    case Right: r = QRect(frame.right() + 1, frame.top(), t, frame.height()); break;
    }
    if (geometry() != r)
        setGeometry(r);
}

void ShadowWindow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

int ShadowWindow::sideAlpha(int distance) const
{
    // The ramp rises towards the window: its last value lies next to the window's edge.
    const int index = m_shape.ramp.size() - 1 - distance;
    // Distance 0 reads the ramp's last value. Distances only reach thickness - 1, so the ramp's
    // first two values are never read.
    return (index >= 0 && distance < m_shape.thickness) ? m_shape.ramp.at(index) : 0;
}

int ShadowWindow::cornerAlpha(int dx, int dy) const
{
    // dx, dy: distance outwards from the window's corner; the matrix's far cell is the corner.
    const int last = ShadowShape::kMatrixSize - 1;
    const int x = last - dx;
    const int y = last - dy;
    return (x >= 0 && y >= 0) ? m_shape.at(x, y) : 0;
}

int ShadowWindow::alphaAt(int x, int y) const
{
    const int t = m_shape.thickness;
    const int w = width();
    const int h = height();
    switch (m_side) {
    case Top:
    case Bottom: {
        // For the top band, the row nearest the frame is its last one. An x below t lies in the
        // left corner and is counted outwards from the frame's left edge, so x = t - 1 gives dx 0.
        const int distance = m_side == Top ? h - 1 - y : y;
        if (x < t)
            return cornerAlpha(t - 1 - x, distance);
        if (x >= w - t)
            return cornerAlpha(x - (w - t), distance);
        return sideAlpha(distance);
    }
    case Left:
        return sideAlpha(w - 1 - x);
    case Right:
        return sideAlpha(x);
    }
    return 0;
}

void ShadowWindow::paintEvent(QPaintEvent *)
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = alphaAt(x, y);
            line[x] = qPremultiply(qRgba(m_color.red(), m_color.green(), m_color.blue(), a));
        }
    }
    QPainter painter(this);
    // Source replaces the window's pixels instead of blending onto the previous paint. Only the
    // computed alpha is used, never the colour's own alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
}
