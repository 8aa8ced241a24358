#pragma once
// Backups of accounting documents: a document file compressed into one gzip member
// (*.zal) and decompressed back. No window is involved; the account window's Back
// up and Restore commands drive these functions.
//
// The member: ID 1F 8B, CM 8, FLG 08 (only FNAME), MTIME 0, XFL 0, OS 0, the stored
// file name and a zero byte, the whole file deflated at level 6 with the default
// strategy, then CRC-32 and ISIZE (little-endian).
//
// Neither function touches its destination before it is complete: the new content
// is written beside the destination and takes its name only once every byte is
// written, checked and flushed. A backup that fails leaves an older backup of that
// name as it was; a restore that fails leaves the document byte for byte as it was.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// A failure of the gzip component; what() is the text to report (Windows-1250),
// the fixed text followed by the path concerned.
class EGzipError : public std::runtime_error {
 public:
  EGzipError(const std::string& text, const std::string& path);
  const std::string Path;  // file-system bytes
};

// Called as the source is read: bytes consumed so far, and the source's size.
using TGzipProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Compresses the whole source file into the destination, storing storedName
// (Windows-1250 bytes, no zero byte) in the header.
//   "Can't open: "   the source cannot be read, or the destination not created
//   "Can't write: "  writing the destination failed
//   "Can't close file "  the finished destination could not be put in place
void GzipFile(const std::string& source, const std::string& destination, const std::string& storedName,
              const TGzipProgress& progress = {});

// Decompresses the gzip file into the destination. The data must be complete gzip
// members whose CRC-32 and length match; anything else changes nothing.
//   "Can't open: "   the source cannot be read
//   "Can't create: " the destination cannot be written
//   "Not a gzip file: "  the source is not a gzip file
//   "Damaged backup file: "  the source is cut short, fails its check or has foreign bytes after it
//   "Can't close file "  the finished destination could not be put in place
void GunzipFile(const std::string& source, const std::string& destination, const TGzipProgress& progress = {});
// The same for a restore over a document: besides, the data must be a document the
// program reads (a header with a known magic and record-size kind, and whole records
// of that size after it); otherwise "Damaged backup file: " and the document stays.
void GunzipDocumentFile(const std::string& source, const std::string& documentPath,
                        const TGzipProgress& progress = {});

// The name a backup of the document stores: its file-name part, in Windows-1250.
std::string BackupStoredName(const std::string& documentPath);
// The name the backup dialog proposes: the document's file name with ".zal" in
// place of its extension (Jan2024.qv3 proposes Jan2024.zal).
std::string ProposedBackupName(const std::string& documentPath);
// Where a backup goes: the chosen name with ".zal" in place of its extension
// (copy.bak gives copy.zal); a name without extension is used as it is.
std::string BackupDestinationName(const std::string& chosen);
// What a restore reads: the chosen name with ".zal" in place of its extension, or
// with ".zal" appended when its file-name part has none.
std::string RestoreSourceName(const std::string& chosen);
