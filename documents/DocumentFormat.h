#pragma once
// The accounting document (*.qv3): a 32-byte header, then fixed-size entry records
// of the size the header's record-size kind selects, nothing after the last one.
// All numbers are little-endian; every stored string is scrambled with the
// scrambler of the document's magic.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "the in-memory header and entry layouts are the little-endian file layouts");

// string[N]: a length byte (0..N) and N character bytes; bytes past the length are
// zero. The characters are ANSI (Windows-1250) bytes.
template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t Capacity = N;

  std::uint8_t Length = 0;
  char Chars[N] = {};

  ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  ShortString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  // Stores the text cut to N characters; the bytes past it become zero. The text may
  // be a view of these very characters.
  void assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    if (n > 0) std::memmove(Chars, text.data(), n);
    std::memset(Chars + n, 0, N - n);
    Length = static_cast<std::uint8_t>(n);
  }
  // The text; a length byte above N (only in damaged data) reads as N.
  std::string str() const { return std::string(Chars, std::min<std::size_t>(Length, N)); }
  bool operator==(const ShortString& other) const { return str() == other.str(); }
};
static_assert(sizeof(ShortString<10>) == 11 && sizeof(ShortString<255>) == 256);

enum class TRecordSizeKind : std::uint8_t { SmartBase = 0, NormalBase = 1, BigBase = 2 };

// Record size in bytes of a kind; 0 for a value that has no record layout.
constexpr std::size_t RecordSizeOf(std::uint8_t kind) {
  return kind == 0 ? 76 : kind == 1 ? 116 : kind == 2 ? 216 : 0;
}

// Characters of a kind's date field: 8 in BigBase records, 10 in the others (and
// where a kind has no layout).
constexpr std::size_t DateCapacityOf(std::uint8_t kind) { return kind == 2 ? 8 : 10; }

// An entry's date text as a record of this kind keeps it: into a field too short
// for the user's format every date takes the two-digit-year form; into a whole field
// a date in that form gets its four-digit year back. Any other text is unchanged.
std::string EntryDateForKind(const std::string& text, std::uint8_t kind);

inline constexpr char DocumentMagic[] = "FK3";
inline constexpr char OldDocumentMagic[] = "QV3";
inline constexpr std::size_t DocumentHeaderSize = 32;
inline constexpr std::size_t PasswordCapacity = 10;

// The header as it stands in the file (and in memory: the layouts are the same).
struct TDocumentHeader {
  char Magic[3] = {};
  std::uint8_t KeySelectors[10] = {};  // each 0..9, drawn once at creation
  ShortString<10> Password;            // scrambled in the file, plain in memory
  std::int32_t OwnerKey = 0;           // StringKey of the owner, 0 for any user
  std::uint8_t PasswordFlag = 0;       // 1: ask for the password before use
  std::uint8_t RecordSizeKind = 0;     // a TRecordSizeKind value
  std::uint8_t Reserved[2] = {};

  bool HasMagic(const char* magic) const { return std::memcmp(Magic, magic, 3) == 0; }
  void SetMagic(const char* magic) { std::memcpy(Magic, magic, 3); }
  // "QV3" or "FK3", compared exactly.
  bool HasKnownMagic() const { return HasMagic(DocumentMagic) || HasMagic(OldDocumentMagic); }
};
static_assert(sizeof(TDocumentHeader) == DocumentHeaderSize);
static_assert(std::is_trivially_copyable_v<TDocumentHeader>, "read and written as its bytes");
static_assert(offsetof(TDocumentHeader, Magic) == 0);
static_assert(offsetof(TDocumentHeader, KeySelectors) == 3);
static_assert(offsetof(TDocumentHeader, Password) == 13);
static_assert(offsetof(TDocumentHeader, OwnerKey) == 24);
static_assert(offsetof(TDocumentHeader, PasswordFlag) == 28);
static_assert(offsetof(TDocumentHeader, RecordSizeKind) == 29);
static_assert(offsetof(TDocumentHeader, Reserved) == 30);

// The header of the document opened, rewound, created or written last, or the one a
// caller copied in before its record operations (DocumentFile.h): the record
// operations and the scramblers take the magic, the key selectors and the record size
// from it. GUI thread only.
extern TDocumentHeader CurrentDocumentHeader;

// One entry as the rest of the program holds it: plain texts. The history files
// store it whole, so this layout is fixed too (1040 bytes).
struct TEntryRecord {
  ShortString<255> Date;
  ShortString<255> ItemName;
  ShortString<255> ShortcutCode;
  ShortString<255> Note;
  double Income = 0;
  double Expense = 0;
};
static_assert(sizeof(TEntryRecord) == 1040);
static_assert(std::is_trivially_copyable_v<TEntryRecord>, "stored whole in the history files");
static_assert(offsetof(TEntryRecord, Date) == 0);
static_assert(offsetof(TEntryRecord, ItemName) == 256);
static_assert(offsetof(TEntryRecord, ShortcutCode) == 512);
static_assert(offsetof(TEntryRecord, Note) == 768);
static_assert(offsetof(TEntryRecord, Income) == 1024);
static_assert(offsetof(TEntryRecord, Expense) == 1032);

// Little-endian fields of a byte-aligned record (the record layouts put doubles at
// offsets that are not multiples of 8).
struct LeDouble {
  std::uint8_t Bytes[8] = {};
  double get() const {
    double v;
    std::memcpy(&v, Bytes, 8);
    return v;
  }
  void set(double v) { std::memcpy(Bytes, &v, 8); }
};
static_assert(sizeof(LeDouble) == 8 && alignof(LeDouble) == 1);

// The three record layouts of the file.
struct TSmartBaseRecord {
  ShortString<10> Date;
  ShortString<20> ItemName;
  ShortString<5> ShortcutCode;
  ShortString<20> Note;
  std::uint8_t Padding[1] = {};
  LeDouble Income;
  LeDouble Expense;
};
static_assert(sizeof(TSmartBaseRecord) == 76);
static_assert(offsetof(TSmartBaseRecord, ItemName) == 11);
static_assert(offsetof(TSmartBaseRecord, ShortcutCode) == 32);
static_assert(offsetof(TSmartBaseRecord, Note) == 38);
static_assert(offsetof(TSmartBaseRecord, Padding) == 59);
static_assert(offsetof(TSmartBaseRecord, Income) == 60);
static_assert(offsetof(TSmartBaseRecord, Expense) == 68);

struct TNormalBaseRecord {
  ShortString<10> Date;
  ShortString<40> ItemName;
  ShortString<5> ShortcutCode;
  ShortString<40> Note;
  std::uint8_t Padding[1] = {};
  LeDouble Income;
  LeDouble Expense;
};
static_assert(sizeof(TNormalBaseRecord) == 116);
static_assert(offsetof(TNormalBaseRecord, ItemName) == 11);
static_assert(offsetof(TNormalBaseRecord, ShortcutCode) == 52);
static_assert(offsetof(TNormalBaseRecord, Note) == 58);
static_assert(offsetof(TNormalBaseRecord, Padding) == 99);
static_assert(offsetof(TNormalBaseRecord, Income) == 100);
static_assert(offsetof(TNormalBaseRecord, Expense) == 108);

// The date field of the big layout holds 8 characters.
struct TBigBaseRecord {
  ShortString<8> Date;
  ShortString<90> ItemName;
  ShortString<5> ShortcutCode;
  ShortString<90> Note;
  std::uint8_t Padding[3] = {};
  LeDouble Income;
  LeDouble Expense;
};
static_assert(sizeof(TBigBaseRecord) == 216);
static_assert(offsetof(TBigBaseRecord, ItemName) == 9);
static_assert(offsetof(TBigBaseRecord, ShortcutCode) == 100);
static_assert(offsetof(TBigBaseRecord, Note) == 106);
static_assert(offsetof(TBigBaseRecord, Padding) == 197);
static_assert(offsetof(TBigBaseRecord, Income) == 200);
static_assert(offsetof(TBigBaseRecord, Expense) == 208);

static_assert(RecordSizeOf(0) == sizeof(TSmartBaseRecord));
static_assert(RecordSizeOf(1) == sizeof(TNormalBaseRecord));
static_assert(RecordSizeOf(2) == sizeof(TBigBaseRecord));

// Format constants: documents and owner keys written with one set of values can only
// be read with the same set, so they never change.
// The value a key selector adds to a character.
inline constexpr std::array<std::uint8_t, 10> DocumentKeyTable = {0x1B, 0x4E, 0x2D, 0x63, 0x39,
                                                                   0x0F, 0x57, 0x26, 0x71, 0x44};
// What the older scrambler adds at the positions whose selector is the magic's
// third character ("3", outside the table): the 1st, 11th, 21st, ... character.
inline constexpr std::uint8_t OldScramblerFirstKey = 0x35;
// The multiplier of StringKey.
inline constexpr std::int32_t StringKeyMultiplier = 31;

// Scrambler A (older-format documents) and B (current format); the selectors come
// from CurrentDocumentHeader. The texts are cut to 255 characters; the length stays.
std::string ScrambleTextA(const std::string& text);
std::string UnscrambleTextA(const std::string& text);
std::string ScrambleTextB(const std::string& text);
std::string UnscrambleTextB(const std::string& text);

// The same scramblers with an explicit selector source (a header whose magic picks
// A or B and whose selectors are used), working in place on n bytes.
void ScrambleWith(const TDocumentHeader& source, char* chars, std::size_t n);
void UnscrambleWith(const TDocumentHeader& source, char* chars, std::size_t n);

// The owner key of a user name (0 for the empty name).
std::int32_t StringKey(const std::string& text);

// An amount read from a file: a value that is not a finite number (NaN or an
// infinity, only in damaged or foreign files) is taken as 0. True when it was.
inline bool ZeroNonFiniteAmount(double& amount) {
  if (std::isfinite(amount)) return false;
  amount = 0;
  return true;
}

// Where the fields of one record size lie in its records, for readers that take only
// some fields from the record bytes (the summary, the search).
struct TRecordLayout {
  std::size_t Size;
  std::size_t Date, DateCapacity;
  std::size_t ItemName, ItemNameCapacity;
  std::size_t ShortcutCode;  // capacity 5
  std::size_t Note, NoteCapacity;
  std::size_t Income, Expense;
};
// The layout of a kind; nullptr for a value without one.
const TRecordLayout* RecordLayoutOf(std::uint8_t kind);

// The inverse scrambler of one document, taken once for all its records: a string
// field read from the record bytes gives the same plain text as decoding the entry.
class TFieldUnscrambler {
 public:
  explicit TFieldUnscrambler(const TDocumentHeader& source);
  // The plain text of the string field whose length byte is at `field`: its length
  // (the length byte, at most `capacity`, which is at most 248). The characters go to
  // `out`, eight at a time: `capacity` rounded up to a multiple of 8 bytes of `out`
  // are written and as many after the length byte read; those past the length hold
  // no text.
  std::size_t Field(const std::uint8_t* field, std::size_t capacity, char* out) const {
    const std::size_t n = std::min<std::size_t>(field[0], capacity);
    for (std::size_t i = 0; i < capacity; i += 8) {
      std::uint64_t chars, keys;
      std::memcpy(&chars, field + 1 + i, 8);
      std::memcpy(&keys, keys_ + i, 8);
      const std::uint64_t plain = Add(chars, keys);
      std::memcpy(out + i, &plain, 8);
    }
    return n;
  }
  // The eight characters after a length byte, unscrambled as the first eight of a string.
  std::uint64_t FirstEight(std::uint64_t chars) const {
    std::uint64_t keys;
    std::memcpy(&keys, keys_, 8);
    return Add(chars, keys);
  }

 private:
  // Bytewise addition modulo 256 of two words: the low seven bits of each byte are
  // added without carrying into the next byte, the top bit by xor.
  static std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    return ((a & low) + (b & low)) ^ ((a ^ b) & high);
  }
  std::uint8_t keys_[256];
};

// An amount at its place in a record; a value that is no finite number reads as 0,
// as decoding the entry takes it.
inline double RecordAmount(const std::uint8_t* at) {
  double v;
  std::memcpy(&v, at, 8);
  ZeroNonFiniteAmount(v);
  return v;
}

// An entry to the record bytes of the selector source's kind (strings scrambled and
// cut to the field capacities, amounts copied, padding zero) and back. A date longer
// than its field is not cut but written in the field's form (EntryDateForKind). `out` and `in`
// hold RecordSizeOf(source.RecordSizeKind) bytes; a kind without layout does nothing.
// Decoding takes an amount that is no finite number as 0 and then answers true.
void EncodeEntry(const TDocumentHeader& source, const TEntryRecord& entry, std::uint8_t* out);
bool DecodeEntry(const TDocumentHeader& source, const std::uint8_t* in, TEntryRecord& entry);
