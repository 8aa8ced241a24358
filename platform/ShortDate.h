#pragma once
// The user's short date format: the system locale's short date format with a
// two-digit year widened to four digits, so that every date text the program
// writes parses back to the same day. Date texts are ANSI bytes like every text
// the program stores.
#include <QDate>
#include <QString>
#include <string>

namespace platform {

// The format in QDate's notation ("d.M.yyyy", "M/d/yyyy", ...).
QString ShortDateFormat();
// The date as a text in that format.
std::string DateToShortText(const QDate& date);
// The date a text in that format names; false when the text names no date.
bool ShortTextToDate(const std::string& text, QDate& date);

// Test-only: makes ShortDateFormat() answer this format; an empty text restores the locale's.
void SetShortDateFormatForTests(const QString& format);

}  // namespace platform
