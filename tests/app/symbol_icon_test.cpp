/*
 * Renders symbols and the app artwork to pixmaps and judges them by their pixels, with no
 * reference images. Counting painted pixels shows that something was drawn, while single pixels at
 * chosen points show its colour and its holes. The sampled points assume a 24 pixel symbol, so
 * they must move if that size changes.
 */
#include "symbol_icon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Counts each pixel with any opacity at all, so faint antialiased edges count as much as solid
// ones.
int paintedPixels(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(SymbolIcons, EverySymbolTheViewsNameIsDrawn)
{
    // The list is kept by hand, so a symbol newly used by a view is covered only once it is added
    // here.
    const char *names[] = {
        "arrow.right", "arrow.right.circle.fill", "arrow.triangle.2.circlepath", "arrow.up.right",
        "arrow.uturn.backward.circle.fill", "basket", "bolt.fill", "building.2", "building.columns.fill", "calendar",
        "calendar.badge.clock", "calendar.badge.exclamationmark", "car.fill", "chart.bar", "chart.bar.fill",
        "chart.line.uptrend.xyaxis", "chart.pie", "checkmark", "checkmark.circle", "checkmark.circle.fill",
        "checkmark.seal.fill", "chevron.down", "chevron.left", "chevron.right", "chevron.up", "circle.fill",
        "clock.fill", "creditcard.fill", "divide.circle", "doc.on.doc", "doc.text", "doc.text.magnifyingglass",
        "drop.fill", "exclamationmark.circle", "exclamationmark.circle.fill", "exclamationmark.triangle",
        "exclamationmark.triangle.fill", "externaldrive", "externaldrive.badge.plus", "folder", "gearshape",
        "house.fill", "info.circle", "leaf.fill", "list.bullet.rectangle", "lock.fill", "minus.circle",
        "minus.circle.fill", "paperclip", "person.2", "person.badge.plus", "play.circle.fill", "play.fill",
        "play.rectangle.fill", "plus", "plus.circle", "plus.circle.fill", "plus.forwardslash.minus",
        "questionmark.bubble", "questionmark.bubble.fill", "questionmark.circle", "questionmark.circle.fill",
        "shield.fill", "shippingbox.fill", "sparkles", "square.and.pencil", "square.grid.2x2.fill",
        "sterlingsign.circle.fill", "tray.and.arrow.down.fill", "trash", "wallet.pass", "wifi", "xmark",
        "xmark.circle.fill"};
    for (const char *name : names) {
        EXPECT_TRUE(hasSymbol(QString::fromLatin1(name))) << name;
        EXPECT_GT(paintedPixels(symbolPixmap(QString::fromLatin1(name), 24, Qt::black)), 10) << name;
    }
}

TEST(SymbolIcons, UnknownNameShowsAVisibleStandIn)
{
    EXPECT_FALSE(hasSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_GT(paintedPixels(symbolPixmap(QStringLiteral("no.such.symbol"), 24, Qt::black)), 10);
}

TEST(SymbolIcons, DrawnInTheAskedColour)
{
    const QImage image = symbolPixmap(QStringLiteral("circle.fill"), 24, QColor(200, 10, 10)).toImage();
    // The centre of the disc lies well away from its edge, where antialiasing would blend the
    // colour.
    EXPECT_EQ(image.pixelColor(12, 12), QColor(200, 10, 10));
}

// A filled symbol's inner detail is a hole, so a white play button on a green
// button shows a green triangle instead of a blank white disc.
TEST(SymbolIcons, FilledSymbolDetailsAreCutOutInAnyColour)
{
    // Two colours show that the hole is truly transparent and not painted in some fixed colour.
    for (const QColor &colour : {QColor(Qt::white), qColor(palette::green)}) {
        const QImage image = symbolPixmap(QStringLiteral("play.circle.fill"), 24, colour).toImage();
        EXPECT_EQ(qAlpha(image.pixel(12, 12)), 0) << qPrintable(colour.name()); // inside the triangle
        // Eight pixels above the centre. QColor::rgb() carries full alpha, so equality also
        // demands an opaque disc.
        EXPECT_EQ(image.pixel(12, 4), colour.rgb()) << qPrintable(colour.name()); // the disc around it
    }
}

TEST(AppIcon, ArtworkRendersAtTheOpeningSize)
{
    const QPixmap artwork = appArtwork(300);
    EXPECT_EQ(artwork.size(), QSize(300, 300));
    // More than 45,000 of the 90,000 pixels must be painted.
    EXPECT_GT(paintedPixels(artwork), 300 * 300 / 2);
}

} // namespace
