/*
 * Runs a table of stored paths through savedDocumentName, pairing UUID prefixes that are dropped
 * with near misses that must come back whole, so the rule is pinned from both sides.
 */
#include "qt_print.h"
#include "saved_documents.h"

#include <gtest/gtest.h>

namespace {

struct DocumentCase {
    const char *name;
    const char *path;
    const char *shown;
};

class SavedDocumentNameTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(SavedDocumentNameTest, DropsTheFolderAndAStoredUuidPrefix)
{
    EXPECT_EQ(savedDocumentName(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().shown));
}

// A macro rather than a constant, because the rows below build their paths by joining adjacent
// string literals, which the compiler does only for literals.
#define UUID "3f2504e0-4f89-41d3-9a0c-0305e82c3301"

// A prefix is dropped only when something is left after it: the UUID, a hyphen and "a" give "a",
// while the UUID and a hyphen alone stay whole.
const DocumentCase documentCases[] = {
    {"uuidAndHyphen", "bill-documents/" UUID "-council-tax.pdf", "council-tax.pdf"},
    {"uuidAndUnderscore", "bill-documents/" UUID "_council-tax.pdf", "council-tax.pdf"},
    {"upperCaseUuid", "3F2504E0-4F89-41D3-9A0C-0305E82C3301-bill.png", "bill.png"},
    {"plainNameWithUuid", UUID "-a", "a"},
    {"exactlyUuidAndHyphen", UUID "-", UUID "-"},
    {"notHexDigit", "3f2504e0-4f89-41d3-9a0c-0305e82c330g-council-tax.pdf",
        "3f2504e0-4f89-41d3-9a0c-0305e82c330g-council-tax.pdf"},
    {"hyphensMoved", "3f2504e04-f89-41d3-9a0c-0305e82c3301-council-tax.pdf",
        "3f2504e04-f89-41d3-9a0c-0305e82c3301-council-tax.pdf"},
    {"noUuid", "/home/sam/.local/share/Tallowmere/bill-documents/water.pdf", "water.pdf"},
    {"plainName", "water.pdf", "water.pdf"},
    // The separator is one user-perceived character, even when it takes
    // several code points.
    {"emojiSeparator", UUID "👍🏽rates.pdf", "rates.pdf"},
    // A combining accent joins the last UUID digit into one character that
    // is not a hex digit.
    {"combiningMarkOnUuid", UUID "\u0301-x.pdf", UUID "\u0301-x.pdf"},
};

#undef UUID

INSTANTIATE_TEST_SUITE_P(SavedDocuments, SavedDocumentNameTest, testing::ValuesIn(documentCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
