#pragma once

// The pieces of the home screen that other parts of the planner build: the
// entry editor, the side panels, the plan review, the month overview, the
// cards of the planner page and the insight tiles of the header. Each is a
// factory the application fills in as those parts land; one left empty shows
// nothing (a panel or editor request then opens no sheet).

#include "header_figures.h"
#include "panel_routes.h"
#include "sheet_targets.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Home;
class QWidget;

struct HomeParts {
    // The entry editor sheet for one record, in the given month ("yyyy-MM"),
    // in first-run mode when `onboarding`. It closes itself with
    // dismissSheet().
    std::function<QWidget *(Home &, const EditTarget &, const QString &monthKey, bool onboarding)> editor;
    // The panel for a routed id (the help centre is the shell's own and needs
    // no factory). Return nullptr for a panel that does not exist yet.
    std::function<QWidget *(Home &, const QString &id, const PanelRoute &)> panel;
    // The review of the regular payments found in imported statements.
    std::function<QWidget *(Home &)> planReview;
    // The month overview page; it leaves through Home::setShowingOverview(false)
    // and picks a month through the "year" panel.
    std::function<QWidget *(Home &, QDate month)> overview;

    // Cards of the planner page.
    std::function<QWidget *(Home &)> householdAnswer;
    std::function<QWidget *(Home &, const MonthPlan &)> billCard;
    std::function<QWidget *(Home &)> accountsCard;
    std::function<QWidget *(Home &)> savingsCard;

    // Insight tiles and values of the header.
    std::function<QWidget *(Home &)> primaryHeadline;
    std::function<QWidget *(Home &)> weeklyHeadline;
    std::function<QWidget *(Home &)> selectedPrimaryHeadline;
    std::function<MonthEndProjection(const Home &)> monthEndPrimary;
    std::function<OtherMonthInsights(const Home &)> otherMonthInsights;

    // The statement file chooser: absent when cancelled. Defaults to a file
    // dialog for PDF and CSV files, several at once.
    std::function<std::optional<QList<QUrl>>(QWidget *parent)> chooseStatementFiles;
};
