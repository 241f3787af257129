/*
 * Feeds styled buttons and three ready-made controls to the FocusRing suite, and checks the lower
 * limit on font size. Each case carries two surfaces and a function that makes the control, so a
 * widget is built only when that function is called; Qt needs the application object to exist
 * first.
 */
#include "context_help.h"
#include "control_style.h"
#include "focus_ring_table.h"
#include "header_control.h"
#include "help_topic_row.h"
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

// The button is returned without a parent, so whoever calls this must take it over.
QWidget *styled(ButtonStyle style, Surface surface)
{
    auto *button = new QPushButton(QStringLiteral("Review regular payments"));
    applyButtonStyle(button, style, surface);
    return button;
}

// The first surface matches the one the button is styled for. Only the primary button names the
// opposite surface second; the other styles and controls repeat the first.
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
                 [] { return new HeaderControl(QStringLiteral("gearshape"), QStringLiteral("Settings")); }}),
    [](const testing::TestParamInfo<RingCase> &info) { return std::string(info.param.name); });

// Both 8.5 and 10 are raised to the minimum while 13 passes unchanged, so the test holds only for
// a minimum from 10 to 13.
TEST(UiFont, NeverBelowTheSmallestReadableSize)
{
    EXPECT_EQ(uiFont(8.5).pixelSize(), minimumTextPixels);
    EXPECT_EQ(uiFont(10).pixelSize(), minimumTextPixels);
    EXPECT_EQ(uiFont(13).pixelSize(), 13);
}

} // namespace
