#pragma once
// The summary run: sums the entries of a list of accounting documents by shortcut
// code over a month, a year, all time or a range of days.
//
// The shared state below is set by the caller before a run (the document chooser
// or the file automaton), read by the run and afterwards by the summary window.
// TSummaryRun is the run itself without a window: it builds the table and reads
// one entry per step; the progress dialog (SummaryProgress.h) drives it from its
// timer, and tests and benchmarks drive it directly.
//
//   TSummaryRun run;
//   run.Start();                        // the table from the shortcut file, the total
//   while (run.Tick(budget) != TSummaryRun::Finished) {}
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/DocumentFile.h"
#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

// The kind of a summary; also stored in the summary file's header.
using TSummaryKind = std::uint8_t;
inline constexpr TSummaryKind skMonthly = 0;
inline constexpr TSummaryKind skYearly = 1;
inline constexpr TSummaryKind skTotal = 2;
inline constexpr TSummaryKind skDateRange = 3;

// A list of texts that the run reads from its front and shortens as it goes. The
// document chooser hands its own list (the lines of its list box), so that the
// list empties visibly behind the progress dialog; other callers use TStringList.
class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual int Count() const = 0;
  virtual std::string Strings(int index) const = 0;
  virtual void Delete(int index) = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items) : Items(items) {}
  int Count() const override { return static_cast<int>(Items.size()); }
  std::string Strings(int index) const override { return Items.at(static_cast<std::size_t>(index)); }
  void Delete(int index) override { Items.erase(Items.begin() + index); }
  std::vector<std::string> Items;
};

extern TSummaryKind SummaryKind;
extern int SummaryMonth;   // 1..12, of a monthly run
extern int SummaryYear;    // of a monthly or yearly run
extern double SummaryFrom; // date-time bounds of a date-range run (days since 30 Dec 1899)
extern double SummaryTo;
// The documents to read, in order; owned by the caller. A completed run leaves it empty.
extern TStrings* SummaryFileList;
extern bool SummaryCancelled;  // the user cancelled the run
extern bool SummaryDone;       // a run that was not cancelled: show its result
// Documents that passed the owner and password checks.
extern std::uint16_t SummaryFileCount;

// One category of the summary table.
struct TSummaryRow {
  double Income = 0;
  double Expense = 0;
  double Balance = 0;
  std::int32_t EntryCount = 0;
  ShortString<5> Code;
  ShortString<5> Link;  // empty: primary; a code: linked; ExcludeMarker: informative
  bool FromShortcutFile = false;
  ShortString<30> Meaning;
};

// The rows of the user's shortcut file in file order, then one row per code the file
// lacks, in order of first appearance; never sorted. Rebuilt by every run, kept
// after it until the next one. Only the run changes it (FindSummaryRow keeps an
// index of its codes that follows the rows the run appends).
extern std::vector<TSummaryRow> SummaryTable;

// The state of the run (reset when a run starts).
extern platform::RecordFile SummaryDocumentFile;
extern TDocumentHeader SummaryDocumentHeader;
extern bool SummaryNextDocument;     // the next step opens the first listed document
extern int SummaryRecordIndex;       // entries read from the current document
extern int SummaryProgress;          // entries read in the whole run

// The number of entries of a document (0 when it does not open as one). Raises an
// I/O error when closing it fails.
int CountSummaryRecords(const std::string& path);
// The first row whose code equals the text exactly; false when none does.
bool FindSummaryRow(std::string_view code, int& index);
// Whether the entry belongs in the summary of SummaryKind and its period. Throws
// EConvertError when the entry's date text is not a date in the short date format.
bool SummaryAccepts(const TEntryRecord& entry);
// Adds the entry to its row (following one link; an entry whose link names no row
// is dropped), or appends a row for a code without one.
void AddToSummary(const TEntryRecord& entry);

class TSummaryRun {
 public:
  // What one step ended with.
  enum TStepResult {
    EntryRead,  // an entry was read (after opening its document, perhaps)
    Other,      // a document failed its checks, a question was asked, or a document ended
    Finished,   // the list is done: the run is over
    Stopped,    // the read-error question was answered No: the run is over
  };

  // Questions the run asks; the progress dialog shows them as message boxes.
  // Password: asks for the document's password; true when it was given.
  std::function<bool(const std::string& password, const std::string& fileName)> AskPassword;
  // ReadError: the text of the read-error question; true for Yes (skip the rest of
  // the document), false for No or a closed box (stop the run).
  std::function<bool(const std::string& text)> AskReadError;
  // Called with each new status text and each new line of the error list.
  std::function<void(const std::string& text)> StatusChanged;
  std::function<void(const std::string& line)> ErrorAdded;

  // Builds the table from the current user's shortcut file and the total of entries,
  // and resets the run state. Raises the I/O error of a shortcut file that cannot be
  // opened or read; no run can take place then.
  void Start();
  // The number of entries of all listed documents, as counted by Start.
  int Total() const { return total_; }

  // Exactly one step of the run.
  TStepResult Step();
  // Steps for about the time budget: steps follow each other, from one document to
  // the next, while the budget lasts; a step that asks a question (a password, a
  // read error) or ends the run ends the tick. So the order, the questions and the
  // results are exactly those of one step a tick. What the last step gave.
  TStepResult Tick(std::chrono::microseconds budget);

  const std::vector<std::string>& Errors() const { return errors_; }
  const std::string& Status() const { return status_; }

 private:
  // What the date fields of a document's entries say for the summary, by the
  // field's bytes as they lie in the record: a document's entries share few dates, so
  // most dates are neither unscrambled nor parsed again. The answer depends on the
  // kind and the period too; it is forgotten when the next document opens and when
  // the kind or the period is not the one it was worked out for.
  class TDateMemo {
   public:
    enum TAnswer : std::uint8_t {
      NoDay,          // the text names no day: the entry is a read error
      OutsidePeriod,  // a day the summary does not take
      InPeriod,       // a day the summary takes
    };
    void Clear();
    // Clears the memo when the kind or the period changed since it was last looked at.
    void FollowPeriod();
    // The answer for the date field at `field` (length byte, `capacity` characters,
    // 7 to 14 of them, 16 bytes readable from it) of the document that `fields` unscrambles.
    TAnswer Answer(const std::uint8_t* field, std::size_t capacity, const TFieldUnscrambler& fields) {
      const Key key = KeyOf(field, capacity);
      for (std::size_t i = Hash(key);; i = (i + 1) & (Slots - 1)) {
        const Slot& slot = slots_[i];
        if (slot.generation != generation_) break;
        if (slot.lo == key.lo && slot.hi == key.hi) return slot.answer;
      }
      return Learn(key, field, capacity, fields);
    }

   private:
    struct Key {
      std::uint64_t lo, hi;
    };
    struct Slot {
      std::uint64_t lo = 0, hi = 0;
      std::uint32_t generation = 0;
      TAnswer answer = NoDay;
    };
    struct Period {
      TSummaryKind kind = 0;
      int month = 0, year = 0;
      double from = 0, to = 0;
      bool operator==(const Period&) const = default;
    };
    // Open addressing over a fixed number of slots, at most half of them used: a
    // document with more dates than that starts the memo over.
    static constexpr std::size_t Slots = 1024;
    static constexpr std::size_t MaxUsed = Slots / 2;

    // The field's bytes, its length byte and all its characters: the characters past
    // the length are zeros in the documents the program writes, and where they are
    // not, the same text takes another slot and gives the same answer.
    static Key KeyOf(const std::uint8_t* field, std::size_t capacity) {
      std::uint64_t lo, hi;
      std::memcpy(&lo, field, 8);
      std::memcpy(&hi, field + 8, 8);
      // The bytes of the field after the first eight (it holds 9 to 15 in all).
      const std::size_t beyond = std::min<std::size_t>(capacity + 1, 15) - 8;
      return {lo, hi & ((1ull << (8 * beyond)) - 1)};
    }
    static std::size_t Hash(const Key& key) {
      return std::size_t(((key.lo ^ (key.hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> 54);
    }
    TAnswer Learn(Key key, const std::uint8_t* field, std::size_t capacity, const TFieldUnscrambler& fields);

    std::uint32_t generation_ = 1;
    std::size_t used_ = 0;
    Period period_;
    std::vector<Slot> slots_ = std::vector<Slot>(Slots);
  };

  // The category of every code of SummaryTable, by the code's bytes as one number
  // (its length, then its characters): the row an entry with the code adds to, after
  // its one link, or none (a link to a code without a row), and whether the code is
  // informative. Built from the table when a run starts; follows the rows the run
  // appends. A code whose link names no row yet gets that row when the run appends it.
  class TCategoryIndex {
   public:
    struct Category {
      std::uint64_t tagged = 0;  // the code's number with the marker bit; 0: a free slot
      std::int32_t row = -1;     // where its entries go; -1: they are dropped
      bool excluded = false;     // an informative code: its entries are left out
    };
    // Indexes every row of SummaryTable anew.
    void Build();
    // Whether the table has the rows this index knows, no more and no fewer.
    bool Current() const { return rows_ == SummaryTable.size(); }
    // The category of the code; nullptr when no row has it.
    const Category* Find(std::uint64_t key) const {
      for (std::size_t i = Hash(key);; i = (i + 1) & mask_) {
        const Category& c = slots_[i];
        if (c.tagged == (key | Used)) return &c;
        if (c.tagged == 0) return nullptr;
      }
    }
    // The run appended a row for this code, which had none.
    void Appended(std::uint64_t key, int row);

   private:
    static constexpr std::uint64_t Used = 1ull << 63;  // codes use 48 bits
    std::size_t Hash(std::uint64_t key) const {
      return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    Category* Slot(std::uint64_t key);  // the code's slot, or the free one it would take
    void Grow();

    std::vector<Category> slots_ = std::vector<Category>(1);
    std::size_t mask_ = 0;
    int shift_ = 63;
    std::size_t used_ = 0;
    std::size_t rows_ = 0;
    // Codes whose link names no row, with the link's number.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> dangling_;
  };

  // Entries a tick reads at once, between two looks at the clock: a document of a
  // few months in one or two reads, and under a megabyte of the common record size,
  // which stays in a core's cache while it is summed.
  static constexpr int EntriesPerBatch = 8192;

  TStepResult OpenNextDocument();
  // Reads up to `limit` entries of the open document, each as one step would, for
  // as long as they are only read; the end of the document and a read error are
  // steps of their own.
  TStepResult ReadEntries(int limit);
  // Adds the record's entry when the summary takes it; false when its date names no day.
  bool SumRecord(const std::uint8_t* record, const TRecordLayout& layout);
  TStepResult ReadFailed();
  TStepResult EndOfDocument();
  void DropFirstDocument();
  void AddError(const std::string& line);
  void SetStatus(const std::string& text);

  int total_ = 0;
  TEntryRecord entry_;  // the buffer an entry is read into where it is read whole
  // The open document's fields and dates, set when it opens.
  TFieldUnscrambler fields_{TDocumentHeader{}};
  // The memory of a batch's records as they lie in the file: not cleared, since the
  // read writes what is summed; handed on to the next run of the thread at the end.
  class TBatchMemory {
   public:
    TBatchMemory() = default;
    TBatchMemory(const TBatchMemory&) = delete;
    TBatchMemory& operator=(const TBatchMemory&) = delete;
    ~TBatchMemory();
    // At least n bytes.
    std::uint8_t* Reserve(std::size_t n);

   private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
  };
  TBatchMemory batch_;
  TDateMemo dates_;
  TCategoryIndex categories_;
  std::vector<std::string> errors_;
  std::string status_;
  bool over_ = false;
  bool asked_ = false;  // the step asked the password or the read-error question
};
