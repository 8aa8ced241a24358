/*
 * Each platform text is resolved in two steps: the source handed to SetWording answers first, and
 * an empty answer, or no source at all, falls back to the built-in English words. The source is a
 * function-local static that SetWording replaces whole. WithValue then puts a ready-made value in
 * place of the first "%d" or "%s" of a resolved text.
 */
#include "platform/core/Wording.h"

#include "platform/core/Codepage.h"

namespace platform {

namespace {

TWordingSource& Source() {
  // A function-local static exists from its first use, so Wording may be called before SetWording
  // has run.
  static TWordingSource source;
  return source;
}

const char* English(TPlatformText text) {
  switch (text) {
    case TPlatformText::FileNotFound: return "File not found";
    case TPlatformText::PathNotFound: return "Path not found";
    case TPlatformText::AccessDenied: return "File access denied";
    case TPlatformText::ReadBeyondEnd: return "Read beyond end of file";
    case TPlatformText::DiskWrite: return "Disk write error";
    case TPlatformText::FileNotOpen: return "File not open";
    case TPlatformText::OtherIoError: return "I/O error %d";
    case TPlatformText::HelpFileMissing: return "Cannot find the help file %s.";
    case TPlatformText::UnknownError: return "Unknown exception";
    case TPlatformText::HelpBack: return "Back";
    case TPlatformText::HelpForward: return "Forward";
    case TPlatformText::HelpContents: return "Contents";
    case TPlatformText::PdfFolderNotMade: return "The PDF print folder \"%s\" cannot be created.";
    case TPlatformText::PrinterBusy: return "The printer is busy with another print job.";
    case TPlatformText::OrientationRefused: return "The printer refuses the page orientation.";
    case TPlatformText::PrintJobNotStarted: return "The print job cannot start on \"%s\".";
    case TPlatformText::PrintJobFailed: return "The print job on \"%s\" failed.";
    case TPlatformText::FolderFilesBusy: return "The files of the folder \"%s\" are being changed by another program.";
    case TPlatformText::ProgramFileMissing: return "The program file %s cannot be loaded.";
    case TPlatformText::MessageYes: return "Yes";
    case TPlatformText::MessageNo: return "No";
    case TPlatformText::MessageCancel: return "Cancel";
    case TPlatformText::MessageOK: return "OK";
    case TPlatformText::PasswordCaption: return "Password";
    case TPlatformText::WrongPassword: return "Wrong password!";
  }
  // This is reached only for a value outside the enumeration, and Wording then answers an empty
  // text.
  return "";
}

}  // namespace

void SetWording(TWordingSource source) { Source() = std::move(source); }

// An empty std::function tests false, so before SetWording, or after it is given an empty source,
// every language text is empty.
std::string LanguageWording(TPlatformText text) { return Source() ? Source()(text) : std::string(); }

std::string Wording(TPlatformText text) {
  std::string words = LanguageWording(text);
  return words.empty() ? English(text) : words;
}

QString WordingText(TPlatformText text) { return AnsiToQString(Wording(text)); }

std::string WithValue(const std::string& text, const std::string& value) {
  // The bound i + 1 < size keeps text[i + 1] in range, and a "%" at the end or before any other
  // letter stays. For example, "I/O error %d" with "5" gives "I/O error 5".
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's'))
      return text.substr(0, i) + value + text.substr(i + 2);
  return text;
}

}  // namespace platform
