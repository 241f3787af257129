#include "band_colours.h"

#include "figure_tile_texts.h"
#include "look_kit.h"

#include "palette.h"
#include "shell_look.h"

#include <gtest/gtest.h>

namespace {

// WCAG AA for text below the large-text sizes.
constexpr double normalTextContrast = 4.5;
// Warning figures must stand apart from ordinary ones without reading them.
constexpr double atAGlance = 20;

struct ToneCase {
    const char *name;
    BandTone tone;
};

void PrintTo(const ToneCase &c, std::ostream *out) { *out << c.name; }

class BandTextContrast : public ::testing::TestWithParam<ToneCase> {};

TEST_P(BandTextContrast, PassesAaOnBothEndsOfTheBand)
{
    const QColor text = bandToneColour(GetParam().tone);
    EXPECT_GE(contrastRatio(text, lightestBandBackground()), normalTextContrast);
    EXPECT_GE(contrastRatio(text, qColor(palette::green)), normalTextContrast);
}

INSTANTIATE_TEST_SUITE_P(Tones, BandTextContrast,
                         ::testing::Values(ToneCase{"Figure", BandTone::Figure},
                                           ToneCase{"Secondary", BandTone::Secondary}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BandTextContrast, RuleMeasuresKnownPairs)
{
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::black), 1.0, 1e-6);
    // The palette's coral cannot be read on the band.
    EXPECT_LT(contrastRatio(qColor(palette::coral), lightestBandBackground()), normalTextContrast);
    // A translucent white is composited before it is measured.
    EXPECT_LT(contrastRatio(QColor::fromRgbF(1, 1, 1, 0.5f), lightestBandBackground()),
              contrastRatio(Qt::white, lightestBandBackground()));
}

// The figure tiles are white cards on the band, in the light text roles
// (whose contrast on white the look kit's tests check): a short or negative
// figure must still be told from an ordinary one at a glance.
TEST(TileTextContrast, WarningStandsApartFromOrdinaryFigures)
{
    EXPECT_GE(colourDifference(textColour(TextRole::Warning), textColour(TextRole::Primary)), atAGlance);
    // Peach beside white, as the short weeks once were, is too close to tell apart.
    EXPECT_LT(colourDifference(qColor(palette::peach), Qt::white), atAGlance);
}

struct SignCase {
    const char *name;
    QString value;
    TextRole role;
};

void PrintTo(const SignCase &c, std::ostream *out) { *out << c.name; }

class FigureToneBySign : public ::testing::TestWithParam<SignCase> {};

TEST_P(FigureToneBySign, OnlyAMinusSignMakesAWarning)
{
    EXPECT_EQ(figureRole(GetParam().value), GetParam().role);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FigureToneBySign,
    ::testing::Values(SignCase{"HyphenMinus", QStringLiteral("-£453.59"), TextRole::Warning},
                      SignCase{"HyphenMinusStarred", QStringLiteral("-£453.59*"), TextRole::Warning},
                      SignCase{"MinusSign", QStringLiteral("−£1.00"), TextRole::Warning},
                      SignCase{"Positive", QStringLiteral("£453.59"), TextRole::Primary},
                      SignCase{"PositiveStarred", QStringLiteral("£0.00*"), TextRole::Primary},
                      SignCase{"Missing", QStringLiteral("—"), TextRole::Primary},
                      SignCase{"MissingStarred", QStringLiteral("—*"), TextRole::Primary},
                      SignCase{"Empty", QString(), TextRole::Primary}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
