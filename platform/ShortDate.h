#pragma once
// The user's short date format: the system locale's short date format in its
// numeric, compact form — a two-digit year widened to four digits, a month name
// written as its number, no weekday, no quoted words and single-character
// separators — so that every date text the program writes holds at most ten
// characters (the date field of a document) and parses back to the same day.
// Date texts are ANSI bytes like every text the program stores.
#include <QDate>
#include <QString>
#include <string>

namespace platform {

// The format in QDate's notation ("d.M.yyyy", "M/d/yyyy", ...).
QString ShortDateFormat();
// The compact form of a locale's short date format ("d. M. yy" gives "d.M.yyyy").
QString CompactDateFormat(const QString& localeFormat);
// The date as a text in the user's format.
std::string DateToShortText(const QDate& date);
// The date a text in the user's format names; false when the text names no date.
bool ShortTextToDate(const std::string& text, QDate& date);

// Test-only: makes ShortDateFormat() answer this format; an empty text restores the locale's.
void SetShortDateFormatForTests(const QString& format);

}  // namespace platform
