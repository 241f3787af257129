/*
 * Drives the month navigator through real clicks and keys and checks its labels, its chooser, its
 * focus ring and the size of its text. Moves are read from a MonthHost, which records each one as
 * a signed number of months. Smaller tests cover the plain functions beside the widget: which
 * month is shown, which years are offered and how the step buttons are named. The picture helpers
 * near the end count or measure pixels, so those tests depend on the drawn result and not on
 * properties.
 */
#include "focus_pictures.h"
#include "event_waits.h"
#include "month_host.h"
#include "period_months.h"
#include "period_navigator.h"
#include "qt_print.h"
#include "shell_look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The month the navigator starts on, before a host sets the displayed one.
const QDate presentMonth(2026, 12, 1);

// Searches by object name through all descendants, so it serves the navigator and its chooser
// alike. It returns null for an unknown name, and most callers use the result unchecked.
QAbstractButton *button(QWidget &parent, const char *name)
{
    return parent.findChild<QAbstractButton *>(QString::fromLatin1(name));
}

TEST(PeriodNavigator, January2000CannotGoBack)
{
    PeriodNavigator navigator(presentMonth, true);
    navigator.setDisplayedMonth(QDate(2000, 1, 1));
    QAbstractButton *previous = button(navigator, "previousMonthButton");
    EXPECT_FALSE(previous->isEnabled());
    // The disabled button still names the month it would lead to, across the turn of the year.
    EXPECT_EQ(previous->text(), QStringLiteral("Dec"));
    EXPECT_EQ(previous->accessibleName(), QStringLiteral("Previous month, December 1999"));
    EXPECT_TRUE(button(navigator, "nextMonthButton")->isEnabled());
    EXPECT_EQ(button(navigator, "monthButton")->text(), QStringLiteral("January 2000"));
}

TEST(PeriodNavigator, StepsMoveAndEverythingWaitsWhileAMonthLoads)
{
    PeriodNavigator navigator(presentMonth);
    MonthHost host(navigator, QDate(2026, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "nextMonthButton"), Qt::LeftButton);
    QTest::mouseClick(button(navigator, "previousMonthButton"), Qt::LeftButton);
    EXPECT_EQ(host.moves, (std::vector<int>{1, -1}));

    navigator.setChangingMonth(true);
    for (const char *name : {"previousMonthButton", "monthButton", "nextMonthButton"})
        EXPECT_FALSE(button(navigator, name)->isEnabled()) << name;
    navigator.setChangingMonth(false);
    EXPECT_TRUE(button(navigator, "monthButton")->isEnabled());
}

TEST(PeriodNavigator, ShowsThePlansMonthWhileAChangeLoads)
{
    PeriodNavigator navigator(presentMonth);
    navigator.setDisplayedMonth(QDate(2026, 4, 1));
    navigator.setPlanMonth(QStringLiteral("2026-03"));
    EXPECT_EQ(button(navigator, "monthButton")->text(), QStringLiteral("March 2026"));
    // The step buttons count from the month on screen: the next one after March is April, even
    // though April is already the displayed month.
    EXPECT_EQ(button(navigator, "nextMonthButton")->text(), QStringLiteral("Apr"));
}

TEST(PeriodNavigator, ChooserPicksAMonthOfAnotherYear)
{
    PeriodNavigator navigator(presentMonth);
    MonthHost host(navigator, QDate(2026, 5, 1));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QWidget *chooser = navigator.chooser();
    ASSERT_NE(chooser, nullptr);
    auto *years = chooser->findChild<QComboBox *>(QStringLiteral("yearPicker"));
    EXPECT_EQ(years->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(years->itemText(0), QStringLiteral("2000"));
    // The list runs past the present year, so later months can be chosen too.
    EXPECT_EQ(years->itemText(years->count() - 1), QStringLiteral("2031"));
    EXPECT_TRUE(button(*chooser, "monthCell5")->property("marked").toBool());

    years->setCurrentIndex(years->findText(QStringLiteral("2024")));
    // The mark belongs to a year and a month together: May was marked under 2026, but no cell is
    // under 2024.
    for (int m = 1; m <= 12; ++m)
        EXPECT_FALSE(button(*chooser, qPrintable(QStringLiteral("monthCell%1").arg(m)))->property("marked").toBool());
    QTest::mouseClick(button(*chooser, "monthCell5"), Qt::LeftButton);
    // From May 2026 to May 2024 is two years back, 2 * 12 = 24 months.
    EXPECT_EQ(host.moves, (std::vector<int>{-24}));
    EXPECT_TRUE(waitUntil([&] { return navigator.chooser() == nullptr; }));
}

TEST(PeriodNavigator, YearListShowsAtMostADozenRowsAndScrolls)
{
    PeriodNavigator navigator(presentMonth);
    navigator.setDisplayedMonth(QDate(2026, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    ASSERT_NE(navigator.chooser(), nullptr);
    auto *years = navigator.chooser()->findChild<QComboBox *>(QStringLiteral("yearPicker"));
    ASSERT_NE(years, nullptr);
    // With a dozen years or fewer the list would have nothing to scroll, and the checks below
    // would prove nothing.
    ASSERT_GT(years->count(), 12);
    years->showPopup();
    QAbstractItemView *list = years->view();
    const int row = list->sizeHintForRow(0);
    // The two spare pixels allow for rounding or a frame: rows of 20 pixels may fill at most 242.
    EXPECT_LE(list->viewport()->height(), 12 * row + 2) << "rows of " << row << " pixels";
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    years->hidePopup();
}

TEST(PeriodNavigator, EscapeInTheOpenYearListClosesOnlyTheList)
{
    PeriodNavigator navigator(presentMonth);
    MonthHost host(navigator, QDate(2026, 3, 1));
    navigator.show();
    navigator.activateWindow();
    // Key presses below go to the application's focus widget, which is null until one of its
    // windows is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    // Closing may delete the chooser, so a guarded pointer is kept; it turns null instead of
    // dangling in the last wait.
    QPointer<QWidget> chooser = navigator.chooser();
    ASSERT_NE(chooser, nullptr);
    auto *years = chooser->findChild<QComboBox *>(QStringLiteral("yearPicker"));
    years->setFocus(Qt::TabFocusReason);
    QTest::keyClick(years, Qt::Key_F4);
    ASSERT_TRUE(waitUntil([years] { return years->view()->isVisible(); }));

    // While the list is open the focus is no longer on the combo box itself, so the key goes to
    // whichever widget holds it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([years] { return !years->view()->isVisible(); }));
    // Gives a close of the chooser that is still queued the chance to happen before the check that
    // it stayed open.
    QApplication::processEvents();
    ASSERT_TRUE(chooser && chooser->isVisible()) << "the chooser stays open";
    EXPECT_EQ(years->currentText(), QStringLiteral("2026"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&chooser] { return !chooser || !chooser->isVisible(); }))
        << "nothing open: Escape closes the chooser";
    EXPECT_TRUE(host.moves.empty());
}

TEST(PeriodNavigator, ThisMonthMovesBackToThePresent)
{
    PeriodNavigator navigator(presentMonth);
    navigator.setPresentMonth(QDate(2026, 12, 14));
    MonthHost host(navigator, QDate(2027, 3, 1));
    navigator.show();
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QTest::mouseClick(button(*navigator.chooser(), "thisMonthButton"), Qt::LeftButton);
    QTest::mouseClick(button(navigator, "monthButton"), Qt::LeftButton);
    QTest::mouseClick(button(*navigator.chooser(), "thisMonthButton"), Qt::LeftButton);
    // March 2027 to December 2026 is three months back. The second press starts from December, and
    // still reports a move, of 0.
    EXPECT_EQ(host.moves, (std::vector<int>{-3, 0}));
}

struct ShownCase {
    const char *name;
    // No value stands for no plan yet, in which case the displayed month is used.
    std::optional<QString> plan;
    QDate displayed;
    QDate expected;
};

class ShownMonthTable : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownMonthTable, PlanMonthWinsOverDisplayedMonth)
{
    EXPECT_EQ(shownMonth(GetParam().plan, GetParam().displayed), GetParam().expected);
}

// The first number is read as the year and the last as the month, so "2026-x-07" is July 2026.
// Month 13 becomes January of the next year and month 0 December of the year before. Text without
// a number gives January, while a number too large for an int drops the plan's text and keeps the
// displayed month.
INSTANTIATE_TEST_SUITE_P(
    Plans, ShownMonthTable,
    testing::Values(ShownCase{"no_plan", std::nullopt, QDate(2026, 4, 1), QDate(2026, 4, 1)},
                    // While April loads, March's plan is still on screen.
                    ShownCase{"plan_lags_a_change", QStringLiteral("2026-03"), QDate(2026, 4, 1), QDate(2026, 3, 1)},
                    ShownCase{"no_number", QStringLiteral("soon"), QDate(2026, 4, 1), QDate(2026, 1, 1)},
                    // One number is both the year and the month: month 2030 of 2030
                    // rolls over 169 years, as the lenient calendar does.
                    ShownCase{"one_number", QStringLiteral("2030"), QDate(2026, 4, 1), QDate(2199, 2, 1)},
                    ShownCase{"month_thirteen_rolls_over", QStringLiteral("2026-13"), QDate(2026, 4, 1),
                              QDate(2027, 1, 1)},
                    ShownCase{"month_zero_rolls_back", QStringLiteral("2026-00"), QDate(2026, 4, 1),
                              QDate(2025, 12, 1)},
                    ShownCase{"first_and_last_numbers", QStringLiteral("2026-x-07"), QDate(2026, 4, 1),
                              QDate(2026, 7, 1)},
                    ShownCase{"out_of_range_falls_back", QStringLiteral("99999999999-01"), QDate(2026, 4, 1),
                              QDate(2026, 4, 1)}),
    [](const testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

TEST(NavigatorYears, RunFrom2000ToAtLeast2031)
{
    const auto march2026 = navigatorYears(2026);
    EXPECT_EQ(march2026.front(), 2000);
    EXPECT_EQ(march2026.back(), 2031);
    // The end is not fixed at 2031: for a later year the list goes on, here two years beyond 2035.
    EXPECT_EQ(navigatorYears(2035).back(), 2037);
}

TEST(NavigatorLabels, StepButtonsNameTheirTarget)
{
    EXPECT_EQ(navigatorStepAccessibleName(-1, QDate(1999, 12, 1)), QStringLiteral("Previous month, December 1999"));
    EXPECT_EQ(navigatorStepAccessibleName(1, QDate(2000, 2, 1)), QStringLiteral("Next month, February 2000"));
    EXPECT_EQ(shortMonthName(QDate(1999, 12, 1)), QStringLiteral("Dec"));
}

TEST(FocusRing, NavigatorButtonsShowWhichOneHasTheFocus)
{
    Stage stage(Surface::Dark);
    auto *navigator = new PeriodNavigator(presentMonth, true);
    stage.hold(navigator);
    navigator->setDisplayedMonth(QDate(2026, 3, 1));
    for (const char *name : {"previousMonthButton", "monthButton", "nextMonthButton"}) {
        auto *button = navigator->findChild<QAbstractButton *>(QString::fromLatin1(name));
        const auto [plain, focused] = stage.focusPictures(button);
        // Each ring meets the green band at its button's edge, the pale month
        // button's too: the band's ring, which a green ring there is not.
        const QColor ring = focusRingColour(Surface::Dark);
        // Subtracting the plain picture's count removes pixels that have the ring's colour without
        // any focus, so only what the focus adds is measured.
        EXPECT_GT(pixelsOf(focused, ring) - pixelsOf(plain, ring), 60) << name;
    }
}

// The height of the first letter of the month button's label: the label's
// size, free of the calendar symbol at its other end.
int firstLetterHeight(const QImage &image)
{
    const QColor ink = qColor(palette::ink);
    // Adds up the differences of the three channels, so slightly blended edge pixels still count
    // as ink: 19 off in each gives 57 and passes, 20 in each gives 60 and does not.
    const auto dark = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green())
                   + std::abs(pixel.blue() - ink.blue())
               < 60;
    };
    // Finds the leftmost column with ink, looking only in the left half to keep clear of the
    // calendar symbol. The inner break leaves one loop; the test on first ends the other.
    int first = -1;
    for (int x = 0; x < image.width() / 2 && first < 0; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (dark(x, y)) {
                first = x;
                break;
            }
    int top = image.height(), bottom = -1;
    // Three columns are enough to cover the upright stroke of the first letter without reaching
    // the next one. If no ink was found, first is -1 and this loop does not run.
    for (int x = first; x >= 0 && x < first + 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (dark(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Both end rows count: ink from row 10 to row 21 is 12 high. Without ink the result is minus
    // the image's height.
    return bottom - top + 1;
}

TEST(MonthLabel, KeepsOneSizeWhateverTheMonthsName)
{
    // "November 2026" is too long for the button at full size; it is cut
    // short rather than drawn smaller than "March 2025". Both begin with a
    // flat-topped capital, so their first letters' heights compare sizes.
    PeriodNavigator navigator(presentMonth);
    navigator.show();
    auto *month = navigator.findChild<QAbstractButton *>(QStringLiteral("monthButton"));
    // The label's room: the button less its calendar symbol and margins.
    ASSERT_GT(QFontMetrics(uiFont(17, QFont::DemiBold)).horizontalAdvance(QStringLiteral("November 2026")),
              month->width() - 32)
        << "the long name must overflow for this to test anything";
    navigator.setDisplayedMonth(QDate(2025, 3, 1));
    const int march = firstLetterHeight(month->grab().toImage());
    navigator.setDisplayedMonth(QDate(2026, 11, 1));
    const int november = firstLetterHeight(month->grab().toImage());
    // Guards the comparison below: two pictures without any ink would give equal negative heights
    // and pass it.
    EXPECT_GT(march, 8);
    EXPECT_EQ(november, march);
}

} // namespace
