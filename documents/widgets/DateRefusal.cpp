/*
 * Installs a refusal report on the date picker that builds a language message from the refusal and
 * shows it as a warning with an OK button.
 */
#include "documents/widgets/DateRefusal.h"

#include <QDate>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MessageBox.h"

void SpeakDateRefusals(platform::TDatePicker& picker) {
  picker.SetRefusalReport([](platform::TDatePicker& field, platform::TDateRefusal why, const QString& text) {
    const std::string typed = platform::QStringToAnsi(text);
    // NoDate uses message 83 with today's date; any other reason uses 84 with the field's first
    // and last accepted dates.
    const std::string message =
        why == platform::TDateRefusal::NoDate
            ? MessageWith(83, {typed, platform::DateToShortText(QDate::currentDate())})
            : MessageWith(84, {typed, platform::DateToShortText(field.FirstAcceptedDate()),
                               platform::DateToShortText(field.LastAcceptedDate())});
    ShowMessageBox(message, mkWarning, {mbOK});
  });
}
