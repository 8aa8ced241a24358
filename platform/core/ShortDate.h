#pragma once
// The user's short date format: the system locale's short date format in its
// numeric, compact form — a two-digit year widened to four digits, a month name
// written as its number, no weekday, no quoted words and single-character
// separators — so that every date text holds at most ten characters and parses
// back to the same day. Date texts are ANSI bytes like every text the program stores.
//
// A date field shorter than the format's longest text (the 8 characters of a
// BigBase entry) gets the two-digit-year form of the format instead: day and month
// with two digits each and the year with its last two ("dd.MM.yy" for "d.M.yyyy"),
// 8 characters whatever the day. Every reader takes both forms; a two-digit year
// names the year with those last digits from 80 years before this year to 19 after.
//
// Date-time values (the date pickers' values, the bounds of a date-range summary)
// are days since 30 December 1899 as a double, the fraction being the time of day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The format in QDate's notation ("d.M.yyyy", "M/d/yyyy", ...).
QString ShortDateFormat();
// The compact form of a locale's short date format ("d. M. yy" gives "d.M.yyyy").
QString CompactDateFormat(const QString& localeFormat);
// A field with room for any date text of the user's format.
inline constexpr std::size_t kWholeDateField = 10;

// The date as a text for a date field of fieldWidth characters: in the user's
// format, or in its two-digit-year form where the format's longest text is wider
// than the field (a format whose texts vary with their names: where this one is).
std::string DateToShortText(const QDate& date, std::size_t fieldWidth = kWholeDateField);
// The date a text in the user's format, or in its two-digit-year form, names; false
// when the text names no date (the date is then left as it was). Blanks around the
// text are ignored. Numeric formats are read field by field without a locale round
// trip, since a summary reads one date per entry.
bool ShortTextToDate(std::string_view text, QDate& date);
// The same, as year, month and day (left as they were when the text names no date).
bool ShortTextToDateParts(std::string_view text, int& year, int& month, int& day);
// The dates a date field of fieldWidth characters keeps so that each reads back as
// the same day: every date of the years 1 to 9999 where the user's format fits the
// field, else the years a two-digit year names (80 years before this year to 19 after).
void FieldDateRange(std::size_t fieldWidth, QDate& first, QDate& last);

// Days since 30 December 1899, and back.
double DateToValue(const QDate& date);
double DateTimeToValue(const QDateTime& dateTime);
QDateTime ValueToDateTime(double value);

// Test-only: makes ShortDateFormat() answer this format; an empty text restores the locale's.
void SetShortDateFormatForTests(const QString& format);

}  // namespace platform
