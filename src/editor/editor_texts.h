#pragma once

// The editor's texts that depend on the record: its title, help topic, name
// caption and example, the labels of stored choice words, and the bar's
// delete button. Pure look-ups over the record and the editor's mode.

#include "records.h"

#include <QString>

#include <utility>
#include <vector>

// "Step 1: Add your bank account" … in the first-run setup, "Add a bill" …
// for a record never saved, else the record's title.
QString editorTitle(const Item &item, bool onboarding);

// The help topic beside the title.
QString editorHelpTopic(const QString &kind);

// The caption and the placeholder of the name entry.
QString nameCaption(const QString &kind);
QString nameExample(const QString &kind);

// How a stored choice word is shown ("Unknown" as "Not confirmed", ...).
QString choiceLabel(const QString &value);

// "Delete bill", "Delete reserve", ...
QString deleteTitle(const QString &kind);

// Whether the bar offers delete or restore at all.
bool offersPlannerPresence(const Item &item, bool onboarding);

// The options of the contribution picker, in order: regular income, household
// costs, then each bill by title with its id.
std::vector<std::pair<QString, qint64>> contributionOptions(const std::vector<Item> &currentBills);

// Kinds whose form asks for an amount and a payment date.
bool isFinancial(const QString &kind);
