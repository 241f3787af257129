// The header's figure tile as drawn: a white card on the band, its figure
// centred across the tile, coral when negative and green otherwise.

#include "figure_tile.h"
#include "look_kit.h"

#include <QImage>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FigureCase {
    const char *name;
    QString value;
    TextRole colour;
};

void PrintTo(const FigureCase &c, std::ostream *out) { *out << c.name; }

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class FigureTileLook : public testing::TestWithParam<FigureCase> {};

TEST_P(FigureTileLook, WhiteCardWithTheFigureCentredInItsColour)
{
    const FigureCase &row = GetParam();
    // The tile on the band's green, as the header lays it.
    QWidget band;
    QPalette colours = band.palette();
    colours.setColor(QPalette::Window, qColor(palette::green));
    band.setPalette(colours);
    band.setAutoFillBackground(true);
    band.resize(300, FigureTile::tileHeight);
    auto *tile = new FigureTile(&band);
    tile->setGeometry(0, 0, 300, FigureTile::tileHeight);
    tile->setTexts({QStringLiteral("3 · Month-end forecast"), row.value, QStringLiteral("Bills £1.00 · income £2.00"),
                    QStringLiteral("month-funding")});
    band.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&band));
    const QImage image = band.grab().toImage();

    // The card is white where no content lies: inside its left edge, and
    // under the figure line at its right.
    const QRectF figure = tile->valueBox();
    EXPECT_TRUE(near(image.pixelColor(FigureTile::sideMargin + 4, int(figure.center().y())), Qt::white, 3));
    EXPECT_TRUE(near(image.pixelColor(int(figure.right()) + 4, int(figure.center().y())), Qt::white, 3));

    // The figure's own pixels: those of its colour within the figure line.
    const QColor expected = textColour(row.colour);
    const QColor other = textColour(row.colour == TextRole::Warning ? TextRole::Primary : TextRole::Warning);
    EXPECT_EQ(tile->valueColour(), expected);
    int left = std::numeric_limits<int>::max();
    int right = -1;
    int strokes = 0;
    int others = 0;
    // Across the whole card, inside its edges, not the band beside it.
    const int inside = FigureTile::sideMargin + 3;
    for (int y = int(figure.top()); y < int(figure.bottom()); ++y) {
        for (int x = inside; x < tile->width() - inside; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (near(pixel, expected, 12)) {
                ++strokes;
                left = std::min(left, x);
                right = std::max(right, x);
            } else if (near(pixel, other, 12)) {
                ++others;
            }
        }
    }
    EXPECT_GT(strokes, 40) << "the figure is drawn in its colour";
    EXPECT_EQ(others, 0) << "and in no other";
    EXPECT_NEAR((left + right) / 2.0, tile->width() / 2.0, 2.0) << "centred across the tile";
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FigureTileLook,
    testing::Values(FigureCase{"Positive", QStringLiteral("£1,234.56"), TextRole::Primary},
                    FigureCase{"Negative", QStringLiteral("-£453.59"), TextRole::Warning},
                    FigureCase{"IncompleteMark", QStringLiteral("£12.00*"), TextRole::Primary}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
