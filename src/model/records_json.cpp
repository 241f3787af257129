#include "records_json.h"

#include "item_fields.h"
#include "json_text.h"
#include "reply_decoding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <type_traits>

// Each record names its fields once, in declaration order, in a visitor; the
// reader and the writer below walk that list and dispatch on the member type:
// std::optional<T> is an optional key, anything else a required one.

namespace {

template <class T>
struct Record;

template <class T>
concept WireRecord = requires { Record<T>::name; };

template <>
struct Record<Obligation> {
    static constexpr const char *name = "Obligation";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("total", r.total);
        v("recorded_paid", r.recorded_paid);
        v("remaining", r.remaining);
        v("finished", r.finished);
        v("alerts", r.alerts);
        v("payments_left", r.payments_left);
        v("expected_final", r.expected_final);
        v("needs_baseline_date", r.needs_baseline_date);
    }
};

template <>
struct Record<BillProgress> {
    static constexpr const char *name = "BillProgress";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("paid_to_date", r.paid_to_date);
        v("remaining", r.remaining);
        v("initial_total", r.initial_total);
        v("opening_complete", r.opening_complete);
        v("as_of", r.as_of);
    }
};

// Item's fields come from its table (item_fields.h), which the engine's
// storage and checks walk too.
template <>
struct Record<Item> {
    static constexpr const char *name = "Item";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        forEachItemField([&v, &r](const auto &field) { v(field.key, r.*field.member); });
    }
};

template <>
struct Record<Transaction> {
    static constexpr const char *name = "Transaction";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("id", r.id);
        v("date", r.date);
        v("description", r.description);
        v("amount", r.amount);
        v("account", r.account);
        v("match", r.match);
        v("planner", r.planner);
        v("file_hash", r.file_hash);
    }
};

template <>
struct Record<SavedStatement> {
    static constexpr const char *name = "SavedStatement";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("id", r.id);
        v("file_hash", r.file_hash);
        v("name", r.name);
        v("account", r.account);
        v("transaction_count", r.transaction_count);
        v("start", r.start);
        v("end", r.end);
        v("saved_at", r.saved_at);
        v("original_path", r.original_path);
        v("account_ending", r.account_ending);
        v("account_kind", r.account_kind);
        v("dates", r.dates);
    }
};

template <>
struct Record<Snapshot> {
    static constexpr const char *name = "Snapshot";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("items", r.items);
        v("transactions", r.transactions);
        v("statements", r.statements);
        v("today", r.today);
        v("api_version", r.api_version);
        v("product", r.product);
    }
};

template <>
struct Record<PlanRow> {
    static constexpr const char *name = "PlanRow";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("id", r.id);
        v("kind", r.kind);
        v("name", r.name);
        v("planned", r.planned);
        v("paid", r.paid);
        v("left", r.left);
        v("day", r.day);
        v("dates", r.dates);
        v("status", r.status);
        v("scheduled", r.scheduled);
        v("unpaid", r.unpaid);
    }
};

template <>
struct Record<Totals> {
    static constexpr const char *name = "Totals";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("known", r.known);
        v("missing", r.missing);
        v("paid", r.paid);
        v("left", r.left);
    }
};

template <>
struct Record<HouseholdSummary> {
    static constexpr const char *name = "HouseholdSummary";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("ready", r.ready);
        v("opening", r.opening);
        v("income", r.income);
        v("bills", r.bills);
        v("closing", r.closing);
        v("top_up", r.top_up);
        v("by", r.by);
        v("incomplete", r.incomplete);
        v("account", r.account);
    }
};

template <>
struct Record<MonthPlan> {
    static constexpr const char *name = "MonthPlan";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("household", r.household);
        v("month", r.month);
        v("rows", r.rows);
        v("income", r.income);
        v("bills", r.bills);
        v("remaining", r.remaining);
    }
};

template <>
struct Record<Point> {
    static constexpr const char *name = "Point";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("date", r.date);
        v("balance", r.balance);
    }
};

template <>
struct Record<Forecast> {
    static constexpr const char *name = "Forecast";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("closing", r.closing);
        v("safe", r.safe);
        v("opening", r.opening);
        v("warnings", r.warnings);
        v("points", r.points);
        v("shortfall", r.shortfall);
        v("spending", r.spending);
    }
};

template <>
struct Record<RecurringCandidate> {
    static constexpr const char *name = "RecurringCandidate";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("id", r.id);
        v("kind", r.kind);
        v("name", r.name);
        v("amount", r.amount);
        v("day", r.day);
        v("frequency", r.frequency);
        v("last_date", r.last_date);
        v("count", r.count);
        v("variable", r.variable);
    }
};

template <>
struct Record<DiscoveredPlan> {
    static constexpr const char *name = "DiscoveredPlan";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("candidates", r.candidates);
    }
};

template <>
struct Record<Response> {
    static constexpr const char *name = "Response";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("created", r.created);
        v("linked", r.linked);
        v("file", r.file);
        v("result", r.result);
        v("text", r.text);
        v("warning", r.warning);
        v("added", r.added);
        v("duplicates", r.duplicates);
    }
};

template <>
struct Record<ParsedRow> {
    static constexpr const char *name = "ParsedRow";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("date", r.date);
        v("description", r.description);
        v("amount", r.amount);
        v("match", r.match);
        v("source", r.source);
        v("notes", r.notes);
    }
};

template <>
struct Record<ParsedStatement> {
    static constexpr const char *name = "ParsedStatement";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("rows", r.rows);
        v("text", r.text);
        v("opening", r.opening);
        v("closing", r.closing);
        v("net", r.net);
        v("reconciled", r.reconciled);
        v("notes", r.notes);
        v("file_hash", r.file_hash);
        v("closing_date", r.closing_date);
        v("account_ending", r.account_ending);
        v("account_kind", r.account_kind);
        v("dates", r.dates);
        v("unread_amounts", r.unread_amounts);
    }
};

template <>
struct Record<BeforePaydayResult> {
    static constexpr const char *name = "BeforePaydayResult";
    template <class V, class R>
    static void fields(V &v, R &r)
    {
        v("ready", r.ready);
        v("safe", r.safe);
        v("shortfall", r.shortfall);
        v("next_date", r.next_date);
        v("payer", r.payer);
        v("balance", r.balance);
        v("reserved", r.reserved);
        v("buffer", r.buffer);
        v("reasons", r.reasons);
    }
};

template <class T>
struct IsMap : std::false_type {};
template <class V>
struct IsMap<QMap<QString, V>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

// ---- Decoding ----

// Where a value sits, for the error: the record and key, and within a list or
// map the entry ("entry 3", "entry \"2026-01\"").
struct Where {
    const char *record;
    const char *key;
    QString entry;

    [[noreturn]] void fail(const QString &problem) const
    {
        throw DecodeError(QLatin1String(record), QLatin1String(key),
                          entry.isEmpty() ? problem : entry + QStringLiteral(": ") + problem);
    }
    Where at(const QString &inner) const { return Where{record, key, inner}; }
};

template <WireRecord T>
T decodeRecord(const QJsonObject &object);

QString integerProblem(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number)
            return QStringLiteral("whole number outside the signed 64-bit range");
    }
    return QStringLiteral("expected a whole number");
}

template <class T>
void readValue(const QJsonValue &value, T &out, const Where &where)
{
    if constexpr (std::same_as<T, qint64>) {
        const std::optional<qint64> number = exactJsonInteger(value);
        if (!number)
            where.fail(integerProblem(value));
        out = *number;
    } else if constexpr (std::same_as<T, bool>) {
        if (!value.isBool())
            where.fail(QStringLiteral("expected true or false"));
        out = value.toBool();
    } else if constexpr (std::same_as<T, QString>) {
        if (!value.isString())
            where.fail(QStringLiteral("expected text"));
        out = value.toString();
    } else if constexpr (std::same_as<T, QStringList>) {
        if (!value.isArray())
            where.fail(QStringLiteral("expected a list of text"));
        const QJsonArray array = value.toArray();
        out.clear();
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            QString text;
            readValue(array.at(i), text, where.at(QStringLiteral("entry %1").arg(i)));
            out.append(std::move(text));
        }
    } else if constexpr (IsMap<T>::value) {
        if (!value.isObject())
            where.fail(QStringLiteral("expected an object"));
        const QJsonObject object = value.toObject();
        out.clear();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            typename T::mapped_type entry{};
            readValue(it.value(), entry, where.at(QStringLiteral("entry \"%1\"").arg(it.key())));
            out.insert(it.key(), std::move(entry));
        }
    } else if constexpr (IsVector<T>::value) {
        if (!value.isArray())
            where.fail(QStringLiteral("expected a list"));
        const QJsonArray array = value.toArray();
        out.clear();
        out.reserve(size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            typename T::value_type element{};
            readValue(array.at(i), element, where.at(QStringLiteral("entry %1").arg(i)));
            out.push_back(std::move(element));
        }
    } else {
        static_assert(WireRecord<T>, "no JSON form for this member type");
        if (!value.isObject())
            where.fail(QStringLiteral("expected an object"));
        // A fault inside names the nested record and its key.
        out = decodeRecord<T>(value.toObject());
    }
}

struct FieldReader {
    const QJsonObject &object;
    const char *record;

    template <class T>
    void operator()(const char *key, T &field) const
    {
        const QJsonValue value = object.value(QLatin1String(key));
        const Where where{record, key, {}};
        if (value.isUndefined())
            where.fail(QStringLiteral("required value missing"));
        if (value.isNull())
            where.fail(QStringLiteral("required value is null"));
        readValue(value, field, where);
    }

    template <class T>
    void operator()(const char *key, std::optional<T> &field) const
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            field.reset();
            return;
        }
        T decoded{};
        readValue(value, decoded, Where{record, key, {}});
        field = std::move(decoded);
    }
};

template <WireRecord T>
T decodeRecord(const QJsonObject &object)
{
    T result{};
    FieldReader reader{object, Record<T>::name};
    Record<T>::fields(reader, result);
    return result;
}

// ---- Decoding straight from the text ----
//
// The same decoding, read value by value from the text without a tree of the
// whole: a state reply of 150,000 transactions is some 55 MB, and its tree
// costs several times what the records themselves do. It takes only the
// texts the tree decoding reads the same way; at anything else (a fault of
// any kind, a repeated key, a map key beyond ASCII) it stops with a
// LeftToTree, and decodeReply reads the text through the tree, which decides
// and names the fault as it always has.

struct LeftToTree {};

// The reader, and the texts read so far: a text met again (a statement's
// file hash on each of its rows, a day, a payee) shares the copy already
// made, which saves the time and the memory of another.
struct Pull {
    explicit Pull(const QByteArray &body) : reader(body) {}

    QString text(QByteArrayView plain)
    {
        // Longer texts seldom repeat, and cost more to look up.
        constexpr qsizetype longestShared = 64;
        if (plain.size() > longestShared)
            return QString::fromLatin1(plain);
        auto found = texts.constFind(plain);
        if (found == texts.constEnd())
            found = texts.insert(plain, QString::fromLatin1(plain));
        return *found;
    }

    JsonPullReader reader;
    QHash<QByteArrayView, QString> texts;
};

// The tree's rule for a value read whole: a scalar, or a value of another
// type than the field's, which then fails. Its message is not kept: the tree
// decoding names the fault.
template <class T>
void readAsTree(const QJsonValue &value, T &out)
{
    if (value.isUndefined() || value.isNull())
        throw LeftToTree{};
    try {
        readValue(value, out, Where{"", "", {}});
    } catch (const DecodeError &) {
        throw LeftToTree{};
    }
}

template <WireRecord T>
void pullRecord(Pull &pull, T &out);

template <class T>
void pullValue(Pull &pull, T &out)
{
    if constexpr (std::same_as<T, QString>) {
        if (const std::optional<QByteArrayView> plain = pull.reader.plainString()) {
            out = pull.text(*plain);
            return;
        }
    } else if constexpr (std::same_as<T, QStringList> || IsVector<T>::value) {
        if (pull.reader.beginArray()) {
            out.clear();
            while (pull.reader.nextElement()) {
                typename T::value_type element{};
                pullValue(pull, element);
                out.push_back(std::move(element));
            }
            if (pull.reader.failed())
                throw LeftToTree{};
            return;
        }
    } else if constexpr (IsMap<T>::value) {
        if (pull.reader.beginObject()) {
            out.clear();
            QByteArrayView key;
            while (pull.reader.nextKey(key)) {
                // The tree keeps a key's text exactly, lone surrogates
                // included; ASCII reads back the same from the key's bytes.
                if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                    throw LeftToTree{};
                const QString name = QString::fromLatin1(key);
                if (out.contains(name))
                    throw LeftToTree{};
                typename T::mapped_type entry{};
                pullValue(pull, entry);
                out.insert(name, std::move(entry));
            }
            if (pull.reader.failed())
                throw LeftToTree{};
            return;
        }
    } else if constexpr (WireRecord<T>) {
        if (pull.reader.nextIsObject()) {
            pullRecord(pull, out);
            return;
        }
    }
    readAsTree(pull.reader.readValue(), out);
}

// A record's keys in declaration order, for finding a key's field.
template <WireRecord T>
struct FieldNames {
    std::vector<QByteArrayView> names;

    FieldNames()
    {
        T record{};
        auto collect = [this](const char *key, const auto &) { names.emplace_back(key); };
        Record<T>::fields(collect, record);
    }
};

template <WireRecord T>
const std::vector<QByteArrayView> &fieldNames()
{
    static const FieldNames<T> names;
    return names.names;
}

// Reads the value of the field at `target` into it.
struct PullField {
    Pull &pull;
    std::size_t target;
    std::size_t index = 0;

    template <class T>
    void operator()(const char *, T &field)
    {
        if (index++ == target)
            pullValue(pull, field);
    }

    template <class T>
    void operator()(const char *, std::optional<T> &field)
    {
        if (index++ != target)
            return;
        // Null reads as absent; anything else as the value itself.
        if (pull.reader.nextIsArray() || pull.reader.nextIsObject()) {
            pullValue(pull, field.emplace());
            return;
        }
        if constexpr (std::same_as<T, QString>) {
            if (const std::optional<QByteArrayView> plain = pull.reader.plainString()) {
                field = pull.text(*plain);
                return;
            }
        }
        const QJsonValue value = pull.reader.readValue();
        if (!value.isNull())
            readAsTree(value, field.emplace());
    }
};

// Whether every required field was given.
struct RequiredGiven {
    const std::vector<bool> &given;
    std::size_t index = 0;
    bool all = true;

    template <class T>
    void operator()(const char *, const T &)
    {
        all = all && given[index++];
    }

    template <class T>
    void operator()(const char *, const std::optional<T> &)
    {
        ++index;
    }
};

template <WireRecord T>
void pullRecord(Pull &pull, T &out)
{
    const std::vector<QByteArrayView> &names = fieldNames<T>();
    if (!pull.reader.beginObject())
        throw LeftToTree{};
    std::vector<bool> given(names.size(), false);
    // Keys come in declaration order when the engine writes them: the next
    // field is tried first.
    std::size_t expected = 0;
    QByteArrayView key;
    while (pull.reader.nextKey(key)) {
        std::size_t field = expected < names.size() && names[expected] == key ? expected : names.size();
        for (std::size_t i = 0; field == names.size() && i < names.size(); ++i) {
            if (names[i] == key)
                field = i;
        }
        if (field == names.size()) {
            // An unknown key is read (the text must still be valid) and left.
            if (pull.reader.readValue().isUndefined())
                throw LeftToTree{};
            continue;
        }
        // The tree keeps a repeated key's last value, whatever the first was.
        if (given[field])
            throw LeftToTree{};
        given[field] = true;
        PullField reading{pull, field};
        Record<T>::fields(reading, out);
        expected = field + 1;
    }
    if (pull.reader.failed())
        throw LeftToTree{};
    RequiredGiven required{given};
    Record<T>::fields(required, std::as_const(out));
    if (!required.all)
        throw LeftToTree{};
}

// ---- Encoding ----

template <WireRecord T>
QJsonObject encodeRecord(const T &value);

template <class T>
QJsonValue writeValue(const T &value)
{
    if constexpr (std::same_as<T, qint64>) {
        return QJsonValue(value);
    } else if constexpr (std::same_as<T, bool>) {
        return QJsonValue(value);
    } else if constexpr (std::same_as<T, QString>) {
        return QJsonValue(value);
    } else if constexpr (std::same_as<T, QStringList>) {
        return QJsonArray::fromStringList(value);
    } else if constexpr (IsMap<T>::value) {
        QJsonObject object;
        for (auto it = value.constBegin(); it != value.constEnd(); ++it)
            object.insert(it.key(), writeValue(it.value()));
        return object;
    } else if constexpr (IsVector<T>::value) {
        QJsonArray array;
        for (const auto &element : value)
            array.append(writeValue(element));
        return array;
    } else {
        static_assert(WireRecord<T>, "no JSON form for this member type");
        return encodeRecord(value);
    }
}

struct FieldWriter {
    QJsonObject &object;

    template <class T>
    void operator()(const char *key, const T &field) const
    {
        object.insert(QLatin1String(key), writeValue(field));
    }

    // Absent is left out, never written as null.
    template <class T>
    void operator()(const char *key, const std::optional<T> &field) const
    {
        if (field)
            object.insert(QLatin1String(key), writeValue(*field));
    }
};

template <WireRecord T>
QJsonObject encodeRecord(const T &value)
{
    QJsonObject object;
    FieldWriter writer{object};
    Record<T>::fields(writer, value);
    return object;
}

// ---- Writing JSON text directly ----

// Escapes as QJsonDocument does: quote, backslash and control characters;
// everything else as UTF-8, except an unpaired surrogate, which has no UTF-8
// form and is written as a \u escape.
void appendText(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // A run of plain ASCII, nearly every text, goes in whole.
            qsizetype end = i + 1;
            while (end < size) {
                const char16_t next = data[end].unicode();
                if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\')
                    break;
                ++end;
            }
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char *to = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *to++ = char(data[k].unicode());
            i = end - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            switch (c) {
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, data[i + 1].unicode());
            ++i;
            out += char(0xf0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3f));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        } else if (QChar::isSurrogate(c)) {
            out += "\\u";
            out += hex[c >> 12];
            out += hex[(c >> 8) & 0xf];
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    out += '"';
}

template <WireRecord T>
void appendRecord(QByteArray &out, const T &value);

template <class T>
void appendValue(QByteArray &out, const T &value)
{
    if constexpr (std::same_as<T, qint64>) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, written.ptr - digits);
    } else if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::same_as<T, QString>) {
        appendText(out, value);
    } else if constexpr (std::same_as<T, QStringList> || IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ',';
            first = false;
            appendValue(out, element);
        }
        out += ']';
    } else if constexpr (IsMap<T>::value) {
        out += '{';
        for (auto it = value.constBegin(); it != value.constEnd(); ++it) {
            if (it != value.constBegin())
                out += ',';
            appendText(out, it.key());
            out += ':';
            appendValue(out, it.value());
        }
        out += '}';
    } else {
        static_assert(WireRecord<T>, "no JSON form for this member type");
        appendRecord(out, value);
    }
}

struct TextWriter {
    QByteArray &out;
    bool first = true;

    void key(const char *name)
    {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    }

    template <class T>
    void operator()(const char *name, const T &field)
    {
        key(name);
        appendValue(out, field);
    }

    template <class T>
    void operator()(const char *name, const std::optional<T> &field)
    {
        if (field) {
            key(name);
            appendValue(out, *field);
        }
    }
};

template <WireRecord T>
void appendRecord(QByteArray &out, const T &value)
{
    out += '{';
    TextWriter writer{out};
    Record<T>::fields(writer, value);
    out += '}';
}

QJsonValue parseBody(const QByteArray &body, const QString &record)
{
    QString problem;
    const QJsonValue value = parseJsonText(body, &problem);
    if (value.isUndefined())
        throw DecodeError(record, QString(), QStringLiteral("not valid JSON: ") + problem);
    return value;
}

QJsonObject topLevelObject(const QJsonValue &value, const QString &record)
{
    if (!value.isObject())
        throw DecodeError(record, QString(),
                          QStringLiteral("expected a JSON object at the top level"));
    return value.toObject();
}

} // namespace

DecodeError::DecodeError(const QString &record, const QString &key, const QString &problem)
    : std::runtime_error((key.isEmpty() ? QString(record + QStringLiteral(": ") + problem)
                                        : QString(record + QLatin1Char('.') + key + QStringLiteral(": ") + problem))
                             .toStdString())
    , m_record(record)
    , m_key(key)
    , m_message(QString::fromStdString(what()))
{
}

Item itemFromJson(const QJsonObject &object) { return decodeRecord<Item>(object); }
Transaction transactionFromJson(const QJsonObject &object) { return decodeRecord<Transaction>(object); }
MonthPlan monthPlanFromJson(const QJsonObject &object) { return decodeRecord<MonthPlan>(object); }

QJsonObject toJson(const Item &value) { return encodeRecord(value); }
QJsonObject toJson(const Obligation &value) { return encodeRecord(value); }
QJsonObject toJson(const BillProgress &value) { return encodeRecord(value); }
QJsonObject toJson(const Transaction &value) { return encodeRecord(value); }
QJsonObject toJson(const SavedStatement &value) { return encodeRecord(value); }
QJsonObject toJson(const Snapshot &value) { return encodeRecord(value); }
QJsonObject toJson(const PlanRow &value) { return encodeRecord(value); }
QJsonObject toJson(const Totals &value) { return encodeRecord(value); }
QJsonObject toJson(const HouseholdSummary &value) { return encodeRecord(value); }
QJsonObject toJson(const MonthPlan &value) { return encodeRecord(value); }
QJsonObject toJson(const Point &value) { return encodeRecord(value); }
QJsonObject toJson(const Forecast &value) { return encodeRecord(value); }
QJsonObject toJson(const RecurringCandidate &value) { return encodeRecord(value); }
QJsonObject toJson(const DiscoveredPlan &value) { return encodeRecord(value); }
QJsonObject toJson(const Response &value) { return encodeRecord(value); }
QJsonObject toJson(const ParsedRow &value) { return encodeRecord(value); }
QJsonObject toJson(const ParsedStatement &value) { return encodeRecord(value); }
QJsonObject toJson(const BeforePaydayResult &value) { return encodeRecord(value); }

template <class T>
T decodeReplyThroughTree(const QByteArray &body)
{
    const QString record = QLatin1String(Record<T>::name);
    return decodeRecord<T>(topLevelObject(parseBody(body, record), record));
}

template <class T>
std::optional<T> decodeReplyStraight(const QByteArray &body)
{
    Pull pull(body);
    T result{};
    try {
        pullRecord(pull, result);
    } catch (const LeftToTree &) {
        return std::nullopt;
    }
    if (!pull.reader.finished())
        return std::nullopt;
    return result;
}

template <class T>
T decodeReply(const QByteArray &body)
{
    if (std::optional<T> straight = decodeReplyStraight<T>(body))
        return std::move(*straight);
    return decodeReplyThroughTree<T>(body);
}

template Snapshot decodeReply<Snapshot>(const QByteArray &);
template MonthPlan decodeReply<MonthPlan>(const QByteArray &);
template Forecast decodeReply<Forecast>(const QByteArray &);
template DiscoveredPlan decodeReply<DiscoveredPlan>(const QByteArray &);
template Response decodeReply<Response>(const QByteArray &);
template ParsedStatement decodeReply<ParsedStatement>(const QByteArray &);
template BeforePaydayResult decodeReply<BeforePaydayResult>(const QByteArray &);
template Snapshot decodeReplyThroughTree<Snapshot>(const QByteArray &);
template MonthPlan decodeReplyThroughTree<MonthPlan>(const QByteArray &);
template Forecast decodeReplyThroughTree<Forecast>(const QByteArray &);
template DiscoveredPlan decodeReplyThroughTree<DiscoveredPlan>(const QByteArray &);
template Response decodeReplyThroughTree<Response>(const QByteArray &);
template ParsedStatement decodeReplyThroughTree<ParsedStatement>(const QByteArray &);
template BeforePaydayResult decodeReplyThroughTree<BeforePaydayResult>(const QByteArray &);
template std::optional<Snapshot> decodeReplyStraight<Snapshot>(const QByteArray &);
template std::optional<MonthPlan> decodeReplyStraight<MonthPlan>(const QByteArray &);
template std::optional<Forecast> decodeReplyStraight<Forecast>(const QByteArray &);
template std::optional<DiscoveredPlan> decodeReplyStraight<DiscoveredPlan>(const QByteArray &);
template std::optional<Response> decodeReplyStraight<Response>(const QByteArray &);
template std::optional<ParsedStatement> decodeReplyStraight<ParsedStatement>(const QByteArray &);
template std::optional<BeforePaydayResult> decodeReplyStraight<BeforePaydayResult>(const QByteArray &);

std::optional<BeforePaydayResult> decodeBeforePaydayReply(const QByteArray &body)
{
    const QString record = QLatin1String(Record<BeforePaydayResult>::name);
    const QJsonValue value = parseBody(body, record);
    if (value.isNull())
        return std::nullopt;
    return decodeRecord<BeforePaydayResult>(topLevelObject(value, record));
}

QJsonObject parseJsonObject(const QByteArray &body, const QString &what)
{
    return topLevelObject(parseBody(body, what), what);
}

template <class T>
QByteArray toJsonText(const T &value)
{
    QByteArray out;
    appendRecord(out, value);
    return out;
}

template <class T>
void appendJsonText(QByteArray &out, const T &value)
{
    appendRecord(out, value);
}

template QByteArray toJsonText<Item>(const Item &);
template QByteArray toJsonText<Obligation>(const Obligation &);
template QByteArray toJsonText<BillProgress>(const BillProgress &);
template QByteArray toJsonText<Transaction>(const Transaction &);
template QByteArray toJsonText<SavedStatement>(const SavedStatement &);
template QByteArray toJsonText<Snapshot>(const Snapshot &);
template QByteArray toJsonText<PlanRow>(const PlanRow &);
template QByteArray toJsonText<Totals>(const Totals &);
template QByteArray toJsonText<HouseholdSummary>(const HouseholdSummary &);
template QByteArray toJsonText<MonthPlan>(const MonthPlan &);
template QByteArray toJsonText<Point>(const Point &);
template QByteArray toJsonText<Forecast>(const Forecast &);
template QByteArray toJsonText<RecurringCandidate>(const RecurringCandidate &);
template QByteArray toJsonText<DiscoveredPlan>(const DiscoveredPlan &);
template QByteArray toJsonText<Response>(const Response &);
template QByteArray toJsonText<ParsedRow>(const ParsedRow &);
template QByteArray toJsonText<ParsedStatement>(const ParsedStatement &);
template QByteArray toJsonText<BeforePaydayResult>(const BeforePaydayResult &);

template void appendJsonText<Item>(QByteArray &, const Item &);
template void appendJsonText<Obligation>(QByteArray &, const Obligation &);
template void appendJsonText<BillProgress>(QByteArray &, const BillProgress &);
template void appendJsonText<Transaction>(QByteArray &, const Transaction &);
template void appendJsonText<SavedStatement>(QByteArray &, const SavedStatement &);
template void appendJsonText<Snapshot>(QByteArray &, const Snapshot &);
template void appendJsonText<PlanRow>(QByteArray &, const PlanRow &);
template void appendJsonText<Totals>(QByteArray &, const Totals &);
template void appendJsonText<HouseholdSummary>(QByteArray &, const HouseholdSummary &);
template void appendJsonText<MonthPlan>(QByteArray &, const MonthPlan &);
template void appendJsonText<Point>(QByteArray &, const Point &);
template void appendJsonText<Forecast>(QByteArray &, const Forecast &);
template void appendJsonText<RecurringCandidate>(QByteArray &, const RecurringCandidate &);
template void appendJsonText<DiscoveredPlan>(QByteArray &, const DiscoveredPlan &);
template void appendJsonText<Response>(QByteArray &, const Response &);
template void appendJsonText<ParsedRow>(QByteArray &, const ParsedRow &);
template void appendJsonText<ParsedStatement>(QByteArray &, const ParsedStatement &);
template void appendJsonText<BeforePaydayResult>(QByteArray &, const BeforePaydayResult &);

void appendJsonString(QByteArray &out, const QString &text)
{
    appendText(out, text);
}

QByteArray toJsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
