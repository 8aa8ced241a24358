/*
 * Gives the summary tests a shown main window with the user JANA logged in, and builds shortcut
 * and document files byte by byte. SetUp loads English through the base fixture, makes JANA's
 * folder the current directory with default settings, and points the plugin center at the
 * temporary folder. It also sets the login globals so that showing the window skips the login.
 * TearDown deletes the MDI children before the main window, then moves the current directory away.
 */
#include "tests/summaries/SummaryFixture.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "documents/SummaryFile.h"
#include "plugins/PluginCenter.h"
#include "tests/support/ShortcutBytes.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace summarytest {

void MainWindowFixture::SetUp() {
  LanguageFixture::SetUp();
  CurrentUser = TUserRecord{};
  CurrentUser.UserName = "JANA";
  QDir().mkpath(QString::fromStdString(folder.file("JANA")));
  // Relative file names the window opens resolve inside JANA's folder.
  QDir::setCurrent(QString::fromStdString(folder.file("JANA")));
  DefaultUserSettings(UserSettings);
  form.reset(platform::CreateForm<TForm1>());
  form->PluginCenter1->SearchDir = folder.path();
  StartupDocument.clear();
  // Set before show(), so the window opens without asking for a login.
  SkipLoginOnShow = true;
  LoggedIn = true;
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void MainWindowFixture::TearDown() {
  // The child windows go first, while the main window they report to is whole.
  if (form)
    for (QMdiSubWindow* child : form->MdiArea->subWindowList()) delete child;
  form.reset();
  LoggedIn = false;
  // Moves the current directory off JANA's folder before the temporary program folder goes away.
  QDir::setCurrent(QDir::tempPath());
  LanguageFixture::TearDown();
}

void MainWindowFixture::WriteShortcuts(const std::vector<Shortcut>& shortcuts) {
  ASSERT_TRUE(testsupport::WriteFileBytes(ShortcutFileName("JANA"), ShortcutFileBytes(shortcuts)));
}

std::string ShortcutFileBytes(const std::vector<Shortcut>& shortcuts) {
  std::string bytes;
  for (const Shortcut& s : shortcuts) bytes += testsupport::ShortcutRecordBytes(s.Meaning, s.Code, s.Link);
  return bytes;
}

std::string DocumentFileBytes(const DocumentSpec& spec) {
  // Fixed key selectors, so every document built here shares one header.
  const testsupport::Selectors selectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  std::string bytes = testsupport::DocumentHeaderBytes("FK3", selectors, spec.Password, spec.OwnerKey,
                                                       spec.Password.empty() ? 0 : 1, spec.Kind);
  for (const testsupport::PlainEntry& e : spec.Entries)
    bytes += testsupport::DocumentRecordBytes("FK3", selectors, spec.Kind, e);
  // Trailing bytes follow the last record and model a cut-off file.
  return bytes + spec.Trailing;
}

}  // namespace summarytest
