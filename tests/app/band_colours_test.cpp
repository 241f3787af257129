#include "band_colours.h"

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
                         ::testing::Values(ToneCase{"Title", BandTone::Title}, ToneCase{"Figure", BandTone::Figure},
                                           ToneCase{"Warning", BandTone::Warning},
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

TEST(BandTextContrast, WarningStandsApartFromOrdinaryFigures)
{
    EXPECT_GE(colourDifference(bandToneColour(BandTone::Warning), bandToneColour(BandTone::Figure)), atAGlance);
    // Peach beside white, as the short weeks once were, is too close to tell apart.
    EXPECT_LT(colourDifference(qColor(palette::peach), Qt::white), atAGlance);
}

struct SignCase {
    const char *name;
    QString value;
    BandTone tone;
};

void PrintTo(const SignCase &c, std::ostream *out) { *out << c.name; }

class FigureToneBySign : public ::testing::TestWithParam<SignCase> {};

TEST_P(FigureToneBySign, OnlyAMinusSignMakesAWarning)
{
    EXPECT_EQ(bandFigureTone(GetParam().value), GetParam().tone);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FigureToneBySign,
    ::testing::Values(SignCase{"HyphenMinus", QStringLiteral("-£453.59"), BandTone::Warning},
                      SignCase{"HyphenMinusStarred", QStringLiteral("-£453.59*"), BandTone::Warning},
                      SignCase{"MinusSign", QStringLiteral("−£1.00"), BandTone::Warning},
                      SignCase{"Positive", QStringLiteral("£453.59"), BandTone::Figure},
                      SignCase{"PositiveStarred", QStringLiteral("£0.00*"), BandTone::Figure},
                      SignCase{"Missing", QStringLiteral("—"), BandTone::Figure},
                      SignCase{"MissingStarred", QStringLiteral("—*"), BandTone::Figure},
                      SignCase{"Empty", QString(), BandTone::Figure}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
