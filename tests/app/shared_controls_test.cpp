#include "depth_surface.h"
#include "header_control.h"
#include "import_figure.h"
#include "motion.h"
#include "planner_bill_header.h"
#include "qt_print.h"
#include "setup_step_card.h"
#include "statement_drop_label.h"
#include "shell_look.h"
#include "welcome_backdrop.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ShellLook, DejaVuSansIsInstalledSoTextIsNotBoxes)
{
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}

// The roll runs at a fiftieth of its real speed here.
class ImportFigureTest : public testing::Test {
protected:
    void SetUp() override
    {
        setAnimationTimeScale(0.02);
        figure.show();
    }
    void TearDown() override
    {
        setAnimationTimeScale(1.0);
        setReduceMotion(false);
    }

    // Waits for the roll to end, noting the largest tilt seen on the way.
    bool waitForRollEnd(double *largestTilt = nullptr)
    {
        return QTest::qWaitFor([&] {
            if (largestTilt)
                *largestTilt = std::max(*largestTilt, std::abs(figure.angle()));
            return !figure.rolling();
        });
    }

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

TEST(HeaderControlLook, PressedFillWinsHoverOnlyChangesTheBorder)
{
    struct Case {
        bool hovered;
        bool pressed;
        double fill;
        double border;
    };
    for (const Case c : {Case{false, false, 0.11, 0.22}, Case{true, false, 0.19, 0.4}, Case{false, true, 0.25, 0.22},
                         Case{true, true, 0.25, 0.4}}) {
        const HeaderControlLook look = headerControlLook(c.hovered, c.pressed);
        EXPECT_EQ(look.fill, c.fill) << c.hovered << c.pressed;
        EXPECT_EQ(look.border, c.border) << c.hovered << c.pressed;
    }
}

TEST(HeaderControlButton, KeepsItsSizeWhateverTheTitle)
{
    HeaderControl control(QStringLiteral("gearshape"), QStringLiteral("A title far longer than the tile can hold"));
    control.show();
    EXPECT_EQ(control.size(), QSize(150, 36));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(control.hovering());
}

struct DropTitleCase {
    const char *name;
    bool importing;
    const char *activity;
    bool targeted;
    const char *expected;
};

class DropTitle : public testing::TestWithParam<DropTitleCase> {};

TEST_P(DropTitle, ImportBeatsDragBeatsRest)
{
    const auto &c = GetParam();
    EXPECT_EQ(statementDropTitle(c.importing, QString::fromUtf8(c.activity), c.targeted), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    States, DropTitle,
    testing::Values(DropTitleCase{"resting", false, "", false, "Drop your statements here"},
                    DropTitleCase{"dragging", false, "", true, "Let go to start"},
                    DropTitleCase{"importing_while_dragging", true, "Reading file 1 of 2…", true,
                                  "Reading file 1 of 2…"},
                    DropTitleCase{"importing_without_text", true, "", false, ""}),
    [](const testing::TestParamInfo<DropTitleCase> &info) { return std::string(info.param.name); });

TEST(StatementDropLabelView, DragOverTurnsMintEvenWhileImporting)
{
    StatementDropLabel label(true);
    EXPECT_EQ(label.fill(), StatementDropLabel::restingFill());
    label.setImporting(true, QStringLiteral("Reading file 1 of 1…"));
    label.setTargeted(true);
    EXPECT_EQ(label.fill(), qColor(palette::mint));
    EXPECT_EQ(label.title(), QStringLiteral("Reading file 1 of 1…"));
    EXPECT_EQ(label.height(), 48) << "three readable lines, whatever the state";
}

TEST(SetupStepCardView, CompleteSwapsOnlyTheSymbolAndStillClicks)
{
    SetupStepCard card(2, QStringLiteral("Money coming in"), QStringLiteral("Salary or pension."),
                       QStringLiteral("sterlingsign.circle.fill"), qColor(palette::gold), false);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Step 2, Money coming in, Salary or pension."));
    EXPECT_EQ(card.shownSymbol(), QStringLiteral("sterlingsign.circle.fill"));
    card.setComplete(true);
    EXPECT_EQ(card.shownSymbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Step 2, Money coming in, Salary or pension."));
    QSignalSpy clicked(&card, &QAbstractButton::clicked);
    card.resize(900, card.sizeHint().height());
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(450, 60));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(card.height(), card.sizeHint().height()) << "the height never follows the width";
}

TEST(PlannerBillHeaderView, HeadingsKeepTheirWidthsAndHeightInANarrowRow)
{
    PlannerBillHeader header;
    header.resize(700, 60);
    header.show();
    QApplication::processEvents();
    const int expected[] = {100, 100, 110, 115, 140};
    int bottom = -1;
    for (int i = 0; i < 5; ++i) {
        const QWidget *box = header.findChild<QWidget *>(QStringLiteral("billHeading%1").arg(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), QSize(expected[i], 53)) << i;
        if (bottom >= 0) {
            EXPECT_EQ(box->geometry().bottom(), bottom) << "common bottom line";
        }
        bottom = box->geometry().bottom();
    }
    const QWidget *supplier = header.findChild<QWidget *>(QStringLiteral("supplierHeading"));
    EXPECT_EQ(supplier->height(), 53);
    EXPECT_EQ(supplier->geometry().bottom(), bottom);
    EXPECT_EQ(plannerBillHeadings()[2].title, QStringLiteral("Left this\nmonth"));
}

TEST(DepthSurfaceStyle, LightAndDarkOpacities)
{
    const DepthSurfaceStyle light = depthSurfaceStyle(false);
    EXPECT_EQ(light.gloss, 0.65);
    EXPECT_EQ(light.borderTop, 0.95);
    EXPECT_EQ(light.borderBottom, 0.12);
    EXPECT_EQ(light.shadow, 0.1);
    EXPECT_EQ(light.highlight, 0.75);
    const DepthSurfaceStyle dark = depthSurfaceStyle(true);
    EXPECT_EQ(dark.gloss, 0.1);
    EXPECT_EQ(dark.borderTop, 0.28);
    EXPECT_EQ(dark.borderBottom, 0.35);
    EXPECT_EQ(dark.shadow, 0.22);
    EXPECT_EQ(dark.highlight, 0.0);
    EXPECT_EQ(depthShadow(3).blurRadius, 6);
    EXPECT_EQ(depthShadow(3).offsetY, 3);
    EXPECT_EQ(depthShadow(0).blurRadius, 0);
}

TEST(DepthSurfacePaint, SquareCornersAndNothingOutsideWithoutLiftOrHighlight)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintDepthSurface(painter, QRectF(10, 10, 50, 30), qColor(palette::mint), 0, 0, true);
    }
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 255) << "radius 0 fills the corner";
    EXPECT_EQ(qAlpha(image.pixel(9, 20)), 0) << "the border stays inside the edge";
    EXPECT_EQ(qAlpha(image.pixel(35, 40)), 0);
}

TEST(WelcomeBackdropView, PlannerIsWiderThanTheSpaceAndTakesNoInput)
{
    EXPECT_DOUBLE_EQ(backdropPlannerWidth(1280), 1408);
    EXPECT_DOUBLE_EQ(backdropPlannerWidth(1000), 1250);
    WelcomeBackdrop backdrop;
    EXPECT_TRUE(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
