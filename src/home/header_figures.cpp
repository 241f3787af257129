/*
 * Turns projections, snapshots and plans into display texts and tile layouts, keeping no state
 * between calls. For a month other than the current one, otherMonthValues picks the amounts,
 * otherMonthTiles words them and headerTiles places them beside the insight tiles. The same
 * relation must go to all three, since its sign decides whether the amounts are recorded or
 * planned and whether a second text is expected.
 */
#include "header_figures.h"

#include "month_records.h"
#include "money.h"

#include <QLocale>

namespace {

QString starred(const QString &value, bool star)
{
    return star ? value + u'*' : value;
}

} // namespace

FigureTileText billsStillToPayTile(const MonthEndProjection &projection)
{
    return {QStringLiteral("1 · Bills still to pay"), starred(currency(projection.bills), projection.incomplete),
            QStringLiteral("Bills account + unconfirmed accounts · this month"), QStringLiteral("bill-insights")};
}

FigureTileText monthEndForecastTile(const MonthEndProjection &projection)
{
    return {QStringLiteral("3 · Month-end forecast"), starred(currency(projection.amount), projection.incomplete),
            QStringLiteral("After expected income & unpaid bills · tap for timing"), QStringLiteral("month-funding")};
}

OtherMonthValues otherMonthValues(int relation, QDate displayedMonth, const std::optional<Snapshot> &snapshot,
                                  const std::optional<MonthPlan> &plan)
{
    OtherMonthValues values;
    values.monthName = QLocale().monthName(displayedMonth.month(), QLocale::LongFormat);
    if (relation < 0) {
        const MoneyFlow flow = moneyFlow(monthRecords(snapshot, displayedMonth));
        values.moneyIn = flow.moneyIn;
        values.moneyOut = flow.moneyOut;
    } else if (plan) {
        // Without a plan both amounts keep their initial zero.
        values.moneyIn = plan->income.known;
        values.moneyOut = plan->bills.known;
    }
    return values;
}

MonthTiles otherMonthTiles(int relation, const OtherMonthValues &values, const std::optional<MonthPlan> &plan,
                           const OtherMonthInsights &insights)
{
    const QString firstTitle = QStringLiteral("1 · ") + values.monthName + QStringLiteral(" bills");
    MonthTiles tiles;
    if (relation < 0) {
        tiles.first = {firstTitle, currency(values.moneyOut), QStringLiteral("Recorded cash out · ") + values.monthName,
                       QStringLiteral("bill-insights")};
        // Filling the second tile makes headerTiles show these texts instead of falling back to an
        // insight factory.
        tiles.second = FigureTileText{QStringLiteral("2 · Latest Bills account balance"),
                                      currency(insights.coverageBalance),
                                      QStringLiteral("Statement balance · through ") + insights.coverageDate,
                                      QStringLiteral("month-funding")};
        tiles.third = {QStringLiteral("3 · Recorded net change"), currency(values.moneyIn - values.moneyOut),
                       QStringLiteral("Recorded income less spending"), QStringLiteral("year")};
        return tiles;
    }
    const bool missing = plan && plan->bills.missing > 0;
    // The rest of the total after the Bills account's share. A total of 900 with 650 there leaves
    // 250; if that share were 700 against a total of 650, the floor gives 0 instead of -50.
    const Pence otherBanks = std::max<Pence>(0, values.moneyOut - insights.depositBills);
    tiles.first = {firstTitle, starred(currency(values.moneyOut), missing),
                   QStringLiteral("Bills account ") + currency(insights.depositBills) + QStringLiteral(" · other banks ")
                       + currency(otherBanks),
                   QStringLiteral("bill-insights")};
    // Keeps "no plan" apart from "nothing left to pay": the first is passed to currency() as an
    // absent amount, the second as zero.
    const std::optional<Pence> billsLeft = plan ? std::optional<Pence>(plan->bills.left) : std::nullopt;
    // The headline is the closing figure as handed in; the detail line spells out carry, income
    // and bills but is not summed here to check it.
    tiles.third = {QStringLiteral("3 · Month-end forecast"), currency(insights.allClosing),
                   currency(insights.allCarry) + QStringLiteral(" + ") + currency(insights.depositIncome)
                       + QStringLiteral(" − ") + currency(billsLeft),
                   QStringLiteral("monthly-gap")};
    return tiles;
}

std::vector<HeaderTile> headerTiles(int relation, const MonthTiles &texts)
{
    // Selects a factory member by pointer without calling it, so no widget is built here. Past
    // months take the selected-month factory too, but their second text then wins over it.
    const InsightTileFactory balance =
        relation == 0 ? &HomeFactories::primaryHeadline : &HomeFactories::selectedPrimaryHeadline;
    // The shares add up to 1, so changing one means adjusting another to keep the row's full
    // width.
    return {
        {0.23, texts.first},
        {0.31, texts.second ? HeaderTile::Content(*texts.second) : HeaderTile::Content(balance)},
        {0.25, texts.third},
        {0.21, &HomeFactories::weeklyHeadline},
    };
}

QString headerTitle(QDate displayedMonth)
{
    return QStringLiteral("Tallowmere · ") + QString::number(displayedMonth.year());
}

QString statementsButtonTitle(const std::optional<Snapshot> &snapshot)
{
    const qsizetype count = snapshot && snapshot->statements ? qsizetype(snapshot->statements->size()) : 0;
    return QStringLiteral("Statements (") + QString::number(count) + u')';
}

BackupBannerView backupBanner(bool busy, const QString &activity, const QString &result, bool resultIsError,
                              bool hasLastBackup)
{
    BackupBannerView view;
    // An idle state with no result gives a hidden banner, with the other fields left at their
    // defaults.
    view.visible = busy || !result.isEmpty();
    if (!view.visible)
        return view;
    // Running work takes precedence over a result left from before, and neither button is offered
    // meanwhile.
    if (busy) {
        view.icon = QStringLiteral("externaldrive");
        view.text = activity;
        // A running backup always shows on green: starting one clears the flag.
        view.isError = false;
        return view;
    }
    view.isError = resultIsError;
    view.icon = resultIsError ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill");
    view.text = result;
    // Follows the existence of a last backup, not this result, so it can be offered beside an
    // error as well.
    view.showReveal = hasLastBackup;
    view.showDismiss = true;
    return view;
}
