// The users and settings files' errors, raised for real in each shipped language:
// their texts are the language's, with the file or the name put in.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"
#include "tests/support/LanguageWindowFixture.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

class WordedErrorsTest : public testsupport::LanguageWindowTest {};

// Runs raise and returns the EInOutError text, or "no error" when nothing is thrown. Other
// exceptions pass through.
std::string ErrorText(const std::function<void()>& raise) {
  try {
    raise();
  } catch (const platform::EInOutError& error) {
    return error.what();
  }
  return "no error";
}

TEST_P(WordedErrorsTest, UsersAndSettingsFileErrorsSpeakTheLanguage) {
  const std::string usersFile = UsersFileName();
  const std::string ansiUsersFile = platform::FileNameToAnsi(usersFile);
  // The name contains a slash, which the settings tests show is refused as a file name.
  const std::string badName = platform::QStringToAnsi(QString::fromUtf8("J\u00e1n/\u010eur\u010dek \u017dL\u0164\u00c1K"));
  struct Case {
    // The message index whose text, with value put in, must equal the error.
    int position;
    std::string value;
    std::function<void()> raise;
    std::string english;
  };
  const Case cases[] = {
      {66, badName, [&] { SaveUserSettings(badName); },
       "The user name \"" + badName + "\" cannot name a settings file."},
      {61, ansiUsersFile,
       [&] {
         // A folder in the users file's place is no file that can be read.
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(usersFile)));
         const std::string text = ErrorText([] { ReadUsers(); });
         QDir().rmdir(QString::fromStdString(usersFile));
         // The text is captured before the folder is removed, then rethrown after cleanup for the
         // loop's ErrorText to catch.
         throw platform::EInOutError(0, text);
       },
       "The users file \"" + ansiUsersFile + "\" cannot be opened."},
      {63, ansiUsersFile,
       [&] {
         rlimit saved {};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
         rlimit limited = saved;
         // Caps file size at 10 bytes, less than one 43-byte user record, so the write fails.
         limited.rlim_cur = 10;  // below one record
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
         const std::string text = ErrorText([] { WriteUsers({MakeUserRecord("\x8A\x9D\xDD", "heslo", true)}); });
         // Restores the limit before rethrowing, so later writes in the process are not cut short.
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
         throw platform::EInOutError(0, text);
       },
       "The users file \"" + ansiUsersFile + "\" could not be written."},
  };
  // In Slovak the text must differ from the English one, showing that the language's message was
  // used. In English it must match exactly.
  const bool slovak = std::string(GetParam()) == "Slovak.lng";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string text = ErrorText(c.raise);
    EXPECT_EQ(text, MessageWith(c.position, {c.value}));
    if (slovak) EXPECT_NE(text, c.english);
    else EXPECT_EQ(text, c.english);
  }
  // Removes any users file the cases left behind.
  QFile::remove(QString::fromStdString(usersFile));
}

INSTANTIATE_TEST_SUITE_P(Languages, WordedErrorsTest, ::testing::Values("English.lng", "Slovak.lng"));

}  // namespace
