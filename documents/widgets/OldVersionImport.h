#pragma once
// Import of the previous version's documents (*.qev): text files of one entry per
// line, every character shifted by an amount that depends on the file's line count,
// and optionally a password line at the end ("heslo:" and the password).
//
// An entry line: date <!D!> item name <!M!> shortcut code <!S!> income <!P!>
// expense <!V!>; anything after <!V!> is ignored. The old format has no note.
#include <string>
#include <vector>

#include "platform/core/RecordFile.h"

// The modulus of the old format's shift (a format constant: files shifted with any
// other value cannot be read). It stays below 11 so that no shifted character of
// the code page turns into a line break.
inline constexpr int OldFormatModulus = 7;

// The document the import writes into. The caller creates it with
// CreateDocumentFile before ImportOldVersionFile (so it stands open after its header
// and CurrentDocumentHeader holds its header) and closes it with CloseDocumentFile.
extern platform::RecordFile ImportTargetFile;

// The shift of a file of lineCount lines: (lineCount mod OldFormatModulus) + 1.
int OldFormatShift(int lineCount);

// Subtracts the shift, modulo 256, from every character of every line.
void UnscrambleLines(std::vector<std::string>& lines, int shift);

// Imports every entry of the old-version file into ImportTargetFile. A password
// line makes it ask for that password first; cancelling imports nothing. A file
// that cannot be read throws platform::EInOutError before anything is written. The
// file is read line by line, so a file of any size holds one line in memory.
void ImportOldVersionFile(const std::string& sourcePath);
