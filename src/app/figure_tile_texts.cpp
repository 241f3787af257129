/*
 * Derives a tile's key from its title, and its symbol, accent and text role from fixed rules. The
 * lookups compare against English wording, so a title reworded elsewhere falls through to the
 * default symbol and accent.
 */
#include "figure_tile_texts.h"

#include <QStringView>

#include <utility>

QString summaryKey(const QString &title)
{
    const qsizetype at = title.lastIndexOf(QStringLiteral(" · "));
    // The separator is three characters long: in "1 · Bills due" it is found at 1, so the key
    // starts at 4. The last separator counts if there are several.
    return at < 0 ? title : title.mid(at + 3);
}

QString summarySymbol(const QString &key)
{
    static const std::pair<const char16_t *, const char *> symbols[] = {
        {u"Bills account balance", "building.columns.fill"},
        {u"Add to cover bills", "exclamationmark.triangle.fill"},
        {u"Expected income", "tray.and.arrow.down.fill"},
        {u"Bills due", "calendar"},
        {u"Bills still to pay", "clock.fill"},
        {u"Extra income needed", "plus.forwardslash.minus"},
        {u"Left after bills", "leaf.fill"},
    };
    for (const auto &[name, symbol] : symbols) {
        if (key == QStringView(name))
            return QString::fromLatin1(symbol);
    }
    return QStringLiteral("creditcard.fill");
}

PaletteColour summaryAccent(const QString &text)
{
    // The first test accepts the phrase anywhere in the text; the others need an exact match.
    if (text.contains(QStringLiteral("Add to cover bills")) || text == u"Extra income needed"
        || text == u"Left after bills")
        return palette::coral;
    if (text == u"Expected income")
        return {0.15, 0.42, 0.34, 1.0};
    if (text == u"Bills due" || text == u"Bills still to pay")
        return {0.26, 0.36, 0.57, 1.0};
    return {0.48, 0.35, 0.55, 1.0};
}

bool isNegativeFigure(const QString &value)
{
    // An empty value has no sign and so counts as not negative.
    return value.startsWith(u'-') || value.startsWith(QChar(0x2212));
}

TextRole figureRole(const QString &value)
{
    return isNegativeFigure(value) ? TextRole::Warning : TextRole::Primary;
}
