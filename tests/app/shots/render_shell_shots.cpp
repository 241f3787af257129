// Renders the shell's views offscreen at the window's default size, one PNG
// each, so their look can be reviewed without a display.

#include "context_help.h"
#include "depth_surface.h"
#include "header_control.h"
#include "help_centre.h"
#include "import_figure.h"
#include "ledger_type.h"
#include "main_window.h"
#include "month_wheel.h"
#include "motion.h"
#include "opening_overlay.h"
#include "panel_frame.h"
#include "period_navigator.h"
#include "planner_bill_header.h"
#include "setup_step_card.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "statement_drop_label.h"
#include "welcome_backdrop.h"
#include "shot_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Builds each view from fixed sample content, waits for it to be ready and writes a picture of it
// into one folder. The entry point prepares the renderer and the folder, then runs the shot
// functions in turn. Each function sets the animation time scale first, because it is shared by
// the whole process, and puts its content in a main window; all but the opening shot then wait for
// the opening overlay to go. Popups and alerts are windows of their own, so they are saved
// separately or drawn onto the window's picture.
QString g_dir;

// The name becomes the file name without its extension, so the folder must be set before the first
// call and each name must be unique, or a later shot would replace an earlier one.
void save(QWidget &widget, const QString &name)
{
    saveShot(widget, g_dir + u'/' + name + QStringLiteral(".png"));
}

// A plain page standing in for the home screen.
class Page : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), qColor(palette::canvas));
        // The gradient runs from the top left to the far end of the band, so the colour shifts
        // diagonally. The band is 200 pixels high, and controls placed above that line are seen on
        // green, those below on the canvas colour.
        QLinearGradient band(0, 0, width(), 200);
        band.setColorAt(0, qColor(palette::green));
        band.setColorAt(1, QColor::fromRgbF(0.12f, 0.34f, 0.30f));
        painter.fillRect(QRect(0, 0, width(), 200), band);
    }
};

std::unique_ptr<MainWindow> windowWith(QWidget *content, bool loading)
{
    // The flag is captured by value because the window may ask for it after this function has
    // returned.
    auto window = std::make_unique<MainWindow>(content, [loading] { return loading; });
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    return window;
}

void openingShot()
{
    // The scale is small but not 0 while the overlay settles, and goes to 0 only for the final
    // picture.
    setAnimationTimeScale(0.05);
    auto window = windowWith(new Page, true);
    (void)QTest::qWaitFor([&] { return window->opening() && window->opening()->settled(); }, 5000);
    setAnimationTimeScale(0); // the tagline shows in full
    // The scale changed after the overlay had settled, so a repaint is requested before the shot.
    window->opening()->update();
    save(*window, QStringLiteral("opening"));
}

void helpShots()
{
    setAnimationTimeScale(0);
    // With loading false the overlay can leave. The wait that follows ends after 5 seconds at
    // most, and its result is dropped, so a picture is saved either way.
    auto window = windowWith(new Page, false);
    (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
    window->sheetHost()->present(new HelpCentre);
    save(*window, QStringLiteral("help-centre"));
    auto *centre = window->findChild<HelpCentre *>();
    centre->findChild<QLineEdit *>(QStringLiteral("questionField"))->setText(QStringLiteral("Has my housemate paid?"));
    // The search is run directly, so the shot does not depend on a key press. The same sheet is
    // used again below for a question with no match.
    centre->search();
    save(*window, QStringLiteral("help-centre-search"));
    centre->findChild<QLineEdit *>(QStringLiteral("questionField"))->setText(QStringLiteral("xyz"));
    centre->search();
    save(*window, QStringLiteral("help-centre-no-match"));
}

void panelShot()
{
    setAnimationTimeScale(0);
    auto window = windowWith(new Page, false);
    (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(QStringLiteral("Bills and income found in your statements appear here. Choose the ones "
                                           "to keep in your plan."));
    text->setWordWrap(true);
    column->addWidget(text);
    auto *help = new ContextHelp(QStringLiteral("start"));
    column->addWidget(help, 0, Qt::AlignLeft);
    // The action's callback is empty because nothing presses the button in this shot.
    window->sheetHost()->present(new PanelFrame(QStringLiteral("Review regular payments"), content,
                                                {QStringLiteral("Save plan"), [] {}, true}));
    save(*window, QStringLiteral("panel-frame"));
}

// The discard alert over a panel, at both window sizes: the alert is a window
// of its own, drawn over the window's picture where it opens.
void alertShots()
{
    setAnimationTimeScale(0);
    for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
        auto window = windowWith(new Page, false);
        window->resize(size);
        (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto *toggle = new QCheckBox(QStringLiteral("Essential bill"));
        toggle->setChecked(true);
        column->addWidget(toggle);
        column->addWidget(new QCheckBox(QStringLiteral("Subscription to review")));
        auto *picker = new QComboBox;
        picker->addItems({QStringLiteral("Council tax"), QStringLiteral("Rent")});
        column->addWidget(picker);
        SheetHost *host = window->sheetHost();
        host->present(new PanelFrame(QStringLiteral("Edit bill"), content, {QStringLiteral("Save"), [] {}, true}));
        QApplication::processEvents();
        // A point 30 pixels in from the left and bottom edges, (30, 870) in the larger window,
        // lies outside the panel, and clicking there is what brings up the alert. The click reuses
        // the host's point as the child's own, which agrees when the child starts at the host's
        // top left corner.
        const QPoint outside(30, size.height() - 30);
        QTest::mouseClick(host->childAt(outside), Qt::LeftButton, {}, outside);
        QApplication::processEvents();
        // Looked up by object name after the events have run. If no alert came up, this size is
        // passed over and the loop goes on.
        auto *box = host->findChild<QMessageBox *>(QStringLiteral("discardChangesBox"));
        if (!box)
            continue;
        (void)QTest::qWaitForWindowExposed(box);
        // Five rounds of 30 ms give the alert about 150 ms to finish its layout and painting.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(30);
        }
        // Saved at one size only, since the file name carries no size and a second pass would
        // overwrite it.
        if (size.width() == 1280) {
            picker->showPopup();
            QTest::qWait(50);
            // The list opens in a top-level window of its own, so that window is grabbed and not
            // the picker.
            save(*picker->view()->window(), QStringLiteral("picker-list"));
            picker->hidePopup();
        }
        // Grabbing the window leaves out other top-level windows, so the alert has to be painted
        // in afterwards.
        QPixmap picture = window->grab();
        {
            // The inner block ends the painter before the picture is saved.
            QPainter painter(&picture);
            // Half the difference in size centres the alert: a box of 400 by 200 on 1280 by 900
            // lands at (440, 350).
            const QPoint at = (QPoint(picture.width(), picture.height()) - QPoint(box->width(), box->height())) / 2;
            painter.drawPixmap(at, box->grab());
        }
        const QString path = g_dir + QStringLiteral("/discard-alert-%1x%2.png").arg(size.width()).arg(size.height());
        picture.save(path);
        // The path is printed here because this composed picture does not go through save().
        std::printf("%s\n", qPrintable(path));
        // Closes the alert while the window that holds it still exists.
        box->done(0);
    }
}

void monthShots()
{
    setAnimationTimeScale(0);
    // A fixed date keeps the pictures the same whatever day they are made.
    const QDate present(2026, 12, 1);
    auto *page = new Page;
    auto *navigator = new PeriodNavigator(present, true, page);
    // Centred for a page 1140 pixels wide; a navigator 340 wide would start at 400.
    navigator->move((1140 - PeriodNavigator::fixedSize.width()) / 2, 140);
    navigator->setDisplayedMonth(QDate(2026, 12, 1));
    auto *wheel = new MonthWheel(present, true, false, page);
    wheel->move(70, 280);
    wheel->setMonth(QDate(2026, 12, 1));
    auto *compact = new MonthWheel(present, true, true, page);
    compact->move(600, 280);
    compact->setMonth(QDate(2000, 2, 1));
    auto *darkWheel = new MonthWheel(present, false, false, page);
    // At 60 from the top this wheel starts on the green band, while the other two, at 280, lie on
    // the canvas.
    darkWheel->move(600, 60);
    darkWheel->setMonth(QDate(2026, 6, 1));
    auto *plainNavigator = new PeriodNavigator(present, false, page);
    plainNavigator->move(70, 400);
    plainNavigator->setDisplayedMonth(QDate(2000, 1, 1));
    auto *busyNavigator = new PeriodNavigator(present, false, page);
    busyNavigator->move(420, 400);
    busyNavigator->setDisplayedMonth(QDate(2026, 9, 1));
    busyNavigator->setChangingMonth(true);
    auto window = windowWith(page, false);
    (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
    save(*window, QStringLiteral("month-controls"));

    // The chooser is a popup window of its own.
    QTest::mouseClick(navigator->findChild<QAbstractButton *>(QStringLiteral("monthButton")), Qt::LeftButton);
    // If the click opened no chooser, both the chooser and the year list are left out.
    if (QWidget *chooser = navigator->chooser()) {
        save(*chooser, QStringLiteral("month-chooser"));
        if (auto *years = chooser->findChild<QComboBox *>(QStringLiteral("yearPicker"))) {
            years->showPopup();
            save(*years->view()->window(), QStringLiteral("year-picker"));
            years->hidePopup();
        }
    }
}

void galleryShot()
{
    setAnimationTimeScale(0);
    auto *page = new Page;
    int x = 30;
    // The first entry names std::pair and the others take their type from it. Steps of 160 put the
    // four controls at 30, 190, 350 and 510, which leaves 670 for the disabled one.
    for (const auto &[symbol, title] : {std::pair{QStringLiteral("questionmark.circle"), QStringLiteral("Help")},
                                         {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("Overview")},
                                         {QStringLiteral("doc.text"), QStringLiteral("Statements (3)")},
                                         {QStringLiteral("gearshape"), QStringLiteral("Settings")}}) {
        auto *control = new HeaderControl(symbol, title, page);
        control->move(x, 24);
        x += 160;
    }
    auto *disabled = new HeaderControl(QStringLiteral("externaldrive.badge.plus"), QStringLiteral("Backup"), page);
    disabled->setFixedSize(100, 36);
    disabled->setEnabled(false);
    disabled->move(x, 24);
    auto *drop = new StatementDropLabel(true, page);
    drop->setGeometry(30, 80, 380, 40);
    auto *dropBusy = new StatementDropLabel(true, page);
    dropBusy->setGeometry(430, 80, 300, 40);
    dropBusy->setImporting(true, QStringLiteral("Reading file 2 of 3…"));
    auto *figure = new ImportFigure(QStringLiteral("£1,234.56"), page);
    figure->setFont(uiFont(28, QFont::Bold));
    // The palette is copied, changed and set back. White text is readable here because the figure
    // lies between 76 and 124, inside the green band.
    QPalette white = figure->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    figure->setPalette(white);
    figure->setGeometry(760, 76, 220, 48);

    auto *full = new StatementDropLabel(false, page);
    // The height is asked for the same width that is set, so the wrapped text fits its label.
    full->setGeometry(30, 220, 520, full->heightForWidth(520));
    auto *targeted = new StatementDropLabel(false, page);
    targeted->setTargeted(true);
    targeted->setGeometry(580, 220, 520, targeted->heightForWidth(520));

    const QColor shades[] = {qColor(palette::gold), qColor(palette::green), QColor::fromRgbF(0.7f, 0.25f, 0.17f)};
    const char *titles[] = {"Your bank balance", "Money coming in", "Bills going out"};
    // The last text is long on purpose, to show how a card cuts what does not fit.
    const char *details[] = {"Name the account your bills are paid from and confirm today’s balance.",
                             "Salary, pension or a housemate’s share.",
                             "Rent, energy, water, broadband, insurance and anything else you pay every month, "
                             "quarter or year, plus a third line that is cut."};
    for (int i = 0; i < 3; ++i) {
        auto *card = new SetupStepCard(i + 1, QString::fromUtf8(titles[i]), QString::fromUtf8(details[i]),
                                       QStringLiteral("building.columns.fill"), shades[i], i == 0, page);
        // Cards start at 30, 400 and 770 and are 350 wide, which leaves gaps of 20. The height
        // comes from each card's own hint.
        card->setGeometry(30 + i * 370, 450, 350, card->sizeHint().height());
    }

    auto *surfaces = new QWidget(page);
    surfaces->setGeometry(30, 610, 1080, 110);
    struct Surface {
        QColor fill;
        double radius;
        double lift;
        bool dark;
    };
    int sx = 0;
    for (const Surface &s : {Surface{Qt::white, 18, 3, false}, Surface{qColor(palette::mint), 12, 6, false},
                             Surface{qColor(palette::green), 14, 3, true}, Surface{qColor(palette::parchment), 0, 0,
                                                                                   false}}) {
        // Positions are relative to the holder, not the page: 0, 270, 540 and 810. The last ends
        // at 1050, inside the holder's 1080.
        auto *surface = new DepthSurface(s.fill, s.radius, s.lift, s.dark, surfaces);
        surface->setGeometry(sx, 0, 240, 100);
        auto *label = new QLabel(QStringLiteral("£865.00"), surface);
        label->setFont(LedgerType::total());
        auto *layout = new QVBoxLayout(surface);
        layout->addWidget(label, 0, Qt::AlignCenter);
        sx += 270;
    }
    auto *header = new PlannerBillHeader(page);
    header->setGeometry(30, 740, 1080, 53);
    auto *row = new QWidget(page);
    row->setGeometry(30, 800, 1080, 50);
    row->installEventFilter(page);
    auto *rowLabel = new QLabel(row);
    rowLabel->setGeometry(0, 0, 1080, 50);
    // The row surface is drawn by a function that needs a painter, so it is painted into a pixmap
    // and shown through a label. The inner block ends the painter before the label takes the
    // pixmap.
    QPixmap rowPixmap(1080, 50);
    rowPixmap.fill(qColor(palette::canvas));
    {
        QPainter painter(&rowPixmap);
        paintBillRowSurface(painter, QRectF(0, 2, 1080, 44));
        painter.setPen(qColor(palette::ink));
        painter.setFont(LedgerType::title());
        painter.drawText(QRectF(16, 2, 400, 44), Qt::AlignVCenter, QStringLiteral("1  Council tax"));
    }
    rowLabel->setPixmap(rowPixmap);
    auto *help = new ContextHelp(QStringLiteral("annual"), page);
    help->move(1000, 860);
    help->resize(help->sizeHint());

    // The window is created only once the page is complete, so its first showing already has all
    // the controls.
    auto window = windowWith(page, false);
    (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
    save(*window, QStringLiteral("shared-controls"));
}

void backdropShot()
{
    setAnimationTimeScale(0);
    auto *backdrop = new WelcomeBackdrop;
    auto window = windowWith(backdrop, false);
    (void)QTest::qWaitFor([&] { return !window->opening(); }, 5000);
    save(*window, QStringLiteral("welcome-backdrop"));
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before the application object exists, while prepareRenderer needs that object. No
    // widget may be created until QApplication has been constructed.
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shell-shots");
    // Creates missing parent folders too, and an existing folder is no error, so repeated runs can
    // use the same one.
    QDir().mkpath(g_dir);
    openingShot();
    helpShots();
    panelShot();
    alertShots();
    monthShots();
    galleryShot();
    backdropShot();
    return 0;
}
