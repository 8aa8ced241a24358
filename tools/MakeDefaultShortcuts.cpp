// Writes the default shortcut files that ship in data/: the household categories a
// new user starts with, one file per language.
//
//   make-default-shortcuts <folder>    writes <folder>/shortcuts-en.skr and shortcuts-sk.skr
//
// The texts below are UTF-8; the files hold them in Windows-1250, scrambled as every
// shortcut file is. Keep the primary codes before the codes linked to them, and the
// carried-balance code "ZOST" last, so that the entry editor never preselects it.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"
#include "userstate/core/Shortcuts.h"

namespace {

struct Entry {
  const char* code;
  const char* meaning;  // UTF-8
  const char* link;     // "" primary, a code, or ExcludeMarker
};

const std::vector<Entry> English = {
    {"SAL", "Salary", ""},
    {"INC", "Other income", ""},
    {"FOOD", "Food", ""},
    {"GROC", "Groceries", "FOOD"},
    {"HOME", "Housing", ""},
    {"ENRG", "Energy and water", ""},
    {"TRAN", "Transport", ""},
    {"FUEL", "Fuel", "TRAN"},
    {"HLTH", "Health", ""},
    {"CLOT", "Clothes", ""},
    {"FUN", "Leisure", ""},
    {"GIFT", "Gifts", ""},
    {"SAVE", "Savings", ExcludeMarker},
    {"TRANS", "Transfer between accounts", ExcludeMarker},
    {"ZOST", "Balance from last month", ExcludeMarker},
};

const std::vector<Entry> Slovak = {
    {"PLAT", "Plat", ""},
    {"PRIJ", "Iné príjmy", ""},
    {"JED", "Jedlo", ""},
    {"NAK", "Nákup potravín", "JED"},
    {"BYV", "Bývanie", ""},
    {"ENER", "Energie a voda", ""},
    {"DOPR", "Doprava", ""},
    {"PHM", "Pohonné hmoty", "DOPR"},
    {"ZDR", "Zdravie", ""},
    {"OBL", "Oblečenie", ""},
    {"VOLNO", "Voľný čas", ""},
    {"DAR", "Dary", ""},
    {"SPOR", "Sporenie", ExcludeMarker},
    {"PREV", "Prevod medzi účtami", ExcludeMarker},
    {"ZOST", "Zostatok z minulého mesiaca", ExcludeMarker},
};

bool Write(const std::string& path, const std::vector<Entry>& entries) {
  platform::RecordFile file;
  file.Assign(path);
  try {
    file.Rewrite();
    for (const Entry& e : entries) {
      TShortcutRecord record{};
      const std::string meaning = platform::QStringToAnsi(QString::fromUtf8(e.meaning));
      if (meaning.size() > 30) {
        std::fprintf(stderr, "%s: the meaning of %s is longer than 30 characters\n", path.c_str(), e.code);
        file.Discard();
        return false;
      }
      record.Meaning = meaning;
      record.Code = e.code;
      record.Link = e.link;
      EncodeShortcutRecord(record);
      file.Write(&record, ShortcutRecordSize);
    }
  } catch (const platform::EInOutError& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
    file.Discard();
    return false;
  }
  if (!file.Close()) {
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = Write(folder + "/shortcuts-en.skr", English) && Write(folder + "/shortcuts-sk.skr", Slovak);
  return ok ? 0 : 1;
}
