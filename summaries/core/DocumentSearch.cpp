#include "summaries/core/DocumentSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define FISKORA_SEARCH_AVX2 1
#endif

#include "account/core/PlainFields.h"
#include "documents/DocumentFile.h"

namespace {

std::string_view Text(const ShortString<255>& s) { return std::string_view(s.Chars, s.Length); }

// The records read from the file at once: as many as fill 256 KiB, four times the
// record file's buffer, so that the read goes straight into the batch instead of
// through that buffer, and a document takes few reads.
constexpr std::size_t BatchBytes = 256 * 1024;
constexpr std::size_t MaxRecordSize = 216;
constexpr std::size_t BatchRecordsOf(std::size_t recordSize) { return (BatchBytes + recordSize - 1) / recordSize; }
static_assert(MaxRecordSize == sizeof(TBigBaseRecord));

// The forms a character at either end of the text may take, at most: with more, a
// field is unscrambled before its first look.
constexpr std::size_t MaxEndForms = 4;

// Set by tests: the first look takes 16 places at a time on every processor.
bool narrowLooks = false;

}  // namespace

// The first look of an exact search at a field as it is stored: a place may begin a
// match when its stored character comes out as one that can begin the text, and the
// place the text's length - 1 further on as one that can end it, the test the
// matcher's own first look makes on plain text. A stored character comes out as
// itself plus the key of its place, so the stored characters looked for are kept
// place by place, for one document's keys.
struct TStoredEnds {
  bool Made = false;
  std::size_t Length = 0;  // of the text
  std::size_t FirstForms = 0, LastForms = 0;
  // For each form and each place s of a field: the stored character at s that comes
  // out as the form of the first character (First), and the one at s + Length - 1
  // that comes out as the form of the last (Last).
  alignas(32) std::uint8_t First[MaxEndForms][MaxPlainFieldCapacity];
  alignas(32) std::uint8_t Last[MaxEndForms][MaxPlainFieldCapacity];

  void Prepare(const std::vector<std::uint8_t>& firsts, const std::vector<std::uint8_t>& lasts, std::size_t length,
               const TPlainFields& fields) {
    Made = !firsts.empty() && !lasts.empty();
    if (!Made) return;
    Length = length;
    FirstForms = firsts.size();
    LastForms = lasts.size();
    // The rows past a count repeat its first form, so that a test over all of them
    // answers as one over the count.
    for (std::size_t place = 0; place < MaxPlainFieldCapacity; ++place) {
      const std::size_t lastPlace = place + length - 1;
      const std::uint8_t lastKey = lastPlace < MaxPlainFieldCapacity ? fields.KeyAt(lastPlace) : 0;
      for (std::size_t f = 0; f < MaxEndForms; ++f) {
        First[f][place] = std::uint8_t(firsts[f < FirstForms ? f : 0] - fields.KeyAt(place));
        Last[f][place] = std::uint8_t(lasts[f < LastForms ? f : 0] - lastKey);
      }
    }
  }

  // False when the n stored characters after the length byte at `field` hold no
  // place that can begin an exact match (as MatchesInPlace answers for a cell too
  // short or shorter than the text). Reads up to 31 bytes past them.
  bool Meet(const std::uint8_t* field, std::size_t n) const {
    if (n < 2 || Length > n) return false;
#if defined(__SSE2__)
    // Most texts begin and end with a letter of two forms (its cases).
    if (FirstForms == 2 && LastForms == 2) return MeetWith<2, 2>(field + 1, n);
    return MeetWith<MaxEndForms, MaxEndForms>(field + 1, n);
#else
    const std::uint8_t* chars = field + 1;
    const std::size_t starts = n - std::max<std::size_t>(Length, 2) + 1;  // places 0 .. starts - 1
    const std::size_t shift = Length - 1;
    for (std::size_t at = 0; at < starts; ++at) {
      bool first = false, last = false;
      for (std::size_t f = 0; f < FirstForms; ++f) first = first || chars[at] == First[f][at];
      for (std::size_t f = 0; f < LastForms; ++f) last = last || chars[at + shift] == Last[f][at];
      if (first && last) return true;
    }
    return false;
#endif
  }

#if defined(__SSE2__)
  // 0xFF at each of the 16 places from `at` of the stored characters at `chars`
  // whose character can begin an exact match and whose character Length - 1 further
  // on can end it (with at most Firsts and Lasts forms; those past their counts
  // repeat the first, see Prepare).
  template <std::size_t Firsts, std::size_t Lasts>
  __m128i Candidates(const std::uint8_t* chars, std::size_t at) const {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at + Length - 1));
    __m128i first = _mm_cmpeq_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(First[0] + at)));
    for (std::size_t f = 1; f < Firsts; ++f)
      first = _mm_or_si128(first, _mm_cmpeq_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(First[f] + at))));
    __m128i last = _mm_cmpeq_epi8(w, _mm_load_si128(reinterpret_cast<const __m128i*>(Last[0] + at)));
    for (std::size_t f = 1; f < Lasts; ++f)
      last = _mm_or_si128(last, _mm_cmpeq_epi8(w, _mm_load_si128(reinterpret_cast<const __m128i*>(Last[f] + at))));
    return _mm_and_si128(first, last);
  }

  // Meet of a field of at most 16 * Vectors places, for a text no longer than the
  // field's capacity: the same answer, without a branch. Reads 16 * Vectors +
  // Length - 1 characters after the length byte.
  template <std::size_t Vectors, std::size_t Firsts, std::size_t Lasts>
  bool MeetFixed(const std::uint8_t* field, std::size_t capacity) const {
    static_assert(16 * Vectors <= MaxPlainFieldCapacity);
    const std::size_t n = std::min<std::size_t>(field[0], capacity);
    const std::size_t least = std::max<std::size_t>(Length, 2);
    const std::size_t starts = n >= least ? n - least + 1 : 0;  // places 0 .. starts - 1
    // From here on, place p of the field has 0xFF when it lies before `starts`.
    const std::uint8_t* inside = Inside.data() + MaxPlainFieldCapacity - starts;
    const std::uint8_t* chars = field + 1;
    __m128i places = _mm_setzero_si128();
    for (std::size_t at = 0; at < 16 * Vectors; at += 16) {
      const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inside + at));
      places = _mm_or_si128(places, _mm_and_si128(Candidates<Firsts, Lasts>(chars, at), keep));
    }
    return _mm_movemask_epi8(places) != 0;
  }

  // 0xFF in the first MaxPlainFieldCapacity bytes, 0 in the rest.
  static constexpr std::array<std::uint8_t, 2 * MaxPlainFieldCapacity> Inside = [] {
    std::array<std::uint8_t, 2 * MaxPlainFieldCapacity> a{};
    for (std::size_t i = 0; i < MaxPlainFieldCapacity; ++i) a[i] = 0xFF;
    return a;
  }();

  // Meet over the stored characters at `chars`, with at most Firsts and Lasts forms
  // (the forms past their counts repeat the first, see Prepare).
  template <std::size_t Firsts, std::size_t Lasts>
  bool MeetWith(const std::uint8_t* chars, std::size_t n) const {
    const std::size_t starts = n - std::max<std::size_t>(Length, 2) + 1;  // places 0 .. starts - 1
    for (std::size_t at = 0; at < starts; at += 16) {
      unsigned places = unsigned(_mm_movemask_epi8(Candidates<Firsts, Lasts>(chars, at)));
      if (starts - at < 16) places &= (1u << (starts - at)) - 1;
      if (places != 0) return true;
    }
    return false;
  }
#endif
};

// The records read last, and where they came from.
struct TSearchBatch {
  // The records, with room after the last for what the first look and the
  // unscrambling of its note read past them.
  alignas(16) std::uint8_t Records[BatchBytes + MaxRecordSize + 128];
  // One text in plain, with room after it for what the matcher reads past it.
  alignas(16) char Plain[MaxPlainFieldCapacity + 32];
  std::size_t Count = 0;  // records in the batch
  std::size_t Next = 0;   // the first not yet tested
  int NextEntry = -1;     // its number in the document
  std::int64_t End = 0;   // the file position after the batch's last record
  std::int64_t Left = 0;  // whole records in the file after the batch

  // The call that answered a hit left the file here; a call that finds it so goes on.
  const platform::RecordFile* File = nullptr;
  std::string FileName;
  std::int64_t FileSize = -1;
  std::int64_t Position = -1;
  TDocumentHeader Header;
  TPlainFields Fields;
  TStoredEnds Ends;  // for Header's keys
  // The first record from a number on whose fields may hold an exact match, by the
  // first look of Ends (Count when none); null where each field is tested alone.
  std::size_t (*Screen)(const TSearchBatch&, bool items, bool notes, std::size_t from) = nullptr;
  bool ScreenItems = false, ScreenNotes = false;
};

namespace {

#if defined(__SSE2__)
// The first look at the records of a batch from `from` on, of one record layout,
// both fields of a record looked at without a branch between them.
template <class Record, std::size_t Firsts, std::size_t Lasts>
std::size_t ScreenRecords(const TSearchBatch& b, bool items, bool notes, std::size_t from) {
  constexpr std::size_t itemCapacity = decltype(Record::ItemName)::Capacity;
  constexpr std::size_t noteCapacity = decltype(Record::Note)::Capacity;
  constexpr std::size_t itemVectors = (itemCapacity + 15) / 16, noteVectors = (noteCapacity + 15) / 16;
  const std::uint8_t* record = b.Records + from * sizeof(Record);
  for (std::size_t i = from; i < b.Count; ++i, record += sizeof(Record)) {
    const bool item = b.Ends.MeetFixed<itemVectors, Firsts, Lasts>(record + offsetof(Record, ItemName), itemCapacity);
    const bool note = b.Ends.MeetFixed<noteVectors, Firsts, Lasts>(record + offsetof(Record, Note), noteCapacity);
    if ((items & item) | (notes & note)) return i;
  }
  return b.Count;
}

#if defined(FISKORA_SEARCH_AVX2)
// ScreenRecords for processors with AVX2, 32 places at a time, the stored characters
// looked for held in registers for the whole batch (the item name and the note have
// the same capacity and the same keys place by place).
template <class Record, std::size_t Firsts, std::size_t Lasts>
__attribute__((target("avx2"))) std::size_t ScreenRecords32(const TSearchBatch& b, bool items, bool notes,
                                                            std::size_t from) {
  constexpr std::size_t capacity = decltype(Record::ItemName)::Capacity;
  static_assert(decltype(Record::Note)::Capacity == capacity);
  constexpr std::size_t vectors = (capacity + 31) / 32;
  const TStoredEnds& ends = b.Ends;
  __m256i first[Firsts][vectors], last[Lasts][vectors];
#pragma GCC unroll 4
  for (std::size_t v = 0; v < vectors; ++v) {
#pragma GCC unroll 4
    for (std::size_t f = 0; f < Firsts; ++f)
      first[f][v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(ends.First[f] + 32 * v));
#pragma GCC unroll 4
    for (std::size_t f = 0; f < Lasts; ++f)
      last[f][v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(ends.Last[f] + 32 * v));
  }
  const std::size_t shift = ends.Length - 1;
  const std::size_t least = std::max<std::size_t>(ends.Length, 2);
  // Whether the field whose length byte is at `field` has a place that can begin a match.
  const auto meet = [&](const std::uint8_t* field) __attribute__((target("avx2"))) {
    const std::size_t n = std::min<std::size_t>(field[0], capacity);
    const std::size_t starts = n >= least ? n - least + 1 : 0;
    const std::uint8_t* inside = TStoredEnds::Inside.data() + MaxPlainFieldCapacity - starts;
    __m256i places = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (std::size_t v = 0; v < vectors; ++v) {
      const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(field + 1 + 32 * v));
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(field + 1 + 32 * v + shift));
      __m256i f = _mm256_cmpeq_epi8(c, first[0][v]);
#pragma GCC unroll 4
      for (std::size_t k = 1; k < Firsts; ++k) f = _mm256_or_si256(f, _mm256_cmpeq_epi8(c, first[k][v]));
      __m256i l = _mm256_cmpeq_epi8(w, last[0][v]);
#pragma GCC unroll 4
      for (std::size_t k = 1; k < Lasts; ++k) l = _mm256_or_si256(l, _mm256_cmpeq_epi8(w, last[k][v]));
      const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inside + 32 * v));
      places = _mm256_or_si256(places, _mm256_and_si256(_mm256_and_si256(f, l), keep));
    }
    return places;
  };
  const __m256i useItem = _mm256_set1_epi8(items ? char(0xFF) : 0);
  const __m256i useNote = _mm256_set1_epi8(notes ? char(0xFF) : 0);
  const std::uint8_t* record = b.Records + from * sizeof(Record);
  for (std::size_t i = from; i < b.Count; ++i, record += sizeof(Record)) {
    const __m256i both = _mm256_or_si256(_mm256_and_si256(meet(record + offsetof(Record, ItemName)), useItem),
                                         _mm256_and_si256(meet(record + offsetof(Record, Note)), useNote));
    if (!_mm256_testz_si256(both, both)) return i;
  }
  return b.Count;
}
#endif

template <std::size_t Firsts, std::size_t Lasts>
decltype(TSearchBatch::Screen) ScreenOfForms(std::size_t recordSize) {
#if defined(FISKORA_SEARCH_AVX2)
  if (!narrowLooks && __builtin_cpu_supports("avx2")) {
    switch (recordSize) {
      case sizeof(TSmartBaseRecord): return &ScreenRecords32<TSmartBaseRecord, Firsts, Lasts>;
      case sizeof(TNormalBaseRecord): return &ScreenRecords32<TNormalBaseRecord, Firsts, Lasts>;
      case sizeof(TBigBaseRecord): return &ScreenRecords32<TBigBaseRecord, Firsts, Lasts>;
      default: return nullptr;
    }
  }
#endif
  switch (recordSize) {
    case sizeof(TSmartBaseRecord): return &ScreenRecords<TSmartBaseRecord, Firsts, Lasts>;
    case sizeof(TNormalBaseRecord): return &ScreenRecords<TNormalBaseRecord, Firsts, Lasts>;
    case sizeof(TBigBaseRecord): return &ScreenRecords<TBigBaseRecord, Firsts, Lasts>;
    default: return nullptr;
  }
}
#endif

// Reads past each of a batch's records up to 1 + 16 * 6 + 89 bytes after a field's
// length byte: the room after the last record must hold what lies past it.
static_assert(sizeof(TSearchBatch::Records) - BatchBytes - MaxRecordSize + 1 >=
              offsetof(TBigBaseRecord, Note) + 1 + 96 + 89 - sizeof(TBigBaseRecord));

// The screen of a document's records for the batch's Ends, or null.
decltype(TSearchBatch::Screen) ScreenFor(const TStoredEnds& ends, const TRecordLayout& layout) {
#if defined(__SSE2__)
  if (!ends.Made) return nullptr;
  if (ends.FirstForms == 2 && ends.LastForms == 2) return ScreenOfForms<2, 2>(layout.Size);
  return ScreenOfForms<MaxEndForms, MaxEndForms>(layout.Size);
#else
  (void)ends, (void)layout;
  return nullptr;
#endif
}

}  // namespace

TDocumentSearch::TDocumentSearch(const TSearchQuery& query)
    : query_(query), words_(query.Text, query.Similar, query.CaseSensitive) {
  std::array<bool, 256> firsts{}, lasts{};
  if (!words_.Ends(firsts, lasts)) return;
  for (unsigned c = 0; c < 256; ++c) {
    if (firsts[c]) firstForms_.push_back(std::uint8_t(c));
    if (lasts[c]) lastForms_.push_back(std::uint8_t(c));
  }
  if (firstForms_.size() > MaxEndForms || lastForms_.size() > MaxEndForms) firstForms_.clear(), lastForms_.clear();
}

namespace {

// The batch memory of the search that ended last on this thread, for the next one.
std::unique_ptr<TSearchBatch>& SpareBatch() {
  thread_local std::unique_ptr<TSearchBatch> spare;
  return spare;
}

}  // namespace

TDocumentSearch::~TDocumentSearch() {
  if (batch_ && !SpareBatch()) SpareBatch() = std::move(batch_);
}

bool TDocumentSearch::Matches(const TEntryRecord& entry) const {
  return (query_.InItem && words_.Matches(Text(entry.ItemName))) ||
         (query_.InNote && words_.Matches(Text(entry.Note)));
}

inline bool TDocumentSearch::FieldMatches(TSearchBatch& b, const std::uint8_t* field, std::size_t capacity) const {
  const std::size_t n = std::min<std::size_t>(field[0], capacity);
  if (b.Ends.Made && !b.Ends.Meet(field, n)) return false;
  b.Fields.Blocks(field, capacity, b.Plain);
  return words_.MatchesInPlace(b.Plain, n);
}

int TDocumentSearch::FindNext(platform::RecordFile& file, TEntryRecord& entry, int start) {
  // Without a record layout no read would move on: such a document holds no hit.
  if (!CurrentDocumentHeader.HasKnownMagic() || RecordSizeOf(CurrentDocumentHeader.RecordSizeKind) == 0) return -1;
  const TRecordLayout& layout = *RecordLayoutOf(CurrentDocumentHeader.RecordSizeKind);
  if (!batch_) {
    // The memory of the last search that ended, or fresh memory, not cleared: what
    // is read of it past what a batch wrote never counts.
    batch_ = SpareBatch() ? std::move(SpareBatch()) : std::make_unique_for_overwrite<TSearchBatch>();
    batch_->File = nullptr;
  }
  TSearchBatch& b = *batch_;
  const bool goesOn = b.File == &file && start == b.NextEntry && file.IsOpen() && file.Position() == b.Position &&
                      file.Size() == b.FileSize && file.Name() == b.FileName &&
                      std::memcmp(&b.Header, &CurrentDocumentHeader, sizeof b.Header) == 0;
  b.File = nullptr;
  if (goesOn) {
    file.Seek(b.End);
  } else {
    // A start at or past the last entry leaves the position where it is; the end
    // of the file then stops the search below.
    SeekDocumentRecord(file, start);
    if (file.Eof()) return -1;
    b.Header = CurrentDocumentHeader;
    b.Fields.Prepare(b.Header);
    b.Ends.Prepare(firstForms_, lastForms_, words_.Length(), b.Fields);
    b.Screen = ScreenFor(b.Ends, layout);
    // A field shorter than the text never holds it.
    b.ScreenItems = query_.InItem && words_.Length() <= layout.ItemNameCapacity;
    b.ScreenNotes = query_.InNote && words_.Length() <= layout.NoteCapacity;
    b.Count = b.Next = 0;
    b.NextEntry = start;
    // The whole records left, counted once for the document.
    b.Left = (file.Size() - file.Position()) / std::int64_t(layout.Size);
  }
  const std::uint8_t* last = nullptr;  // the record tested last
  for (;;) {
    if (b.Next == b.Count) {
      if (b.Left == 0) break;
      b.Count = std::size_t(std::min<std::int64_t>(b.Left, std::int64_t(BatchRecordsOf(layout.Size))));
      b.Next = 0;
      file.Read(b.Records, b.Count * layout.Size);
      b.Left -= std::int64_t(b.Count);
      b.End = file.Position();
    }
    // Each field is first looked at as it is stored; only one that may match is
    // unscrambled and tested in full, and only a hit is decoded into the entry.
    for (; b.Next < b.Count; ++b.Next, ++b.NextEntry) {
      if (b.Screen != nullptr) {
        // The records the first look passes by hold no hit.
        const std::size_t next = b.Screen(b, b.ScreenItems, b.ScreenNotes, b.Next);
        b.NextEntry += int(next - b.Next);
        b.Next = next;
        if (next == b.Count) break;
      }
      const std::uint8_t* record = b.Records + b.Next * layout.Size;
      if ((query_.InItem && FieldMatches(b, record + layout.ItemName, layout.ItemNameCapacity)) ||
          (query_.InNote && FieldMatches(b, record + layout.Note, layout.NoteCapacity))) {
        const int hit = b.NextEntry;
        ++b.Next;
        ++b.NextEntry;
        // The file stands after the hit.
        file.Seek(b.End - std::int64_t((b.Count - b.Next) * layout.Size));
        DecodeEntry(CurrentDocumentHeader, record, entry);
        b.File = &file;
        b.FileName = file.Name();
        b.FileSize = file.Size();
        b.Position = file.Position();
        return hit;
      }
    }
    last = b.Records + (b.Count - 1) * layout.Size;
  }
  if (!file.Eof()) {
    // A record cut short at the end: reading it raises, as reading any entry there does.
    ReadDocumentRecord(file, entry);
    return Matches(entry) ? b.NextEntry : -1;
  }
  // No hit: the entry read last is the document's last (the last entry is tested too).
  if (last != nullptr) DecodeEntry(CurrentDocumentHeader, last, entry);
  return -1;
}

bool SearchEntryMatches(const TEntryRecord& entry, const TSearchQuery& query) {
  return TDocumentSearch(query).Matches(entry);  // reads no file: takes no batch
}

int FindNextDocumentHit(platform::RecordFile& file, TEntryRecord& entry, const TSearchQuery& query, int start) {
  return TDocumentSearch(query).FindNext(file, entry, start);
}

void UseNarrowSearchLooksForTests(bool narrow) { narrowLooks = narrow; }
