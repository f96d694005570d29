#pragma once

#include <QImage>
#include <QVector>

// The drop shadow's shape, taken from the corner drawing in the sprite image.
struct ShadowShape {
    static constexpr int kRegionSize = 24;
    static constexpr int kShift = 1;
    static constexpr int kMatrixSize = kRegionSize + 2 * kShift; // 26

    // Corner alpha matrix, kMatrixSize x kMatrixSize, row-major: cornerAlpha[y * kMatrixSize + x].
    QVector<int> cornerAlpha;
    // The edge ramp: the rising start of the matrix's last row.
    QVector<int> ramp;
    // Shadow thickness in pixels: ramp length minus 2.
    int thickness = 0;

    int at(int x, int y) const { return cornerAlpha.at(y * kMatrixSize + x); }

    // From the 24 x 24 region whose top-left pixel is (261, 57): alpha = 255 - blue.
    static ShadowShape fromSprite(const QImage &sprite);
};
