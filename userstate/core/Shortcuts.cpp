#include "userstate/core/Shortcuts.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/ShortTexts.h"
#include "documents/SummaryFile.h"
#include "platform/core/ErrorReport.h"
#include "platform/core/Codepage.h"
#include "userstate/core/UserPaths.h"
#include "userstate/core/Users.h"

platform::RecordFile ShortcutFile;
TShortcutRecord ShortcutBuffer{};
std::uint8_t ShortcutDialogMode = 0;
int ShortcutEditIndex = 0;

namespace {

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

// Puts the finished file in place under the name, unless a file of that name exists.
bool PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails the same way
  // when the name exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Copies the default file to the target; false, with nothing left behind, when the
// source is no regular file, anything fails or the target exists.
bool CopyDefaultShortcutFile(const std::string& source, const std::string& target) {
  const Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The temporary name does not grow with the target's.
  const std::size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string(".") : target.substr(0, slash)) + "/.copy-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  Fd out(::mkostemp(name.data(), O_CLOEXEC));
  if (out.fd < 0) return false;
  temp.assign(name.data());
  // mkostemp makes the file for its owner only; a shortcut file gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(out.fd, 0666 & ~mask) == 0;
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t r = ::read(in.fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    ok = WriteAll(out.fd, buffer, std::size_t(r));
  }
  ok = ok && ::fsync(out.fd) == 0;
  const int fd = out.fd;
  out.fd = -1;
  ok = ::close(fd) == 0 && ok;
  ok = ok && PlaceWithoutReplacing(temp, target);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Makes the target an empty file where there is none; a file that exists is kept as
// it is. A failure here is reported by the open that follows, with the same cause.
void CreateEmptyShortcutFile(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

std::string Key(const std::string& code) { return StripBlanks(UpperShortString(code)); }

}  // namespace

int ShortcutKind(const TShortcutRecord& record) {
  const std::string link = record.Link.str();
  if (link.empty()) return 0;
  return link == ExcludeMarker ? 2 : 1;
}

std::string ShortcutFileName(const std::string& userName) {
  return UserNamedFile(UserFolderPath(userName), userName, ".skr");
}

void OpenShortcutFile() {
  const std::string userFile = ShortcutFileName(CurrentUser.UserName.str());
  ShortcutFile.Assign(userFile);
  if (ShortcutFile.TryReset(platform::OpenMode::ReadWrite)) return;
  const std::string defaultFile = ProgramFolderPath(GetLangText(OptionTexts, 16));
  if (::access(defaultFile.c_str(), F_OK) == 0) {
    if (!CopyDefaultShortcutFile(defaultFile, userFile)) CreateEmptyShortcutFile(userFile);
  }
  ShortcutFile.Reset(platform::OpenMode::ReadWrite);
}

bool TryOpenShortcutFile() {
  try {
    OpenShortcutFile();
    return true;
  } catch (const platform::EInOutError&) {
    ShortcutFile.Discard();
    platform::ReportCurrentError();
    return false;
  }
}

bool CloseShortcutFile() { return ShortcutFile.IsOpen() ? ShortcutFile.Close() : true; }

int ShortcutRecordCount() { return static_cast<int>(ShortcutFile.Size() / std::int64_t(ShortcutRecordSize)); }

void ReadShortcutRecord(int n) {
  ShortcutFile.Seek(std::int64_t(n) * std::int64_t(ShortcutRecordSize));
  ShortcutFile.Read(&ShortcutBuffer, ShortcutRecordSize);
  DecodeShortcutRecord(ShortcutBuffer);
}

void WriteShortcutRecord(int n) {
  EncodeShortcutRecord(ShortcutBuffer);
  ShortcutFile.Seek(std::int64_t(n) * std::int64_t(ShortcutRecordSize));
  ShortcutFile.Write(&ShortcutBuffer, ShortcutRecordSize);
}

std::vector<TShortcutRecord> StoredShortcutRecords() {
  std::vector<TShortcutRecord> records(static_cast<std::size_t>(ShortcutRecordCount()));
  ShortcutFile.Seek(0);
  if (!records.empty()) ShortcutFile.Read(records.data(), records.size() * ShortcutRecordSize);
  return records;
}

bool ReplaceShortcutRecords(const std::vector<TShortcutRecord>& records) {
  bool committed = false;
  try {
    ShortcutFile.Rewrite();
    if (!records.empty()) ShortcutFile.Write(records.data(), records.size() * ShortcutRecordSize);
    committed = ShortcutFile.Close();
    if (!committed)
      throw platform::EInOutError(ShortcutFile.LastError(),
                                  platform::IoErrorText(ShortcutFile.LastError()) + " (" + ShortcutFile.Name() + ")");
  } catch (const platform::EInOutError&) {
    ShortcutFile.Discard();
    platform::ReportCurrentError();
  }
  ShortcutFile.TryReset(platform::OpenMode::ReadWrite);
  return committed;
}

void EncodeShortcutRecord(TShortcutRecord& record) {
  record.Meaning = ScrambleSumText(record.Meaning.str());
  record.Code = ScrambleSumText(record.Code.str());
  record.Link = ScrambleSumText(record.Link.str());
}

void DecodeShortcutRecord(TShortcutRecord& record) {
  record.Meaning = UnscrambleSumText(record.Meaning.str());
  record.Code = UnscrambleSumText(record.Code.str());
  record.Link = UnscrambleSumText(record.Link.str());
}

bool ShortcutCodeExists(const std::string& code) {
  ShortcutFile.Reset(platform::OpenMode::ReadWrite);
  const std::string key = Key(code);
  const int count = ShortcutRecordCount();
  for (int i = 0; i < count; ++i) {
    ReadShortcutRecord(i);
    if (Key(ShortcutBuffer.Code.str()) == key) return true;
  }
  return false;
}
