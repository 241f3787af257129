// Renders the planner page with its insight tiles and cards, and each insight
// panel, for a household saved through the real records engine on a
// temporary data folder. One PNG per view and window size, for review.
//
//   insight_shots <directory>

#include "answer_households.h"
#include "item_of.h"
#include "real_engine_store.h"
#include "home.h"
#include "insight_factories.h"
#include "main_window.h"
#include "opening_overlay.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store.h"
#include "shot_support.h"
#include "shot_world.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Saves the records one after another and stops at the first AppError, leaving the rest unsaved.
// done is set after success and after such an error, so the waiting caller goes on either way. The
// vector is taken by value: the coroutine keeps its own copy while it is suspended.
QCoro::Task<> saveAll(Store *store, std::vector<Item> records, bool *done, QString *error)
{
    try {
        for (Item &record : records)
            co_await store->save(record);
    } catch (const AppError &e) {
        *error = e.message();
    }
    *done = true;
}

// A QCoro task starts running when it is called, so the caller can drop the returned Task and wait
// for the flag instead.
QCoro::Task<> connectStore(Store *store, bool *done)
{
    co_await store->connectService();
    *done = true;
}

// Makes an active record without an id, as it has not been stored yet.
Item record(const char *kind, const QString &name)
{
    Item item = itemOf(QString::fromLatin1(kind), std::nullopt, name);
    item.active = true;
    return item;
}

// A monthly bill on a fixed day, with the amount in pence. The account is passed as text, and that
// text decides whether the bill counts against the Bills account.
Item bill(const QString &name, Pence amount, int day, const char *account, const char *method = "Direct Debit")
{
    Item item = record("bill", name);
    item.amount = amount;
    item.day = day;
    item.frequency = QStringLiteral("monthly");
    item.payment_account = QString::fromLatin1(account);
    item.payment_method = QString::fromLatin1(method);
    item.start = QStringLiteral("2025-01-01");
    return item;
}

// A bill whose payment date is not known yet.
Item undated(Item item)
{
    // bill() fills in both fields, so both are cleared here and the day handed to it has no
    // effect.
    item.day.reset();
    item.start.reset();
    return item;
}

// The engine starts every household with its Bills account; the household
// names it and confirms its balance.
Item seededAccount(const Store &store)
{
    // Returns a copy of the stored account, id included, so that saving it changes that account
    // instead of adding a second. An unset is_primary counts as false. The store must have
    // connected first, or there is no snapshot to search.
    for (const Item &item : store.snapshot()->items) {
        if (item.kind == u"account" && item.is_primary.value_or(false))
            return item;
    }
    return record("account", QString());
}

// A household with a bit of everything the cards and panels tell apart: bills on the Bills
// account, on another bank and on an unknown account, one without a date, two incomes and two
// goals.
std::vector<Item> household(const Store &store, QDate today)
{
    Item bills = seededAccount(store);
    bills.name = QStringLiteral("Joint current");
    bills.balance = 184250;
    // Statement dates are counted back from the given day, so the balances stay three and nine
    // days old whatever day is pinned.
    bills.balance_date = today.addDays(-3).toString(Qt::ISODate);
    Item savings = record("account", QStringLiteral("Easy saver"));
    savings.balance = 520000;
    savings.balance_date = today.addDays(-9).toString(Qt::ISODate);
    Item salary = record("income", QStringLiteral("Salary"));
    salary.amount = 285000;
    salary.day = 25;
    salary.frequency = QStringLiteral("monthly");
    salary.start = QStringLiteral("2025-01-01");
    Item benefit = record("income", QStringLiteral("Child benefit"));
    benefit.amount = 10240;
    benefit.day = 8;
    benefit.frequency = QStringLiteral("monthly");
    benefit.start = QStringLiteral("2025-01-01");
    Item holiday = record("goal", QStringLiteral("Summer holiday"));
    holiday.paid = 60000;
    // 60,000 of 150,000 pence draws this goal at 40%; the next one stands at about 83%.
    holiday.target = 150000;
    Item rainyDay = record("goal", QStringLiteral("Rainy day fund"));
    rainyDay.paid = 250000;
    rainyDay.target = 300000;
    return {bills, savings, salary, benefit,
            bill(QStringLiteral("Rent"), 95000, 1, "Bills account", "Standing order"),
            bill(QStringLiteral("Council tax"), 16800, 15, "Bills account"),
            bill(QStringLiteral("Octopus energy"), 12000, 20, "Bills account"),
            bill(QStringLiteral("Thames water"), 4500, 22, "Bills account"),
            bill(QStringLiteral("Broadband"), 3200, 28, "Bills account"),
            bill(QStringLiteral("Car insurance"), 4800, 5, "Other bank"),
            bill(QStringLiteral("Netflix"), 1099, 12, "Bills account", "Card"),
            bill(QStringLiteral("giffgaff"), 1000, 18, "Unknown", "Unknown"),
            bill(QStringLiteral("Gym"), 3500, 30, "Bills account"),
            undated(bill(QStringLiteral("Window cleaner"), 1500, 1, "Bills account", "Unknown")),
            holiday, rainyDay};
}

// The planner window over a Store on a fresh engine, its household saved and
// setup marked done.
class PlannerWindow {
public:
    // Connects before returning, since callers read the snapshot right away to find the seeded
    // account. The wait runs the event loop, which the coroutine needs to make progress.
    PlannerWindow()
        : m_store(pinnedOptions(m_data))
        , m_settings(m_prefs.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)
    {
        bool connected = false;
        connectStore(&m_store, &connected);
        (void)QTest::qWaitFor([&] { return connected; }, 60000);
    }
    // This runs before the members are destroyed, so the store shuts down while its temporary data
    // folder still exists.
    ~PlannerWindow() { m_store.shutdown(); }

    // Both clocks on the renderers' day.
    static StoreOptions pinnedOptions(const QTemporaryDir &data)
    {
        StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH),
                                                      data.filePath(QStringLiteral("data")), data.path());
        pinEngineClock(options, ShotWorld::moment());
        return options;
    }

    Store &store() { return m_store; }
    MainWindow &window() { return *m_window; }
    Home &home() { return *m_home; }

    // Turns the asynchronous save into a blocking call that keeps the event loop running. It works
    // before show() and again on an open window; an AppError is printed and gives false.
    bool save(std::vector<Item> records)
    {
        bool saved = false;
        QString error;
        saveAll(&m_store, std::move(records), &saved, &error);
        (void)QTest::qWaitFor([&] { return saved; }, 60000);
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return error.isEmpty();
    }

    void show()
    {
        // Written before Home is created, so that Home starts on the planner page and not in the
        // setup.
        m_settings.setValue(QStringLiteral("setupComplete"), true);
        HomeOptions homeOptions;
        homeOptions.settings = &m_settings;
        HomeFactories &parts = homeOptions.parts;
        parts.panel = insightPanel;
        addInsightParts(parts);
        m_home = new Home(m_store, std::move(homeOptions));
        m_window = std::make_unique<MainWindow>(m_home, [this] { return m_store.loading(); });
        // Panels have to open in the window's own sheet host, so it is handed over before any
        // panel is asked for.
        m_home->setSheetHost(m_window->sheetHost());
        m_window->resize(1280, 900);
        // The window opens behind an overlay. Waiting until that is gone and a plan has arrived
        // keeps both the overlay and an empty page out of the pictures.
        m_window->show();
        (void)QTest::qWaitForWindowExposed(m_window.get());
        (void)QTest::qWaitFor([&] { return !m_window->opening() && m_store.plan().has_value(); }, 60000);
    }

    // Takes the current view at both sizes and puts the width in the file name, as in
    // planner-next-1280.png.
    void shoot(const QString &out, const QString &name)
    {
        for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
            m_window->resize(size);
            saveShot(*m_window, QStringLiteral("%1/%2-%3.png").arg(out, name).arg(size.width()));
        }
    }

private:
    // The data folder comes before the store, which is built from its path. Destruction runs the
    // other way: the window goes first, then the settings and the store it uses, then the folders.
    QTemporaryDir m_data;
    QTemporaryDir m_prefs;
    Store m_store;
    QSettings m_settings;
    Home *m_home = nullptr; // owned by the window
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/insight-shots");
    QDir().mkpath(out);

    {
        // The block ends this planner and its engine before the next household starts on a fresh
        // one.
        PlannerWindow planner;
        Store &store = planner.store();
        if (!planner.save(household(store, ShotWorld::moment().date())))
            return 1;
        planner.show();
        MainWindow &window = planner.window();
        Home *home = &planner.home();

        // Moves count from the month shown last, not from today: 0, 1 and −2 show the current,
        // next and previous month, and the later 1 comes back to the current one. A month change
        // is asynchronous, so the shot waits until it is over and a plan is there.
        const auto month = [&](int move, const QString &name) {
            if (move != 0) {
                store.moveMonth(move);
                (void)QTest::qWaitFor([&] { return !store.changingMonth() && store.plan(); }, 30000);
            }
            planner.shoot(out, name);
        };
        const auto panel = [&](const QString &id) {
            for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
                // The window is resized before the panel opens, so the sheet is laid out for that
                // size from the start.
                window.resize(size);
                home->openPanel(id);
                saveShot(window, QStringLiteral("%1/panel-%2-%3.png").arg(out, id).arg(window.width()));
                // Without this the next panel would open with the last one still in the sheet
                // host.
                window.sheetHost()->dismissTop();
            }
        };
        month(0, QStringLiteral("planner-current"));
        for (const QString &id : {QStringLiteral("month-funding"), QStringLiteral("weekly-outgoings"),
                                  QStringLiteral("bill-insights")})
            panel(id);
        month(1, QStringLiteral("planner-next"));
        panel(QStringLiteral("monthly-gap"));
        month(-2, QStringLiteral("planner-past"));
        panel(QStringLiteral("month-funding"));

        // A large bill still to come this month leaves the Bills account
        // short: negative figures and short weeks on the band.
        if (!planner.save({bill(QStringLiteral("Boiler replacement"), 500000, 16, "Bills account")}))
            return 1;
        // The new bill of 5,000 is more than the balance of 1,842.50 and both incomes, 2,850 and
        // 102.40, put together, so the month stays short even after they arrive.
        month(1, QStringLiteral("planner-short"));
        panel(QStringLiteral("weekly-outgoings"));
    }

    // A long month of unpaid bills in the Bills account: tile 2's panel
    // scrolls its list, shown at its top and scrolled to its last row.
    {
        PlannerWindow planner;
        const QDate today = ShotWorld::moment().date();
        Item account = seededAccount(planner.store());
        account.name = QStringLiteral("Joint current");
        account.balance = 184250;
        account.balance_date = today.addDays(-1).toString(Qt::ISODate);
        std::vector<Item> records{account};
        // Eighteen bills, enough to make the list scroll.
        const char *names[] = {"Rent", "Council tax", "Energy", "Water", "Broadband", "Mobile", "TV licence",
                               "Car insurance", "Home insurance", "Gym", "Music", "Streaming", "Childcare",
                               "Nursery lunches", "Pet insurance", "Life cover", "Window cleaner", "Parking permit"};
        int n = 0;
        for (const char *name : names) {
            // Days run from tomorrow to ten days ahead, then start over, and stop at the month's
            // last day. On the 10th that gives 11 to 20; on the 25th of a 30-day month it gives 26
            // to 30, with the later ones all on the 30th.
            const int day = std::min(today.day() + 1 + n % 10, today.daysInMonth());
            // From £15.00 up to £95.75 in steps of £4.75, so every row can be told apart. Together
            // they come to £996.75, which the balance of £1,842.50 covers.
            records.push_back(bill(QString::fromLatin1(name), 1500 + 475 * n, day, "Bills account"));
            ++n;
        }
        if (!planner.save(records))
            return 1;
        planner.show();
        MainWindow &window = planner.window();
        for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
            window.resize(size);
            planner.home().openPanel(QStringLiteral("month-funding"));
            saveShot(window, QStringLiteral("%1/panel-month-funding-long-%2.png").arg(out).arg(window.width()));
            if (auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("billsScroll"))) {
                // The maximum is known only once the list is laid out, so the picture of the end
                // is taken after the one of the top.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                saveShot(window, QStringLiteral("%1/panel-month-funding-long-end-%2.png").arg(out).arg(window.width()));
            }
            window.sheetHost()->dismissTop();
        }
    }

    // The households whose card and header once gave two answers: the card
    // and tile 3 now read the same, this month and the next.
    struct AnswerHousehold {
        // The name becomes the file name. The function builds the records from the seeded account
        // and the day.
        const char *name;
        std::vector<Item> (*records)(const Item &billsAccount, QDate today);
    };
    const AnswerHousehold answers[] = {{"answer-rent-unmatched", answer_households::rentUnmatched},
                                       {"answer-set-up-today", answer_households::setUpToday},
                                       {"answer-year-old-statement", answer_households::yearOldStatement}};
    for (const AnswerHousehold &answer : answers) {
        // Created inside the loop, so each household gets its own engine and data folder and no
        // records carry over.
        PlannerWindow planner;
        if (!planner.save(answer.records(seededAccount(planner.store()), ShotWorld::moment().date())))
            return 1;
        planner.show();
        planner.shoot(out, QString::fromLatin1(answer.name));
        // The next month is loaded in the background; the shot waits for it, or it would show the
        // month before.
        planner.store().moveMonth(1);
        (void)QTest::qWaitFor([&] { return !planner.store().changingMonth() && planner.store().plan(); }, 30000);
        planner.shoot(out, QString::fromLatin1(answer.name) + QStringLiteral("-next"));
    }
    return 0;
}
