#pragma once

// The header's insight tiles and values for view tests and renderers that are
// not about the insights: plain figure tiles in their places, opening the same
// panels as the real ones, and no insight figures. The Bills-account tile
// quotes the Store's primary account, so a render still shows a balance.
// Whoever tests the insights hands in the real parts instead.

#include "dates.h"
#include "figure_tile.h"
#include "home_factories.h"
#include "import_figure.h"
#include "money.h"
#include "month_end.h"
#include "other_month_insights.h"
#include "planner_context.h"
#include "store_api.h"

namespace plain_header {

inline FigureTile *tile(PlannerContext &context, const FigureTileText &texts)
{
    auto *tile = new FigureTile;
    tile->setTexts(texts);
    QObject::connect(tile, &FigureTile::panelRequested, &context, &PlannerContext::openPanel);
    followImportFeedback(context.store(), tile);
    return tile;
}

inline FigureTileText primaryTexts(const StoreApi &store)
{
    const std::optional<Item> primary = store.primaryAccount();
    FigureTileText texts{QStringLiteral("2 · Bills account balance"),
                         currency(primary ? primary->balance : std::nullopt), QString(),
                         QStringLiteral("month-funding")};
    if (primary && primary->balance_date)
        texts.detail = QStringLiteral("Statement balance · ") + displayRecordDate(primary->balance_date);
    return texts;
}

} // namespace plain_header

inline void addPlainHeaderParts(HomeFactories &parts)
{
    parts.primaryHeadline = [](PlannerContext &context) -> QWidget * {
        FigureTile *tile = plain_header::tile(context, plain_header::primaryTexts(context.store()));
        QObject::connect(&context.store(), &StoreApi::snapshotChanged, tile,
                         [tile, &context] { tile->setTexts(plain_header::primaryTexts(context.store())); });
        return tile;
    };
    parts.selectedPrimaryHeadline = [](PlannerContext &context) -> QWidget * {
        return plain_header::tile(context, {QStringLiteral("2 · Bills account balance"), QStringLiteral("—"),
                                            QString(), QStringLiteral("selected-deposit")});
    };
    parts.weeklyHeadline = [](PlannerContext &context) -> QWidget * {
        return plain_header::tile(context, {QStringLiteral("4 · Going out"), QStringLiteral("—"), QString(),
                                            QStringLiteral("weekly-outgoings")});
    };
    parts.monthEndPrimary = [](const PlannerContext &) { return MonthEndProjection{}; };
    parts.otherMonthInsights = [](const PlannerContext &) { return OtherMonthInsights{}; };
}
