#pragma once

// The payee key groups a household's payments to one payee however the bank
// decorates each line (card numbers, dates, references, payment codes), and
// the payment type names how a payment was made. Both read a transaction's
// description alone, so the statement readers, commit, discovery and matching
// agree on them.

#include <QString>
#include <QStringList>

// The description's tokens as the key sees them: upper-cased, with every
// character that is neither a letter nor a digit taken as a space.
QStringList descriptionTokens(const QString &description);
// Whether descriptionTokens(description) holds `token` (upper case), without
// building the list for plain ASCII text.
bool hasDescriptionToken(const QString &description, QStringView token);

// Up to four meaningful tokens of the description joined by single spaces, or
// "" when none is left: tokens holding a digit, one-letter tokens, month
// abbreviations and bank payment codes and filler words are dropped.
QString payeeKey(const QString &description);

// "Direct Debit", "Standing order", "Card", "PayPal", "Bank transfer" or
// "Unknown", from the payment codes and phrases in the description.
QString paymentType(const QString &description);
