#include "statements/file_dating.h"

QString datingText(FileDating dating)
{
    switch (dating) {
    case FileDating::PostingDays:
        return QStringLiteral("posting");
    case FileDating::DaysOfUse:
        return QStringLiteral("use");
    case FileDating::Unknown:
        break;
    }
    return {};
}

FileDating datingOf(const QString &text)
{
    if (text == QLatin1String("posting"))
        return FileDating::PostingDays;
    if (text == QLatin1String("use"))
        return FileDating::DaysOfUse;
    return FileDating::Unknown;
}

FileDating savedDating(const SavedStatement &statement)
{
    const FileDating kept = statement.dates ? datingOf(*statement.dates) : FileDating::Unknown;
    return kept != FileDating::Unknown ? kept : datingWithoutEvidence(statement.name);
}

FileDating datingWithoutEvidence(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? FileDating::PostingDays
                                                                          : FileDating::DaysOfUse;
}
