// The exact JSON reader has two ways to build a value: Qt's builder for text
// it would read identically, and its own parser for everything else. Both
// must give the same value and refuse the same texts.

#include "json_text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr JsonTextRules strictRules{32, true, true};

struct SameValueCase {
    const char *name;
    QByteArray text; // an object taking the quick way
};

class JsonTextBuildersTest : public testing::TestWithParam<SameValueCase> {};

// A fraction anywhere sends the whole text through our own parser, so the
// same document with one extra member shows what that parser makes of it.
TEST_P(JsonTextBuildersTest, QuickAndExactReadingsAgree)
{
    const QByteArray &text = GetParam().text;
    QByteArray exactOnly = text;
    exactOnly.insert(exactOnly.lastIndexOf('}'), text.endsWith("{}") ? "\"zz\":1.5" : ",\"zz\":1.5");
    for (const JsonTextRules &rules : {JsonTextRules{}, strictRules}) {
        QString error;
        const QJsonValue quick = parseJsonText(text, &error, rules);
        ASSERT_TRUE(quick.isObject()) << error.toStdString();
        QJsonObject exact = parseJsonText(exactOnly, &error, rules).toObject();
        ASSERT_TRUE(exact.contains(QLatin1String("zz"))) << error.toStdString();
        exact.remove(QLatin1String("zz"));
        EXPECT_EQ(quick.toObject(), exact);
    }
}

const SameValueCase sameValueCases[] = {
    {"statementRow", R"({"account":1,"date":"2026-01-31","description":"CARD PAYMENT","amount":-1250,"occurrence":2})"},
    {"emptyObject", "{}"},
    {"nestedContainers", R"({"a":[[],{},[{"b":[1,2,{"c":null}]}]],"d":{"e":{"f":true}}})"},
    {"int64Limits", R"({"max":9223372036854775807,"min":-9223372036854775808,"beyondDouble":9007199254740993})"},
    {"nonAsciiText", "{\"name\":\"caf\xc3\xa9 \xc2\xa3 \xe2\x80\x94 \xf0\x9f\x98\x80\"}"},
    {"escapesInValues", R"({"text":"say \"hi\" \\ \/ \b\f\n\r\t \u00a3 \ud83d\ude00"})"},
    {"sameKeyInSiblingObjects", R"({"rows":[{"k":1},{"k":2}],"k":3})"},
    {"whitespaceEverywhere", " {\n\t\"a\" : [ 1 , 2 ] ,\r\n \"b\" : { } } "},
    // U+FEFF at the start of a string and right after an escape.
    {"byteOrderMarkInText", "{\"name\":\"\xEF\xBB\xBFRent\",\"note\":\"a\\n\xEF\xBB\xBF\xEF\xBB\xBF\"}"},
};

// Text is kept exactly: a U+FEFF anywhere in a string, at its start or after
// an escape included, whichever way the value is built.
TEST(JsonText, KeepsByteOrderMarksInsideStrings)
{
    const QString bom(QChar(0xFEFF));
    const struct {
        const char *name;
        QByteArray text;
        QString value;
    } cases[] = {
        {"atStart", "[\"\xEF\xBB\xBFRent\"]", bom + QStringLiteral("Rent")},
        {"twiceAtStart", "[\"\xEF\xBB\xBF\xEF\xBB\xBFx\"]", bom + bom + QStringLiteral("x")},
        {"afterAnEscape", "[\"\\t\xEF\xBB\xBFRent\"]", QStringLiteral("\t") + bom + QStringLiteral("Rent")},
        {"alone", "[\"\xEF\xBB\xBF\"]", bom},
        {"inTheMiddle", "[\"Re\xEF\xBB\xBFnt\"]", QStringLiteral("Re") + bom + QStringLiteral("nt")},
    };
    for (const auto &c : cases) {
        // The fraction sends the text through the parser of our own.
        for (const QByteArray &text : {c.text, QByteArray(c.text).insert(c.text.size() - 1, ",1.5")}) {
            QString error;
            const QJsonValue value = parseJsonText(text, &error);
            EXPECT_EQ(value.toArray().at(0).toString(), c.value) << c.name << " " << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(JsonText, JsonTextBuildersTest, testing::ValuesIn(sameValueCases),
    [](const auto &info) { return std::string(info.param.name); });

struct StrictCase {
    const char *name;
    QByteArray text;
    bool accepted;
};

class StrictJsonTextTest : public testing::TestWithParam<StrictCase> {};

// The refusals of a body from outside hold at every depth, with or without a
// number that changes the way the value is built.
TEST_P(StrictJsonTextTest, RefusesWhatTheRulesRefuseAtAnyDepth)
{
    for (const QByteArray &extra : {QByteArray(), QByteArray(",\"zz\":1.5")}) {
        QByteArray text = GetParam().text;
        text.insert(text.lastIndexOf('}'), extra);
        QString error;
        const QJsonValue value = parseJsonText(text, &error, strictRules);
        EXPECT_EQ(value.isObject(), GetParam().accepted) << text.constData() << " " << error.toStdString();
    }
}

const StrictCase strictCases[] = {
    {"keyAgainAfterNestedObject", R"({"a":{"b":1},"b":2})", true},
    {"repeatedAfterNestedObject", R"({"a":{"b":1},"a":2})", false},
    {"repeatedInsideArrayOfObjects", R"({"rows":[{"k":1},{"k":2,"k":3}]})", false},
    {"repeatedByEscape", R"({"rows":[{"name":1,"n\u0061me":2}]})", false},
    // The top level and 31 (then 32) objects inside one another.
    {"nestingOf32Objects", "{\"x\":" + QByteArray(31, '{').replace("{", "{\"x\":") + "1" + QByteArray(32, '}'), true},
    {"nestingOf33Objects", "{\"x\":" + QByteArray(32, '{').replace("{", "{\"x\":") + "1" + QByteArray(33, '}'), false},
    {"loneLowSurrogateDeepInside", R"({"rows":[{"d":"x\udc00"}]})", false},
    {"highSurrogateWithoutLow", R"({"rows":[{"d":"\ud800\u0041"}]})", false},
    {"overlongUtf8Inside", "{\"rows\":[{\"d\":\"\xc0\xaf\"}]}", false},
    {"encodedSurrogateUtf8", "{\"rows\":[{\"d\":\"\xed\xa0\x80\"}]}", false},
};

INSTANTIATE_TEST_SUITE_P(JsonText, StrictJsonTextTest, testing::ValuesIn(strictCases),
    [](const auto &info) { return std::string(info.param.name); });

// Without the strict rules a repeated key keeps its last value and a lone
// surrogate escape is kept, whichever way the value is built.
TEST(JsonText, LenientReadingKeepsLastRepeatAndLoneSurrogates)
{
    QString error;
    const QJsonObject repeated = parseJsonText(R"({"rows":[{"k":1,"k":2}]})", &error).toObject();
    EXPECT_EQ(repeated.value(QLatin1String("rows")).toArray().at(0).toObject().value(QLatin1String("k")).toInteger(), 2);
    const QJsonObject lone = parseJsonText(R"({"d":"\ud800"})", &error).toObject();
    EXPECT_EQ(lone.value(QLatin1String("d")).toString(), QString(QChar(0xd800)));
}

} // namespace
