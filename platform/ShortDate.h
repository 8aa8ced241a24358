#pragma once
// The user's short date format: the system locale's short date format in its
// numeric, compact form — a two-digit year widened to four digits, a month name
// written as its number, no weekday, no quoted words and single-character
// separators — so that every date text the program writes holds at most ten
// characters (the date field of a document) and parses back to the same day.
// Date texts are ANSI bytes like every text the program stores.
//
// Date-time values (the date pickers' values, the bounds of a date-range summary)
// are days since 30 December 1899 as a double, the fraction being the time of day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

namespace platform {

// The format in QDate's notation ("d.M.yyyy", "M/d/yyyy", ...).
QString ShortDateFormat();
// The compact form of a locale's short date format ("d. M. yy" gives "d.M.yyyy").
QString CompactDateFormat(const QString& localeFormat);
// The date as a text in the user's format.
std::string DateToShortText(const QDate& date);
// The date a text in the user's format names; false when the text names no date
// (the date is then left as it was). Blanks around the text are ignored. Numeric
// formats are read field by field without a locale round trip, since a summary
// reads one date per entry.
bool ShortTextToDate(std::string_view text, QDate& date);
// The same, as year, month and day (left as they were when the text names no date).
bool ShortTextToDateParts(std::string_view text, int& year, int& month, int& day);

// Days since 30 December 1899, and back.
double DateToValue(const QDate& date);
double DateTimeToValue(const QDateTime& dateTime);
QDateTime ValueToDateTime(double value);

// Test-only: makes ShortDateFormat() answer this format; an empty text restores the locale's.
void SetShortDateFormatForTests(const QString& format);

}  // namespace platform
