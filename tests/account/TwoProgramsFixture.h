#pragma once
// What the tests of two programs on one document share: another program, forked,
// that holds the document's lock or stops a save just before its rename, and the
// account window's fixture with the texts of the refusals.
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QToolButton>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "account/DocumentProperties.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/RadioGroup.h"
#include "documents/TextFormat.h"
#include "platform/core/FileLock.h"
#include "platform/core/RecordFile.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/ForkedChild.h"
#include "userstate/UserFolder.h"

namespace twoprogramstest {

using namespace accounttest;
using testsupport::ForkedChild;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

// Another program that has the document open: it holds the document's lock until it
// is killed.
inline ForkedChild OtherProgramHolding(const std::string& path) {
  return ForkedChild([path](const std::function<void()>& ready) {
    platform::FileLock lock;
    if (platform::TryLockFile(lock, path) != platform::FileLock::Outcome::Held) return 1;
    ready();
    for (;;) pause();
  });
}

// What another program finds when it looks at the document now.
inline bool HeldByThisProgram(const std::string& path) {
  ForkedChild probe([path](const std::function<void()>&) { return platform::FileLockedElsewhere(path) ? 0 : 1; });
  return probe.Wait() == 0;
}

// A program that saves the document and stops once the new content has its hidden
// name, just before the rename: it says so and stays there until it is killed.
inline ForkedChild ProgramSavingUpToTheRename(const std::string& path, bool namedTemporaryFile) {
  return ForkedChild([=](const std::function<void()>& ready) {
    platform::UseNamedTemporaryFilesForTests(namedTemporaryFile);
    TAccountDocument document;
    document.DocumentPath = path;
    document.LoadDocument();
    platform::CallBeforeNextRecordFileRenameForTests([&ready] {
      ready();
      for (;;) pause();
    });
    document.SaveDocument(path);
    return 1;
  });
}

class TwoProgramsTest : public AccountTest {
 protected:
  std::string InUse(const std::string& path) const {
    std::string text = GetLangText(MessageTexts, 59);
    text.replace(text.find("%s"), 2, platform::QStringToAnsi(QString::fromStdString(path)));
    return text;
  }
  void ExpectRefusal(const ModalResponder& answered, const std::string& path) const {
    EXPECT_EQ(platform::QStringToAnsi(answered.last().label("Label1").trimmed()), InUse(path));
  }
  std::string Unguarded(const std::string& path) const {
    std::string text = GetLangText(MessageTexts, 81);
    text.replace(text.find("%s"), 2, platform::QStringToAnsi(QString::fromStdString(path)));
    return text;
  }
  static ino_t Inode(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }
};

}  // namespace twoprogramstest
