#include "documents/widgets/RecordSizeConversion.h"

#include <QProgressBar>
#include <stdexcept>

#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "documents/DocumentFile.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"

namespace {

// The 32 bytes of a header as they are stored: the password scrambled with the
// scrambler of the header's own magic and selectors.
TDocumentHeader StoredForm(const TDocumentHeader& header) {
  TDocumentHeader stored = header;
  stored.Password.assign(header.Password.str());
  ScrambleWith(stored, stored.Password.Chars, stored.Password.Length);
  stored.Reserved[0] = stored.Reserved[1] = 0;
  return stored;
}

void CopyEntries(platform::RecordFile& source, const TDocumentHeader& sourceHeader, platform::RecordFile& target,
                 const TDocumentHeader& targetHeader, QProgressBar* progressBar) {
  TEntryRecord entry;
  int copied = 0;
  while (!source.Eof()) {
    CurrentDocumentHeader = sourceHeader;
    ReadDocumentRecord(source, entry);
    // A BigBase date field is too short for a whole date: the dates change form
    // with the record size and keep their day.
    entry.Date = EntryDateForKind(entry.Date.str(), targetHeader.RecordSizeKind);
    CurrentDocumentHeader = targetHeader;
    WriteDocumentRecord(target, entry);
    ++copied;
    if (progressBar) progressBar->setValue(copied);
  }
}

}  // namespace

void RewriteDocument(const std::string& name, TDocumentHeader& oldHeader, const TDocumentHeader& newHeader,
                     QProgressBar* progressBar) {
  // Without a layout for the new header every record would be dropped unwritten.
  if (!newHeader.HasKnownMagic() || RecordSizeOf(newHeader.RecordSizeKind) == 0)
    throw std::invalid_argument("No record layout for the new header of " + name);

  platform::RecordFile source;
  if (!OpenDocumentFile(source, name, oldHeader)) {
    ShowMessageBox("S\xfa" "bor " + name + " neexistuje, alebo je chybn\xfd!", mkWarning, {mbOK});
    return;
  }
  if (progressBar) {
    progressBar->setMaximum(DocumentRecordCount(source));
    progressBar->setValue(0);  // the bar may still show an earlier run
  }
  const TDocumentHeader sourceHeader = oldHeader;

  // Rewrite builds the new content in a temporary file in the document's folder and
  // Close flushes it and renames it over the document. When anything throws before
  // that, the destructors throw the temporary file away and close the document.
  platform::RecordFile target;
  target.Assign(name);
  target.Rewrite();
  CurrentDocumentHeader = newHeader;
  const TDocumentHeader stored = StoredForm(newHeader);
  target.Write(&stored, DocumentHeaderSize);
  ReadDocumentHeader(source);
  CopyEntries(source, sourceHeader, target, newHeader, progressBar);
  source.Close();
  if (!target.Close())
    throw platform::EInOutError(target.LastError(),
                                MessageWith(69, {platform::FileNameToAnsi(name)}));
}
