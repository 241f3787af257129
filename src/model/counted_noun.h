#pragma once

// A count before its noun, in the singular for one: "1 bill", "3 bills".

#include <QString>

// `count` followed by `singular` when it is exactly one, else by `plural`
// (the singular with an "s" when `plural` is left empty). The noun may carry
// words after it ("detail needed" / "details needed").
QString countedNoun(qint64 count, const QString &singular, const QString &plural = QString());
