#pragma once

// The example preview's bill ledger: its sections, row cells, status words,
// spoken row descriptions, the story behind an opened bill and the totals.

#include "example_plan.h"
#include "palette.h"

#include <QString>

#include <optional>
#include <vector>

struct ExampleSection {
    QString name;
    QString symbol;
    // "7 bills", "1 bill".
    QString count;
    QString help;
    std::vector<ExampleBill> bills;
};

// Household, Subscriptions & leisure and Other, each with its bills in plan
// order; a section without bills is left out.
std::vector<ExampleSection> exampleSections(const ExampleMonth &month);

// The money columns of a bill row.
enum class ExampleColumn { Due, Paid, Left };

// A money cell's fill (at `fillOpacity`) and text colour. A bill at risk
// warns in what is due and what is left; what it has paid is money already
// gone, so the Paid cell stays green whatever the risk.
struct ExampleCellLook {
    PaletteColour fill;
    double fillOpacity;
    PaletteColour text;
};

ExampleCellLook exampleAmountLook(ExampleColumn column, bool billAtRisk);

QString exampleStatusText(const ExampleMonth &month, const ExampleBill &bill);
QString exampleStatusHelp(const ExampleMonth &month, const ExampleBill &bill);
QString exampleOverallHelp(const ExampleMonth &month, const ExampleBill &bill);
QString exampleRowDescription(const ExampleMonth &month, const ExampleBill &bill);

enum class ExampleStoryLineKind { Heading, Text, Evidence };

struct ExampleStoryLine {
    ExampleStoryLineKind kind = ExampleStoryLineKind::Text;
    QString text;
    QString symbol;
};

// The lines of an opened bill's story card, top to bottom. The evidence line
// carries its first label; the paperwork label beside it is fixed.
std::vector<ExampleStoryLine> exampleExplanation(const ExampleMonth &month, const ExampleBill &bill);

struct ExampleTotals {
    Pence due = 0;
    Pence paid = 0;
    Pence left = 0;
    // Absent when no bill of the row has an overall balance.
    std::optional<Pence> overall;
};

ExampleTotals exampleTotals(const ExampleMonth &month, const std::vector<ExampleBill> &bills);

// The label of the income band under the ledger.
QString exampleIncomeLabel(const ExampleMonth &month);
