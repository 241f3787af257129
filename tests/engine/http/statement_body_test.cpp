// Statement bodies are read value by value rather than as a tree: what the
// JSON text may say (keys in any order, escapes, unknown keys, numbers
// written any exact way) and what it may not (the strict rules) must read
// as a tree would.

#include "engine_process.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QByteArray hash(64, 'a');
const char *const badRequestText = "The request could not be read. Please try again.";
const char *const notReceivedText = "The statement file was not received correctly. Please try again.";

QString commitRefusal(const char *reason)
{
    return QStringLiteral("These transactions could not be saved: %1. Nothing was saved.").arg(QLatin1String(reason));
}

// The members of one good row, for bodies written by hand.
QByteArray rowMembers(const QByteArray &date = "2026-05-01")
{
    return R"("account":1,"date":")" + date + R"(","description":"VIS CORNER SHOP","amount":-500,"occurrence":1,)"
        R"("file_hash":")" + hash + R"(","file_name":"may.csv","original_path":"/home/sam/may.csv")";
}

struct BodyCase {
    const char *name;
    QByteArray body;
    int status;
    QString error;             // when refused
    qint64 amount = -500;      // the stored amount when saved
    QString description = QStringLiteral("VIS CORNER SHOP");
};

void PrintTo(const BodyCase &c, std::ostream *out)
{
    *out << c.name;
}

class CommitBodyText : public testing::TestWithParam<BodyCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

// A saved body stores its one row as written; a refused one stores nothing
// and says why.
TEST_P(CommitBodyText, ReadsAsTheTreeDid)
{
    const HttpReply reply = m_engine.post("statement-commit", GetParam().body);
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.toStdString();
    const QJsonArray stored = m_engine.state().json().value("transactions").toArray();
    if (GetParam().status != 200) {
        EXPECT_EQ(reply.json().value("error").toString(), GetParam().error);
        EXPECT_TRUE(stored.isEmpty());
        return;
    }
    EXPECT_EQ(reply.json(), (QJsonObject{{"added", 1}, {"duplicates", 0}}));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).toObject().value("amount").toInteger(), GetParam().amount);
    EXPECT_EQ(stored.at(0).toObject().value("description").toString(), GetParam().description);
}

const QByteArray reversedRow = R"({"original_path":"/home/sam/may.csv","file_name":"may.csv","file_hash":")" + hash
    + R"(","occurrence":1,"amount":-500,"description":"VIS CORNER SHOP","date":"2026-05-01","account":1})";

QByteArray withAmount(const QByteArray &literal)
{
    return R"({"rows":[{)" + rowMembers().replace("-500", literal) + "}]}";
}

// 100,001 rows, the first of them unreadable: the count is refused first,
// as when the whole body was read before any row.
QByteArray tooManyRowsFirstBad()
{
    QByteArray rows = "{}";
    for (int i = 0; i < 100'000; ++i)
        rows += ",{}";
    return R"({"rows":[)" + rows + "]}";
}

const BodyCase bodyCases[] = {
    {"rowKeysInAnyOrder", R"({"rows":[)" + reversedRow + "]}", 200, {}},
    {"balancesBeforeRows", R"({"balance_anchors":[],"rows":[{)" + rowMembers() + "}]}", 200, {}},
    {"unknownKeysIgnored",
     R"({"version":{"a":[1,{"b":null}]},"rows":[{"note":[true,{"x":"y"}],)" + rowMembers() + R"(,"extra":"z"}],"more":1})",
     200, {}},
    {"escapedKeys", R"({"r\u006fws":[{)" + rowMembers().replace("\"date\"", "\"d\\u0061te\"") + "}]}", 200, {}},
    {"escapedDescription", R"({"rows":[{)" + rowMembers().replace("VIS CORNER SHOP", "CAF\\u00c9 \\\"NERO\\\" \\/ 1") + "}]}",
     200, {}, -500, QStringLiteral("CAF\u00c9 \"NERO\" / 1")},
    {"amountWithFraction", withAmount("-500.0"), 200, {}, -500},
    {"amountWithExponent", withAmount("-5e2"), 200, {}, -500},
    {"amountMinusZero", withAmount("-0"), 200, {}, 0},
    {"amountHalfPenny", withAmount("-500.5"), 400, commitRefusal("a transaction amount is not valid")},
    {"amountBeyondInt64", withAmount("9223372036854775808"), 400, commitRefusal("a transaction amount is not valid")},
    {"matchNull", R"({"rows":[{)" + rowMembers() + R"(,"match":null}]})", 200, {}},
    {"tooManyRowsBeforeABadRow", tooManyRowsFirstBad(), 400, commitRefusal("more than 100,000 transactions were sent")},
    {"badRowAfterGoodOnes", R"({"rows":[{)" + rowMembers() + "},{" + rowMembers("2026-05-02") + R"(},{"account":1}]})",
     400, commitRefusal("a transaction date is not a real date from 2000 to 2199")},
    {"rowsTwice", R"({"rows":[{)" + rowMembers() + R"(}],"rows":[]})", 400, badRequestText},
    {"rowKeyTwice", R"({"rows":[{)" + rowMembers() + R"(,"amount":-1}]})", 400, badRequestText},
    {"rowKeyTwiceByEscape", R"({"rows":[{)" + rowMembers() + R"(,"\u0061mount":-1}]})", 400, badRequestText},
    {"loneSurrogateInDescription", R"({"rows":[{)" + rowMembers().replace("SHOP", "\\ud800") + "}]}", 400, badRequestText},
    {"invalidUtf8InDescription", R"({"rows":[{)" + rowMembers().replace("SHOP", "\xc0\xaf") + "}]}", 400, badRequestText},
    {"notAnObject", R"([{"rows":[]}])", 400, badRequestText},
    // The rules hold wherever the body breaks them, and a body that breaks
    // them is refused as unreadable before any row is judged.
    {"rowsWithoutComma", R"({"rows":[{)" + rowMembers() + "}{" + rowMembers("2026-05-02") + "}]}", 400, badRequestText},
    {"membersWithoutComma", R"({"rows":[{)" + rowMembers().replace(",\"amount\"", " \"amount\"") + "}]}", 400,
     badRequestText},
    {"trailingCommaInRows", R"({"rows":[{)" + rowMembers() + "},]}", 400, badRequestText},
    {"leadingCommaInRows", R"({"rows":[,{)" + rowMembers() + "}]}", 400, badRequestText},
    {"textAfterBody", R"({"rows":[{)" + rowMembers() + "}]} {}", 400, badRequestText},
    {"closedTwice", R"({"rows":[{)" + rowMembers() + "}]}}", 400, badRequestText},
    {"tooDeepBesideRows",
     R"({"rows":[{)" + rowMembers() + R"(}],"x":)" + QByteArray(32, '[') + QByteArray(32, ']') + "}", 400, badRequestText},
    {"deepestAllowedBesideRows",
     R"({"rows":[{)" + rowMembers() + R"(}],"x":)" + QByteArray(31, '[') + QByteArray(31, ']') + "}", 200, {}},
    {"tooDeepInsideARow", R"({"rows":[{)" + rowMembers() + R"(,"x":)" + QByteArray(31, '[') + QByteArray(31, ']') + "}]}",
     400, badRequestText},
    {"repeatedKeyInsideAnIgnoredMember", R"({"rows":[{)" + rowMembers() + R"(,"x":{"k":1,"k":2}}]})", 400,
     badRequestText},
    {"unreadableAfterABadRow", R"({"rows":[{"account":1},{)" + rowMembers() + "}],}", 400, badRequestText},
    {"balancesTwice", R"({"balance_anchors":[],"rows":[{)" + rowMembers() + R"(}],"balance_anchors":[]})", 400,
     badRequestText},
};

INSTANTIATE_TEST_SUITE_P(Statements, CommitBodyText, testing::ValuesIn(bodyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Rows of one file, dated one a day from 1 March 2026, each its own payee.
QByteArray rowsText(int first, int count)
{
    QByteArray rows;
    for (int i = first; i < first + count; ++i) {
        const QByteArray date = QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        rows += (rows.isEmpty() ? "{" : ",{") + rowMembers(date).replace("VIS CORNER SHOP", QByteArray("SHOP " + QByteArray::number(i)))
            + "}";
    }
    return rows;
}

// New rows are saved by batches; the counts stay exact across batch edges
// and for a row sent twice in one body, and the rows keep the file's order.
TEST(CommitBatches, CountsAndOrderHoldAcrossBatches)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    HttpReply reply = engine.post("statement-commit", "{\"rows\":[" + rowsText(0, 150) + "]}");
    EXPECT_EQ(reply.json(), (QJsonObject{{"added", 150}, {"duplicates", 0}})) << reply.body.toStdString();
    // 75 already saved, 60 new, and one new row twice over.
    reply = engine.post("statement-commit",
                        "{\"rows\":[" + rowsText(75, 135) + "," + rowsText(300, 1) + "," + rowsText(300, 1) + "]}");
    EXPECT_EQ(reply.json(), (QJsonObject{{"added", 61}, {"duplicates", 76}})) << reply.body.toStdString();

    QJsonArray stored = engine.state().json().value("transactions").toArray();
    ASSERT_EQ(stored.size(), 211);
    std::vector<std::pair<qint64, QString>> byId;
    for (const QJsonValue &value : stored)
        byId.emplace_back(value.toObject().value("id").toInteger(), value.toObject().value("description").toString());
    std::sort(byId.begin(), byId.end());
    for (int i = 0; i < 210; ++i)
        EXPECT_EQ(byId[std::size_t(i)].second, QStringLiteral("SHOP %1").arg(i)) << i;
    EXPECT_EQ(byId[210].second, QStringLiteral("SHOP 300"));
}

// ---- The statement file of a csv request ----------------------------------------

// A small CSV whose base64 holds '/' and '+' (the characters a JSON writer
// may escape), found by trying descriptions until one does.
QByteArray csvWithSlashInBase64()
{
    for (int i = 0;; ++i) {
        const QByteArray csv = "Date,Description,Amount,Balance\r\n01/05/2026,SHOP " + QByteArray::number(i)
            + " ?\?\?>>>,-5.00,95.00\r\n02/05/2026,CAFE,-1.50,93.50\r\n";
        const QByteArray text = csv.toBase64();
        if (text.contains('/') && text.contains('+'))
            return csv;
    }
}

// What a csv request's body comes to.
enum class FileOutcome { Received, NotReceived, Unreadable };

struct FileCase {
    const char *name;
    QByteArray body; // "%1" stands for the base64 of the CSV
    FileOutcome outcome;
};

void PrintTo(const FileCase &c, std::ostream *out)
{
    *out << c.name;
}

class CsvFileText : public testing::TestWithParam<FileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_engine.start()) << m_engine.log().toStdString(); }
    EngineProcess m_engine;
};

// Escapes in the base64 text are honoured, anything else that is not plain
// base64 is a file not received; both the same whatever else the body holds.
// A body that breaks the strict JSON rules is unreadable, whatever its file.
TEST_P(CsvFileText, FileIsDecodedFromTheBodyAsWritten)
{
    const QByteArray csv = csvWithSlashInBase64();
    const QByteArray base64 = csv.toBase64();
    const HttpReply plain = m_engine.post("csv", "{\"file\":\"" + base64 + "\"}");
    ASSERT_EQ(plain.status, 200) << plain.body.toStdString();

    QByteArray body = GetParam().body;
    body.replace("%1", base64);
    body.replace("%/", QByteArray(base64).replace("/", "\\/"));
    body.replace("%u", QByteArray(base64).replace("+", "\\u002B").replace("A", "\\u0041"));
    const HttpReply reply = m_engine.post("csv", body);
    switch (GetParam().outcome) {
    case FileOutcome::Received:
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_EQ(reply.json(), plain.json());
        break;
    case FileOutcome::NotReceived:
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(), notReceivedText);
        break;
    case FileOutcome::Unreadable:
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().value("error").toString(), badRequestText);
        break;
    }
}

using enum FileOutcome;

const FileCase fileCases[] = {
    {"plain", R"({"file":"%1"})", Received},
    {"otherKeysAround", R"({"name":"may.csv","file":"%1","size":[1,{"a":2}]})", Received},
    {"escapedSlashes", R"({"file":"%/"})", Received},
    {"unicodeEscapes", R"({"file":"%u"})", Received},
    {"escapedKey", R"({"f\u0069le":"%1"})", Received},
    {"nonAsciiCharacter", R"({"file":"\u00e9%1"})", NotReceived},
    {"escapedLineBreak", R"({"file":"%1\n"})", NotReceived},
    {"notText", R"({"file":12})", NotReceived},
    {"missing", R"({"files":"%1"})", NotReceived},
    {"nullFile", R"({"file":null})", NotReceived},
    {"fileTwice", R"({"file":"%1","file":"%1"})", Unreadable},
    {"fileTwiceByEscape", R"({"file":"%1","f\u0069le":"%1"})", Unreadable},
    {"membersWithoutComma", R"({"name":"may.csv" "file":"%1"})", Unreadable},
    {"trailingComma", R"({"file":"%1",})", Unreadable},
    {"textAfterBody", R"({"file":"%1"} 1)", Unreadable},
    {"unreadableBesideAMissingFile", R"({"files":"%1","x":[1 2]})", Unreadable},
    {"loneSurrogateBeside", R"({"file":"%1","name":"\udc00"})", Unreadable},
    {"invalidUtf8Beside", "{\"file\":\"%1\",\"name\":\"\xc0\xaf\"}", Unreadable},
    {"tooDeepBeside", R"({"file":"%1","x":)" + QByteArray(32, '[') + QByteArray(32, ']') + "}", Unreadable},
    {"fileInsideAnArray", R"(["%1"])", Unreadable},
};

INSTANTIATE_TEST_SUITE_P(Statements, CsvFileText, testing::ValuesIn(fileCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
