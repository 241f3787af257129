#pragma once

// Which bank account a statement file belongs to, as far as the file itself
// prints it: the last four digits of its account number. Only those four are
// kept, enough to tell the user that a file comes from another account than
// the statements saved before it; a file that prints no account number gives
// none and imports as any other.

#include "statements/pdf_words.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// From the values of a CSV's account columns ("Sort Code" and "Account
// Number" apart, or one "Account" holding both, as UK banks export them): the
// account number's last four digits. A sort code alone is no account number.
std::optional<QString> accountEndingFromCells(const QStringList &values);

// From the first page of a PDF statement: the account number printed after
// its label ("Account number", "Account No"), else one printed straight after
// a sort code ("20-00-00 12345678"), its last four digits.
std::optional<QString> accountEndingFromPdf(const std::vector<PdfPageWords> &pages);

// Whether a text is four ASCII digits, the form an ending is kept in.
bool isAccountEnding(const QString &text);
