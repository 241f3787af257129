// Item's JSON codec is driven by its field table. A record with every member
// filled (every_field_item.h, which the compiler keeps complete) must come
// back whole through both writers and the reader: a member the table lacks
// would otherwise be dropped from every save and every reply without a word.

#include "every_field_item.h"
#include "qt_print.h"
#include "records_json.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString compact(const QJsonObject &json) { return QString::fromUtf8(toJsonBytes(json)); }

TEST(ItemFields, EveryMemberComesBackThroughBothWritersAndTheReader)
{
    const Item full = everyFieldItem();
    const Item fromObject = itemFromJson(toJson(full));
    const Item fromText = itemFromJson(parseJsonObject(toJsonText(full), QStringLiteral("Item")));
    // The JSON shows which keys differ; the comparisons below see members the
    // JSON cannot show, such as one the table lacks.
    EXPECT_EQ(compact(toJson(fromObject)), compact(toJson(full)));
    EXPECT_EQ(compact(toJson(fromText)), compact(toJson(full)));
    EXPECT_TRUE(fromObject == full) << "a member of Item is missing from itemFields";
    EXPECT_TRUE(fromText == full) << "a member of Item is missing from itemFields";
}

} // namespace
