#include "tests/summaries/SummaryFixture.h"

#include "documents/SummaryFile.h"

namespace summarytest {

std::string ShortcutFileBytes(const std::vector<Shortcut>& shortcuts) {
  std::string bytes;
  for (const Shortcut& s : shortcuts) {
    std::string record(43, '\0');
    testsupport::PutShortString(record, 0, 30, ScrambleSumText(s.Meaning));
    testsupport::PutShortString(record, 31, 5, ScrambleSumText(s.Code));
    testsupport::PutShortString(record, 37, 5, ScrambleSumText(s.Link));
    bytes += record;
  }
  return bytes;
}

std::string DocumentFileBytes(const DocumentSpec& spec) {
  const testsupport::Selectors selectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  std::string bytes = testsupport::DocumentHeaderBytes("FK3", selectors, spec.Password, spec.OwnerKey,
                                                       spec.Password.empty() ? 0 : 1, spec.Kind);
  for (const testsupport::PlainEntry& e : spec.Entries)
    bytes += testsupport::DocumentRecordBytes("FK3", selectors, spec.Kind, e);
  return bytes + spec.Trailing;
}

}  // namespace summarytest
