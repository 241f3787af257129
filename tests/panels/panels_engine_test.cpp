// The planning panels against the real engine on a temporary data folder: the
// backups made and checked from the settings panel, a damaged backup
// reported, and the forecast of a household that runs short.

#include "collection_panel.h"
#include "event_waits.h"
#include "forecast_chart.h"
#include "forecast_panel.h"
#include "planning_panels.h"

#include "../service/task_wait.h"
#include "dates.h"
#include "panel_frame.h"
#include "qt_print.h"
#include "records_json.h"
#include "sheet_host.h"
#include "real_engine_store.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#ifdef TALLOWMERE_ENGINE_PATH

namespace {

// An upper limit for work done by the real engine. The waits end as soon as their condition holds.
constexpr int backupWaitMs = 60'000;

// Answers the save dialog with a preset path. The path is public so that a test can send the next
// export somewhere else without building a new Store.
class ChosenZip : public BackupSaveDialog {
public:
    explicit ChosenZip(QString path) : path(std::move(path)) {}
    std::optional<QString> chooseDestination(const QString &, const QString &) override { return path; }

    QString path;
};

// A missing label and an empty one both give an empty string, so a check for emptiness alone does
// not prove that the label exists.
QString labelText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// The constructor prepares the options, SetUp connects the Store, and each test then opens a panel
// with show() and works it with press(). The connection is made in SetUp because a fatal assertion
// cannot be used in a constructor.
class PanelsWithEngine : public testing::Test {
protected:
    PanelsWithEngine()
    {
        StoreOptions options = realEngineStoreOptions(QStringLiteral(TALLOWMERE_ENGINE_PATH), dataDir.filePath(QStringLiteral("data")), dataDir.filePath(QStringLiteral("app")));
        // The Store gets the address of the member, so a later change to saveDialog.path is seen
        // by the next export.
        options.saveDialog = &saveDialog;
        options.preferences = [] { return QVariantMap{{"setupComplete", true}}; };
        QDir(dataDir.path()).mkpath(QStringLiteral("app"));
        // The engine's date is fixed here, which lets the forecast test work out its dates from a
        // known day.
        pinEngineClock(options);
        storeOptions = options;
    }

    // The window goes first because its panels hold a reference to the Store. The Store is then
    // shut down before the members are destroyed, and the temporary folder is removed last because
    // it is declared first. The Store can be null if SetUp did not get as far as making it.
    ~PanelsWithEngine() override
    {
        window.reset();
        if (store)
            store->shutdown();
    }

    void SetUp() override
    {
        store = connectedRealEngineStore(storeOptions);
        ASSERT_TRUE(store->error().isEmpty()) << store->error().toStdString();
    }

    // The engine's date: SetUp leaves every test here with a snapshot, so no
    // device date is needed.
    QDate engineToday() const { return panelToday(*store, QDate()); }

    // Waits for the save to finish, so the record is stored before a panel is opened to read it.
    Item saveRecord(const QString &json)
    {
        return awaitTask(store->save(itemFromJson(QJsonDocument::fromJson(json.toUtf8()).object())));
    }

    // Puts the panel in a sheet in a new window and runs pending events, so that it is laid out
    // before a button is clicked. A second call replaces the earlier window and the panel in it.
    void show(QWidget *panel)
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        auto *sheets = new SheetHost(window.get());
        window->show();
        sheets->present(panel);
        QCoreApplication::processEvents();
    }

    // Clicks a button and waits until the Store is no longer busy, so the result labels can be
    // read on the next line. A failed assertion here leaves this helper but not the calling test.
    void press(const char *name)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !store->backupBusy(); }, backupWaitMs)) << name;
    }

    // Must stay above saveDialog, whose starting path is built from this folder.
    QTemporaryDir dataDir;
    ChosenZip saveDialog{dataDir.filePath(QStringLiteral("exports/Tallowmere Backup 2026-12-14.zip"))};
    StoreOptions storeOptions;
    std::unique_ptr<Store> store;
    std::unique_ptr<QWidget> window;
};

TEST_F(PanelsWithEngine, BackupsMadeAndCheckedFromTheSettingsPanel)
{
    saveRecord(QStringLiteral(R"({"kind":"bill","name":"Gas","amount":4200,"day":9,"frequency":"monthly"})"));
    // The export folder has to exist beforehand, because an export does not create it, as the
    // missing "gone" folder shows further down.
    QDir().mkpath(dataDir.filePath(QStringLiteral("exports")));
    show(CollectionPanel::framed(*store, QStringLiteral("tools"), [](const Item &) {},
                                 [this] { return engineToday(); }));

    press("localBackupButton");
    EXPECT_EQ(labelText(window.get(), "backupTitle"), QStringLiteral("Backup complete"));
    EXPECT_TRUE(labelText(window.get(), "backupResult").startsWith(QStringLiteral("Local backup saved and verified · ")));
    // The card shows the file name without its folder, so the backups folder is put in front of it
    // to find the file.
    const QString made = labelText(window.get(), "backupFile");
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("data/backups/")) + made)) << made.toStdString();

    press("checkBackupButton");
    EXPECT_TRUE(labelText(window.get(), "backupResult")
                    .startsWith(QStringLiteral("Backup checked successfully · your records are unchanged · ")))
        << labelText(window.get(), "backupResult").toStdString();

    press("exportButton");
    EXPECT_TRUE(labelText(window.get(), "backupResult").startsWith(QStringLiteral("Complete backup saved and verified")))
        << labelText(window.get(), "backupResult").toStdString();
    EXPECT_EQ(labelText(window.get(), "backupFile"), QStringLiteral("Tallowmere Backup 2026-12-14.zip"));
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("exports/Tallowmere Backup 2026-12-14.zip"))));

    // An export into a folder that is not there fails in words and leaves
    // the backup made before untouched.
    saveDialog.path = dataDir.filePath(QStringLiteral("gone/Tallowmere Backup 2026-12-15.zip"));
    press("exportButton");
    EXPECT_EQ(labelText(window.get(), "backupTitle"), QStringLiteral("Backup could not be completed"));
    EXPECT_EQ(labelText(window.get(), "backupResult"),
              QStringLiteral("The chosen folder cannot be written to. Choose another folder."));
    EXPECT_TRUE(QFile::exists(dataDir.filePath(QStringLiteral("exports/Tallowmere Backup 2026-12-14.zip"))));

    // The newest local backup damaged on disk: the check says so in words,
    // and the card shows the warning without a file.
    QFile damaged(dataDir.filePath(QStringLiteral("data/backups/")) + made);
    // The file keeps its name but loses its content, so the check has to read the backup and not
    // merely find it.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    press("checkBackupButton");
    EXPECT_EQ(labelText(window.get(), "backupTitle"), QStringLiteral("Backup could not be completed"));
    // The exact words are left open here; it is enough that the failure is explained.
    EXPECT_FALSE(labelText(window.get(), "backupResult").isEmpty());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("revealBackupButton"))->isVisible());
    // A failed check must leave the button usable for another try.
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("checkBackupButton"))->isEnabled());
}

TEST_F(PanelsWithEngine, ForecastShowsTheShortfallOfAHouseholdThatRunsShort)
{
    const QDate today = engineToday();
    // Checked first because the records below take their dates from this day.
    ASSERT_EQ(today, engineTestMoment().date()) << "the engine lives on its pinned day";
    saveRecord(QStringLiteral(R"({"id":1,"kind":"account","name":"Bills account","is_primary":true,"balance":20000,)"
                              R"("balance_date":"%1"})")
                   .arg(iso(today)));
    // Five days ahead lies well inside the thirty-day range. Taking the day number from the
    // shifted date also works across a month's end: from the 28th of November it gives 3, for the
    // 3rd of December.
    const QDate rentDay = today.addDays(5);
    // The bill starts two months back, so it is already running when the forecast begins. Its
    // 90000 pence against a balance of 20000 leaves the account 70000 pence short.
    saveRecord(QStringLiteral(R"({"kind":"bill","name":"Rent","amount":90000,"day":%1,"frequency":"monthly",)"
                              R"("payment_account":"Bills account","start":"%2"})")
                   .arg(rentDay.day())
                   .arg(iso(today.addMonths(-2))));

    auto *panel = new ForecastPanel(*store, [this] { return engineToday(); });
    show(new PanelFrame(QStringLiteral("A look ahead"), panel));
    // The forecast arrives after the panel is shown, so nothing is read from it until a reply is
    // there.
    ASSERT_TRUE(waitUntil([panel] { return panel->forecast().has_value(); }, backupWaitMs));
    const Forecast &forecast = *panel->forecast();
    // Today counts as the first point, so thirty points end on today plus 29 days, the same end
    // the caption shows.
    EXPECT_EQ(forecast.points.size(), 30u);
    ASSERT_TRUE(forecast.shortfall.has_value())
        << toJsonBytes(toJson(forecast)).toStdString() << toJsonBytes(toJson(*store->snapshot())).toStdString();
    EXPECT_EQ(labelText(window.get(), "shortfallLine"),
              QStringLiteral("Your balance may fall below your reserved money on ") + *forecast.shortfall
                  + QStringLiteral("."));
    EXPECT_EQ(labelText(window.get(), "rangeCaption"), iso(today) + QStringLiteral(" to ") + iso(today.addDays(29)));
    EXPECT_EQ(panel->chart()->pointCount(), 30);
    // The balance goes from £200 to below zero once the rent is taken, so the axis has to include
    // the zero line.
    EXPECT_TRUE(panel->chart()->axisLabels().contains(QStringLiteral("£0")));
}

} // namespace

#endif
