#pragma once
// Conversion of a whole document to another record size.
#include <string>

#include "documents/DocumentFormat.h"

class QProgressBar;

// Rewrites the document under newHeader, which differs from the stored header in its
// record-size kind (the password in it is plain). Every entry is copied, in order,
// into a new file beside the document; the new file is flushed and takes the
// document's name only once every entry is in it, so a failure at any point leaves
// the document byte for byte as it was. Strings longer than the new size's fields
// are cut, except dates, which are written again for the new size's date field
// (EntryDateForKind); magic and key selectors stay as newHeader has them.
//
// oldHeader receives the header stored in the file (password plain). The progress
// bar (may be null) gets the entry count as maximum and the number copied as value.
// The caller has closed its own handle on the document and reopens it afterwards.
//
// A file that does not open as a document is reported in a message box and left
// alone. An I/O error throws platform::EInOutError, and a newHeader whose magic or
// record-size kind has no layout throws std::invalid_argument; the document is then
// unchanged.
void RewriteDocument(const std::string& name, TDocumentHeader& oldHeader, const TDocumentHeader& newHeader,
                     QProgressBar* progressBar);
