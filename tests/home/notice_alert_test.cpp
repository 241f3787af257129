#include "notice_alert.h"

#include "control_style.h"
#include "engine_requests.h"
#include "focus_pictures.h"
#include "shell_look.h"
#include "popup_frame.h"
#include "statement_import.h"

#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct NoticeCase {
    const char *name;
    QString notice;
};

void PrintTo(const NoticeCase &c, std::ostream *out) { *out << c.name; }

Response planBuilt()
{
    Response reply;
    reply.created = 9;
    reply.linked = 41;
    return reply;
}

class NoticeAlert : public ::testing::TestWithParam<NoticeCase> {};

// The notices of an import and of a plan just built stand on the page as the
// other alerts do: our frame, our symbol, our button, their text unchanged.
TEST_P(NoticeAlert, IsFramedWithOurSymbolAndButton)
{
    QWidget parent;
    fillBackground(&parent, Qt::white);
    parent.resize(900, 600);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QMessageBox *box = noticeAlert(GetParam().notice, &parent);
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QApplication::processEvents();

    EXPECT_EQ(box->text(), GetParam().notice);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tallowmere"));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));

    // The application's symbol, its green tile, where the desktop's alert
    // would show its own icon.
    const QImage symbol = box->iconPixmap().toImage();
    ASSERT_FALSE(symbol.isNull());
    EXPECT_GT(pixelsOf(symbol, qColor(palette::green)), symbol.width() * symbol.height() / 8);

    // One button, "OK", in the planner's primary style: green, not the
    // desktop's grey.
    ASSERT_EQ(box->buttons().size(), 1);
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->property("buttonStyle").toInt(), int(ButtonStyle::Primary));
    const QImage button = ok->grab().toImage();
    EXPECT_GT(pixelsOf(button, qColor(palette::green)), button.width() * button.height() / 3);

    // Every side has a line that stands apart from the white it opens over.
    const QImage picture = box->grab().toImage();
    const int w = picture.width(), h = picture.height();
    for (const QPoint at : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h - 1), QPoint(w - 1, h / 2)})
        EXPECT_LT(picture.pixelColor(at).lightness(), 190) << at.x() << "," << at.y();
    box->done(0);
}

// A desktop theme that puts its stock icons on dialog buttons, as some do.
class IconButtonsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(NoticeAlertButton, CarriesNoStockIconUnderADesktopThemeThatAddsThem)
{
    QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QWidget parent;
    QMessageBox *box = noticeAlert(QStringLiteral("Imported 3 statements."), &parent);
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->icon().isNull()) << "no other button of ours has one";
    delete box;
    // The rest of the binary runs under the application's own look again.
    applyShellLook(*qApp);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeAlert,
    ::testing::Values(NoticeCase{"Import", importNotice(68, 3, 4, {})},
                      NoticeCase{"PlanCreated", planCreatedNotice(planBuilt())}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
