// The shadow's corner matrix and edge ramp, from sprite images drawn for each case.
#include "window/ShadowShape.h"

#include <QtTest>

namespace {

// A sprite whose corner region has alpha(x, y) = f(x, y), written as blue = 255 - alpha.
template <typename F>
QImage spriteWith(F alpha)
{
    // The whole sprite is white, which reads as alpha 0. Only the 24x24 corner region at (261, 57)
    // carries the drawn values, stored as 255 - alpha in blue.
    QImage sprite(300, 100, QImage::Format_ARGB32);
    sprite.fill(Qt::white);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            sprite.setPixel(261 + x, 57 + y, qRgb(0, 0, 255 - alpha(x, y)));
    return sprite;
}

} // namespace

class ShadowShapeTest : public QObject
{
    Q_OBJECT

private slots:
    // The 24x24 mask sits inside a border two cells wide, so at(mx + 2, my + 2) reads mask (mx,
    // my) and the matrix is 26x26. With mask = x + y, at(25, 25) is 23 + 23 = 46.
    void matrixBordersAndMask()
    {
        const ShadowShape shape = ShadowShape::fromSprite(spriteWith([](int x, int y) { return (x + y) % 256; }));
        QCOMPARE(shape.cornerAlpha.size(), 26 * 26);
        for (int i = 0; i < 26; ++i) {
            for (int band : {0, 1}) {
                QCOMPARE(shape.at(i, band), 1);
                QCOMPARE(shape.at(band, i), 1);
            }
        }
        QCOMPARE(shape.at(2, 2), 1);          // mask 0 is raised to 1
        QCOMPARE(shape.at(3, 2), 1);          // mask 1
        QCOMPARE(shape.at(4, 2), 2);          // mask (2, 0) = 2
        QCOMPARE(shape.at(25, 25), 46);       // mask (23, 23)
        QCOMPARE(shape.at(10, 20), 8 + 18);   // mask (8, 18)
    }

    void blueOnlyCounts()
    {
        QImage sprite(300, 100, QImage::Format_ARGB32);
        sprite.fill(qRgb(255, 0, 255));       // red and green do not matter
        sprite.setPixel(261, 57, qRgb(0, 255, 55));
        const ShadowShape shape = ShadowShape::fromSprite(sprite);
        // Blue 55 gives alpha 255 - 55 = 200. The rest of the region is blue 255, which gives 0
        // and is raised to 1.
        QCOMPARE(shape.at(2, 2), 200);
        QCOMPARE(shape.at(3, 2), 1);
    }

    // thickness counts mask row 23 from x = 0 until the first value smaller than the one before
    // it. The ramp is that run after two border ones. With a dip at x = 12, the run keeps 0 to
    // 110, so thickness is 12 and the ramp ends at 110. A falling row keeps only its first value,
    // 230.
    void ramp_data()
    {
        QTest::addColumn<QVector<int>>("lastMaskRow"); // mask row 23, x = 0..23
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("rampLast");

        QVector<int> rising(24);
        for (int x = 0; x < 24; ++x)
            rising[x] = 10 * x;
        QTest::newRow("rising all the way: whole row") << rising << 24 << 230;

        QVector<int> dip = rising;
        dip[12] = 5;
        QTest::newRow("stops before the first smaller value") << dip << 12 << 110;

        QTest::newRow("flat white: ones are never smaller") << QVector<int>(24, 0) << 24 << 1;

        QVector<int> falling(24);
        for (int x = 0; x < 24; ++x)
            falling[x] = 230 - 10 * x;
        QTest::newRow("falling: the two border ones and the first value") << falling << 1 << 230;
    }

    void ramp()
    {
        QFETCH(QVector<int>, lastMaskRow);
        QFETCH(int, thickness);
        QFETCH(int, rampLast);
        const ShadowShape shape = ShadowShape::fromSprite(
            spriteWith([&](int x, int y) { return y == 23 ? lastMaskRow[x] : 0; }));
        QCOMPARE(shape.thickness, thickness);
        // The two extra entries are the border ones in front of the run.
        QCOMPARE(shape.ramp.size(), thickness + 2);
        QCOMPARE(shape.ramp.first(), 1);
        QCOMPARE(shape.ramp.last(), rampLast);
    }

    void shippedSpriteGivesAShadow()
    {
        // The sprite shipped with the program, loaded from the VELMORA_SPRITE path, is checked
        // only against loose bounds.
        const ShadowShape shape = ShadowShape::fromSprite(QImage(QStringLiteral(VELMORA_SPRITE)));
        QVERIFY(shape.thickness > 4);
        QVERIFY(shape.ramp.last() > 50);
    }
};

int runShadowShapeTests(int argc, char **argv)
{
    ShadowShapeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shadow_shape.moc"
