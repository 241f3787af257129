/*
 * Each font is built by uiFont on the first call and kept for the whole run, so a later change in
 * uiFont's answer never reaches callers.
 */
#include "ledger_type.h"

#include "shell_look.h"

namespace LedgerType {

QFont figure()
{
    static const QFont font = uiFont(15);
    return font;
}

QFont total()
{
    static const QFont font = uiFont(15, QFont::Medium);
    return font;
}

QFont heading()
{
    static const QFont font = uiFont(13, QFont::Medium);
    return font;
}

QFont title()
{
    static const QFont font = uiFont(16, QFont::Medium);
    return font;
}

QFont caption()
{
    static const QFont font = uiFont(11);
    return font;
}

} // namespace LedgerType
