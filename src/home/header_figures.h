#pragma once

// The texts of the header's figure tiles and of its title row, toolbar and
// backup banner, worked out from the published records. The insight values
// some tiles show (month-end projection, bank coverage, the selected month's
// deposit and closing) are computed by the money insights and handed in.

#include "figure_tile_texts.h"
#include "month_end.h"
#include "palette.h"
#include "records.h"
#include "other_month_insights.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// Shares of the header width taken by the four tiles, left to right.
inline constexpr std::array<double, 4> figureTileShares{0.23, 0.31, 0.25, 0.21};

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

// Tiles 1 to 3 of another month; tile 4 (weekly outgoings) and, for a future
// month, tile 2 (the carry-over headline) are insight tiles of their own, so
// `second` is absent then.
struct OtherMonthTiles {
    FigureTileText first;
    std::optional<FigureTileText> second;
    FigureTileText third;
};

OtherMonthTiles otherMonthTiles(int relation, const OtherMonthValues &values, const std::optional<MonthPlan> &plan,
                                const OtherMonthInsights &insights);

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
