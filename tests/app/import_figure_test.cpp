// The rolling money figure: when a change made while an import's feedback
// was pending rolls, and when nothing moves.

#include "import_figure.h"
#include "event_waits.h"
#include "motion.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The roll runs at a fiftieth of its real speed here.
class ImportFigureTest : public testing::Test {
protected:
    void SetUp() override
    {
        setAnimationTimeScale(0.02);
        figure.show();
    }
    // Both settings are made through free functions, not on the figure, so they would carry over
    // into later tests. Reduced motion is reset here even if the test that set it stops early.
    void TearDown() override
    {
        setAnimationTimeScale(1.0);
        setReduceMotion(false);
    }

    // Waits for the roll to end, noting the largest tilt seen on the way.
    bool waitForRollEnd(double *largestTilt = nullptr)
    {
        // The angle is sampled each time the condition is polled, so the result is the largest
        // tilt seen, not the exact peak. The absolute value lets a tilt to either side count.
        return waitUntil([&] {
            if (largestTilt)
                *largestTilt = std::max(*largestTilt, std::abs(figure.angle()));
            return !figure.rolling();
        });
    }

    // GoogleTest builds a new fixture for each test, so every test starts from this text with no
    // roll under way.
    ImportFigure figure{QStringLiteral("£100.00")};
};

TEST_F(ImportFigureTest, ChangeDuringPendingFeedbackRollsOnceWhenReleased)
{
    QSignalSpy finished(&figure, &ImportFigure::rollFinished);
    figure.setFeedbackPending(true);
    figure.setValue(QStringLiteral("£250.00"));
    EXPECT_EQ(figure.settledText(), QStringLiteral("£100.00")) << "the old text is remembered meanwhile";
    EXPECT_FALSE(figure.rolling());

    figure.setFeedbackPending(false);
    EXPECT_TRUE(figure.rolling());
    EXPECT_EQ(figure.glow(), 1);
    double tilt = 0;
    ASSERT_TRUE(waitForRollEnd(&tilt));
    // A loose bound, since polling can miss the peak of the roll.
    EXPECT_GT(tilt, 10);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(figure.settledText(), QStringLiteral("£250.00"));
    EXPECT_EQ(figure.angle(), 0);
    EXPECT_EQ(figure.glow(), 0);
}

struct QuietCase {
    const char *name;
    bool pendingDuringChange;
    bool undoBeforeRelease;
};

class ImportFigureQuiet : public ImportFigureTest, public testing::WithParamInterface<QuietCase> {};

// Without an import, £250.00 is set while nothing is pending, so the later pending and release
// find no change. In the undone case the text goes from £100.00 to £250.00 and back while pending,
// so the release finds the text it started with.
TEST_P(ImportFigureQuiet, DoesNotRoll)
{
    figure.setFeedbackPending(GetParam().pendingDuringChange);
    figure.setValue(QStringLiteral("£250.00"));
    if (GetParam().undoBeforeRelease)
        figure.setValue(QStringLiteral("£100.00"));
    figure.setFeedbackPending(true); // turning true does nothing by itself
    EXPECT_FALSE(figure.rolling());
    figure.setFeedbackPending(false);
    EXPECT_EQ(figure.rolling(), false);
}

INSTANTIATE_TEST_SUITE_P(Changes, ImportFigureQuiet,
                         testing::Values(QuietCase{"change_without_import", false, false},
                                         QuietCase{"change_undone_before_release", true, true}),
                         [](const testing::TestParamInfo<QuietCase> &info) { return std::string(info.param.name); });

// With reduced motion rolling() still covers the fading glow, so the same wait works, but every
// sampled angle must be exactly 0.
TEST_F(ImportFigureTest, ReducedMotionOnlyGlows)
{
    setReduceMotion(true);
    figure.setFeedbackPending(true);
    figure.setValue(QStringLiteral("£7.00"));
    figure.setFeedbackPending(false);
    EXPECT_EQ(figure.glow(), 1);
    double tilt = 0;
    ASSERT_TRUE(waitForRollEnd(&tilt));
    EXPECT_EQ(tilt, 0);
    EXPECT_EQ(figure.glow(), 0);
}

// No events are processed between the two releases, so the £1.00 roll is still running when the
// £2.00 one starts. The single rollFinished shows that the cancelled roll does not report an end.
TEST_F(ImportFigureTest, ASecondRollCancelsTheFirst)
{
    QSignalSpy finished(&figure, &ImportFigure::rollFinished);
    figure.setFeedbackPending(true);
    figure.setValue(QStringLiteral("£1.00"));
    figure.setFeedbackPending(false);
    figure.setFeedbackPending(true);
    figure.setValue(QStringLiteral("£2.00"));
    figure.setFeedbackPending(false);
    EXPECT_EQ(figure.glow(), 1);
    ASSERT_TRUE(waitForRollEnd());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(figure.settledText(), QStringLiteral("£2.00"));
}

} // namespace
