/*
 * Checks the identity strings of sheet targets: a saved record goes by its id and an unsaved one
 * by its kind, so two new bills share an identity while a new bill and a new income do not.
 */
#include "qt_print.h"
#include "sheet_targets.h"

#include <gtest/gtest.h>

namespace {

// Passing std::nullopt as the id makes an unsaved record.
EditTarget target(std::optional<qint64> id, const char *kind)
{
    EditTarget t;
    t.item.id = id;
    t.item.kind = QString::fromUtf8(kind);
    return t;
}

TEST(EditTarget, SavedRecordsAreIdentifiedByTheirDecimalId)
{
    EXPECT_EQ(target(42, "bill").id(), QStringLiteral("42"));
    // The sign is kept, so a negative id is still a saved record's id.
    EXPECT_EQ(target(-3, "goal").id(), QStringLiteral("-3"));
    EXPECT_NE(target(42, "bill").id(), target(43, "bill").id());
    // The kind plays no part once a record is saved.
    EXPECT_EQ(target(42, "bill").id(), target(42, "income").id());
}

TEST(EditTarget, NewRecordsAreIdentifiedByTheirKind)
{
    EXPECT_EQ(target(std::nullopt, "bill").id(), QStringLiteral("new-bill"));
    EXPECT_EQ(target(std::nullopt, "bill").id(), target(std::nullopt, "bill").id());
    EXPECT_NE(target(std::nullopt, "bill").id(), target(std::nullopt, "income").id());
}

TEST(PanelTarget, IdIsItsIdentity)
{
    EXPECT_EQ(PanelTarget{QStringLiteral("forecast")}.id, QStringLiteral("forecast"));
}

} // namespace
