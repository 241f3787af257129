#pragma once

// JSON forms of the records. Decoding is strict: a required key that is
// missing, null or of another type fails the whole value with a DecodeError
// naming the record and the key; optional keys missing or null are absent;
// unknown keys are ignored. Integers must be exact signed 64-bit values (no
// fraction, no trip through double). Encoding leaves absent fields out.

#include "json_text.h"
#include "records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <stdexcept>

class DecodeError : public std::runtime_error {
public:
    DecodeError(const QString &record, const QString &key, const QString &problem);
    // The record type and key that failed, e.g. "Item" and "amount". The key
    // is empty when the text is not JSON or its top level not an object.
    QString record() const { return m_record; }
    QString key() const { return m_key; }
    // "Item.amount: expected a whole number" style text, for logs and error lines.
    QString message() const { return m_message; }

private:
    QString m_record;
    QString m_key;
    QString m_message;
};

Item itemFromJson(const QJsonObject &object);
Transaction transactionFromJson(const QJsonObject &object);
MonthPlan monthPlanFromJson(const QJsonObject &object);

QJsonObject toJson(const Item &value);
QJsonObject toJson(const Obligation &value);
QJsonObject toJson(const BillProgress &value);
QJsonObject toJson(const Transaction &value);
QJsonObject toJson(const SavedStatement &value);
QJsonObject toJson(const Snapshot &value);
QJsonObject toJson(const PlanRow &value);
QJsonObject toJson(const Totals &value);
QJsonObject toJson(const HouseholdSummary &value);
QJsonObject toJson(const MonthPlan &value);
QJsonObject toJson(const Point &value);
QJsonObject toJson(const Forecast &value);
QJsonObject toJson(const RecurringCandidate &value);
QJsonObject toJson(const DiscoveredPlan &value);
QJsonObject toJson(const Response &value);
QJsonObject toJson(const ParsedRow &value);
QJsonObject toJson(const ParsedStatement &value);
QJsonObject toJson(const BeforePaydayResult &value);

// A whole reply body: parses the JSON text (the top level must be an object)
// and decodes it. Throws DecodeError for bad JSON as well as for bad records.
template <class T>
T decodeReply(const QByteArray &body);

// "before-payday" may answer the JSON literal null: that is no answer, not a
// failure.
std::optional<BeforePaydayResult> decodeBeforePaydayReply(const QByteArray &body);

// Any wire body that is to be an object (a request body, say), parsed exactly as
// decodeReply does; `what` names the body in the DecodeError. Use it, or
// parseJsonText, rather than QJsonDocument::fromJson, which can change large
// integers (see json_text.h).
QJsonObject parseJsonObject(const QByteArray &body, const QString &what);

// `text` as a JSON string, quotes included, appended to `out`: escaped as
// QJsonDocument escapes it (quote, backslash, control characters), every
// other character as UTF-8. For bodies written straight as text.
void appendJsonString(QByteArray &out, const QString &text);

// Compact JSON text of an encoded record.
QByteArray toJsonBytes(const QJsonObject &object);

// The same JSON as toJsonBytes(toJson(value)), keys in declaration order,
// written straight from the fields without building a QJsonObject tree, which
// makes large replies such as the snapshot several times faster to write. For
// every record type.
template <class T>
QByteArray toJsonText(const T &value);

// The same text appended to `out`, for replies made of many records.
template <class T>
void appendJsonText(QByteArray &out, const T &value);
