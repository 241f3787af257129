// The application's style: toggles, pickers, scroll bars and alerts in the
// palette instead of the desktop's grey controls, checked on painted pixels.

#include "control_style.h"
#include "keyboard_focus.h"
#include "popup_frame.h"
#include "shell_look.h"
#include "shell_style.h"
#include "qt_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMessageBox>
#include <QStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Tests the style in two layers: the tone functions are compared exactly with tables of expected
// colours, then real widgets are shown, grabbed into images and judged by their pixels. The
// painted checks either count pixels close to a colour or sample single points, and translucent
// tones are first blended with what lies under them. The keyboard focus mode is shared by the
// whole process, so the checks that depend on it set it before they grab.
const QColor clear(0, 0, 0, 0);

// Keeps the alpha in failure messages, so a translucent colour can be told from an opaque one;
// opaque white prints as #ffffffff.
std::string text(const QColor &colour)
{
    return colour.name(QColor::HexArgb).toStdString();
}

// Colours compared as drawn: within a step or two of rounding.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    // Channels are compared one by one and alpha is ignored, so a translucent tone has to be
    // blended before it is passed here. At the default tolerance 100 matches 106 but not 107.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// `top` laid over an opaque `under`, as the screen shows it.
QColor over(const QColor &top, const QColor &under)
{
    // The top colour counts for its alpha and the lower one for the rest. Black at alpha 0.25 over
    // white gives 0.75 in each channel, and the result is opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// Counts image pixels, while the limits in the tests come from logical widget sizes; the two agree
// at a device pixel ratio of 1.
int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 6)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Rows are filled by position, inputs first and expected tones after. Swapping two of the flags
// would still compile.
struct ToggleCase {
    bool on, enabled, hovered;
    QColor fill, border, mark;
};

TEST(ToggleTones, FollowTheStateOfTheToggle)
{
    const QColor green = qColor(palette::green);
    // Hovering changes the tones of enabled toggles only: the two disabled, unticked rows differ
    // in hover and expect the same result.
    const ToggleCase cases[] = {
        {false, true, false, Qt::white, qColor(palette::green, 0.5), clear},
        {false, true, true, Qt::white, qColor(palette::green, 0.8), clear},
        {true, true, false, green, green, Qt::white},
        {true, true, true, green.lighter(125), green, Qt::white},
        {false, false, false, qColor(palette::mint, 0.6), qColor(palette::green, 0.2), clear},
        {false, false, true, qColor(palette::mint, 0.6), qColor(palette::green, 0.2), clear},
        {true, false, false, qColor(palette::green, 0.35), clear, whiteAt(0.9)},
    };
    for (const ToggleCase &row : cases) {
        const ToggleTones tones = toggleTones(row.on, row.enabled, row.hovered);
        // All rows share the same three checks, so the trace is what tells which row failed.
        SCOPED_TRACE(testing::Message() << "on " << row.on << " enabled " << row.enabled << " hovered " << row.hovered);
        EXPECT_EQ(tones.fill, row.fill);
        EXPECT_EQ(tones.border, row.border);
        EXPECT_EQ(tones.mark, row.mark);
    }
}

struct PickerCase {
    bool enabled, hovered, open;
    QColor fill, border, arrow;
};

TEST(PickerTones, FollowTheStateOfThePicker)
{
    const QColor green = qColor(palette::green);
    // Hovering and being open lead to the same tones, and the last row shows that being disabled
    // wins over hovering.
    const PickerCase cases[] = {
        {true, false, false, Qt::white, qColor(palette::green, 0.3), green},
        {true, true, false, qColor(palette::mint), qColor(palette::green, 0.5), green},
        {true, false, true, qColor(palette::mint), qColor(palette::green, 0.5), green},
        {false, true, false, qColor(palette::mint, 0.5), qColor(palette::green, 0.15), qColor(palette::green, 0.35)},
    };
    for (const PickerCase &row : cases) {
        const PickerTones tones = pickerTones(row.enabled, row.hovered, row.open);
        SCOPED_TRACE(testing::Message() << "enabled " << row.enabled << " hovered " << row.hovered << " open "
                                        << row.open);
        EXPECT_EQ(tones.fill, row.fill);
        EXPECT_EQ(tones.border, row.border);
        EXPECT_EQ(tones.arrow, row.arrow);
    }
}

TEST(AlertSymbol, IsOursForEveryKindOfAlert)
{
    const struct {
        QMessageBox::Icon kind;
        const char *name;
        QColor colour;
    } cases[] = {
        {QMessageBox::Warning, "exclamationmark.triangle.fill", qColor(palette::coral)},
        {QMessageBox::Critical, "xmark.circle.fill", qColor(palette::coral)},
        {QMessageBox::Information, "info.circle", qColor(palette::green)},
        {QMessageBox::Question, "questionmark.circle.fill", qColor(palette::green)},
        {QMessageBox::NoIcon, "", QColor()},
    };
    // A null and an empty QString compare equal, so either passes as the name for NoIcon. Its
    // colour must be an invalid QColor, which differs from a transparent one.
    for (const auto &row : cases) {
        const AlertSymbol symbol = alertSymbol(row.kind);
        EXPECT_EQ(symbol.name, QString::fromLatin1(row.name)) << int(row.kind);
        EXPECT_EQ(symbol.colour, row.colour) << int(row.kind);
    }
}

// A white card holding the controls, as our sheets do.
struct Card {
    QWidget window;
    QVBoxLayout *column;
    Card()
    {
        fillBackground(&window, Qt::white);
        column = new QVBoxLayout(&window);
        window.resize(420, 220);
    }
    // Adding the control to the layout makes it a child of the window, which deletes it with the
    // card. The pointer comes back with its own type, so a test can create and keep a control in
    // one line.
    template <typename T> T *hold(T *control)
    {
        column->addWidget(control);
        return control;
    }
    // Called once the controls are in place. The events are run after exposure so that pending
    // layout and painting are done before a grab.
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
};

TEST(ShellStyle, PaintsTogglesInThePalette)
{
    Card card;
    auto *on = card.hold(new QCheckBox(QStringLiteral("Essential bill")));
    on->setChecked(true);
    auto *off = card.hold(new QCheckBox(QStringLiteral("Subscription to review")));
    card.show();
    // Turned off so that a focus ring on either toggle cannot add to the pixel counts.
    setKeyboardFocusMode(false);
    const QImage onPicture = on->grab().toImage();
    const QImage offPicture = off->grab().toImage();
    // A ticked box is filled with the palette's green (the desktop's is white
    // with a dark tick); an empty one is outlined in green over white.
    const int side = ShellStyle::toggleBoxSide;
    // A third of the box's area leaves room for the tick and smoothed edges. With a side of 18 the
    // limit would be 18 * 18 / 3 = 108 pixels.
    EXPECT_GT(pixelsNear(onPicture, qColor(palette::green), 4), side * side / 3);
    EXPECT_LT(pixelsNear(offPicture, qColor(palette::green), 4), side * side / 3);
    const QColor outline = over(toggleTones(false, true, false).border, Qt::white);
    // Two sides are half of a one-pixel outline, which allows for corners that are blended
    // differently.
    EXPECT_GT(pixelsNear(offPicture, outline, 20), side * 2);
}

TEST(ShellStyle, PaintsPickersAsAWhiteFieldWithAGreenChevron)
{
    Card card;
    auto *picker = card.hold(new QComboBox);
    // The entry is empty so that the sample at the centre meets the field and not a letter.
    picker->addItem(QString());
    card.show();
    setKeyboardFocusMode(false);
    const QImage picture = picker->grab().toImage();
    // The desktop's picker is a shaded button in the window's colour.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::white));
    const QColor outline = over(pickerTones(true, false, false).border, Qt::white);
    EXPECT_TRUE(near(picture.pixelColor(picture.width() / 2, 0), outline, 20))
        << text(picture.pixelColor(picture.width() / 2, 0));
    // Only the right-hand 30 columns are searched. The tolerance is wide because a thin chevron is
    // mostly smoothed edge pixels.
    const QImage arrow = picture.copy(picture.width() - 30, 0, 30, picture.height());
    EXPECT_GT(pixelsNear(arrow, qColor(palette::green), 60), 6);
}

TEST(ShellStyle, PaintsScrollBarsAsAGreenHandleOnAMintTrack)
{
    QScrollArea area;
    auto *tall = new QWidget;
    // Content ten times as tall as the area keeps the handle short, about 30 of 300 pixels, so the
    // sample at 20 meets the handle and the one near the bottom meets the track.
    tall->setFixedSize(200, 3000);
    area.setWidget(tall);
    area.resize(240, 300);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar *bar = area.verticalScrollBar();
    const QImage picture = bar->grab().toImage();
    const ScrollBarTones tones = scrollBarTones(false);
    const int middle = picture.width() / 2;
    // The handle sits at the top; the track shows below it.
    const QColor handle = picture.pixelColor(middle, 20);
    const QColor track = picture.pixelColor(middle, picture.height() - 20);
    EXPECT_TRUE(near(track, tones.track)) << text(track);
    // The handle is drawn on the track, so its expected colour is blended with the track's and not
    // with white.
    EXPECT_TRUE(near(handle, over(tones.handle, tones.track))) << text(handle);
}

TEST(ShellStyle, ShowsOneFocusRingOnlyForKeyboardFocus)
{
    for (const bool keyboard : {false, true}) {
        Card card;
        auto *toggle = card.hold(new QCheckBox(QStringLiteral("Current supplier / income")));
        auto *picker = card.hold(new QComboBox);
        picker->addItem(QStringLiteral("Council tax"));
        card.show();
        for (QWidget *control : {static_cast<QWidget *>(toggle), static_cast<QWidget *>(picker)}) {
            // The baseline is taken with the mode on but without focus, so it holds no ring. The
            // mode under test is set after the focus moves, so that it is the one in force for the
            // second grab.
            setKeyboardFocusMode(true);
            control->clearFocus();
            QApplication::processEvents();
            const QImage plain = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            setKeyboardFocusMode(keyboard);
            QApplication::processEvents();
            ASSERT_TRUE(control->hasFocus());
            const QImage focused = control->grab().toImage();
            const QColor ring = focusRingColour(Surface::Light);
            // Subtracting the baseline removes pixels of the control itself that happen to match
            // the ring: 40 before and 640 after count as 600.
            const int added = pixelsNear(focused, ring, 8) - pixelsNear(plain, ring, 8);
            SCOPED_TRACE(testing::Message() << control->metaObject()->className() << " keyboard " << keyboard);
            if (keyboard) {
                // One ring round the control: its outline, and no second one
                // round the text.
                EXPECT_GT(added, control->width() * 2);
                // The upper limit is three times a one-pixel perimeter. A control of 200 by 30
                // must gain more than 400 and fewer than 1380 pixels.
                EXPECT_LT(added, (control->width() + control->height()) * 2 * 3);
            } else {
                EXPECT_LE(added, 0);
            }
        }
    }
    setKeyboardFocusMode(true);
}

TEST(FrameAlert, ShowsOurSymbolAndABorder)
{
    QWidget parent;
    fillBackground(&parent, Qt::white);
    parent.resize(600, 400);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The box belongs to the window on the stack, which deletes it when the test ends.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Discard unsaved changes?"),
                                QStringLiteral("Discard unsaved changes?"), QMessageBox::NoButton, &parent);
    box->setObjectName(QStringLiteral("discardChangesBox"));
    box->addButton(QStringLiteral("Keep editing"), QMessageBox::RejectRole);
    frameAlert(box);
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QApplication::processEvents();

    // QMessageBox resets its icon() to NoIcon once a custom pixmap is set, so the kind is read
    // from a property.
    EXPECT_EQ(box->property(alertKindProperty).toInt(), int(QMessageBox::Warning));
    const QImage symbol = box->iconPixmap().toImage();
    EXPECT_GT(pixelsNear(symbol, qColor(palette::coral), 30), 50);
    const int stockSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const QIcon stock = box->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, box);
    EXPECT_NE(symbol, stock.pixmap(stockSize, stockSize).toImage());

    // Every side has a line that stands apart from the white it opens over.
    const QImage picture = box->grab().toImage();
    const int w = picture.width(), h = picture.height();
    // The middle of each side is sampled, well away from the corners.
    for (const QPoint at : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h - 1), QPoint(w - 1, h / 2)}) {
        const QColor edge = picture.pixelColor(at);
        // Lightness runs from 0 to 255 and white is 255, so each edge must be clearly darker than
        // the page.
        EXPECT_LT(edge.lightness(), 190) << at.x() << "," << at.y() << " " << text(edge);
    }
    box->done(0);
}

} // namespace
