/*
 * Exercises the home screen's controls: the statement drop title and label, the setup step card,
 * the welcome backdrop and the focus rings. Most tests set a widget's state and read back what it
 * reports, such as its fill, title or symbol, instead of comparing pixels. The card test also
 * sends a real click, and the last block feeds two widgets into the shared FocusRing suite.
 */
#include "focus_ring_table.h"
#include "qt_print.h"
#include "setup_step_card.h"
#include "shell_look.h"
#include "statement_drop_label.h"
#include "statement_drop_zone.h"
#include "welcome_backdrop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The texts are held as UTF-8 and decoded with fromUtf8 in the test, which keeps the ellipsis
// intact.
struct DropTitleCase {
    const char *name;
    bool importing;
    const char *activity;
    bool targeted;
    const char *expected;
};

class DropTitle : public testing::TestWithParam<DropTitleCase> {};

// A running import decides the title even during a drag. Its text is used as given, so an empty
// activity yields an empty title and does not fall back to the resting prompt.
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

// Fill and title follow different states: the drag sets the colour while the import keeps the
// words. Both are switched on here to show that neither hides the other.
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
    // The accessible name joins the step number, title and detail. It is checked again after
    // completion, because only the symbol may change.
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Step 2, Money coming in, Salary or pension."));
    EXPECT_EQ(card.shownSymbol(), QStringLiteral("sterlingsign.circle.fill"));
    card.setComplete(true);
    EXPECT_EQ(card.shownSymbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Step 2, Money coming in, Salary or pension."));
    // The spy must exist before the click, since it records only signals emitted after it
    // connects.
    QSignalSpy clicked(&card, &QAbstractButton::clicked);
    // The width is far from the hint on purpose, while the height is taken from it. The click at
    // (450, 60) needs a card taller than 60 pixels to land inside.
    card.resize(900, card.sizeHint().height());
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(450, 60));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(card.height(), card.sizeHint().height()) << "the height never follows the width";
}

TEST(WelcomeBackdropView, PlannerIsWiderThanTheSpaceAndTakesNoInput)
{
    // 1,280 gives 1.1 times the space, but 1,000 gives 1,250 where that factor would give only
    // 1,100. The width is therefore not a plain multiple of the space.
    EXPECT_DOUBLE_EQ(backdropPlannerWidth(1280), 1408);
    EXPECT_DOUBLE_EQ(backdropPlannerWidth(1000), 1250);
    WelcomeBackdrop backdrop;
    EXPECT_TRUE(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Each case supplies a function that creates its widget, so nothing is built until that function
// is called. Qt requires a QApplication to exist before any widget is constructed.
INSTANTIATE_TEST_SUITE_P(
    HomeControls, FocusRing,
    testing::Values(RingCase{"SetupStepCard", Surface::Light, Surface::Light,
                             [] {
                                 return new SetupStepCard(1, QStringLiteral("Add bank account"),
                                                          QStringLiteral("Bank balance saved"),
                                                          QStringLiteral("building.columns"), qColor(palette::gold), false);
                             }},
                    // On the header's dark band, where a green ring is lost.
                    RingCase{"HeaderDropZone", Surface::Dark, Surface::Dark,
                             [] { return new StatementDropZone(true); }}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

} // namespace
