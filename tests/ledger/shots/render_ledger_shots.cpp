// Renders the planner page and its ledger card over a household kept by the
// real engine, offscreen, to PNG files: the page at the window's default and
// minimum sizes scrolled to the ledger, and the whole card in both column
// sets with a row open.

#include "engine_household.h"
#include "home.h"
#include "ledger_state.h"
#include "ledger_card.h"
#include "plain_header_parts.h"
#include "shell_look.h"
#include "task_wait.h"
#include "shot_support.h"
#include "shot_world.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/ledger-shots");
    QDir().mkpath(out);

    ShotWorld world(QStringLiteral(TALLOWMERE_ENGINE_PATH));
    Store &store = world.store();
    QSettings &settings = world.settings();
    std::vector<Item> household = engineHousehold(world.today());
    // The longest names the views must show: a 20-character supplier and a
    // kept document of 70 characters.
    Item longSupplier = household.back();
    longSupplier.name = QStringLiteral("Thames Water Utility");
    longSupplier.day = 18;
    longSupplier.monthly_paid.reset();
    longSupplier.payment_account = QStringLiteral("Bills account");
    // And the longest subtitle: account, method and a pending switch.
    longSupplier.payment_method = QStringLiteral("Direct Debit");
    longSupplier.switch_to_primary = true;
    household.push_back(longSupplier);
    for (Item &item : household) {
        if (item.name == QStringLiteral("Car Loan"))
            item.document_paths = QStringList{
                QStringLiteral("bill-documents/3F2504E0-4F89-11D3-9A0C-0305E82C3301-"
                               "2026-03-14_Octopus-Energy_annual-statement_and_tariff-change_notes.pdf")};
    }
    awaitTask(saveHousehold(&store, household));

    HomeOptions options;
    addPlainHeaderParts(options.parts);
    options.settings = &settings;
    auto ledger = std::make_shared<LedgerState>(settings);
    options.parts.billCard = ledgerBillCards(ledger);
    Home home(store, std::move(options));
    for (const bool detailed : {false, true}) {
        ledger->preferences.setLedgerDetailed(detailed);
        for (const QSize size : {QSize(1280, 900), QSize(1140, 780)}) {
            home.resize(size);
            home.show();
            settleLayout();
            if (auto *picker = home.findChild<QComboBox *>(QStringLiteral("viewPicker"));
                picker && picker->currentIndex() != int(detailed)) {
                picker->setCurrentIndex(int(detailed));
                Q_EMIT picker->activated(int(detailed));
                settleLayout();
            }
            if (auto *card = home.findChild<LedgerCard *>()) {
                if (auto *scroll = home.findChild<QScrollArea *>(QStringLiteral("plannerScroll")))
                    scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 8);
            }
            saveShot(home, out
                     + QStringLiteral("/planner%1-%2x%3.png")
                           .arg(detailed ? QStringLiteral("-history") : QString())
                           .arg(size.width())
                           .arg(size.height()));
            if (detailed)
                continue;
            // A drag just started on the first bill: the rows stay, the empty
            // categories open below them.
            auto *card = home.findChild<LedgerCard *>();
            const auto first = store.plan() ? std::find_if(store.plan()->rows.cbegin(), store.plan()->rows.cend(),
                                                           [](const PlanRow &row) { return row.kind == QLatin1String("bill"); })
                                            : std::vector<PlanRow>::const_iterator();
            if (card && store.plan() && first != store.plan()->rows.cend()) {
                card->beginDrag(first->id);
                card->render();
                settleLayout();
                saveShot(home, out + QStringLiteral("/planner-drag-%1x%2.png").arg(size.width()).arg(size.height()));
                card->endDrag();
                settleLayout();
            }
        }
    }
    // The planner at the minimum size scrolled to a bill's open details.
    if (store.plan()) {
        for (const PlanRow &row : store.plan()->rows) {
            if (row.name == QStringLiteral("Car Loan"))
                ledger->expandedBill = row.id;
        }
        if (auto *picker = home.findChild<QComboBox *>(QStringLiteral("viewPicker")))
            Q_EMIT picker->activated(1);
        settleLayout();
        auto *details = home.findChild<QWidget *>(QStringLiteral("billDetails"));
        auto *scroll = home.findChild<QScrollArea *>(QStringLiteral("plannerScroll"));
        if (details && scroll) {
            scroll->verticalScrollBar()->setValue(details->mapTo(scroll->widget(), QPoint(0, 0)).y() - 120);
            saveShot(home, out + QStringLiteral("/planner-details-1140x780.png"));
        }
    }
    home.hide();

    // The whole card, everyday and history, with one row open.
    if (store.plan()) {
        for (const bool detailed : {false, true}) {
            ledger->preferences.setLedgerDetailed(detailed);
            for (const PlanRow &row : store.plan()->rows) {
                if (row.name == QStringLiteral("Car Loan"))
                    ledger->expandedBill = row.id;
            }
            // The card's width in the planner at the window's default and
            // minimum sizes.
            for (const int width : {1230, 1090}) {
                LedgerCard card(home.context(), ledger, *store.plan());
                card.resize(width, 2000);
                card.show();
                settleLayout();
                card.resize(width, card.sizeHint().height());
                saveShot(card, out + QStringLiteral("/card-%1-%2.png")
                                     .arg(detailed ? QStringLiteral("history") : QStringLiteral("everyday"))
                                     .arg(width));
            }
        }
    }
    return 0;
}
