#include "band_colours.h"
#include "card_button.h"
#include "look_kit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

struct RoleCase {
    TextRole role;
    const char *name;
    double least; // the smallest contrast the role must keep on each of its surfaces
};

void PrintTo(const RoleCase &value, std::ostream *out)
{
    *out << value.name;
}

class TextRoleContrast : public testing::TestWithParam<RoleCase>
{
};

// WCAG AA asks 4.5 : 1 of body text; every text role here is small text.
TEST_P(TextRoleContrast, ReadsOnEverySurfaceItIsDrawnOn)
{
    const RoleCase role = GetParam();
    for (const SurfaceRole surface : surfacesFor(role.role)) {
        const QColor under = surfaceColour(surface);
        EXPECT_GE(contrastRatio(textColour(role.role), under), role.least)
            << role.name << " on surface " << int(surface);
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, TextRoleContrast,
                         testing::Values(RoleCase{TextRole::Primary, "Primary", 4.5},
                                         RoleCase{TextRole::PrimaryQuiet, "PrimaryQuiet", 4.5},
                                         RoleCase{TextRole::Body, "Body", 4.5},
                                         RoleCase{TextRole::Secondary, "Secondary", 4.5},
                                         RoleCase{TextRole::Positive, "Positive", 4.5},
                                         RoleCase{TextRole::Warning, "Warning", 4.5},
                                         RoleCase{TextRole::Error, "Error", 4.5},
                                         RoleCase{TextRole::OnBand, "OnBand", 4.5},
                                         RoleCase{TextRole::OnBandSecondary, "OnBandSecondary", 4.5},
                                         RoleCase{TextRole::OnBandNote, "OnBandNote", 4.5}));

TEST(TextRoles, MeaningsStandApartFromEachOther)
{
    // Secondary text must still read as quieter than primary text, and the
    // signs of money must not be mistaken for each other or for plain text.
    EXPECT_LT(contrastRatio(textColour(TextRole::Secondary), Qt::white),
              contrastRatio(textColour(TextRole::Body), Qt::white));
    EXPECT_GE(colourDifference(textColour(TextRole::Positive), textColour(TextRole::Warning)), 20);
    EXPECT_GE(colourDifference(textColour(TextRole::Warning), textColour(TextRole::Primary)), 20);
    EXPECT_GE(colourDifference(textColour(TextRole::Positive), textColour(TextRole::Primary)), 20);
    EXPECT_EQ(surfacesFor(TextRole::OnBand), QList<SurfaceRole>{SurfaceRole::Band});
}

TEST(LabelMaker, PlainByDefaultAndColouredThroughItsStyleSheet)
{
    // A record's name that looks like markup is shown as typed.
    QLabel *label = makeLabel(QStringLiteral("<b>Water</b>"), uiFont(13), TextRole::Secondary);
    std::unique_ptr<QLabel> owner(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    label->ensurePolished();
    const QColor shown = label->palette().color(QPalette::WindowText);
    EXPECT_EQ(shown.rgb(), textColour(TextRole::Secondary).rgb());
    EXPECT_NEAR(shown.alpha(), textColour(TextRole::Secondary).alpha(), 1); // style sheets round the opacity

    LabelLook look;
    look.wrap = true;
    look.selectable = false;
    look.name = QStringLiteral("caption");
    std::unique_ptr<QLabel> plain(makeLabel(QStringLiteral("Due"), uiFont(11), QColor(), look));
    EXPECT_TRUE(plain->wordWrap());
    EXPECT_FALSE(plain->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(plain->objectName(), QStringLiteral("caption"));
    EXPECT_TRUE(plain->styleSheet().isEmpty()); // inherits its parent's colour
}

QImage painted(QWidget &widget)
{
    widget.resize(60, 40);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(CardSurface, PanelAndCardButtonPaintTheSameCard)
{
    const QColor fill = qColor(palette::mint);
    RoundedPanel panel(fill, 10);
    panel.setBorder(qColor(palette::green), 2);
    CardButton button(fill, 10);
    button.setBorder(qColor(palette::green), 2);
    button.setFocusPolicy(Qt::NoFocus);
    const QImage a = painted(panel);
    const QImage b = painted(button);
    EXPECT_EQ(a, b);
    // Corners stay clear; the middle shows the fill.
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(a.pixel(30, 20)).rgb(), fill.rgb());
}

} // namespace
