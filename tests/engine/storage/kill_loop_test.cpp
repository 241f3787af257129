// Ordinary use cut short: bills saved, edited and deleted, small CSV
// statements read and committed, backups and plans built from payments, the
// engine killed (SIGKILL) at a random moment, then started twice. Every save
// answered 200 before the kill is served by both starts, nothing is kept
// aside as damaged, and no start is refused. Three households: a new one on
// its first day (never checkpointed, its records file one page), an
// established one (stopped cleanly before, with records) and one of 50,000
// transactions.
//
// Each run is drawn from its seed (the operations, their values and the delay
// of the kill); a failure names the seed. The kill lands by the clock, so a
// seed repeats the run's course, not the exact instant of its kill.

#include "engine_process.h"
#include "folder_copy.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace {

constexpr qint64 billsAccount = 1;
constexpr qint64 onePage = 4096;
constexpr int largeHouseholdTransactions = 50'000;

// ---- Reading a snapshot -------------------------------------------------------

// The value of each top-level key of a JSON object, as its text: a snapshot
// of 50,000 transactions is read in the parts a check needs.
std::map<QByteArray, QByteArrayView> topLevelValues(const QByteArray &json)
{
    std::map<QByteArray, QByteArrayView> values;
    const char *text = json.constData();
    const qsizetype size = json.size();
    qsizetype i = json.indexOf('{');
    if (i < 0)
        return values;
    ++i;
    while (i < size) {
        const qsizetype keyStart = json.indexOf('"', i);
        if (keyStart < 0)
            break;
        const qsizetype keyEnd = json.indexOf('"', keyStart + 1);
        const qsizetype colon = json.indexOf(':', keyEnd);
        if (keyEnd < 0 || colon < 0)
            break;
        qsizetype j = colon + 1;
        const qsizetype valueStart = j;
        int depth = 0;
        bool inString = false;
        for (; j < size; ++j) {
            const char c = text[j];
            if (inString) {
                if (c == '\\')
                    ++j;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        values.emplace(json.mid(keyStart + 1, keyEnd - keyStart - 1),
                       QByteArrayView(text + valueStart, j - valueStart));
        i = j + 1;
    }
    return values;
}

QJsonArray arrayIn(const std::map<QByteArray, QByteArrayView> &values, const char *key)
{
    const auto found = values.find(key);
    if (found == values.end())
        return {};
    return QJsonDocument::fromJson(found->second.toByteArray()).array();
}

qint64 generationOf(const HttpReply &reply)
{
    return QByteArray::fromStdString(reply.header("X-Quillstead-Generation")).toLongLong();
}

// ---- What the household should hold ---------------------------------------------

struct Bill {
    QString name;
    qint64 amount = 0;
    qint64 day = 0;
    bool active = true;

    bool operator==(const Bill &) const = default;
};

std::string describe(const Bill &bill)
{
    return QStringLiteral("'%1' %2p day %3%4")
        .arg(bill.name)
        .arg(bill.amount)
        .arg(bill.day)
        .arg(bill.active ? "" : " (deleted)")
        .toStdString();
}

void PrintTo(const Bill &bill, std::ostream *out)
{
    *out << describe(bill);
}

QJsonObject billBody(const Bill &bill, std::optional<qint64> id = std::nullopt)
{
    QJsonObject body{{"kind", "bill"}, {"name", bill.name}, {"amount", bill.amount}, {"day", bill.day},
                     {"frequency", "monthly"}};
    if (id)
        body.insert("id", *id);
    if (!bill.active)
        body.insert("active", false);
    return body;
}

// Bills this test saves are named so; the household's others are not touched.
const QString billPrefix = QStringLiteral("Bill ");

// The household as the last acknowledged write left it, in the parts this
// test writes.
struct Acknowledged {
    std::map<qint64, Bill> bills;              // by id
    std::map<QString, qint64> statements;      // file hash -> transactions saved under it
    // A commit was acknowledged but the counts it left could not be read
    // back: payments may have moved between the account's statements.
    bool countsMoved = false;
    std::set<std::pair<QString, QString>> built; // (kind, name) created from found payments
    QString backup;                            // the newest backup made
    qint64 generation = 0;
};

// The write the kill cut off, if any: either outcome is sound.
struct CutOff {
    QString what;
    std::optional<qint64> billId;
    std::optional<Bill> bill;
};

struct Served {
    QDate today; // the engine's
    qint64 generation = 0;
    std::map<qint64, Bill> bills;
    std::map<qint64, QJsonObject> items;
    std::map<QString, qint64> statements;
};

std::optional<Served> readServed(const EngineProcess &engine)
{
    const HttpReply reply = engine.state();
    if (reply.status != 200)
        return std::nullopt;
    Served served;
    served.generation = generationOf(reply);
    const auto values = topLevelValues(reply.body);
    if (const auto today = values.find("today"); today != values.end())
        served.today = QDate::fromString(QString::fromLatin1(today->second.toByteArray()).remove('"'), Qt::ISODate);
    for (const QJsonValue &value : arrayIn(values, "items")) {
        const QJsonObject item = value.toObject();
        const qint64 id = item.value("id").toInteger();
        served.items.emplace(id, item);
        if (item.value("kind").toString() == "bill" && item.value("name").toString().startsWith(billPrefix)) {
            served.bills.emplace(id, Bill{item.value("name").toString(), item.value("amount").toInteger(),
                                          item.value("day").toInteger(), item.value("active").toBool(true)});
        }
    }
    for (const QJsonValue &value : arrayIn(values, "statements")) {
        const QJsonObject statement = value.toObject();
        served.statements.emplace(statement.value("file_hash").toString(),
                                  statement.value("transaction_count").toInteger());
    }
    return served;
}

Acknowledged acknowledgedFrom(const Served &served)
{
    Acknowledged known;
    known.bills = served.bills;
    known.statements = served.statements;
    known.generation = served.generation;
    return known;
}

// What an acknowledged write left that the served records lack.
QStringList missingFrom(const Served &served, const Acknowledged &known, const CutOff &cut, const QString &dataDir)
{
    QStringList missing;
    if (served.generation < known.generation)
        missing << QStringLiteral("generation %1 served, %2 acknowledged").arg(served.generation).arg(known.generation);
    for (const auto &[id, bill] : known.bills) {
        const auto found = served.bills.find(id);
        if (found == served.bills.end()) {
            missing << QStringLiteral("bill %1 %2 is gone").arg(id).arg(QString::fromStdString(describe(bill)));
            continue;
        }
        if (found->second == bill || (cut.billId == id && cut.bill && found->second == *cut.bill))
            continue;
        missing << QStringLiteral("bill %1 served as %2, saved as %3")
                       .arg(id)
                       .arg(QString::fromStdString(describe(found->second)), QString::fromStdString(describe(bill)));
    }
    // A statement commit pairs the account's files again where the new file
    // comes before a saved one: payments then move from one statement to
    // another. Where the cut-off commit landed, or the counts an
    // acknowledged one left were not read, every statement must still be
    // there; else each holds exactly what it held.
    const bool cutCommitLanded = cut.what.startsWith(QLatin1String("commit of")) && served.generation > known.generation;
    const bool countsMayMove = known.countsMoved || cutCommitLanded;
    for (const auto &[hash, count] : known.statements) {
        const auto found = served.statements.find(hash);
        const qint64 served_count = found == served.statements.end() ? -1 : found->second;
        if (served_count != count && (served_count < 0 || !countsMayMove))
            missing << QStringLiteral("statement %1 holds %2 transactions, %3 saved")
                           .arg(hash.left(12))
                           .arg(served_count)
                           .arg(count);
    }
    for (const auto &[kind, name] : known.built) {
        const bool present = std::any_of(served.items.begin(), served.items.end(), [&](const auto &entry) {
            return entry.second.value("kind").toString() == kind && entry.second.value("name").toString() == name;
        });
        if (!present)
            missing << QStringLiteral("the %1 '%2' built from found payments is gone").arg(kind, name);
    }
    if (!known.backup.isEmpty() && !QFileInfo::exists(dataDir + "/backups/" + known.backup))
        missing << QStringLiteral("backup %1 is gone").arg(known.backup);
    return missing;
}

// ---- Ordinary use -------------------------------------------------------------

// A CSV statement as a high-street bank exports it (newest first, debit and
// credit columns, running balance): one month of the Bills account with the
// household's regular payments and some card spending.
QByteArray csvStatement(std::mt19937 &random, const QString &tag, QDate month, int cardRows)
{
    struct Line {
        QDate date;
        QByteArray type;
        QByteArray description;
        qint64 amount; // pence, out negative
    };
    std::vector<Line> lines{
        {month.addDays(0), "SO", "RENT MR J SMITH", -650'00},
        {month.addDays(2), "DD", "NORTHERN WATER SERVICES", -32'10},
        {month.addDays(9), "DD", "BRIGHT ENERGY LTD", -88'45},
        {month.addDays(24), "FPI", "ACME LTD SALARY", 1'850'00},
    };
    std::uniform_int_distribution<int> day(0, month.daysInMonth() - 1);
    std::uniform_int_distribution<qint64> spend(1'00, 60'00);
    for (int i = 0; i < cardRows; ++i) {
        const QByteArray payee = QStringLiteral("CARD PAYMENT TO CORNER SHOP %1-%2").arg(tag).arg(i).toLatin1();
        lines.push_back({month.addDays(day(random)), "DEB", payee, -spend(random)});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.date > b.date; });
    const auto money = [](qint64 pence) -> QByteArray {
        return QByteArray::number(pence / 100) + '.' + QByteArray::number(pence % 100).rightJustified(2, '0');
    };
    QByteArray text("Transaction Date,Transaction Type,Sort Code,Account Number,Transaction Description,"
                    "Debit Amount,Credit Amount,Balance,\r\n");
    qint64 balance = 5'000'00;
    for (const Line &line : lines) {
        text += line.date.toString("dd/MM/yyyy").toLatin1() + ',' + line.type + ",'11-22-33,87654321,"
            + line.description + ',';
        if (line.amount < 0)
            text += money(-line.amount) + ',';
        else
            text += ',' + money(line.amount);
        text += ',' + money(balance) + ",\r\n";
        balance -= line.amount;
    }
    return text;
}

enum class Step { newBill, editBill, deleteBill, statement, backup, buildPlan };

// One run of ordinary use against a running engine: steps drawn from
// `random` until a request finds the engine gone. `known` follows every
// acknowledged write; `cut` names the write the kill cut off.
class OrdinaryUse {
public:
    OrdinaryUse(const EngineProcess &engine, QDate today, std::mt19937 &random, quint32 seed, Acknowledged &known,
                CutOff &cut)
        : m_engine(engine), m_today(today), m_random(random), m_seed(seed), m_known(known), m_cut(cut)
    {
    }

    // False when the engine answered something other than 200 while it ran
    // (a fault of its own, in `fault`).
    bool step()
    {
        static constexpr std::pair<Step, int> weights[] = {{Step::newBill, 30}, {Step::editBill, 20},
                                                           {Step::deleteBill, 8}, {Step::statement, 22},
                                                           {Step::backup, 8},  {Step::buildPlan, 12}};
        int total = 0;
        for (const auto &[kind, weight] : weights)
            total += weight;
        int pick = std::uniform_int_distribution<int>(0, total - 1)(m_random);
        Step chosen = Step::newBill;
        for (const auto &[kind, weight] : weights) {
            if (pick < weight) {
                chosen = kind;
                break;
            }
            pick -= weight;
        }
        ++m_steps;
        switch (chosen) {
        case Step::newBill:
            return newBill();
        case Step::editBill:
            return changeBill(false);
        case Step::deleteBill:
            return changeBill(true);
        case Step::statement:
            return statement();
        case Step::backup:
            return backup();
        case Step::buildPlan:
            return buildPlan();
        }
        return true;
    }

    bool engineGone() const { return m_gone; }
    int steps() const { return m_steps; }
    int acknowledgedWrites() const { return m_acknowledged; }
    QString fault() const { return m_fault; }

private:
    // True for a 200; otherwise records the engine gone (no reply) or a
    // fault (any other reply).
    bool answered(const HttpReply &reply, const QString &what)
    {
        if (reply.status == 200)
            return true;
        if (reply.status == 0)
            m_gone = true;
        else
            m_fault = QStringLiteral("%1 answered %2: %3")
                          .arg(what)
                          .arg(reply.status)
                          .arg(QString::fromUtf8(reply.body));
        return false;
    }

    Bill drawBill()
    {
        return Bill{billPrefix + QStringLiteral("%1-%2").arg(m_seed).arg(m_named++),
                    std::uniform_int_distribution<qint64>(1'00, 2'000'00)(m_random),
                    std::uniform_int_distribution<qint64>(1, 28)(m_random), true};
    }

    bool newBill()
    {
        const Bill bill = drawBill();
        m_cut = CutOff{QStringLiteral("new bill %1").arg(bill.name), std::nullopt, bill};
        const HttpReply reply = m_engine.post("item", billBody(bill));
        if (!answered(reply, "a new bill"))
            return m_fault.isEmpty();
        // The saved record is the bill with the largest id.
        qint64 id = 0;
        for (const QJsonValue &value : arrayIn(topLevelValues(reply.body), "items")) {
            const QJsonObject item = value.toObject();
            if (item.value("kind").toString() == "bill")
                id = std::max(id, item.value("id").toInteger());
        }
        m_known.bills[id] = bill;
        m_known.generation = generationOf(reply);
        return acknowledge();
    }

    bool changeBill(bool remove)
    {
        std::vector<qint64> current;
        for (const auto &[id, bill] : m_known.bills) {
            if (bill.active)
                current.push_back(id);
        }
        if (current.empty())
            return newBill();
        const qint64 id = current[std::uniform_int_distribution<std::size_t>(0, current.size() - 1)(m_random)];
        Bill changed = m_known.bills[id];
        if (remove) {
            changed.active = false;
        } else {
            changed.amount = std::uniform_int_distribution<qint64>(1'00, 2'000'00)(m_random);
            changed.day = std::uniform_int_distribution<qint64>(1, 28)(m_random);
        }
        m_cut = CutOff{QStringLiteral("%1 of bill %2").arg(remove ? "delete" : "edit").arg(id), id, changed};
        const HttpReply reply = m_engine.post("item", billBody(changed, id));
        if (!answered(reply, remove ? "a delete" : "an edit"))
            return m_fault.isEmpty();
        m_known.bills[id] = changed;
        m_known.generation = generationOf(reply);
        return acknowledge();
    }

    // A statement of one month within the last two years, read by `csv` and
    // committed to the Bills account as the application commits it.
    bool statement()
    {
        const QDate thisMonth = m_today.addDays(1 - m_today.day());
        const QDate month = thisMonth.addMonths(-std::uniform_int_distribution<int>(1, 24)(m_random));
        // Mostly a few rows; now and then a long one.
        const int cardRows = std::uniform_int_distribution<int>(0, 9)(m_random) == 0
            ? std::uniform_int_distribution<int>(100, 196)(m_random)
            : std::uniform_int_distribution<int>(0, 20)(m_random);
        const QString tag = QStringLiteral("%1-%2").arg(m_seed).arg(m_named++);
        const QByteArray file = csvStatement(m_random, tag, month, cardRows);
        const QString name = QStringLiteral("statement %1.csv").arg(tag);
        m_cut = CutOff{QStringLiteral("reading %1").arg(name)};
        const HttpReply read = m_engine.post("csv", QJsonObject{{"file", QString::fromLatin1(file.toBase64())}});
        if (!answered(read, "csv"))
            return m_fault.isEmpty();
        const QJsonObject parsed = read.json();
        const QString hash = parsed.value("file_hash").toString();
        QHash<QString, int> seen;
        QJsonArray rows;
        for (const QJsonValue &value : parsed.value("rows").toArray()) {
            const QJsonObject row = value.toObject();
            const QString key = row.value("date").toString() + '|' + row.value("description").toString() + '|'
                + QString::number(row.value("amount").toInteger());
            rows.append(QJsonObject{{"account", billsAccount},
                                    {"date", row.value("date")},
                                    {"description", row.value("description")},
                                    {"amount", row.value("amount")},
                                    {"occurrence", ++seen[key]},
                                    {"file_hash", hash},
                                    {"file_name", name},
                                    {"original_path", QString("/home/sam/Downloads/" + name)}});
        }
        QJsonObject body{{"rows", rows}};
        if (parsed.value("account_ending").isString())
            body.insert("account_ending", parsed.value("account_ending"));
        if (parsed.value("reconciled").toBool() && parsed.value("closing").isDouble())
            body.insert("balance_anchors", QJsonArray{QJsonObject{{"account", billsAccount},
                                                                  {"amount", parsed.value("closing")},
                                                                  {"date", parsed.value("closing_date")},
                                                                  {"file_hash", hash}}});
        m_cut = CutOff{QStringLiteral("commit of %1 (%2 rows)").arg(name).arg(rows.size())};
        const HttpReply commit = m_engine.post("statement-commit", body);
        if (!answered(commit, "statement-commit"))
            return m_fault.isEmpty();
        m_known.statements[hash] += commit.json().value("added").toInteger();
        // The commit may have moved payments between the account's
        // statements: the counts it left are read back.
        if (const std::optional<Served> now = readServed(m_engine)) {
            m_known.statements = now->statements;
            m_known.generation = now->generation;
        } else {
            m_known.countsMoved = true;
        }
        return acknowledge();
    }

    bool backup()
    {
        m_cut = CutOff{QStringLiteral("backup")};
        const HttpReply reply = m_engine.post("backup", QByteArray("{}"));
        if (!answered(reply, "backup"))
            return m_fault.isEmpty();
        m_known.backup = reply.json().value("file").toString();
        return acknowledge();
    }

    // Regular payments found in the Bills account, some of them built into
    // the plan, as the review of found payments does.
    bool buildPlan()
    {
        m_cut = CutOff{QStringLiteral("discover-plan")};
        const HttpReply found = m_engine.post("discover-plan", QJsonObject{{"account", billsAccount}});
        if (!answered(found, "discover-plan"))
            return m_fault.isEmpty();
        QJsonArray selected;
        std::vector<std::pair<QString, QString>> chosen;
        for (const QJsonValue &value : found.json().value("candidates").toArray()) {
            if (std::uniform_int_distribution<int>(0, 1)(m_random) == 0)
                continue;
            const QJsonObject candidate = value.toObject();
            selected.append(candidate.value("id"));
            chosen.emplace_back(candidate.value("kind").toString(), candidate.value("name").toString());
        }
        m_cut = CutOff{QStringLiteral("build-plan of %1 found payments").arg(selected.size())};
        const HttpReply built =
            m_engine.post("build-plan", QJsonObject{{"account", billsAccount}, {"selected", selected}});
        if (!answered(built, "build-plan"))
            return m_fault.isEmpty();
        if (built.json().value("created").toInteger() != qint64(chosen.size())) {
            m_fault = QStringLiteral("build-plan created %1 of %2 chosen")
                          .arg(built.json().value("created").toInteger())
                          .arg(chosen.size());
            return false;
        }
        m_known.built.insert(chosen.begin(), chosen.end());
        return acknowledge();
    }

    bool acknowledge()
    {
        ++m_acknowledged;
        m_cut = CutOff{};
        return true;
    }

    const EngineProcess &m_engine;
    QDate m_today;
    std::mt19937 &m_random;
    quint32 m_seed;
    Acknowledged &m_known;
    CutOff &m_cut;
    int m_named = 0;
    int m_steps = 0;
    int m_acknowledged = 0;
    bool m_gone = false;
    QString m_fault;
};

// Sends SIGKILL to a process `delay` after it is armed.
class Killer {
public:
    Killer(qint64 pid, std::chrono::microseconds delay)
        : m_thread([this, pid, delay] {
              std::unique_lock lock(m_mutex);
              m_armedOrEnded.wait(lock, [this] { return m_armed || m_ended; });
              if (m_ended)
                  return;
              lock.unlock();
              std::this_thread::sleep_for(delay);
              ::kill(pid_t(pid), SIGKILL);
          })
    {
    }
    ~Killer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_armedOrEnded.notify_all();
        m_thread.join();
    }
    void arm()
    {
        {
            std::lock_guard lock(m_mutex);
            m_armed = true;
        }
        m_armedOrEnded.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_armedOrEnded;
    bool m_armed = false;
    bool m_ended = false;
    std::thread m_thread;
};

// ---- Households -----------------------------------------------------------------

enum class Household { firstDay, established, large };

const char *nameOf(Household household)
{
    switch (household) {
    case Household::firstDay:
        return "first-day";
    case Household::established:
        return "established";
    case Household::large:
        return "50,000-transaction";
    }
    return "?";
}

// Bills, a statement and a backup, the engine stopped cleanly; with
// `transactions`, that many more committed in one statement over ten years.
void buildHousehold(const QString &dataDir, int transactions)
{
    EngineProcess engine(dataDir);
    ASSERT_TRUE(engine.start());
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        const Bill bill{billPrefix + QStringLiteral("kept-%1").arg(i), 10'00 + i * 1'00, 1 + i % 28, true};
        ASSERT_EQ(engine.post("item", billBody(bill)).status, 200);
    }
    const std::optional<Served> empty = readServed(engine);
    ASSERT_TRUE(empty && empty->today.isValid());
    const QDate today = empty->today;
    const QDate thisMonth = today.addDays(1 - today.day());
    for (int m = 25; m <= 27; ++m) {
        const QByteArray file = csvStatement(random, QStringLiteral("kept-%1").arg(m), thisMonth.addMonths(-m), 10);
        const HttpReply read = engine.post("csv", QJsonObject{{"file", QString::fromLatin1(file.toBase64())}});
        ASSERT_EQ(read.status, 200);
        QJsonArray rows;
        for (const QJsonValue &value : read.json().value("rows").toArray()) {
            QJsonObject row = value.toObject();
            rows.append(QJsonObject{{"account", billsAccount}, {"date", row.value("date")},
                                    {"description", row.value("description")}, {"amount", row.value("amount")},
                                    {"occurrence", 1}, {"file_hash", read.json().value("file_hash")},
                                    {"file_name", QStringLiteral("kept-%1.csv").arg(m)},
                                    {"original_path", QStringLiteral("/home/sam/kept-%1.csv").arg(m)}});
        }
        const HttpReply commit = engine.post("statement-commit", QJsonObject{{"rows", rows}});
        ASSERT_EQ(commit.status, 200) << commit.body.toStdString();
    }
    if (transactions > 0) {
        // One commit of a long history: a payment a row, newest today.
        static const char *const payees[] = {"CARD PAYMENT TO GROCER & SONS STORE", "TFL TRAVEL CHARGE",
                                             "CAFE ROMA CONTACTLESS", "PETROL STATION 24"};
        const QByteArray hash = QCryptographicHash::hash("the long history", QCryptographicHash::Sha256).toHex();
        QByteArray body = R"({"rows":[)";
        for (int i = 0; i < transactions; ++i) {
            if (i > 0)
                body += ',';
            const QDate date = today.addDays(-(i * 3650 / transactions));
            body += R"({"account":1,"date":")" + date.toString(Qt::ISODate).toLatin1() + R"(","description":")"
                + payees[i % 4] + ' ' + QByteArray::number(i) + R"(","amount":)"
                + QByteArray::number(-(1'00 + i % 9'973)) + R"(,"occurrence":1,"file_hash":")" + hash
                + R"(","file_name":"history.csv","original_path":"/home/sam/history.csv"})";
        }
        body += "]}";
        const HttpReply commit = engine.post("statement-commit", body);
        ASSERT_EQ(commit.status, 200) << commit.body.toStdString();
        ASSERT_EQ(commit.json().value("added").toInteger(), transactions);
    }
    ASSERT_EQ(engine.post("backup", QByteArray("{}")).status, 200);
    ASSERT_EQ(engine.stop(), 0);
}

// Each household is built once a run of this binary and copied for a case;
// empty when it could not be built.
QString templateOf(Household household)
{
    static std::map<Household, std::unique_ptr<QTemporaryDir>> built;
    auto &dir = built[household];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QElapsedTimer clock;
        clock.start();
        buildHousehold(dir->path() + "/data", household == Household::large ? largeHouseholdTransactions : 0);
        if (::testing::Test::HasFatalFailure()) {
            dir.reset();
            return {};
        }
        std::printf("[ kill loop ] %s household built in %.1f s\n", nameOf(household), clock.elapsed() / 1000.0);
    }
    return dir->path() + "/data";
}

// ---- The loop -----------------------------------------------------------------------

struct Tally {
    int kills = 0;
    int starts = 0;
    int refused = 0;
    std::map<int, int> exits; // exit code of a start that did not come up -> how many
    int keptAside = 0;        // records.sqlite3.damaged-* files made
    int losingRuns = 0;       // runs where a start served less than was acknowledged
    int onePageKills = 0;     // kills with the records file still one page
    int acknowledged = 0;
};

QString tallyText(const Tally &tally)
{
    QString exits;
    for (const auto &[code, count] : tally.exits)
        exits += QStringLiteral(" exit %1 x%2").arg(code).arg(count);
    return QStringLiteral("%1 kills (%2 with a one-page records file), %3 acknowledged writes, %4 starts, "
                          "%5 refused%6, %7 files kept aside as damaged, %8 runs served fewer saves than "
                          "acknowledged")
        .arg(tally.kills)
        .arg(tally.onePageKills)
        .arg(tally.acknowledged)
        .arg(tally.starts)
        .arg(tally.refused)
        .arg(exits.isEmpty() ? QString() : QStringLiteral(" (") + exits.trimmed() + ')')
        .arg(tally.keptAside)
        .arg(tally.losingRuns);
}

// The records files kept aside as damaged (each with its journal files).
QStringList damagedIn(const QString &dataDir)
{
    QStringList kept;
    for (const QString &name :
         QDir(dataDir).entryList({"records.sqlite3.damaged-*"}, QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.endsWith("-wal") && !name.endsWith("-shm"))
            kept << name;
    }
    return kept;
}

QString lastLogLine(const EngineProcess &engine)
{
    const QList<QByteArray> lines = engine.log().trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
}

struct KillBatch {
    Household household;
    quint32 firstSeed;
    int kills;
    int maxStepsBeforeKill; // the kill is armed at a step drawn from 1..this
    int maxDelayMs;         // and lands up to this long after that step began
};

void PrintTo(const KillBatch &batch, std::ostream *out)
{
    *out << nameOf(batch.household) << " seeds " << batch.firstSeed << ".." << batch.firstSeed + batch.kills - 1;
}

std::string batchName(const ::testing::TestParamInfo<KillBatch> &info)
{
    const char *const names[] = {"FirstDay", "Established", "Large"};
    return std::string(names[int(info.param.household)]) + "Seeds" + std::to_string(info.param.firstSeed);
}

class KillLoop : public ::testing::TestWithParam<KillBatch> {
protected:
    // Starts the engine once after a kill, counting the start, and checks
    // what it serves against what was acknowledged. False when it did not
    // come up.
    bool startAndCheck(EngineProcess &engine, const Acknowledged &known, const CutOff &cut, const QString &context,
                       bool *lost, std::optional<Served> *served)
    {
        const QStringList damagedBefore = damagedIn(engine.dataDir());
        ++m_tally.starts;
        const bool up = engine.start();
        QStringList keptNow = damagedIn(engine.dataDir());
        keptNow.removeIf([&](const QString &name) { return damagedBefore.contains(name); });
        m_tally.keptAside += int(keptNow.size());
        if (!up) {
            const int code = engine.waitForExit();
            ++m_tally.refused;
            ++m_tally.exits[code];
            ADD_FAILURE() << context.toStdString() << ": the start exited " << code
                          << (keptNow.isEmpty() ? "" : " keeping " + keptNow.join(", ").toStdString() + " aside")
                          << ": " << lastLogLine(engine).toStdString();
            return false;
        }
        EXPECT_TRUE(keptNow.isEmpty()) << context.toStdString() << ": the start kept files aside as damaged: "
                                       << keptNow.join(", ").toStdString();
        *served = readServed(engine);
        if (!*served) {
            ADD_FAILURE() << context.toStdString() << ": state did not answer after the start";
            return true;
        }
        const QStringList missing = missingFrom(**served, known, cut, engine.dataDir());
        if (!missing.isEmpty()) {
            *lost = true;
            ADD_FAILURE() << context.toStdString() << ": acknowledged saves not served ("
                          << (cut.what.isEmpty() ? "no write was cut off" : "cut off: " + cut.what.toStdString())
                          << "):\n  " << missing.mid(0, 8).join("\n  ").toStdString()
                          << (missing.size() > 8 ? "\n  ..." : "");
        }
        return true;
    }

    Tally m_tally;
};

TEST_P(KillLoop, EveryAcknowledgedSaveIsServedByBothStartsAfterTheKill)
{
    const KillBatch batch = GetParam();
    // Established households go on from kill to kill in one folder, as a
    // machine that keeps crashing does; a first-day household is new each run.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const bool fresh = batch.household == Household::firstDay;
    QString dataDir = folder.path() + "/data";
    if (!fresh) {
        const QString built = templateOf(batch.household);
        ASSERT_FALSE(built.isEmpty()) << "the " << nameOf(batch.household) << " household could not be built";
        ASSERT_TRUE(copyFolder(built, dataDir));
    }
    std::optional<EngineProcess> engine;
    std::optional<Served> served;
    QElapsedTimer clock;
    clock.start();

    for (int k = 0; k < batch.kills; ++k) {
        const quint32 seed = batch.firstSeed + quint32(k);
        std::mt19937 random(seed);
        const QString context = QStringLiteral("%1 household, seed %2").arg(nameOf(batch.household)).arg(seed);
        if (fresh) {
            dataDir = folder.path() + QStringLiteral("/data-%1").arg(seed);
            engine.reset();
        }
        if (!engine) {
            engine.emplace(dataDir);
            ASSERT_TRUE(engine->start()) << context.toStdString() << ": " << lastLogLine(*engine).toStdString();
            served = readServed(*engine);
            ASSERT_TRUE(served) << context.toStdString();
            if (fresh) {
                EXPECT_EQ(QFileInfo(dataDir + "/records.sqlite3").size(), onePage) << context.toStdString();
            }
        }
        Acknowledged known = acknowledgedFrom(*served);
        CutOff cut;

        // Ordinary use until the kill lands.
        const int armedAt = std::uniform_int_distribution<int>(1, batch.maxStepsBeforeKill)(random);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, batch.maxDelayMs * 1000)(random));
        OrdinaryUse use(*engine, served->today, random, seed, known, cut);
        {
            Killer killer(engine->pid(), delay);
            while (!use.engineGone() && use.fault().isEmpty()) {
                if (use.steps() + 1 == armedAt)
                    killer.arm();
                use.step();
            }
        }
        ASSERT_TRUE(use.fault().isEmpty()) << context.toStdString() << ": " << use.fault().toStdString();
        engine->waitForExit();
        ++m_tally.kills;
        m_tally.acknowledged += use.acknowledgedWrites();
        if (QFileInfo(dataDir + "/records.sqlite3").size() == onePage)
            ++m_tally.onePageKills;

        // Two starts, the first killed once it has answered.
        bool lost = false;
        std::optional<Served> first;
        if (startAndCheck(*engine, known, cut, context + ", first start", &lost, &first))
            engine->kill();
        // What the first start served is what the second must serve, and
        // no less than was acknowledged.
        const bool up = startAndCheck(*engine, known, cut, context + ", second start", &lost, &served);
        if (up && first && served) {
            EXPECT_EQ(served->bills, first->bills) << context.toStdString() << ": the second start serves other bills";
            EXPECT_EQ(served->statements, first->statements)
                << context.toStdString() << ": the second start serves other statements";
        }
        m_tally.losingRuns += lost ? 1 : 0;
        ASSERT_TRUE(up && served) << context.toStdString() << ": the household cannot be served any more";
        if (fresh) {
            EXPECT_EQ(engine->stop(), 0) << context.toStdString();
            engine.reset();
        }
    }
    if (engine) {
        EXPECT_EQ(engine->stop(), 0);
    }

    const QString summary = QStringLiteral("%1 household, seeds %2..%3: %4; %5 s")
                                .arg(nameOf(batch.household))
                                .arg(batch.firstSeed)
                                .arg(batch.firstSeed + quint32(batch.kills) - 1)
                                .arg(tallyText(m_tally))
                                .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    std::printf("[ kill loop ] %s\n", qPrintable(summary));
    RecordProperty("tally", summary.toStdString());
}

// 222 kills: 105 of first-day households, 75 of an established one and 42
// of the large one, in batches that each take well under two minutes on a
// busy machine (a start of the large household checks all of it). Two
// first-day batches are killed within their first few steps, so that many
// kills find the records file still one page.
std::vector<KillBatch> killBatches()
{
    std::vector<KillBatch> batches;
    for (int b = 0; b < 7; ++b)
        batches.push_back(KillBatch{Household::firstDay, quint32(1000 + 15 * b), 15, b < 2 ? 6 : 40, 15});
    for (int b = 0; b < 5; ++b)
        batches.push_back(KillBatch{Household::established, quint32(2000 + 15 * b), 15, 30, 15});
    for (int b = 0; b < 7; ++b)
        batches.push_back(KillBatch{Household::large, quint32(3000 + 6 * b), 6, 10, 60});
    return batches;
}

INSTANTIATE_TEST_SUITE_P(Households, KillLoop, ::testing::ValuesIn(killBatches()), batchName);

} // namespace
