#include "summaries/core/DocumentSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "account/core/PlainFields.h"
#include "documents/DocumentFile.h"

namespace {

std::string_view Text(const ShortString<255>& s) { return std::string_view(s.Chars, s.Length); }

// The records read from the file at once: as many as fill 256 KiB, four times the
// record file's buffer, so that the read goes straight into the batch instead of
// through that buffer, and a document takes few reads. Per record size: the records of a batch, and the room their texts take at
// most in plain (item name and note, each rounded up to 16 characters).
constexpr std::size_t BatchBytes = 256 * 1024;
constexpr std::size_t MaxRecordSize = 216;
constexpr std::size_t MaxTextCapacity = MaxPlainFieldCapacity;
constexpr std::size_t BatchRecordsOf(std::size_t recordSize) { return (BatchBytes + recordSize - 1) / recordSize; }
constexpr std::size_t TextRoomOf(std::size_t capacity) { return PlainRoomOf(capacity); }
template <class Record>
constexpr std::size_t PlainBytesOf() {
  return BatchRecordsOf(sizeof(Record)) *
         (TextRoomOf(decltype(Record::ItemName)::Capacity) + TextRoomOf(decltype(Record::Note)::Capacity));
}
constexpr std::size_t MaxBatchRecords = BatchRecordsOf(sizeof(TSmartBaseRecord));
constexpr std::size_t MaxPlainBytes =
    std::max({PlainBytesOf<TSmartBaseRecord>(), PlainBytesOf<TNormalBaseRecord>(), PlainBytesOf<TBigBaseRecord>()});
static_assert(MaxRecordSize == sizeof(TBigBaseRecord) && TextRoomOf(decltype(TBigBaseRecord::Note)::Capacity) == MaxTextCapacity);
static_assert(MaxPlainBytes + 256 + 16 <= 0xFFFFFFFFu, "the places of the texts are kept in 32 bits");

}  // namespace

// The records read last and their texts in plain, and where they came from.
struct TSearchBatch {
  // The records, with room after the last for the characters that the unscrambling
  // of its note reads in blocks of 16.
  alignas(16) std::uint8_t Records[BatchBytes + MaxRecordSize + 32];
  // The texts the query looks at, in plain, one after the other: for each record
  // its item name and then its note, each in its length rounded up to 16 characters,
  // 0 past its length. They are all unscrambled before the first is matched, so that
  // the matcher reads what was written a while before; after the last, room for what
  // the matcher reads past them.
  alignas(16) char Plain[MaxPlainBytes + 256 + 16];
  struct TTexts {
    std::uint32_t Item, Note, End;  // where they begin in Plain, and where the next record's do
    std::uint8_t ItemLength, NoteLength;
  };
  TTexts Texts[MaxBatchRecords];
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
};

TDocumentSearch::TDocumentSearch(const TSearchQuery& query)
    : query_(query), words_(query.Text, query.Similar, query.CaseSensitive) {}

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
      std::size_t at = 0;
      const auto blocks = [](std::size_t n) { return (n + 15) / 16 * 16; };
      for (std::size_t i = 0; i < b.Count; ++i) {
        const std::uint8_t* record = b.Records + i * layout.Size;
        TSearchBatch::TTexts& texts = b.Texts[i];
        texts.Item = std::uint32_t(at);
        texts.ItemLength = 0;
        if (query_.InItem) {
          texts.ItemLength = std::uint8_t(b.Fields.Blocks(record + layout.ItemName, layout.ItemNameCapacity, b.Plain + at));
          at += blocks(texts.ItemLength);
        }
        texts.Note = std::uint32_t(at);
        texts.NoteLength = 0;
        if (query_.InNote) {
          texts.NoteLength = std::uint8_t(b.Fields.Blocks(record + layout.Note, layout.NoteCapacity, b.Plain + at));
          at += blocks(texts.NoteLength);
        }
        texts.End = std::uint32_t(at);
      }
    }
    // A first look runs over the texts of the whole batch, block by block; only a
    // record that holds a block it lets through is tested in full, and only a hit is
    // decoded into the entry.
    const std::size_t endBlock = b.Texts[b.Count - 1].End / 16u;
    for (; b.Next < b.Count; ++b.Next, ++b.NextEntry) {
      const std::size_t block = words_.FirstMayMatchBlock(b.Plain, b.Texts[b.Next].Item / 16u, endBlock);
      if (block == endBlock) {
        b.NextEntry += int(b.Count - b.Next);
        b.Next = b.Count;
        break;
      }
      while (b.Texts[b.Next].End / 16u <= block) ++b.Next, ++b.NextEntry;
      const TSearchBatch::TTexts& texts = b.Texts[b.Next];
      if ((query_.InItem && words_.MatchesInPlace(b.Plain + texts.Item, texts.ItemLength)) ||
          (query_.InNote && words_.MatchesInPlace(b.Plain + texts.Note, texts.NoteLength))) {
        const int hit = b.NextEntry;
        ++b.Next;
        ++b.NextEntry;
        // The file stands after the hit.
        file.Seek(b.End - std::int64_t((b.Count - b.Next) * layout.Size));
        DecodeEntry(CurrentDocumentHeader, b.Records + (b.Next - 1) * layout.Size, entry);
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
