#pragma once
// The language texts: every caption, message and month name of the windows, and a
// few file names, come from an exchangeable language file in the program's
// "Language" folder. A load fills four lists; windows read them by list and 0-based
// position. All texts are Windows-1250 bytes.
//
// Language file grammar: everything from "//" to the end of a line is a comment;
// the remaining pieces of all lines are joined with nothing between them. The text
// is cut after each "}" into sections NAME{item;item;...}. The name (blanks and
// control characters trimmed, a-z upper-cased) picks the list: MENU, MESSAGES,
// CAPTIONS or OPTIONS; other names are ignored. Items end at ";"; an item that is
// blank after trimming takes no position; others are kept as written, blanks included.
#include <initializer_list>
#include <optional>
#include <string>

// An append-only list of strings read by 0-based position: a doubly linked chain of
// nodes, each owning its string.
class TStringStack {
 public:
  TStringStack() = default;
  ~TStringStack();
  TStringStack(const TStringStack&) = delete;
  TStringStack& operator=(const TStringStack&) = delete;

  // Empty (high index -1) and initialised; an existing content is freed first.
  void Init();
  // Appends at the end; does nothing on a list that is not initialised.
  void Add(const std::string& text);
  // The item at the 0-based position; nothing past the end or when not initialised.
  std::optional<std::string> Get(int index) const;
  // Frees every node, empties the list and marks it not initialised.
  void Done();

  // The position of the last item, -1 when empty.
  int HighIndex() const { return highIndex_; }
  bool Initialised() const { return initialised_; }

 private:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    std::string text;
  };
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int highIndex_ = -1;
  bool initialised_ = false;
};

// The four lists, from start-up to shutdown; a language change empties and refills them.
extern TStringStack MenuTexts;     // section MENU
extern TStringStack MessageTexts;  // section MESSAGES
extern TStringStack CaptionTexts;  // section CAPTIONS
extern TStringStack OptionTexts;   // section OPTIONS

void InitLanguageLists();
void DoneLanguageLists();

// Appends the items of the language file to the four lists. The file must lie
// directly in the program's language folder (ProgramFolder() + "/Language/" + name,
// the folder also accepted as "language"); a name with a further folder, or ".",
// "..", or a file that cannot be opened shows the error box
//   Súbor "<path>" nenájdený !
// and loads nothing. A read error in the middle throws platform::EInOutError and
// appends nothing.
void LoadLanguageFile(const std::string& path);

// Parses one section chunk (up to and including its "}") into its list.
void ParseLanguageSection(const std::string& chunk);

// text := the item at the 0-based index of the list, or "NULL" when there is none.
void GetLangText(const TStringStack& list, int index, std::string& text);
std::string GetLangText(const TStringStack& list, int index);


// The locale of the loaded language, for the words of Qt's own dialogs: OPTIONS
// item 17 when it names a locale ("sk", "pt_BR": a language code of two or three
// small letters, optionally "_" and a country code of two capitals); for a file
// without one there, the language whose English name the file is named after
// ("Slovak.lng", letter case ignored); else an empty text.
std::string LanguageLocale(const std::string& languageFileName);

// The MESSAGES item at the index with its arguments put in (FormatText).
std::string MessageWith(int index, std::initializer_list<std::string> arguments);
