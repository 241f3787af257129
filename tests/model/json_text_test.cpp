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

// ---- Checking without building, and reading value by value -----------------

namespace {

struct ValidityCase {
    const char *name;
    QByteArray text;
};

class JsonTextValidityTest : public testing::TestWithParam<ValidityCase> {};

// Steps through the next value with the pull reader: into objects and arrays
// down to `stepInto` levels (a body's rows, their members), below that each
// value whole, as a reader of a body skips what it does not need.
void pullValue(JsonPullReader &reader, int stepInto)
{
    QByteArrayView key;
    if (stepInto > 0 && reader.beginObject()) {
        while (reader.nextKey(key))
            pullValue(reader, stepInto - 1);
    } else if (stepInto > 0 && reader.beginArray()) {
        while (reader.nextElement())
            pullValue(reader, stepInto - 1);
    } else if (!reader.plainString()) {
        reader.readValue();
    }
}

// The check without building, and a read value by value to the end however
// deep it steps, answer exactly what the parser answers, under the strict
// rules and without them.
TEST_P(JsonTextValidityTest, CheckAndPullReadingAgreeWithTheParser)
{
    for (const JsonTextRules &rules : {JsonTextRules{}, strictRules}) {
        QString error;
        const bool parsed = !parseJsonText(GetParam().text, &error, rules).isUndefined();
        EXPECT_EQ(isValidJsonText(GetParam().text, rules), parsed)
            << GetParam().text.constData() << " strict " << rules.refuseDuplicateKeys << " " << error.toStdString();
        for (const int stepInto : {0, 1, 2, 3, 64}) {
            JsonPullReader reader(GetParam().text, rules);
            pullValue(reader, stepInto);
            EXPECT_EQ(reader.finished(), parsed) << GetParam().text.constData() << " strict "
                                                 << rules.refuseDuplicateKeys << " stepping " << stepInto;
            // Read to its end, a text is always one or the other.
            EXPECT_NE(reader.finished(), reader.failed());
        }
    }
}

const ValidityCase validityCases[] = {
    {"statementRows", R"({"rows":[{"account":1,"date":"2026-01-31","amount":-1250}],"balance_anchors":[]})"},
    {"scalarTopLevel", "12"},
    {"emptyText", ""},
    {"onlySpace", " \n\t"},
    {"textAfterValue", "{} {}"},
    {"trailingCommaInObject", R"({"a":1,})"},
    {"trailingCommaInArray", "[1,]"},
    {"leadingZero", R"({"a":01})"},
    {"bareMinus", R"({"a":-})"},
    {"fractionWithoutDigits", R"({"a":1.})"},
    {"exponentWithoutDigits", R"({"a":1e})"},
    {"wordNaN", R"({"a":NaN})"},
    {"singleQuotes", "{'a':1}"},
    {"misspeltLiteral", R"({"a":nul})"},
    {"unquotedKey", "{a:1}"},
    {"controlCharacterInText", "{\"a\":\"x\ty\"}"},
    {"unknownEscape", R"({"a":"\x"})"},
    {"shortUnicodeEscape", R"({"a":"\u12"})"},
    {"unterminatedText", R"({"a":"abc})"},
    {"overlongUtf8", "{\"a\":\"\xc0\xaf\"}"},
    {"encodedSurrogateUtf8", "{\"a\":\"\xed\xa0\x80\"}"},
    {"truncatedUtf8", "{\"a\":\"\xe2\x82\"}"},
    {"utf8OutsideText", "{\"a\":1\xc2\xa0}"},
    {"beyondUnicodeUtf8", "{\"a\":\"\xf4\x90\x80\x80\"}"},
    {"loneHighSurrogate", R"({"a":"\ud800"})"},
    {"loneLowSurrogate", R"({"a":"x\udc00"})"},
    {"highSurrogateThenLetter", R"({"a":"\ud800\u0041"})"},
    {"highSurrogateThenHigh", R"({"a":"\ud800\ud800\udc00"})"},
    {"surrogatePair", R"({"a":"\ud83d\ude00"})"},
    {"loneSurrogateInKey", R"({"\udc00":1})"},
    {"repeatedKey", R"({"a":1,"a":2})"},
    {"repeatedKeyByEscape", R"({"name":1,"n\u0061me":2})"},
    {"repeatedKeyBothEscaped", R"({"\u00e9":1,"\u00E9":2})"},
    {"repeatedKeyEscapedAndRaw", "{\"caf\\u00e9\":1,\"caf\xc3\xa9\":2}"},
    {"repeatedKeyPairAndRaw", "{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}"},
    {"distinctKeysAlike", "{\"caf\\u00e9\":1,\"cafe\":2,\"caf\\u00e8\":3}"},
    {"sameKeyInSiblings", R"({"rows":[{"k":1},{"k":2}],"k":3})"},
    {"repeatedKeyDeepInside", R"({"rows":[{"k":1},{"k":2,"k":3}]})"},
    {"nestingOf32", "{\"x\":" + QByteArray(31, '{').replace("{", "{\"x\":") + "1" + QByteArray(32, '}')},
    {"nestingOf33", "{\"x\":" + QByteArray(32, '{').replace("{", "{\"x\":") + "1" + QByteArray(33, '}')},
    {"arraysNested33", QByteArray(33, '[') + QByteArray(33, ']')},
    {"arraysNested33InsideObject", "{\"a\":" + QByteArray(32, '[') + QByteArray(32, ']') + "}"},
    {"membersWithoutComma", R"({"a":1 "b":2})"},
    {"elementsWithoutComma", R"({"a":[1 2]})"},
    {"objectsWithoutComma", R"({"rows":[{"k":1}{"k":2}]})"},
    {"leadingCommaInObject", R"({,"a":1})"},
    {"leadingCommaInArray", R"({"a":[,1]})"},
    {"doubleComma", R"({"a":[1,,2]})"},
    {"keyWithoutColon", R"({"a" 1})"},
    {"colonInArray", R"({"a":[1:2]})"},
    {"mismatchedClose", R"({"a":[1}})"},
    {"closedTwice", R"({"a":1}})"},
    {"textAfterNestedValue", R"({"rows":[{"k":1}]} x)"},
    {"unclosedObject", R"({"rows":[{"k":1}])"},
    {"repeatedAfterNestedArray", R"({"a":[{"a":1}],"a":2})"},
    {"repeatedEscapedKeyInRow", R"({"rows":[{"name":1,"n\u0061me":2}]})"},
    {"spaceAroundEverything", " { \"a\" : [ 1 , { \"b\" : \"c\" } ] , \"d\" : null } \r\n"},
};

INSTANTIATE_TEST_SUITE_P(JsonText, JsonTextValidityTest, testing::ValuesIn(validityCases),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
    const char *name;
    const char *literal;
};

class JsonPullNumberTest : public testing::TestWithParam<NumberCase> {};

// A number read on its own is what the same number inside a tree is: the
// same exact integer, or none.
TEST_P(JsonPullNumberTest, GivesTheTreesExactInteger)
{
    const QByteArray text = QByteArray(R"({"n":)") + GetParam().literal + "}";
    ASSERT_TRUE(isValidJsonText(text, strictRules));
    const std::optional<qint64> inTree = exactJsonInteger(parseJsonText(text, nullptr, strictRules).toObject().value("n"));
    JsonPullReader reader(text);
    QByteArrayView key;
    ASSERT_TRUE(reader.beginObject());
    ASSERT_TRUE(reader.nextKey(key));
    EXPECT_EQ(key, "n");
    EXPECT_EQ(exactJsonInteger(reader.readValue()), inTree);
    EXPECT_FALSE(reader.nextKey(key));
    EXPECT_FALSE(reader.failed());
}

const NumberCase numberCases[] = {
    {"one", "1"},
    {"oneWithFraction", "1.0"},
    {"thousandAsExponent", "1e3"},
    {"upperExponentWithSign", "1E+2"},
    {"fractionTimesTen", "0.1e1"},
    {"minusZero", "-0"},
    {"int64Max", "9223372036854775807"},
    {"int64Min", "-9223372036854775808"},
    {"aboveInt64", "9223372036854775808"},
    {"belowInt64", "-9223372036854775809"},
    {"half", "1.5"},
    {"nearlyOne", "1.00000000000000001"},
    {"beyondDoublePrecision", "9007199254740993"},
};

INSTANTIATE_TEST_SUITE_P(JsonText, JsonPullNumberTest, testing::ValuesIn(numberCases),
    [](const auto &info) { return std::string(info.param.name); });

// Keys arrive decoded, in the text's order; plain strings are handed over
// as they stand and any other string is left for readValue, which decodes
// it; containers not asked into come whole.
TEST(JsonPullReader, WalksKeysStringsAndContainers)
{
    const QByteArray text = R"( { "n\u0061me" : "caf\u00e9 \"x\"" , "plain":"abc", "list" : [ 1 , {"a":[2]} ], "rows":[{"k":1},[],3] } )";
    ASSERT_TRUE(isValidJsonText(text, strictRules));
    JsonPullReader reader(text);
    QByteArrayView key;
    ASSERT_TRUE(reader.beginObject());
    ASSERT_TRUE(reader.nextKey(key));
    EXPECT_EQ(key, "name");
    EXPECT_EQ(reader.plainString(), std::nullopt);
    EXPECT_EQ(reader.readValue().toString(), QStringLiteral("caf\u00e9 \"x\""));
    ASSERT_TRUE(reader.nextKey(key));
    EXPECT_EQ(key, "plain");
    EXPECT_EQ(reader.plainString(), std::optional<QByteArrayView>("abc"));
    ASSERT_TRUE(reader.nextKey(key));
    EXPECT_EQ(key, "list");
    EXPECT_EQ(reader.readValue().toArray(), parseJsonText(R"([1,{"a":[2]}])", nullptr).toArray());
    ASSERT_TRUE(reader.nextKey(key));
    EXPECT_EQ(key, "rows");
    ASSERT_TRUE(reader.beginArray());
    ASSERT_TRUE(reader.nextElement());
    EXPECT_TRUE(reader.nextIsObject());
    EXPECT_EQ(reader.readValue().toObject().value("k").toInteger(), 1);
    ASSERT_TRUE(reader.nextElement());
    EXPECT_FALSE(reader.nextIsObject());
    EXPECT_TRUE(reader.nextIsArray());
    EXPECT_FALSE(reader.beginObject());
    EXPECT_TRUE(reader.readValue().toArray().isEmpty());
    ASSERT_TRUE(reader.nextElement());
    EXPECT_EQ(reader.readValue().toInteger(), 3);
    EXPECT_FALSE(reader.nextElement());
    EXPECT_FALSE(reader.nextKey(key));
    EXPECT_FALSE(reader.failed());
    EXPECT_TRUE(reader.finished());
}

// Text cut short or broken only stops the reader: it reads nothing past the
// end and says so.
TEST(JsonPullReader, StopsOnTextThatIsNotJson)
{
    for (const QByteArray &text : {QByteArray(R"({"a":)"), QByteArray(R"({"a" 1})"), QByteArray(R"({"a":1)"),
                                  QByteArray("{\"a\":\"x"), QByteArray("")}) {
        JsonPullReader reader(text);
        QByteArrayView key;
        if (reader.beginObject()) {
            while (reader.nextKey(key))
                reader.readValue();
        }
        EXPECT_TRUE(reader.failed() || text.isEmpty()) << text.constData();
        EXPECT_FALSE(reader.finished()) << text.constData();
    }
}

} // namespace
