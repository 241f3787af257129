#pragma once

// The ledger's stored preferences: the column set, the order mode and the
// user's own bill order. The keys and their values are those stored files
// already hold.

#include "preference_keys.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSettings;

inline const QString defaultBillSortMode = QStringLiteral("Payment date");

// Reads and writes through at every access, so two cards bound to the same
// key never disagree.
class LedgerPreferences {
public:
    explicit LedgerPreferences(QSettings &settings) : m_settings(settings) {}

    bool ledgerDetailed() const;
    void setLedgerDetailed(bool on);
    QString billSortMode() const;
    void setBillSortMode(const QString &mode);
    // The ledger's own bill order; empty unless every stored element is a
    // whole number.
    QList<qint64> billDisplayOrder() const;
    void setBillDisplayOrder(const QList<qint64> &ids);

private:
    QSettings &m_settings;
};

// The stored bill order: a list whose every element is a whole number (an
// integer, or text of one); anything else, absent or a mixture, is empty.
// A lone whole number counts as a one-element list, since the INI backend
// writes a one-element list as a plain value.
QList<qint64> billDisplayOrderFrom(const QVariant &stored);
