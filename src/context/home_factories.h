#pragma once

// The pieces of the home screen that other parts of the planner build: the
// entry editor, the side panels, the plan review, the month overview, the
// cards of the planner page and the insight tiles of the header. The
// application fills every one. The header's tiles and values are required,
// as the header is built from them; any other left empty shows nothing (a
// panel or editor request then opens no sheet), so a test hands in only the
// pieces it drives.

#include "panel_routes.h"
#include "sheet_targets.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class PlannerContext;
class QWidget;
// The header's insight values, defined beside the header figures that quote
// them; only whoever fills or calls these factories needs them whole.
struct MonthEndProjection;
struct OtherMonthInsights;

struct HomeFactories {
    // The entry editor sheet for one record, in the given month ("yyyy-MM"),
    // in first-run mode when `onboarding`. It closes itself with
    // dismissSheet().
    std::function<QWidget *(PlannerContext &, const EditTarget &, const QString &monthKey, bool onboarding)> editor;
    // The panel for a routed id (the help centre is the shell's own and needs
    // no factory). Return nullptr for a panel that does not exist yet.
    std::function<QWidget *(PlannerContext &, const QString &id, const PanelRoute &)> panel;
    // The review of the regular payments found in imported statements.
    std::function<QWidget *(PlannerContext &)> planReview;
    // The month overview page; it leaves through PlannerContext::closeOverview()
    // and picks a month through the "year" panel.
    std::function<QWidget *(PlannerContext &, QDate month)> overview;

    // Cards of the planner page.
    std::function<QWidget *(PlannerContext &)> householdAnswer;
    std::function<QWidget *(PlannerContext &, const MonthPlan &)> billCard;
    std::function<QWidget *(PlannerContext &)> accountsCard;
    std::function<QWidget *(PlannerContext &)> savingsCard;

    // Insight tiles and values of the header (required; each tile factory
    // returns its widget).
    std::function<QWidget *(PlannerContext &)> primaryHeadline;
    std::function<QWidget *(PlannerContext &)> weeklyHeadline;
    std::function<QWidget *(PlannerContext &)> selectedPrimaryHeadline;
    std::function<MonthEndProjection(const PlannerContext &)> monthEndPrimary;
    std::function<OtherMonthInsights(const PlannerContext &)> otherMonthInsights;

    // The statement file chooser: absent when cancelled. Defaults to a file
    // dialog for PDF and CSV files, several at once.
    std::function<std::optional<QList<QUrl>>(QWidget *parent)> chooseStatementFiles;
};
