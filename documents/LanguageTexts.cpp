/*
 * Fills four global string lists from a language file and reads them back by 0-based position.
 * InitLanguageLists empties and arms the lists and hands PlatformWords to the platform, so the
 * platform's own messages are read from these lists too. LoadLanguageFile checks the path, reads
 * the file with comments removed, cuts it after each "}" and passes each chunk to
 * ParseLanguageSection, which appends to the list the section name picks. Loading before
 * InitLanguageLists adds nothing, because Add ignores a list that is not initialised.
 * LanguageLocale derives a Qt locale code from an OPTIONS item or from the file name.
 */
#include "documents/LanguageTexts.h"

#include "documents/TextFormat.h"

#include "platform/core/Codepage.h"
#include "platform/core/ErrorReport.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "platform/core/TextParts.h"
#include "platform/core/Wording.h"

#include <QLocale>
#include <QString>
#include <algorithm>

#include <sys/stat.h>

TStringStack MenuTexts;
TStringStack MessageTexts;
TStringStack CaptionTexts;
TStringStack OptionTexts;

// Freeing through Done means the global lists release their nodes at program exit even when
// DoneLanguageLists is not called.
TStringStack::~TStringStack() { Done(); }

void TStringStack::Init() {
  // Init on a filled list discards its items first, so a reload numbers items from 0 again.
  Done();
  initialised_ = true;
}

void TStringStack::Add(const std::string& text) {
  if (!initialised_) return;
  Node* node = new Node;
  node->text = text;
  node->prev = last_;
  // The first node becomes both first_ and last_; later nodes hang after the old last_, and
  // highIndex_ stays the position of the newest item.
  if (last_)
    last_->next = node;
  else
    first_ = node;
  last_ = node;
  ++highIndex_;
}

std::optional<std::string> TStringStack::Get(int index) const {
  // The walk starts at the head, so reading position n takes n steps; an out-of-range index
  // returns before walking.
  if (!initialised_ || index < 0 || index > highIndex_) return std::nullopt;
  const Node* node = first_;
  for (int i = 0; i < index && node; ++i) node = node->next;
  if (!node) return std::nullopt;
  return node->text;
}

void TStringStack::Done() {
  // The next pointer is saved before the node is deleted, because the node cannot be read
  // afterwards.
  Node* node = first_;
  while (node) {
    Node* next = node->next;
    delete node;
    node = next;
  }
  first_ = last_ = nullptr;
  highIndex_ = -1;
  initialised_ = false;
}

namespace {

// Where the platform's own words stand in the lists.
std::string PlatformWords(platform::TPlatformText text) {
  using platform::TPlatformText;
  struct Place {
    TPlatformText text;
    const TStringStack* list;
    int index;
  };
  // The table holds pointers to the lists, not their items, so it stays valid when a language
  // change empties and refills them.
  static const Place places[] = {
      {TPlatformText::FileNotFound, &MessageTexts, 50},  {TPlatformText::PathNotFound, &MessageTexts, 51},
      {TPlatformText::AccessDenied, &MessageTexts, 52},  {TPlatformText::ReadBeyondEnd, &MessageTexts, 53},
      {TPlatformText::DiskWrite, &MessageTexts, 54},     {TPlatformText::FileNotOpen, &MessageTexts, 55},
      {TPlatformText::OtherIoError, &MessageTexts, 56},  {TPlatformText::HelpFileMissing, &MessageTexts, 57},
      {TPlatformText::UnknownError, &MessageTexts, 58},  {TPlatformText::HelpBack, &CaptionTexts, 172},
      {TPlatformText::HelpForward, &CaptionTexts, 173}, {TPlatformText::HelpContents, &CaptionTexts, 174},
      {TPlatformText::PdfFolderNotMade, &MessageTexts, 75},   {TPlatformText::PrinterBusy, &MessageTexts, 76},
      {TPlatformText::OrientationRefused, &MessageTexts, 77}, {TPlatformText::PrintJobNotStarted, &MessageTexts, 78},
      {TPlatformText::PrintJobFailed, &MessageTexts, 79},     {TPlatformText::FolderFilesBusy, &MessageTexts, 80},
      {TPlatformText::MessageYes, &CaptionTexts, 82},         {TPlatformText::MessageNo, &CaptionTexts, 83},
      {TPlatformText::MessageCancel, &CaptionTexts, 10},      {TPlatformText::MessageOK, &CaptionTexts, 9},
      {TPlatformText::PasswordCaption, &CaptionTexts, 24},    {TPlatformText::WrongPassword, &CaptionTexts, 21},
  };
  // A text missing from the table, or an item the loaded file lacks, gives an empty string rather
  // than "NULL".
  for (const Place& place : places)
    if (place.text == text) return place.list->Get(place.index).value_or(std::string());
  return {};
}

}  // namespace

void InitLanguageLists() {
  MenuTexts.Init();
  MessageTexts.Init();
  CaptionTexts.Init();
  OptionTexts.Init();
  // A language that lacks one of these leaves the platform's English words.
  platform::SetWording(PlatformWords);
}

void DoneLanguageLists() {
  MenuTexts.Done();
  MessageTexts.Done();
  CaptionTexts.Done();
  OptionTexts.Done();
}

namespace {

using platform::AsciiUpper;
using platform::Trimmed;

// Names arrive trimmed and upper-cased; any other name, including the empty name of a chunk
// without "{", gives null, and that chunk's items are skipped.
TStringStack* ListOfSection(const std::string& name) {
  if (name == "MENU") return &MenuTexts;
  if (name == "MESSAGES") return &MessageTexts;
  if (name == "CAPTIONS") return &CaptionTexts;
  if (name == "OPTIONS") return &OptionTexts;
  return nullptr;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file that a language file path may open: only a file directly in the
// program's language folder. The file name comes from a settings file anyone can
// edit, so a name reaching into another folder is refused (answered empty).
std::string LanguageFileInFolder(const std::string& path) {
  // A NUL byte is refused because the C-string calls below would see only the part before it.
  if (path.find('\0') != std::string::npos) return {};
  const std::string program = platform::ProgramFolder();
  const std::string prefix = program == "/" ? std::string() : program;
  // For the program folder "/opt/app", "/opt/app/Language/x.lng" passes, while
  // "/opt/appx/Language/x.lng" fails the slash check.
  if (path.size() <= prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0 || path[prefix.size()] != '/')
    return {};
  const std::string rest = path.substr(prefix.size() + 1);
  const std::size_t slash = rest.find('/');
  // A rest without a slash names a file beside the program rather than inside a folder.
  if (slash == std::string::npos) return {};
  const std::string folder = rest.substr(0, slash);
  const std::string name = rest.substr(slash + 1);
  if (AsciiUpper(folder) != "LANGUAGE") return {};
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return {};
  // "language" and "Language" name one folder; the shipped one is "Language".
  if (IsRegularFile(path)) return path;
  // Only when the given spelling finds no regular file is the shipped spelling tried, and a match
  // there is returned in place of the given path.
  const std::string shipped = prefix + "/Language/" + name;
  return IsRegularFile(shipped) ? shipped : std::string();
}

// Joins the lines of the file with their comments removed. Lines end at CR LF, LF or CR.
std::string ReadWithoutComments(platform::RecordFile& file) {
  std::string text;
  std::string line;
  // A CR at the end of one buffer is remembered, so a CR LF split between two reads still ends
  // only one line.
  bool pendingCr = false;
  auto endLine = [&] {
    // Only the text before the first "//" is kept, so a "//" inside an item also cuts it.
    const std::size_t comment = line.find("//");
    text.append(line, 0, comment == std::string::npos ? line.size() : comment);
    line.clear();
  };
  char buffer[8192];
  for (;;) {
    const std::size_t n = file.ReadUpTo(buffer, sizeof buffer);
    if (n == 0) break;
    const char* at = buffer;
    const char* const end = buffer + n;
    while (at < end) {
      if (pendingCr) {
        pendingCr = false;
        if (*at == '\n') {
          ++at;
          continue;
        }
      }
      // The rest of the line in this buffer, taken whole.
      const char* stop = std::find_if(at, end, [](char c) { return c == '\r' || c == '\n'; });
      line.append(at, stop);
      // A line that runs past the end of the buffer stays in line and continues with the next
      // read.
      if (stop == end) break;
      pendingCr = *stop == '\r';
      endLine();
      at = stop + 1;
    }
  }
  // The last line may have no line end, so it is flushed here.
  endLine();
  return text;
}

}  // namespace

void ParseLanguageSection(const std::string& chunk) {
  std::string name;
  std::string body = chunk;
  // A chunk without "{" keeps its whole text as the body under an empty name.
  const std::size_t brace = chunk.find('{');
  if (brace != std::string::npos) {
    name = AsciiUpper(Trimmed(chunk.substr(0, brace)));
    body = chunk.substr(brace + 1);
  }
  TStringStack* list = ListOfSection(name);
  std::size_t start = 0;
  // Items end only at ";": for "MENU{a;b}" only "a" is added, and "b}" is dropped.
  for (std::size_t end = body.find(';'); end != std::string::npos; end = body.find(';', start)) {
    const std::string item = body.substr(start, end - start);
    start = end + 1;
    if (list && !Trimmed(item).empty()) list->Add(item);
  }
}

void LoadLanguageFile(const std::string& path) {
  // When the path is refused or the file is missing, the message shows the path as it was given,
  // not the checked one.
  const std::string file = LanguageFileInFolder(path);
  platform::RecordFile in;
  if (!file.empty()) in.Assign(file);
  if (file.empty() || !in.TryReset(platform::OpenMode::ReadOnly)) {
    // Súbor "<path>" nenájdený !
    const std::string message = "S\xFA" "bor \"" + path + "\" nen\xE1jden\xFD !";
    platform::ReportError(message);
    return;
  }
  // The whole file is read before any section is parsed, so a read error throws before any list
  // changes.
  std::string text = ReadWithoutComments(in);
  in.Close();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t close = text.find('}', start);
    if (close == std::string::npos) break;
    // Text between sections becomes part of the next section's name: in "MENU{a;} X MESSAGES{b;}"
    // the second name is "X MESSAGES", which no list takes.
    ParseLanguageSection(text.substr(start, close + 1 - start));
    start = close + 1;
  }
}

void GetLangText(const TStringStack& list, int index, std::string& text) {
  const std::optional<std::string> item = list.Get(index);
  // A missing item reads as the literal "NULL", so the gap shows in the window.
  text = item ? *item : std::string("NULL");
}

std::string GetLangText(const TStringStack& list, int index) {
  std::string text;
  GetLangText(list, index, text);
  return text;
}

namespace {

bool IsLocaleName(const std::string& text) {
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::size_t n = 0;
  while (n < text.size() && lower(text[n])) ++n;
  // Only two or three lowercase ASCII letters may start the name, optionally followed by "_" and
  // two capitals: "sk" and "pt_BR" pass, while "s", "slov" and "pt_br" fail.
  if (n < 2 || n > 3) return false;
  if (n == text.size()) return true;
  return text.size() == n + 3 && text[n] == '_' && upper(text[n + 1]) && upper(text[n + 2]);
}

}  // namespace

std::string LanguageLocale(const std::string& languageFileName) {
  const std::string named = Trimmed(OptionTexts.Get(17).value_or(std::string()));
  // The OPTIONS item is taken only when it is shaped like a locale and Qt maps it to a language
  // other than C.
  if (IsLocaleName(named) && QLocale(QString::fromLatin1(named)).language() != QLocale::C) return named;
  // A file without the item (or with something else there): its name may still be
  // a language's.
  std::string name = languageFileName.substr(languageFileName.rfind('/') + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  const QString language = QString::fromLatin1(name);
  if (language.isEmpty()) return {};
  // Each Qt language's English name is compared without regard to case, and the first match gives
  // the code: "Slovak.lng" gives "Slovak" and then "sk".
  for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
    const auto candidate = static_cast<QLocale::Language>(l);
    if (QLocale::languageToString(candidate).compare(language, Qt::CaseInsensitive) == 0)
      return QLocale::languageToCode(candidate).toStdString();
  }
  return {};
}

std::string MessageWith(int index, std::initializer_list<std::string> arguments) {
  return FormatText(GetLangText(MessageTexts, index), arguments);
}
