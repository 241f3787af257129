#pragma once

// The bill checklist: eleven kinds of bill most households have, whether the
// saved bills already cover each, and the marks ("not needed") kept in the
// settings record's `home_checklist`.

#include "records.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct HomeBillTemplate {
    QString id;
    QString title;
    QString detail;
    // Lower-case phrases of one or more words that identify a bill by name.
    QStringList words;
    // A bill made from the template is a one-off rather than monthly.
    bool once = false;
};

const std::vector<HomeBillTemplate> &firstHomeBills();

inline const QString notNeededMark = QStringLiteral("not_needed");
inline const QString includedMark = QStringLiteral("check");

// True when the words of `phrase` occur as one contiguous run among the words
// of `name`. Words are split at every character that is not a letter, mark or
// number, after lower-casing.
bool checklistNameMatches(const QString &name, const QString &phrase);

// The bills that cover the template, in the given order. A bill made from a
// template is matched by that template alone, whatever its name.
std::vector<Item> matchingBills(const HomeBillTemplate &entry, const std::vector<Item> &bills);

// The marks of the first current settings record; empty when there is none.
QMap<QString, QString> checklistMarks(const std::vector<Item> &settings);

enum class ChecklistState { Open, Covered, NotNeeded };

struct ChecklistCard {
    ChecklistState state = ChecklistState::Open;
    QString symbol;
    bool showsAddBill = false;
    QString toggleTitle;
    // The mark the toggle button saves.
    QString toggleMark;
    QString text;
    std::vector<Item> bills;
};

ChecklistCard checklistCard(const HomeBillTemplate &entry, const std::vector<Item> &bills,
                            const QMap<QString, QString> &marks);

// A new, unsaved bill started from the template.
Item newChecklistBill(const HomeBillTemplate &entry);

// The settings record to send for one mark: the existing record with only its
// map changed, or a new record holding nothing but the map.
Item settingsWithMark(const std::optional<Item> &settings, const QString &key, const QString &mark);
