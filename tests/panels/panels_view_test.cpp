// The planning panels on screen, offscreen, against stand-in Stores: each
// opened through its route, and the wiring of their buttons, fields and
// replies.

#include "collection_panel.h"
#include "dates.h"
#include "coverage_panel.h"
#include "forecast_chart.h"
#include "forecast_panel.h"
#include "month_chooser.h"
#include "plain_header_parts.h"
#include "planning_panels.h"

#include "fake_planner_context.h"
#include "event_waits.h"
#include "fake_store.h"
#include "held_store.h"
#include "home.h"
#include "panel_frame.h"
#include "panel_records.h"
#include "qt_print.h"
#include "sheet_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The day given to the panels as the device's date. It matches the date in snapshotWith(), so both
// sources agree unless a test sets them apart.
const QDate today(2026, 11, 25);

// A missing widget is reported by name and null is returned. Callers that use the result directly
// would crash on it, but the message is printed first.
template <class T>
T *find(QWidget *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no widget named " << name;
    return found;
}

QString labelText(QWidget *root, const char *name)
{
    QLabel *label = find<QLabel>(root, name);
    return label ? label->text() : QString();
}

// A top-level window holding one panel, shown as the sheet would show it.
std::unique_ptr<QWidget> host(QWidget *panel)
{
    // The returned window holds the sheet and the panel in it. A test has to keep it for as long
    // as it uses pointers into the panel.
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 900);
    auto *sheets = new SheetHost(window.get());
    sheets->setObjectName(QStringLiteral("sheets"));
    window->show();
    sheets->present(panel);
    // Lets the layout settle, so that clicks land on widgets at their final place.
    QCoreApplication::processEvents();
    return window;
}

// Leaves everything but the items and the date at its default, including the transactions.
Snapshot snapshotWith(std::vector<Item> items)
{
    Snapshot snapshot;
    snapshot.items = std::move(items);
    snapshot.today = QStringLiteral("2026-11-25");
    return snapshot;
}

// ---- routes --------------------------------------------------------------------

struct RouteCase {
    const char *name;
    const char *id;
    QString title;
};

// googletest picks this up when it reports a parameter; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RouteCase &c, std::ostream *out) { *out << c.name; }

class PanelRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(PanelRoutes, EachIdOpensItsPanelInOneSheet)
{
    QTemporaryDir dir;
    // The settings live in a temporary folder, so the test neither reads nor changes the
    // preferences of the person running it.
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    FakeStore store;
    store.publishMonth(QDate(2026, 11, 1));
    store.publishLoading(false);
    store.publishSnapshot(snapshotWith({account(1, QStringLiteral("Main"), 120000)}));
    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    options.today = [] { return today; };
    // The real factory is used here, so the whole path is covered: the id goes to the Home,
    // planningPanel builds the frame for it, and the Home puts that frame in a sheet.
    options.parts.panel = planningPanel;
    Home home(store, std::move(options));
    home.resize(1280, 900);
    home.show();

    home.openPanel(QString::fromLatin1(GetParam().id));
    // Stops the test if no sheet opened, because the next line reads the top sheet's content.
    ASSERT_EQ(home.sheetHost()->count(), 1);
    auto *frame = qobject_cast<PanelFrame *>(home.sheetHost()->topContent());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(labelText(frame, "panelTitle"), GetParam().title);
    // The frame must not be used after this, since its sheet is gone.
    dismissSheet(frame);
    EXPECT_EQ(home.sheetHost()->count(), 0);
}

// name becomes part of the test's name, where googletest accepts letters, digits and underscores.
// Ids elsewhere contain hyphens, as in "bill-insights", so a new case may need a name that differs
// from its id.
const RouteCase routeCases[] = {
    {"accounts", "accounts", "Your accounts"},
    {"reserves", "reserves", "Keep some money back"},
    {"tools", "tools", "Settings & backups"},
    {"forecast", "forecast", "A look ahead"},
    {"year", "year", "Choose your month"},
    {"coverage", "coverage", "Keep your bills covered"},
};
INSTANTIATE_TEST_SUITE_P(Panels, PanelRoutes, testing::ValuesIn(routeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlanningPanels, LeavesOtherIdsToOtherViews)
{
    FakeStore store;
    FakePlannerContext context(store, QDate(2026, 3, 10));
    // A null result is how planningPanel says that an id is not one of its own. Returning a widget
    // here would take the id away from the view that handles it.
    for (const char *id : {"history", "home-checklist", "bill-insights", "saved-statements"})
        EXPECT_EQ(planningPanel(context, QString::fromLatin1(id), panelRoute(QString::fromLatin1(id), QString())), nullptr)
            << id;
}

// ---- collections ---------------------------------------------------------------

class Collections : public testing::Test {
protected:
    // Keeps each save with its reply until the test answers it, so the panel can be examined while
    // a save is still running.
    HeldStore store;
    // Collects the records the panel asks to open, in the order of the clicks.
    std::vector<Item> opened;

    // The caller must keep the returned window, because frame points to a widget inside it.
    std::unique_ptr<QWidget> open(const char *kind)
    {
        frame = CollectionPanel::framed(store, QString::fromLatin1(kind),
                                        [this](const Item &record) { opened.push_back(record); }, [] { return today; });
        return host(frame);
    }

    PanelFrame *frame = nullptr;
};

TEST_F(Collections, RowsOpenTheirRecordAndTheAddButtonANewAccount)
{
    // The second account has no balance, which its row has to show as a dash and not as zero.
    store.publishSnapshot(snapshotWith({account(1, QStringLiteral("Main"), 120000),
                                        account(2, QStringLiteral("Pot"), std::nullopt, 0)}));
    auto window = open("accounts");
    const QList<QPushButton *> rows = frame->findChildren<QPushButton *>(QStringLiteral("recordRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->findChildren<QLabel *>(QStringLiteral("rowAmount")).value(0)->text(), QStringLiteral("—"));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(frame, "addAccountButton"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    // The rows follow the order of the snapshot, so the second row opens account 2.
    EXPECT_EQ(opened[0].id, 2);
    EXPECT_EQ(opened[1].kind, QStringLiteral("account"));
    // A new account starts with today as its balance date, taken from the date function passed to
    // the panel.
    EXPECT_EQ(opened[1].balance_date, QStringLiteral("2026-11-25"));

    // A refreshed snapshot redraws the list.
    store.publishSnapshot(snapshotWith({account(1, QStringLiteral("Main"), 120000)}));
    // Replaced rows are deleted later and not at once. Without handling those deletions here,
    // findChildren would still count the old rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->findChildren<QPushButton *>(QStringLiteral("recordRow")).size(), 1);
}

TEST_F(Collections, BufferSaveIsSingleFlightAndReportsInTheMessageLine)
{
    store.publishSnapshot(snapshotWith({account(1, QStringLiteral("Main"), 100)}));
    auto window = open("reserves");
    QLineEdit *field = find<QLineEdit>(frame, "bufferField");
    // No settings record is in the snapshot, so the field starts empty and not at zero.
    EXPECT_EQ(field->text(), QString());
    field->setText(QStringLiteral("250"));
    QTest::mouseClick(find<QPushButton>(frame, "setBufferButton"), Qt::LeftButton);
    // A second press and a Return while the first save runs send nothing.
    QTest::mouseClick(find<QPushButton>(frame, "setBufferButton"), Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(store.saves.size(), 1u);
    const Item &sent = store.saves[0].record;
    EXPECT_EQ(sent.kind, QStringLiteral("settings"));
    // The field takes pounds and the record holds pence, so "250" becomes 25000.
    EXPECT_EQ(sent.buffer, 25000);
    // No id is sent because there is no settings record to update yet.
    EXPECT_FALSE(sent.id.has_value());

    store.saves[0].reply.answer(sent);
    // The reply is handled by the event loop, so the message is waited for.
    EXPECT_TRUE(waitUntil([&] { return labelText(frame, "messageLine") == u"Saved"; }));

    // Return in the field saves like the button and leaves the panel open.
    QTest::keyClick(field, Qt::Key_Return);
    // The first save has been answered, so a new one is allowed again.
    EXPECT_EQ(store.saves.size(), 2u);
    // A frame that still has a parent has not been taken out of its sheet.
    EXPECT_NE(frame->parentWidget(), nullptr);
    store.saves[1].reply.fail(QStringLiteral("Could not load your figures."));
    EXPECT_TRUE(waitUntil([&] { return labelText(frame, "messageLine") == u"Could not load your figures."; }));
}

TEST_F(Collections, ASettingsRecordStoredButNotReloadedIsUpdatedNotMadeAgain)
{
    auto window = open("reserves");
    find<QLineEdit>(frame, "bufferField")->setText(QStringLiteral("250"));
    QTest::mouseClick(find<QPushButton>(frame, "setBufferButton"), Qt::LeftButton);
    // Plays a Store that wrote the record, giving it the id 77, but then could not reload its
    // figures. The panel gets an error and the stored record together.
    Item stored = store.saves[0].record;
    stored.id = 77;
    store.saves[0].reply.failAfterSaving(QStringLiteral("Could not load your figures."), stored);
    ASSERT_TRUE(waitUntil([&] { return labelText(frame, "messageLine") == u"Could not load your figures."; }));

    QTest::mouseClick(find<QPushButton>(frame, "setBufferButton"), Qt::LeftButton);
    ASSERT_EQ(store.saves.size(), 2u);
    // The second press has to carry the id from the failed reply. Without it the Store would be
    // asked to create a second settings record.
    EXPECT_EQ(store.saves[1].record.id, 77);
    EXPECT_EQ(store.saves[1].record.buffer, 25000);
}

TEST_F(Collections, UnreadableBufferSendsNothing)
{
    auto window = open("reserves");
    find<QLineEdit>(frame, "bufferField")->setText(QStringLiteral("12.345"));
    QTest::mouseClick(find<QPushButton>(frame, "setBufferButton"), Qt::LeftButton);
    // Three decimal places cannot be turned into whole pence, so the text is refused before
    // anything reaches the Store.
    EXPECT_TRUE(store.saves.empty());
    EXPECT_EQ(labelText(frame, "messageLine"), QStringLiteral("Enter pounds with up to two decimal places."));
}

class CollectionFaces : public testing::TestWithParam<const char *> {};

// Runs for three kinds of collection panel, so the hold does not depend on the backup buttons that
// the tools panel offers.
TEST_P(CollectionFaces, ARunningBackupHoldsCancelAndDone)
{
    HeldStore store;
    PanelFrame *frame = CollectionPanel::framed(store, QString::fromLatin1(GetParam()), [](const Item &) {},
                                                [] { return today; });
    auto window = host(frame);
    // The first text describes a running backup. Publishing it empty, with a result in the second
    // text, ends the run and releases the buttons.
    store.publishBackup(QStringLiteral("Creating your local records backup…"), QString(), false, std::nullopt);
    EXPECT_FALSE(find<QPushButton>(frame, "cancelButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(frame, "primaryButton")->isEnabled());
    // Pressing outside the sheet would close it just as Cancel does, so it has to be held as well.
    EXPECT_FALSE(outsideDismissOf(frame).enabled);
    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:00"), false, std::nullopt);
    EXPECT_TRUE(find<QPushButton>(frame, "cancelButton")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(frame, "primaryButton")->isEnabled());
}
INSTANTIATE_TEST_SUITE_P(Collections, CollectionFaces, testing::Values("accounts", "reserves", "tools"));

// Every text a panel shows, its tooltips included.
QStringList shownTexts(QWidget *root)
{
    // findChildren does not look at visibility, so texts of hidden widgets are included too.
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        texts << label->text() << label->toolTip();
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    return texts;
}

TEST_F(Collections, TheExportSaysWhatItsZipHoldsInThisDesktopsWords)
{
    auto window = open("tools");
    // This word check runs on macOS as well; the exact wording below is checked on other
    // platforms.
    for (const QString &text : shownTexts(frame))
        for (const char *word : {"Mac", "macOS", "Apple", "iCloud"})
            EXPECT_FALSE(text.contains(QLatin1String(word))) << text.toStdString();
#if !defined(Q_OS_MACOS)
    // The ZIP holds the records, documents, statements and settings; the
    // application is not in it here.
    // "&&" on a button shows one ampersand.
    EXPECT_EQ(find<QPushButton>(frame, "exportButton")->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
              QStringLiteral("Export records & documents\u2026"));
    EXPECT_EQ(labelText(frame, "exportNote"),
              QStringLiteral("For another computer: your records, bill documents, statements and settings in one ZIP. "
                             "The chosen folder keeps five complete backups; older copies are permanently deleted."));
#endif
}

TEST_F(Collections, BackupButtonsStartTheStoresOperationsAndFollowItsState)
{
    Item deleted = account(4, QStringLiteral("Old bank"), 100);
    deleted.active = false;
    // Both records are inactive, yet one deleted entry is expected below: the account is listed
    // and the settings record is not.
    store.publishSnapshot(snapshotWith({deleted, record(QStringLiteral("settings"), 5, QString(), false)}));
    auto window = open("tools");
    EXPECT_FALSE(find<QWidget>(frame, "backupCard")->isVisible());
    // Clicking does not make this Store busy by itself, so the three buttons can be pressed in a
    // row and the calls counted.
    QTest::mouseClick(find<QPushButton>(frame, "exportButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(frame, "localBackupButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(frame, "checkBackupButton"), Qt::LeftButton);
    EXPECT_EQ(store.exports, 1);
    EXPECT_EQ(store.backups, 1);
    EXPECT_EQ(store.verifications, 1);

    // The buttons are disabled by the state the Store publishes and not by their own clicks, so a
    // backup started elsewhere blocks them too.
    store.publishBackup(QStringLiteral("Checking your latest backup in a separate copy…"), QString(), false,
                        std::nullopt);
    for (const char *name : {"exportButton", "localBackupButton", "checkBackupButton"})
        EXPECT_FALSE(find<QPushButton>(frame, name)->isEnabled()) << name;
    EXPECT_TRUE(find<QWidget>(frame, "backupProgress")->isVisible());
    EXPECT_EQ(labelText(frame, "backupTitle"), QStringLiteral("Checking your latest backup in a separate copy…"));

    store.publishBackup(QString(), QStringLiteral("Local backup saved and verified · 10:00"), false,
                        QStringLiteral("/tmp/backups/records-20261125T100000Z.sqlite3"));
    EXPECT_EQ(labelText(frame, "backupTitle"), QStringLiteral("Backup complete"));
    // The card shows the last part of the path and leaves the folder out.
    EXPECT_EQ(labelText(frame, "backupFile"), QStringLiteral("records-20261125T100000Z.sqlite3"));
    // The reveal button has just appeared, and pending events have to run before a click can reach
    // it where it is drawn.
    QCoreApplication::processEvents();
    QTest::mouseClick(find<QPushButton>(frame, "revealBackupButton"), Qt::LeftButton);
    EXPECT_EQ(store.reveals, 1);

    const QList<QPushButton *> deletedEntries = frame->findChildren<QPushButton *>(QStringLiteral("deletedEntry"));
    ASSERT_EQ(deletedEntries.size(), 1);
    QTest::mouseClick(deletedEntries[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, 4);
}

// ---- forecast ------------------------------------------------------------------

Forecast forecastOf(int days, Pence safe, std::optional<QString> shortfall = std::nullopt)
{
    Forecast forecast;
    // The same amount is used for the safe and the closing figure, as these tests tell replies
    // apart by the safe one.
    forecast.safe = safe;
    forecast.closing = safe;
    // The first point is today and each later one is 100 pence lower: 100000, 99900, 99800 and so
    // on. The last point is today plus days - 1.
    for (int i = 0; i < days; ++i)
        forecast.points.push_back({iso(today.addDays(i)), 100000 - i * 100});
    forecast.shortfall = shortfall;
    return forecast;
}

// The members are built in this order, so the panel has sent its first request before a test body
// starts. They are destroyed in reverse, which removes the window and the panel in it while the
// Store still exists.
class ForecastView : public testing::Test {
protected:
    HeldStore store;
    ForecastPanel *panel = new ForecastPanel(store, [] { return today; });
    std::unique_ptr<QWidget> window = host(new PanelFrame(QStringLiteral("A look ahead"), panel));
};

TEST_F(ForecastView, OpeningAsksOnceForThirtyDaysAndShowsNothingUntilTheReply)
{
    // One request is already waiting here, because opening the panel sends it without any click.
    ASSERT_EQ(store.forecasts.size(), 1u);
    EXPECT_EQ(store.forecasts[0].days, 30);
    EXPECT_EQ(store.forecasts[0].extra, 0);
    EXPECT_FALSE(find<QWidget>(panel, "forecastFigures")->isVisible());

    store.forecasts[0].reply.answer(forecastOf(30, 45000, QStringLiteral("2026-12-03")));
    ASSERT_TRUE(waitUntil([&] { return panel->forecast().has_value(); }));
    EXPECT_TRUE(find<QWidget>(panel, "forecastFigures")->isVisible());
    EXPECT_EQ(labelText(panel, "safeToSpend"), QStringLiteral("£450.00"));
    // The range includes both ends: thirty days from 25 November end on 24 December.
    EXPECT_EQ(labelText(panel, "rangeCaption"), QStringLiteral("2026-11-25 to 2026-12-24"));
    EXPECT_EQ(labelText(panel, "shortfallLine"),
              QStringLiteral("Your balance may fall below your reserved money on 2026-12-03."));
    EXPECT_EQ(panel->chart()->pointCount(), 30);
    // A forecast without warnings leaves nothing to unfold, so the toggle stays hidden.
    EXPECT_FALSE(find<QWidget>(panel, "warningsToggle")->isVisible());
}

// The forecast asked for just before midnight names the day it was asked
// from, however late its reply; the records reloaded for the new day have it
// ask again, and a reload on the same day does not.
TEST(ForecastAcrossMidnight, CaptionNamesTheDayAskedForAndTheNewDayAsksAgain)
{
    HeldStore store;
    // The panel's date function reads this variable by reference, so changing it below moves the
    // panel past midnight.
    QDate device(2026, 1, 31);
    auto *panel = new ForecastPanel(store, [&device] { return device; });
    const std::unique_ptr<QWidget> window = host(new PanelFrame(QStringLiteral("A look ahead"), panel));
    ASSERT_EQ(store.forecasts.size(), 1u);

    // The day changes while the request is still unanswered, so the caption has to use the day
    // remembered from the request and not the current one.
    device = QDate(2026, 2, 1);
    store.forecasts[0].reply.answer(Forecast{});
    ASSERT_TRUE(waitUntil([&] { return panel->forecast().has_value(); }));
    // The reply has no points, so there is no last day to name and the caption ends after "to".
    EXPECT_EQ(labelText(panel, "rangeCaption"), QStringLiteral("2026-01-31 to "));

    // A new snapshot is what makes the panel compare its day. The last request was made on 31
    // January and it is now 1 February, so it asks again with the same range.
    store.publishSnapshot(Snapshot{});
    ASSERT_EQ(store.forecasts.size(), 2u);
    EXPECT_EQ(store.forecasts[1].days, 30);
    store.forecasts[1].reply.answer(Forecast{});
    ASSERT_TRUE(waitUntil([&] { return labelText(panel, "rangeCaption") == QStringLiteral("2026-02-01 to "); }));
    // The day matches that of the last request, so the count stays at two.
    store.publishSnapshot(Snapshot{});
    EXPECT_EQ(store.forecasts.size(), 2u);
}

TEST_F(ForecastView, AnOlderReplyArrivingLateIsDropped)
{
    // The third entry is the year. Request 0 for thirty days stays unanswered while request 1 goes
    // out.
    find<QComboBox>(panel, "rangePicker")->setCurrentIndex(2);
    ASSERT_EQ(store.forecasts.size(), 2u);
    EXPECT_EQ(store.forecasts[1].days, 365);

    // The newer request is answered first, so the older reply arrives when the panel already has
    // what it wants.
    store.forecasts[1].reply.answer(forecastOf(365, 2000));
    ASSERT_TRUE(waitUntil([&] { return panel->forecast().has_value(); }));
    // The thirty-day reply comes last and must not replace the year.
    store.forecasts[0].reply.answer(forecastOf(30, 9999));
    // Gives the late reply 20 ms to do damage. The return value is not needed, since the checks
    // below look at the result.
    waitForChange([&] { return panel->forecast()->points.size() != 365u; }, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->forecast()->points.size(), 365u);
    EXPECT_EQ(labelText(panel, "safeToSpend"), QStringLiteral("£20.00"));
    // 365 days including today end on 24 November of the next year.
    EXPECT_EQ(labelText(panel, "rangeCaption"), QStringLiteral("2026-11-25 to 2027-11-24"));

    // A late failure of an older load is dropped as well.
    find<QComboBox>(panel, "rangePicker")->setCurrentIndex(1);
    // The two changes send requests 2 and 3, and just the last of them counts. Answering 3 before
    // failing 2 puts the stale failure at the end.
    find<QComboBox>(panel, "rangePicker")->setCurrentIndex(0);
    store.forecasts[3].reply.answer(forecastOf(30, 3000));
    ASSERT_TRUE(waitUntil([&] { return panel->forecast()->points.size() == 30u; }));
    store.forecasts[2].reply.fail(QStringLiteral("Could not load your figures."));
    waitForChange([&] { return find<QWidget>(panel, "issueLine")->isVisible(); }, 20);
    EXPECT_FALSE(find<QWidget>(panel, "issueLine")->isVisible());
}

TEST_F(ForecastView, FailureKeepsTheChartUntilTheNextGoodReply)
{
    store.forecasts[0].reply.answer(forecastOf(30, 45000));
    ASSERT_TRUE(waitUntil([&] { return panel->forecast().has_value(); }));
    find<QComboBox>(panel, "rangePicker")->setCurrentIndex(1);
    // The figures on screen come from request 0. The failure adds a message and must not blank
    // them, so £450.00 is still expected.
    store.forecasts[1].reply.fail(QStringLiteral("Could not load your figures."));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(panel, "issueLine")->isVisible(); }));
    EXPECT_EQ(labelText(panel, "issueLine"), QStringLiteral("Could not load your figures."));
    EXPECT_TRUE(find<QWidget>(panel, "forecastFigures")->isVisible());
    EXPECT_EQ(labelText(panel, "safeToSpend"), QStringLiteral("£450.00"));

    // Going back to the first range is a change of the picker, so it sends request 2. Its good
    // reply clears the message.
    find<QComboBox>(panel, "rangePicker")->setCurrentIndex(0);
    store.forecasts[2].reply.answer(forecastOf(30, 100));
    ASSERT_TRUE(waitUntil([&] { return !find<QWidget>(panel, "issueLine")->isVisible(); }));
}

TEST_F(ForecastView, TheExperimentAsksWithTheTypedExtra)
{
    QCheckBox *toggle = find<QCheckBox>(panel, "experimentToggle");
    // Switching the experiment on asks at once, with 0 because nothing has been typed yet.
    toggle->setChecked(true);
    ASSERT_EQ(store.forecasts.size(), 2u);
    EXPECT_EQ(store.forecasts[1].extra, 0);

    QLineEdit *extra = find<QLineEdit>(panel, "extraField");
    // The pound sign and the comma are accepted, and the amount becomes 125050 pence.
    extra->setText(QStringLiteral("£1,250.50"));
    QTest::mouseClick(find<QPushButton>(panel, "tryButton"), Qt::LeftButton);
    ASSERT_EQ(store.forecasts.size(), 3u);
    EXPECT_EQ(store.forecasts[2].extra, 125050);

    // Unlike a pot balance, the extra may be negative: -20 pounds is sent as -2000 pence.
    extra->setText(QStringLiteral("-20"));
    extra->setFocus();
    QTest::keyClick(extra, Qt::Key_Return);
    ASSERT_EQ(store.forecasts.size(), 4u);
    EXPECT_EQ(store.forecasts[3].extra, -2000);

    extra->setText(QStringLiteral("12.345"));
    QTest::mouseClick(find<QPushButton>(panel, "tryButton"), Qt::LeftButton);
    // Unreadable text is reported in the message line and sends no request, so the count stays at
    // four.
    EXPECT_EQ(store.forecasts.size(), 4u);
    EXPECT_EQ(labelText(panel, "issueLine"), QStringLiteral("Enter pounds with up to two decimal places."));

    // Switching off asks again for the plain forecast. The field still holds the unreadable text,
    // which has to be ignored in favour of 0.
    toggle->setChecked(false);
    ASSERT_EQ(store.forecasts.size(), 5u);
    EXPECT_EQ(store.forecasts[4].extra, 0);
}

TEST(ForecastChartView, AxisLabelsAreWholePoundsWithoutRepeats)
{
    ForecastChart chart;
    std::vector<Point> points;
    // The values fall from 250000 pence to 250000 - 364 * 1000 = -114000, that is from £2,500 to
    // -£1,140. Steps of £1,000 around that range give labels from -£2,000 to £3,000.
    for (int i = 0; i < 365; ++i)
        points.push_back({iso(today.addDays(i)), 250000 - i * 1000});
    chart.setPoints(points);
    const QStringList labels = chart.axisLabels();
    EXPECT_EQ(labels, (QStringList{"-£2,000", "-£1,000", "£0", "£1,000", "£2,000", "£3,000"}));
    EXPECT_EQ(chart.pointCount(), 365);
    // Redrawn with pennies apart, the labels are rebuilt, never repeated.
    chart.setPoints({{QStringLiteral("2026-11-25"), 101}, {QStringLiteral("2026-11-26"), 103}});
    // £1.01 and £1.03 are so close that labels in whole pounds could repeat along the axis; £1 and
    // £2 have to appear once each.
    EXPECT_EQ(chart.axisLabels(), (QStringList{"£1", "£2"}));
}

// ---- month chooser -------------------------------------------------------------

TEST(MonthChooserNames, AreTheFullEnglishMonths)
{
    const std::vector<QString> names = monthNames();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), QStringLiteral("January"));
    EXPECT_EQ(names.back(), QStringLiteral("December"));
    // The year 2000 is the earliest on offer, which matches the wheel's first month of January
    // 2000.
    EXPECT_FALSE(canStepBack(2000));
    EXPECT_TRUE(canStepBack(2001));
    // Months are counted from 1, so 2 is February.
    EXPECT_EQ(chosenMonth(2031, 2), QDate(2031, 2, 1));
}

class MonthChooserView : public testing::Test {
protected:
    // The month is published before open() because the chooser takes its first year from the
    // Store. 2031 differs from the year of today, so a chooser that used the device's date would
    // fail.
    void SetUp() override { store.publishMonth(QDate(2031, 6, 1)); }

    HeldStore store;
    MonthChooser *chooser = nullptr;
    std::unique_ptr<QWidget> window;

    void open()
    {
        // Today is passed in separately from the Store's month, and the two lie in different years
        // here.
        chooser = new MonthChooser(store, today);
        window = host(new PanelFrame(QStringLiteral("Choose your month"), chooser));
    }
    // Looks the sheet host up inside the window, so it may be called only after open().
    SheetHost *sheets() { return window->findChild<SheetHost *>(); }
};

TEST_F(MonthChooserView, OpensOnTheDisplayedYearAndStopsAtTwoThousand)
{
    open();
    EXPECT_EQ(labelText(chooser, "yearLabel"), QStringLiteral("2031"));
    store.publishMonth(QDate(2001, 3, 1));
    // Jumps close to the limit, so that one click reaches the year 2000.
    chooser->setYear(2001);
    QTest::mouseClick(find<QPushButton>(chooser, "previousYear"), Qt::LeftButton);
    EXPECT_EQ(labelText(chooser, "yearLabel"), QStringLiteral("2000"));
    EXPECT_FALSE(find<QPushButton>(chooser, "previousYear")->isEnabled());
    QTest::mouseClick(find<QPushButton>(chooser, "nextYear"), Qt::LeftButton);
    EXPECT_EQ(chooser->year(), 2001);
    // Leafing through the years leaves the Store alone; no reload is asked for until a month is
    // chosen.
    EXPECT_TRUE(store.refreshes.empty());
}

TEST_F(MonthChooserView, ChoosingMovesTheMonthAtOnceAndClosesAfterTheReload)
{
    open();
    QTest::mouseClick(find<QPushButton>(chooser, "month2"), Qt::LeftButton);
    // The month has moved although the reload has not been answered yet.
    EXPECT_EQ(store.month(), QDate(2031, 2, 1));
    ASSERT_EQ(store.refreshes.size(), 1u);
    // The sheet waits for the reload's reply before it closes, so it is still open here.
    EXPECT_EQ(sheets()->count(), 1);
    store.refreshes[0].answer(true);
    EXPECT_TRUE(waitUntil([&] { return sheets()->count() == 0; }));
}

TEST_F(MonthChooserView, AFailedReloadKeepsTheSheetAndTheChosenMonth)
{
    open();
    QTest::mouseClick(find<QPushButton>(chooser, "month12"), Qt::LeftButton);
    store.refreshes[0].fail(QStringLiteral("Your local records service could not restart."));
    EXPECT_TRUE(waitUntil([&] { return !store.error().isEmpty(); }));
    EXPECT_EQ(store.error(), QStringLiteral("Your local records service could not restart."));
    // A failed reload does not undo the choice: the Store stays on December, and the open sheet
    // lets the user try another month.
    EXPECT_EQ(store.month(), QDate(2031, 12, 1));
    EXPECT_EQ(sheets()->count(), 1);
}

// ---- coverage ------------------------------------------------------------------

class CoverageView : public testing::Test {
protected:
    void SetUp() override
    {
        // The snapshot comes before the panel, which builds its fields from it. The second account
        // has a funding bill of 0, the same value a newly added pot is saved with.
        store.publishSnapshot(snapshotWith({account(1, QStringLiteral("Bills"), 120000),
                                            account(4, QStringLiteral("Savings Holiday"), 5000, 0)}));
        // The figures come from a function, so these tests set them directly and do not calculate
        // them from the accounts.
        frame = CoveragePanel::framed(store, [] { return CoverageFigures{50000, "2026-11-20", 4550, "2026-12-01", true}; },
                                      [] { return today; });
        window = host(frame);
        panel = frame->findChild<CoveragePanel *>();
    }

    HeldStore store;
    PanelFrame *frame = nullptr;
    CoveragePanel *panel = nullptr;
    std::unique_ptr<QWidget> window;
};

TEST_F(CoverageView, ShowsTheFiguresAndThePotWithoutItsSavingsPrefix)
{
    // The third figure, 4550 pence, is the £45.50 in this line, and the date after it appears in
    // the line about funds.
    EXPECT_EQ(labelText(frame, "extraBeyondPots"), QStringLiteral("Next 30 days · extra beyond pots: £45.50+"));
    EXPECT_EQ(find<QLabel>(frame, "extraBeyondPots")->property("tone").toString(), QStringLiteral("coral"));
    EXPECT_EQ(labelText(frame, "fundsDueLine"), QStringLiteral("Have the funds available before 2026-12-01."));
    // The stored name is "Savings Holiday". Just the display drops the prefix, as the removal test
    // shows by finding the full name in the saved record.
    EXPECT_EQ(find<QLineEdit>(frame, "potName")->text(), QStringLiteral("Holiday"));
    // find() returns the first match, and the first balance field belongs to the bank account.
    EXPECT_EQ(find<QLineEdit>(frame, "balanceField")->accessibleName(), QStringLiteral("Bills balance in pounds"));
}

TEST_F(CoverageView, ReturnConfirmsABalanceAndSavesNeverOverlap)
{
    // The balance fields share one name and follow the accounts: index 0 is the bank account and
    // index 1 the pot.
    QLineEdit *bills = frame->findChildren<QLineEdit *>(QStringLiteral("balanceField")).value(0);
    bills->setFocus();
    QTest::keyClick(bills, Qt::Key_Return);
    ASSERT_EQ(store.saves.size(), 1u);
    // The amount was not changed, yet Return still saves it. That confirms the balance as of today
    // and moves its date on from 20 November.
    EXPECT_EQ(store.saves[0].record.balance_date, QStringLiteral("2026-11-25"));
    EXPECT_TRUE(panel->saving());
    // While it runs: no second save, and nothing that could undo or close it.
    QTest::keyClick(bills, Qt::Key_Return);
    EXPECT_EQ(store.saves.size(), 1u);
    // Done, removing a pot and opening the form for a new one are all held until the reply
    // arrives.
    EXPECT_FALSE(find<QPushButton>(frame, "primaryButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(frame, "removePotButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(frame, "showAddPotButton")->isEnabled());

    store.saves[0].reply.answer(store.saves[0].record);
    // The panel leaves its saving state when the reply is handled by the event loop, so this has
    // to be waited for before the buttons are checked.
    ASSERT_TRUE(waitUntil([&] { return !panel->saving(); }));
    EXPECT_EQ(labelText(frame, "statusLine"), QStringLiteral("Saved · shortfall updated"));
    EXPECT_TRUE(find<QPushButton>(frame, "primaryButton")->isEnabled());
}

TEST_F(CoverageView, ANegativePotIsRefusedAndNothingIsSent)
{
    QLineEdit *bills = frame->findChildren<QLineEdit *>(QStringLiteral("balanceField")).value(0);
    QLineEdit *pot = frame->findChildren<QLineEdit *>(QStringLiteral("balanceField")).value(1);
    // Focus first, while nothing has changed: entering the field sends nothing.
    pot->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.saves.empty());
    // A valid change to the bank account and a negative pot: neither is sent.
    bills->selectAll();
    QTest::keyClicks(bills, QStringLiteral("1300"));
    pot->selectAll();
    QTest::keyClicks(pot, QStringLiteral("-5"));
    // The fields are checked together before anything is sent, so the negative pot also holds back
    // the valid 1300 of the bank account.
    QTest::keyClick(pot, Qt::Key_Return);
    EXPECT_TRUE(store.saves.empty());
    EXPECT_EQ(labelText(frame, "statusLine"), QStringLiteral("The pot balance cannot be negative."));
    // The coral tone marks the line as a problem, where a plain status text would be easy to miss.
    EXPECT_EQ(find<QLabel>(frame, "statusLine")->property("tone").toString(), QStringLiteral("coral"));
    EXPECT_FALSE(panel->saving());
}

TEST_F(CoverageView, APotIsAddedOnceHoweverOftenItsButtonIsPressed)
{
    QTest::mouseClick(find<QPushButton>(frame, "showAddPotButton"), Qt::LeftButton);
    find<QLineEdit>(frame, "newPotName")->setText(QStringLiteral("Rainy day"));
    // Zero is a valid starting balance for a pot; a negative one is what gets refused.
    find<QLineEdit>(frame, "newPotAmount")->setText(QStringLiteral("0"));
    QPushButton *add = find<QPushButton>(frame, "addPotButton");
    QTest::mouseClick(add, Qt::LeftButton);
    // The second press comes before the first save has been answered and has to be ignored.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.saves.size() == 1u; }));
    // Leaves time for a second save to turn up, since the first one was also waited for and not
    // assumed to be there at once.
    waitForChange([&] { return store.saves.size() != 1u; }, 20);
    EXPECT_EQ(store.saves.size(), 1u);
    // The form is given just a name and an amount, so the bank is filled in by the panel.
    EXPECT_EQ(store.saves[0].record.pot_bank, QStringLiteral("Savings"));
    EXPECT_EQ(store.saves[0].record.funding_bill, 0);
    store.saves[0].reply.answer(store.saves[0].record);
    ASSERT_TRUE(waitUntil([&] { return labelText(frame, "statusLine") == u"Pot added · shortfall updated"; }));
    // The form closes after the save has succeeded, which the status line has just confirmed.
    EXPECT_FALSE(find<QWidget>(frame, "addPotForm")->isVisible());
}

TEST_F(CoverageView, APotStoredButNotReloadedIsNotOfferedAgain)
{
    QTest::mouseClick(find<QPushButton>(frame, "showAddPotButton"), Qt::LeftButton);
    find<QLineEdit>(frame, "newPotName")->setText(QStringLiteral("Rainy day"));
    find<QLineEdit>(frame, "newPotAmount")->setText(QStringLiteral("10"));
    QTest::mouseClick(find<QPushButton>(frame, "addPotButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store.saves.size() == 1u; }));
    // The pot is stored but the figures could not be reloaded, so the reply carries an error
    // together with the saved record.
    store.saves[0].reply.failAfterSaving(QStringLiteral("Could not load your figures."), store.saves[0].record);
    ASSERT_TRUE(waitUntil([&] { return labelText(frame, "statusLine") == u"Could not load your figures."; }));
    // In spite of the error the form is closed and emptied. If the entry stayed there, pressing
    // the button again would store the same pot twice.
    EXPECT_FALSE(find<QWidget>(frame, "addPotForm")->isVisible());
    EXPECT_EQ(find<QLineEdit>(frame, "newPotName")->text(), QString());
    // With the name cleared, the button has nothing to add and stays disabled.
    EXPECT_FALSE(find<QPushButton>(frame, "addPotButton")->isEnabled());
}

TEST_F(CoverageView, DoneClosesOnlyWhenEverythingSaved)
{
    SheetHost *sheets = window->findChild<SheetHost *>();
    QLineEdit *pot = frame->findChildren<QLineEdit *>(QStringLiteral("balanceField")).value(1);
    pot->selectAll();
    QTest::keyClicks(pot, QStringLiteral("abc"));
    // Done saves changed fields before it closes. This text cannot be read as an amount, so the
    // sheet has to stay open with the reason shown.
    QTest::mouseClick(find<QPushButton>(frame, "primaryButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheets->count(), 1);
    EXPECT_EQ(labelText(frame, "statusLine"), QStringLiteral("Enter pounds with up to two decimal places."));

    pot->selectAll();
    // 50.00 pounds is the pot's stored 5000 pence, so the field counts as unchanged although it
    // was retyped. Unlike Return in a field, Done does not confirm an unchanged balance with a new
    // save.
    QTest::keyClicks(pot, QStringLiteral("50.00"));
    QTest::mouseClick(find<QPushButton>(frame, "primaryButton"), Qt::LeftButton);
    // Unchanged: nothing to send, and the sheet closes at once.
    EXPECT_TRUE(store.saves.empty());
    EXPECT_TRUE(waitUntil([&] { return sheets->count() == 0; }));
}

TEST_F(CoverageView, RemovingAPotSavesItAsDeleted)
{
    // This saves straight from the click, without a second question and without waiting for Done.
    QTest::mouseClick(find<QPushButton>(frame, "removePotButton"), Qt::LeftButton);
    ASSERT_EQ(store.saves.size(), 1u);
    EXPECT_EQ(store.saves[0].record.id, 4);
    // The record is kept and marked inactive under its own id, which is what lets a deleted
    // account be listed and opened again from the tools panel.
    EXPECT_EQ(store.saves[0].record.active, false);
    // The prefix hidden on screen has to survive the save, or removing the pot would also rename
    // it.
    EXPECT_EQ(store.saves[0].record.name, QStringLiteral("Savings Holiday"));
}

} // namespace
