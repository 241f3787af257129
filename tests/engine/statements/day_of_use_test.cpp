#include "statements/day_of_use.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DayOfUseCase {
    const char *name;
    const char *description;
    const char *dated;
    const char *expected; // "" for none
};

// Wordings UK banks print, with the day the row is dated.
const DayOfUseCase dayOfUseCases[] = {
    {"CardPaymentOnDayAndMonth", "CARD PAYMENT TO BOOTS 1130 ON 17 SEP", "2026-09-18", "2026-09-17"},
    {"MixedCaseOnDay", "Card Payment to Holland & Barrett On 03 Sep", "2026-09-04", "2026-09-03"},
    {"StampedCash", "CASH ATM 12SEP", "2026-09-14", "2026-09-12"},
    {"StampedWithYear", "4417 17SEP26 C , BOOTS 1130 , SHEFFIELD GB", "2026-09-18", "2026-09-17"},
    {"CardEndingStamp", "SAINSBURYS S/MKTS CD 4417 01SEP", "2026-09-02", "2026-09-01"},
    {"NumericAfterRate", "CARD PAYMENT TO TESCO STORES 3297,23.40 GBP, RATE 1.00/GBP, ON 14-09-2026", "2026-09-16",
     "2026-09-14"},
    {"NumericWithoutYear", "CARD PURCHASE ARGOS ON 14/09", "2026-09-15", "2026-09-14"},
    {"SameDayAsTheRow", "CASH NOTEMACHINE 12SEP", "2026-09-12", "2026-09-12"},
    {"CardPurchaseLine", "Card purchase 28 Aug HARBOUR BAKERY", "2026-09-01", "2026-08-28"},
    {"UsedInDecemberPostedInJanuary", "CARD PAYMENT TO BOOTS 1130 ON 31 DEC", "2027-01-02", "2026-12-31"},
    // None: after the row's own date, too long before it, not a day at all.
    {"AfterTheRowsDate", "CASH LEEDS 04OCT", "2026-09-04", ""},
    {"LongBefore", "CARD PAYMENT TO BOOTS 1130 ON 01 SEP", "2026-09-18", ""},
    {"NotARealDay", "CARD PAYMENT TO BOOTS ON 31 SEP", "2026-10-02", ""},
    {"TimeStamp", "PUREGYM@15:42", "2026-09-05", ""},
    {"ReferenceDigits", "Direct Debit VIRGIN MEDIA VM30551234", "2026-09-01", ""},
    {"TownEndingInOn", "ATM CASH LONDON 12 SEP", "2026-09-14", ""},
};

class PrintedDayOfUse : public testing::TestWithParam<DayOfUseCase> {};

} // namespace

TEST_P(PrintedDayOfUse, ReadsTheDayTheBankPrints)
{
    const DayOfUseCase &c = GetParam();
    const std::optional<QDate> day
        = printedDayOfUse(QString::fromUtf8(c.description), QDate::fromString(QString::fromLatin1(c.dated), Qt::ISODate), 7);
    EXPECT_EQ(day ? day->toString(Qt::ISODate).toStdString() : std::string(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Wordings, PrintedDayOfUse, testing::ValuesIn(dayOfUseCases),
                         [](const testing::TestParamInfo<DayOfUseCase> &info) { return info.param.name; });
