#pragma once

// The header's tiles and the texts of its figure tiles, title row, toolbar
// and backup banner, worked out from the published records. The insight
// values some tiles show (month-end projection, bank coverage, the selected
// month's deposit and closing) are computed by the money insights and handed
// in.

#include "figure_tile_texts.h"
#include "home_factories.h"
#include "month_end.h"
#include "palette.h"
#include "records.h"
#include "other_month_insights.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The current month's first and third tiles.
FigureTileText billsStillToPayTile(const MonthEndProjection &projection);
FigureTileText monthEndForecastTile(const MonthEndProjection &projection);

// What the header works out for a month other than the current one.
struct OtherMonthValues {
    QString monthName;  // full month name alone, e.g. "March"
    Pence moneyIn = 0;  // past: recorded money in; future: plan's known income
    Pence moneyOut = 0; // past: recorded money out; future: plan's known bills
};

// `relation` is -1 for a past month and 1 for a future one.
OtherMonthValues otherMonthValues(int relation, QDate displayedMonth, const std::optional<Snapshot> &snapshot,
                                  const std::optional<MonthPlan> &plan);

// Tiles 1 to 3 of a month. Tile 4 (weekly outgoings) and tile 2 of the
// current month (the Bills-account balance) and of a future one (the
// carry-over headline) are insight tiles of their own, so `second` is absent
// then.
struct MonthTiles {
    FigureTileText first;
    std::optional<FigureTileText> second;
    FigureTileText third;
};

// Those of a month other than the current one.
MonthTiles otherMonthTiles(int relation, const OtherMonthValues &values, const std::optional<MonthPlan> &plan,
                           const OtherMonthInsights &insights);

// An insight tile: the home screen's factory that builds it. The tile keeps
// itself up to date.
using InsightTileFactory = std::function<QWidget *(PlannerContext &)> HomeFactories::*;

// One of the header's tiles: its share of the header's width, and either the
// texts of a figure tile the header keeps up to date or an insight tile.
struct HeaderTile {
    using Content = std::variant<FigureTileText, InsightTileFactory>;
    double share;
    Content content;
};

// The header's tiles for a month, left to right: as many as the list holds.
// `relation` is 0 for the current month, -1 for a past and 1 for a future
// one; `texts` are that month's tiles 1 to 3, without tile 2 where an insight
// tile stands.
std::vector<HeaderTile> headerTiles(int relation, const MonthTiles &texts);

// "Tallowmere · 2026": the year of the displayed month, without grouping.
QString headerTitle(QDate displayedMonth);

// "Statements (n)", n = the saved statements (0 without a snapshot or list).
QString statementsButtonTitle(const std::optional<Snapshot> &snapshot);

// The backup banner under the title row.
struct BackupBannerView {
    bool visible = false;
    QString icon;  // symbol name
    QString text;
    bool isError = false;     // coral rather than green
    bool showReveal = false;  // the button that shows the file in the file manager
    bool showDismiss = false; // the close button
};

BackupBannerView backupBanner(bool busy, const QString &activity, const QString &result, bool resultIsError,
                              bool hasLastBackup);
