// Renders the plan review, the history, the saved statements, the month
// overview and the notices of an import and of a plan built to PNG files for
// a visual review (not a test), with a household made through the real engine
// from two generated statements:
//   statement_shots <directory>

#include "real_engine_store.h"
#include "../statement_fixtures.h"
#include "history_model.h"
#include "history_panel.h"
#include "keyboard_focus.h"
#include "month_overview_page.h"
#include "notice_alert.h"
#include "plan_review.h"
#include "saved_statements_panel.h"
#include "sheet_host.h"
#include "shell_look.h"
#include "store.h"
#include "shot_support.h"
#include "shot_world.h"
#include "store_task.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Takes one store through an import, a plan review and a plan build, and saves pictures of the
// widgets at two window sizes along the way. The order matters: the review needs the discovery to
// have run, the later sheets show the records the build left, and each notice is copied before the
// store dismisses it. Ordinary windows go through shoot, while shootNotice puts two grabbed
// pictures together. Fixed dates are passed in wherever a view asks for today, so the pictures do
// not depend on the day of the run.
void shoot(QWidget &window, const QString &path)
{
    window.show();
    saveShot(window, path);
}

// A notice alert over a canvas window, centred as it opens: the alert is a
// window of its own, drawn over the window's picture.
void shootNotice(const QString &notice, const QSize &size, const QString &path)
{
    QWidget window;
    window.resize(size);
    fillBackground(&window, qColor(palette::canvas));
    window.show();
    QMessageBox *box = noticeAlert(notice, &window);
    box->open();
    // A failed wait is reported on stderr and the picture is still written, so one bad shot does
    // not stop the run.
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowExposed(box))
        std::fprintf(stderr, "The notice was not shown: %s\n", qPrintable(path));
    // Lets pending layout and paint events finish before the two windows are grabbed.
    QApplication::processEvents();
    QPixmap picture = window.grab();
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        // Half of the space left over on each axis: a 400x200 box on a 1280x900 picture would go
        // at 440,350.
        const QPoint at = (QPoint(picture.width(), picture.height()) - QPoint(box->width(), box->height())) / 2;
        painter.drawPixmap(at, box->grab());
    }
    picture.save(path);
    std::printf("%s\n", qPrintable(path));
    // Closes the box while the window it was opened over still exists.
    box->done(0);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the QApplication, while prepareRenderer takes the application and so has to
    // follow it.
    pinRendererWorld();
    QApplication app(argc, argv);
    prepareRenderer(app);
    // Without an argument the pictures go to the current directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates missing parent folders too, and does no harm when the folder exists.
    QDir().mkpath(out);

    QTemporaryDir dir;
    ShotWorld world(QStringLiteral(TALLOWMERE_ENGINE_PATH), ShotWorld::ApplicationFolder::Default);
    Store &store = world.store();
    QString importNotice;
    // Each statement is saved in a second of its own, so the newest is listed
    // first in every run.
    for (const auto &[name, first, opening, second] : {std::tuple{"Jan-Mar.csv", 1, qint64(100000), 10},
                                                       std::tuple{"Apr-Jun.csv", 4, statementClosing(1, 100000), 12}}) {
        (void)world.waitUntilSecond(second);
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        // The second file opens at the closing balance of the first: 100000 plus three months of
        // 111140, less 1+2+3 for the shop payments, is 433414 pence. The two statements therefore
        // join up.
        file.write(statementCsv(first, opening));
        // Closed before the import so that the whole text is on disk when the engine reads it.
        file.close();
        runToEnd(store.importStatements({QUrl::fromLocalFile(file.fileName())}));
        // Overwritten on each pass, so the picture shows the notice of the second import.
        importNotice = store.notice();
        store.dismissNotice();
    }
    // Has to finish before a PlanReview is made, as it brings in the candidates the review lists.
    runToEnd(store.reviewImportedPlan());

    const QSize sizes[] = {{1280, 900}, {1140, 780}};
    for (const QSize &size : sizes) {
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        QWidget window;
        window.resize(size);
        fillBackground(&window, qColor(palette::canvas));
        auto *host = new SheetHost(&window);
        // The fixed day is the last of June, the final month in the statements.
        auto *review = new PlanReview(store, [] {}, [] { return QStringLiteral("2026-06-30"); });
        host->present(review);
        shoot(window, out + QStringLiteral("/review") + suffix);
        // The keyboard on the last tick: ringed and scrolled into view.
        const QList<QWidget *> ticks = review->findChildren<QWidget *>(QStringLiteral("candidateTick"));
        if (!ticks.isEmpty()) {
            // Keyboard mode goes on before the focus moves, and the Tab reason makes the move
            // count as one made by key.
            setKeyboardFocusMode(true);
            ticks.back()->setFocus(Qt::TabFocusReason);
            shoot(window, out + QStringLiteral("/review-focus") + suffix);
        }
        // Closes the review without building, so the next size and the real build below start from
        // the same candidates.
        host->dismissTop();
    }

    {
        QWidget window;
        auto *host = new SheetHost(&window);
        auto *review = new PlanReview(store, [] {}, [] { return QStringLiteral("2026-06-30"); });
        host->present(review);
        window.show();
        // Builds the plan through the button itself; the wait below allows the engine up to 60
        // seconds to finish and the sheet to close.
        QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("createPlanButton")), Qt::LeftButton);
        (void)QTest::qWaitFor([host] { return host->count() == 0; }, 60'000);
    }
    // Read after the wait, because the text comes from the finished build.
    const QString planNotice = store.notice();
    for (const QSize &size : sizes) {
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        shootNotice(importNotice, size, out + QStringLiteral("/import-notice") + suffix);
        shootNotice(planNotice, size, out + QStringLiteral("/plan-notice") + suffix);
    }
    store.dismissNotice();
    // May lies inside the second statement, and agrees with the history's month filter and the
    // overview's fixed day below.
    store.setMonth(QDate(2026, 5, 1));
    // Loads the chosen month before any sheet is drawn from it.
    runToEnd(store.refresh());

    HistoryPanelOptions everyday;
    everyday.initialCategory = historyCategory::everyday;
    everyday.monthFilter = QStringLiteral("2026-05");
    for (const QSize &size : sizes) {
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        // Gives each sheet a window of its own, which lasts for one shot, so nothing carries over
        // from the sheet before.
        const auto shootSheet = [&](const QString &name, QWidget *sheet) {
            QWidget window;
            window.resize(size);
            (new SheetHost(&window))->present(sheet);
            shoot(window, out + QStringLiteral("/") + name + suffix);
        };
        shootSheet(QStringLiteral("history"), historyPanelSheet(store, HistoryPanelOptions{}));
        shootSheet(QStringLiteral("everyday"), historyPanelSheet(store, everyday));
        {
            // The keyboard on the history's second row: the row cursor shows.
            QWidget window;
            window.resize(size);
            QWidget *sheet = historyPanelSheet(store, HistoryPanelOptions{});
            (new SheetHost(&window))->present(sheet);
            window.show();
            setKeyboardFocusMode(true);
            auto *panel = sheet->findChild<HistoryPanel *>();
            panel->list().setFocus(Qt::TabFocusReason);
            panel->list().setCurrentIndex(panel->model().index(1, 0));
            shoot(window, out + QStringLiteral("/history-focus") + suffix);
            // Switched off again so that the shots after this one are taken without the ring.
            setKeyboardFocusMode(false);
        }
        shootSheet(QStringLiteral("saved-statements"), savedStatementsSheet(store, SavedStatementsActions{}));
        QWidget window;
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        // No margins, so the page reaches the edges of the window as it would in the application.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MonthOverviewPage(store, [] { return QDate(2026, 5, 20); }));
        shoot(window, out + QStringLiteral("/overview") + suffix);
    }
    return 0;
}
