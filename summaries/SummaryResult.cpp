// The summary window of a run's result: its document takes the table's rows with
// something in them and their totals, and a new summary header for the period the
// run covered.
#include <QDate>
#include <QLabel>
#include <cstring>

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "summaries/SummaryWindow.h"
#include "userstate/core/SharedState.h"

namespace {

// The totals caption of a fresh result, until a language switch replaces it.
constexpr char FreshTotalsCaption[] = "Celkom";

// The unsaved-changes text of the status bar; account windows set it, so before the
// first one it is taken from the language lists here.
std::string UnsavedText() { return ModifiedText.empty() ? GetLangText(OptionTexts, 13) : ModifiedText; }

}  // namespace

TfSum* ShowSummaryResult(TDocumentFrame& frame, const std::vector<TSummaryRow>& table) {
  frame.SetStatusText(1, UnsavedText());
  auto* window = new TfSum(&frame);
  window->FormCreate();
  window->Document.TakeResult(table);
  window->lcelkom->setText(QString::fromLatin1(FreshTotalsCaption));
  window->ShowTotals();

  TSummaryHeader& h = window->SummaryHeader;
  h = TSummaryHeader{};
  std::memcpy(h.Magic, SummaryMagic, 4);
  h.CreationDate = platform::DateToShortText(QDate::currentDate(), decltype(h.CreationDate)::Capacity);
  h.SummaryKind = SummaryKind;
  std::string period;
  switch (SummaryKind) {
    case skMonthly: {
      // A month outside 1 to 12 has no name; nothing is read past the names.
      const std::string month =
          SummaryMonth >= 1 && SummaryMonth <= 12 ? MonthNames[static_cast<std::size_t>(SummaryMonth)] : std::string();
      period = month + "/" + std::to_string(SummaryYear);
      break;
    }
    case skYearly:
      period = std::to_string(SummaryYear);
      break;
    case skDateRange:
      period = platform::DateToShortText(platform::ValueToDateTime(SummaryFrom).date()) + "-" +
               platform::DateToShortText(platform::ValueToDateTime(SummaryTo).date());
      break;
    default:
      break;
  }
  h.PeriodText = period;
  h.Reserved = 0;
  h.DocumentCount = SummaryFileCount;
  h.OwnerKey = 0;

  window->setWindowTitle(CaptionText(1));
  // Paths are file-system names, also this one that names no file yet.
  window->DocumentPath = platform::AnsiToFileName(summaries::CaptionBytes(1));
  window->FormResize();
  window->Modified = true;
  return window;
}
