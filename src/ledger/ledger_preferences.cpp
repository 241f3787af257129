/*
 * Reads and writes the ledger's preferences straight through QSettings, keeping no copy here. The
 * order mode and the bill order are checked by stored type on reading, and fall back to a default
 * or an empty list when it does not fit.
 */
#include "ledger_preferences.h"

#include "stored_values.h"

#include <QSettings>

bool LedgerPreferences::ledgerDetailed() const
{
    return storedBool(m_settings, preference::ledgerDetailed, false);
}

void LedgerPreferences::setLedgerDetailed(bool on)
{
    m_settings.setValue(preference::ledgerDetailed, on);
}

QString LedgerPreferences::billSortMode() const
{
    const QVariant value = m_settings.value(preference::billSortMode);
    // A missing key gives an invalid value and so the default too; any stored text, even an
    // unknown mode, is returned as it stands.
    if (value.typeId() != QMetaType::QString)
        return defaultBillSortMode;
    return value.toString();
}

void LedgerPreferences::setBillSortMode(const QString &mode)
{
    m_settings.setValue(preference::billSortMode, mode);
}

QList<qint64> LedgerPreferences::billDisplayOrder() const
{
    return billDisplayOrderFrom(m_settings.value(preference::billDisplayOrder));
}

void LedgerPreferences::setBillDisplayOrder(const QList<qint64> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list.append(id);
    m_settings.setValue(preference::billDisplayOrder, list);
}

QList<qint64> billDisplayOrderFrom(const QVariant &stored)
{
    QList<qint64> order;
    if (!stored.isValid())
        return order;
    QVariantList elements;
    if (stored.typeId() == QMetaType::QVariantList) {
        elements = stored.toList();
    } else if (stored.typeId() == QMetaType::QStringList) {
        // The INI backend reads a list back as texts, so 12 and 7 return as "12" and "7" and are
        // parsed below.
        for (const QString &text : stored.toStringList())
            elements.append(text);
    } else if (wholeNumberOf(stored)) {
        elements.append(stored);
    } else {
        return order;
    }
    for (const QVariant &element : elements) {
        const std::optional<qint64> number = wholeNumberOf(element);
        // One bad element drops the whole order: "3", "x", "5" gives an empty list, not 3 and 5.
        if (!number)
            return {};
        order.append(*number);
    }
    return order;
}
