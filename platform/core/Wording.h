#pragma once
// The words of the platform layer's own reports: the I/O error texts of the record
// files, the missing help file, an error of no known kind, the captions of the
// message window and the password prompt. The program hands them
// over from its language texts (SetWording, once); for a text the language leaves
// out, and before any is handed over, the English words below stand. Texts are
// Windows-1250 bytes; "%d" and "%s" mark where a number or a name goes in.
#include <QString>
#include <functional>
#include <string>

namespace platform {

enum class TPlatformText {
  FileNotFound,     // File not found
  PathNotFound,     // Path not found
  AccessDenied,     // File access denied
  ReadBeyondEnd,    // Read beyond end of file
  DiskWrite,        // Disk write error
  FileNotOpen,      // File not open
  OtherIoError,     // I/O error %d (the system's error number); without a language's
                    // text the system's own description of the error stands
  HelpFileMissing,  // Cannot find the help file %s.
  UnknownError,     // Unknown exception
  HelpBack,         // Back (the help window's buttons)
  HelpForward,      // Forward
  HelpContents,     // Contents
  PdfFolderNotMade,     // The PDF print folder "%s" cannot be created.
  PrinterBusy,          // The printer is busy with another print job.
  OrientationRefused,   // The printer refuses the page orientation.
  PrintJobNotStarted,   // The print job cannot start on "%s".
  PrintJobFailed,       // The print job on "%s" failed.
  FolderFilesBusy,      // The files of the folder "%s" are being changed by another program.
  ProgramFileMissing,   // The program file %s cannot be loaded.
  MessageYes,           // Yes (the message window's buttons)
  MessageNo,            // No
  MessageCancel,        // Cancel
  MessageOK,            // OK
  PasswordCaption,      // Password (the password prompt's caption)
  WrongPassword,        // Wrong password!
};

// Answers the language's text, or an empty text for "use the English words".
using TWordingSource = std::function<std::string(TPlatformText)>;
void SetWording(TWordingSource source);

std::string Wording(TPlatformText text);

// The language's text alone: empty when none was handed over.
std::string LanguageWording(TPlatformText text);

// The same as a QString, through the code page.
QString WordingText(TPlatformText text);

// The text with its first "%d" or "%s" replaced by the value.
std::string WithValue(const std::string& text, const std::string& value);

}  // namespace platform
