/*
 * Turns the sprite's corner drawing into a corner alpha matrix (255 minus blue, at least 1), then
 * takes the edge ramp and the thickness from the matrix's last row.
 */
#include "window/ShadowShape.h"

namespace {
constexpr int kRegionLeft = 261;
constexpr int kRegionTop = 57;
} // namespace

ShadowShape ShadowShape::fromSprite(const QImage &sprite)
{
    ShadowShape shape;
    const QImage region = sprite.copy(kRegionLeft, kRegionTop, kRegionSize, kRegionSize)
                              .convertToFormat(QImage::Format_ARGB32);

    shape.cornerAlpha.fill(1, kMatrixSize * kMatrixSize);
    for (int y = 2; y < kMatrixSize; ++y) {
        for (int x = 2; x < kMatrixSize; ++x) {
            const int mask = 255 - qBlue(region.pixel(x - 2, y - 2));
            shape.cornerAlpha[y * kMatrixSize + x] = qMax(1, mask);
        }
    }

    const int lastRow = kMatrixSize - 1;
    for (int x = 0; x < kMatrixSize; ++x) {
        const int value = shape.at(x, lastRow);
        // The first two cells of the last row are always 1, so thickness is never negative. The
        // ramp ends at the first drop and equal values continue: a row 1, 1, 5, 20, 60, 40 gives
        // the ramp 1, 1, 5, 20, 60 and thickness 3.
        if (!shape.ramp.isEmpty() && value < shape.ramp.last())
            break;
        shape.ramp.append(value);
    }
    shape.thickness = shape.ramp.size() - 2;
    return shape;
}
