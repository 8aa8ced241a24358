#pragma once
// Amount texts and the small routines on names, paths, drives and users-file texts
// that the windows share. Short strings are ANSI (Windows-1250) bytes, at most 255.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// A text that is not an amount.
class EConvertError : public std::exception {
 public:
  explicit EConvertError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The cycle length of the users-file scrambler (a format constant).
inline constexpr int UserTextCycle = 7;

// "-", the integer digits, and "." with two digits when the hundredths are not zero.
std::string AmountToText(double amount);
// The inverse; throws EConvertError for a text that is not an amount.
double TextToAmount(const std::string& text);
// The report after reading a file whose amounts at these entries (or summary rows),
// 1-based and in reading order, were no numbers and are now 0, in the language's
// words: "Entry 7: an amount that is not a number was read as 0." or "Entries 7, 9:
// ...". The first ten numbers are listed, then "...".
std::string ZeroedAmountsText(const std::vector<int>& numbers, bool summaryRows = false);
// The amount an amount's text stands for, TextToAmount(AmountToText(amount)), worked
// out without the text: the amount kept to the cents it shows. The amount is finite.
double ShownAmount(double amount);
std::string ScrambleUserText(const std::string& text);
std::string UnscrambleUserText(const std::string& text);
// The file exists and opens for reading and writing.
bool FileAvailable(const std::string& name);
// percent * (total / 100), truncated toward zero.
int PercentOf(int percent, int total);
// Locale-aware upper case of ANSI text, cut to 255 characters.
std::string UpperShortString(const std::string& text);
// The program folder, "/", the name (stored text, made a file-system name); cut to 255 characters.
std::string ProgramFolderPath(const std::string& name);
// The text without any character of code 0 to 32.
std::string StripBlanks(const std::string& text);
// An entry's date text as a record of this kind keeps it: into a field too short
// for the user's format every date takes the two-digit-year form; into a whole field
// a date in that form gets its four-digit year back. Any other text is unchanged.
std::string EntryDateForKind(const std::string& text, std::uint8_t kind);
// Drive 1, 2, ... is the mounted file system of that number: true when its size can be read.
bool DiskReady(std::uint8_t drive);
