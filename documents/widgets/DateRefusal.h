#pragma once
// The words of a date field that refuses what was typed, in the user's language:
// a text that is no date, with today's date as the form to type, or a date outside
// the dates the field keeps, with the first and the last of them.
namespace platform {
class TDatePicker;
}

// The field's refusals are told in a message window from now on.
void SpeakDateRefusals(platform::TDatePicker& picker);
