#pragma once
// The user's short date format: the system locale's short date format with a
// two-digit year widened to four digits, so that every date text the program
// writes parses back to the same day. Date texts are ANSI bytes like every text
// the program stores.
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
// The date as a text in that format.
std::string DateToShortText(const QDate& date);
// The date a text in that format names; false when the text names no date (the
// date is then left as it was). Blanks around the text are ignored. Numeric formats
// are read without a locale round trip, since a summary reads one date per entry.
bool ShortTextToDate(std::string_view text, QDate& date);

// Days since 30 December 1899, and back.
double DateToValue(const QDate& date);
double DateTimeToValue(const QDateTime& dateTime);
QDateTime ValueToDateTime(double value);

// Test-only: makes ShortDateFormat() answer this format; an empty text restores the locale's.
void SetShortDateFormatForTests(const QString& format);

}  // namespace platform
