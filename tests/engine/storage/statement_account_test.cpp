// The account a statement file prints, kept with its saved statement through
// the real engine: stored when the commit names it, absent when the file
// printed none, refused when it is not four digits, and statements saved
// before the engine kept it still read after the upgrade.

#include "earlier_version_records.h"
#include "engine_process.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

constexpr qint64 bills = 1;

QJsonObject body(const QString &hash, const QString &day, const QJsonValue &ending = QJsonValue::Undefined)
{
    const QJsonObject row{{"account", bills},        {"date", day},         {"description", "HOMELET RENT DD"},
                          {"amount", -95'000},       {"occurrence", 1},     {"file_hash", hash},
                          {"file_name", "october.pdf"}, {"original_path", "/home/sam/october.pdf"}};
    QJsonObject result{{"rows", QJsonArray{row}}};
    if (!ending.isUndefined())
        result.insert("account_ending", ending);
    return result;
}

// The saved statements of the snapshot, by file hash: its ending, or "-".
QMap<QString, QString> endings(const EngineProcess &engine)
{
    QMap<QString, QString> out;
    for (const QJsonValue &value : engine.state().json().value("statements").toArray()) {
        const QJsonObject statement = value.toObject();
        out.insert(statement.value("file_hash").toString().left(1),
                   statement.value("account_ending").toString(QStringLiteral("-")));
    }
    return out;
}

const QString hashA = QString(64, QLatin1Char('a'));
const QString hashB = QString(64, QLatin1Char('b'));

} // namespace

TEST(StatementAccount, IsKeptWithTheStatementOnlyWhereTheFilePrintsOne)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(engine.post("statement-commit", body(hashA, "2026-10-01", "4321")).status, 200);
    EXPECT_EQ(engine.post("statement-commit", body(hashB, "2026-11-01")).status, 200);
    // Imported again from a copy that printed nothing: the kept ending stays.
    EXPECT_EQ(engine.post("statement-commit", body(hashA, "2026-10-01")).status, 200);
    EXPECT_EQ(endings(engine), (QMap<QString, QString>{{"a", "4321"}, {"b", "-"}}));
}

struct BadEnding {
    const char *name;
    QJsonValue ending;
};

class StatementAccountRefused : public testing::TestWithParam<BadEnding> {};

TEST_P(StatementAccountRefused, AndNothingIsSaved)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const HttpReply reply = engine.post("statement-commit", body(hashA, "2026-10-01", GetParam().ending));
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json().value("error").toString(),
              QStringLiteral("These transactions could not be saved: the statement's account is not readable. "
                             "Nothing was saved."));
    EXPECT_TRUE(engine.state().json().value("transactions").toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementAccountRefused,
                         testing::Values(BadEnding{"FiveDigits", "54321"}, BadEnding{"WholeNumber", "12345678"},
                                         BadEnding{"Letters", "12ab"}, BadEnding{"Number", 4321}),
                         [](const auto &info) { return std::string(info.param.name); });

// A data folder of the engine before it kept the account: its statements
// read as before (with no ending), and new commits keep one.
TEST(StatementAccount, StatementsSavedBeforeTheUpgradeStillRead)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    ASSERT_EQ(engine.post("statement-commit", body(hashA, "2026-10-01")).status, 200);
    ASSERT_EQ(engine.stop(), 0);
    {
        // The version-1 layout of the statements table.
        SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        earlier_records::namePaymentFilesByHash(db);
        db.exec("DROP TABLE statement_files");
        db.exec("DROP TABLE statement_rows");
        db.exec("ALTER TABLE statements DROP COLUMN dates");
        db.exec("ALTER TABLE statements DROP COLUMN rows_kept");
        db.exec("DROP TABLE paired_rows");
        db.exec("ALTER TABLE statements DROP COLUMN account_kind");
        db.exec("ALTER TABLE statements DROP COLUMN account_ending");
        db.exec("PRAGMA user_version = 1");
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(endings(engine), (QMap<QString, QString>{{"a", "-"}}));
    EXPECT_EQ(engine.state().json().value("transactions").toArray().size(), 1);
    EXPECT_EQ(engine.post("statement-commit", body(hashB, "2026-11-01", "8765")).status, 200);
    EXPECT_EQ(endings(engine), (QMap<QString, QString>{{"a", "-"}, {"b", "8765"}}));
    EXPECT_EQ(QDir(engine.dataDir() + "/backups").entryList({"pre-migration-v1-*"}, QDir::Files).size(), 1);
}

namespace {

// The saved statements of the snapshot, by file hash: its kind, or "-".
QMap<QString, QString> kinds(const EngineProcess &engine)
{
    QMap<QString, QString> out;
    for (const QJsonValue &value : engine.state().json().value("statements").toArray()) {
        const QJsonObject statement = value.toObject();
        out.insert(statement.value("file_hash").toString().left(1),
                   statement.value("account_kind").toString(QStringLiteral("-")));
    }
    return out;
}

QJsonObject withKind(QJsonObject body, const char *kind)
{
    body.insert("account_kind", kind);
    return body;
}

} // namespace

// The kind of account the read gave is kept with the statement, across a
// restart, and a copy sent without one keeps what was kept.
TEST(StatementAccount, KindIsKeptWithTheStatement)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(engine.post("statement-commit", withKind(body(hashA, "2026-10-01", "4321"), "savings")).status, 200);
    EXPECT_EQ(engine.post("statement-commit", body(hashB, "2026-11-01")).status, 200);
    ASSERT_EQ(engine.stop(), 0);
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(engine.post("statement-commit", body(hashA, "2026-10-01")).status, 200);
    EXPECT_EQ(kinds(engine), (QMap<QString, QString>{{"a", "savings"}, {"b", "-"}}));
}

// A data folder of the engine before it kept the kind: its statements read
// as before (endings kept, no kind), and new commits keep one.
TEST(StatementAccount, StatementsSavedBeforeKindsWereKeptStillRead)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    ASSERT_EQ(engine.post("statement-commit", body(hashA, "2026-10-01", "4321")).status, 200);
    ASSERT_EQ(engine.stop(), 0);
    {
        // The version-2 layout of the statements table.
        SQLite::Database db(QString(engine.dataDir() + "/records.sqlite3").toStdString(), SQLite::OPEN_READWRITE);
        earlier_records::namePaymentFilesByHash(db);
        db.exec("DROP TABLE statement_files");
        db.exec("DROP TABLE statement_rows");
        db.exec("ALTER TABLE statements DROP COLUMN dates");
        db.exec("ALTER TABLE statements DROP COLUMN rows_kept");
        db.exec("DROP TABLE paired_rows");
        db.exec("ALTER TABLE statements DROP COLUMN account_kind");
        db.exec("PRAGMA user_version = 2");
    }
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    EXPECT_EQ(endings(engine), (QMap<QString, QString>{{"a", "4321"}}));
    EXPECT_EQ(kinds(engine), (QMap<QString, QString>{{"a", "-"}}));
    EXPECT_EQ(engine.state().json().value("transactions").toArray().size(), 1);
    EXPECT_EQ(engine.post("statement-commit", withKind(body(hashB, "2026-11-01", "8765"), "card")).status, 200);
    EXPECT_EQ(kinds(engine), (QMap<QString, QString>{{"a", "-"}, {"b", "card"}}));
    EXPECT_EQ(QDir(engine.dataDir() + "/backups").entryList({"pre-migration-v2-*"}, QDir::Files).size(), 1);
}

// A statement of another account ending than most of the account's
// statements print (a partner's, an old bank's) keeps its closing balance,
// but it sets no balance of the account: the log counts it.
TEST(StatementAccount, AClosingBalanceOfAnotherEndingIsKeptAside)
{
    EngineProcess engine;
    ASSERT_TRUE(engine.start()) << engine.log().toStdString();
    const auto commit = [](const QString &hash, const QStringList &days, const QString &ending) {
        QJsonObject result = body(hash, days.front(), ending);
        QJsonArray rows = result.value("rows").toArray();
        for (qsizetype d = 1; d < days.size(); ++d) {
            QJsonObject row = rows.first().toObject();
            row.insert("date", days[d]);
            rows.append(row);
        }
        result.insert("rows", rows);
        result.insert("balance_anchors", QJsonArray{QJsonObject{
                                             {"account", bills}, {"date", days.back()}, {"amount", 120'000},
                                             {"file_hash", hash}}});
        return result;
    };
    ASSERT_EQ(engine.post("statement-commit", commit(hashA, {"2026-10-01", "2026-10-08", "2026-10-15"}, "4321")).status,
              200);
    EXPECT_FALSE(engine.log().contains("another account ending")) << engine.log().toStdString();
    ASSERT_EQ(engine.post("statement-commit", commit(hashB, {"2026-11-01"}, "9876")).status, 200);
    EXPECT_TRUE(engine.log().contains("statement-commit: 1 closing balance(s) of a statement of another account "
                                      "ending kept but not applied to the account"))
        << engine.log().toStdString();
}
