#include "context_help.h"
#include "control_style.h"
#include "header_control.h"
#include "help_topic_row.h"
#include "month_wheel.h"
#include "period_navigator.h"
#include "qt_print.h"
#include "shell_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pixels within a small distance of `colour`: how much of the focus ring
// colour a picture holds.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 24)
                ++count;
        }
    return count;
}

// A window in the surface's own colour holding one control.
struct Stage {
    QWidget window;
    explicit Stage(Surface surface)
    {
        fillBackground(&window, surface == Surface::Dark ? qColor(palette::green) : qColor(palette::canvas));
        new QVBoxLayout(&window);
        window.resize(560, 160);
    }

    QWidget *hold(QWidget *control)
    {
        control->setParent(&window);
        window.layout()->addWidget(control);
        return control;
    }

    // The control's picture without and with the keyboard focus.
    std::pair<QImage, QImage> focusPictures(QWidget *control)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        control->clearFocus();
        QApplication::processEvents();
        const QImage plain = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(control->hasFocus());
        return {plain, control->grab().toImage()};
    }
};

struct RingCase {
    const char *name;
    Surface surface;
    Surface ringAgainst; // the fill the ring must stand out from
    std::function<QWidget *()> make;
};

class FocusRing : public testing::TestWithParam<RingCase> {};

TEST_P(FocusRing, IsDrawnInThePaletteColourOnlyWhileFocused)
{
    const RingCase &row = GetParam();
    Stage stage(row.surface);
    QWidget *control = stage.hold(row.make());
    const auto [plain, focused] = stage.focusPictures(control);
    const QColor ring = focusRingColour(row.ringAgainst);
    const int added = pixelsOf(focused, ring) - pixelsOf(plain, ring);
    // At least a line of ring around most of a small control.
    EXPECT_GT(added, 60) << "ring pixels added by the focus";
}

QWidget *styled(ButtonStyle style, Surface surface)
{
    auto *button = new QPushButton(QStringLiteral("Review regular payments"));
    applyButtonStyle(button, style, surface);
    return button;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusRing,
    testing::Values(
        RingCase{"PrimaryOnLight", Surface::Light, Surface::Dark,
                 [] { return styled(ButtonStyle::Primary, Surface::Light); }},
        RingCase{"SecondaryOnLight", Surface::Light, Surface::Light,
                 [] { return styled(ButtonStyle::Secondary, Surface::Light); }},
        RingCase{"LinkOnLight", Surface::Light, Surface::Light, [] { return styled(ButtonStyle::Link, Surface::Light); }},
        RingCase{"PrimaryOnDark", Surface::Dark, Surface::Light,
                 [] { return styled(ButtonStyle::Primary, Surface::Dark); }},
        RingCase{"SecondaryOnDark", Surface::Dark, Surface::Dark,
                 [] { return styled(ButtonStyle::Secondary, Surface::Dark); }},
        RingCase{"LinkOnDark", Surface::Dark, Surface::Dark, [] { return styled(ButtonStyle::Link, Surface::Dark); }},
        RingCase{"HelpTopicRow", Surface::Light, Surface::Light,
                 [] { return new HelpTopicToggle(QStringLiteral("How do I add a bill?"), false); }},
        RingCase{"ContextHelp", Surface::Light, Surface::Light, [] { return new ContextHelp(QStringLiteral("dates")); }},
        RingCase{"HeaderControl", Surface::Dark, Surface::Dark,
                 [] { return new HeaderControl(QStringLiteral("gearshape"), QStringLiteral("Settings")); }},
        RingCase{"MonthWheel", Surface::Light, Surface::Light, [] { return new MonthWheel(true); }}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

TEST(FocusRing, NavigatorButtonsShowWhichOneHasTheFocus)
{
    Stage stage(Surface::Dark);
    auto *navigator = new PeriodNavigator(true);
    stage.hold(navigator);
    navigator->setDisplayedMonth(QDate(2026, 3, 1));
    for (const char *name : {"previousMonthButton", "monthButton", "nextMonthButton"}) {
        auto *button = navigator->findChild<QAbstractButton *>(QString::fromLatin1(name));
        const auto [plain, focused] = stage.focusPictures(button);
        // The month button is pale (light ring); the steps stand on the band.
        const QColor ring = focusRingColour(QByteArray(name) == "monthButton" ? Surface::Light : Surface::Dark);
        EXPECT_GT(pixelsOf(focused, ring) - pixelsOf(plain, ring), 60) << name;
    }
}

// The height of the first letter of the month button's label: the label's
// size, free of the calendar symbol at its other end.
int firstLetterHeight(const QImage &image)
{
    const QColor ink = qColor(palette::ink);
    const auto dark = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green())
                   + std::abs(pixel.blue() - ink.blue())
               < 60;
    };
    int first = -1;
    for (int x = 0; x < image.width() / 2 && first < 0; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (dark(x, y)) {
                first = x;
                break;
            }
    int top = image.height(), bottom = -1;
    for (int x = first; x >= 0 && x < first + 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (dark(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

TEST(MonthLabel, KeepsOneSizeWhateverTheMonthsName)
{
    // "November 2026" is too long for the button at full size; it is cut
    // short rather than drawn smaller than "March 2025". Both begin with a
    // flat-topped capital, so their first letters' heights compare sizes.
    PeriodNavigator navigator;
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
    EXPECT_GT(march, 8);
    EXPECT_EQ(november, march);
}

TEST(UiFont, NeverBelowTheSmallestReadableSize)
{
    EXPECT_EQ(uiFont(8.5).pixelSize(), minimumTextPixels);
    EXPECT_EQ(uiFont(10).pixelSize(), minimumTextPixels);
    EXPECT_EQ(uiFont(13).pixelSize(), 13);
}

} // namespace
