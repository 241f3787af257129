#pragma once

// The contents of the insight panels, as lines to lay out. Each reads the
// records gathered for one drawing; "today" comes with them.

#include "funding_records.h"
#include "panel_lines.h"

#include <QString>

#include <vector>

// Month-end forecast of the current calendar month, opened from the current
// month's balance and forecast tiles and from a past month's balance tile.
QString monthFundingTitle(QDate today);
std::vector<PanelLine> monthFundingLines(const FundingRecords &records);

// The bills listed under the month-end figures: the current month's Bills-
// account bills with money left. They come from the current month's plan, so
// a past month's panel lists the same bills its figures count.
std::vector<const PlanRow *> monthFundingBills(const FundingRecords &records);

// How a later month starts and ends, line by line (also the deposit panel).
QString monthlyGapTitle(QDate displayedMonth);
std::vector<PanelLine> monthlyGapLines(const FundingRecords &records);

// The displayed month week by week.
QString weeklyOutgoingsTitle(QDate displayedMonth);
std::vector<PanelLine> weeklyOutgoingsLines(const FundingRecords &records);

// The displayed month's bills as commitments.
QString billInsightsTitle(QDate displayedMonth);
std::vector<PanelLine> billInsightsLines(const FundingRecords &records);
