// The registration program, run against temporary user folders: what it asks, what it
// writes (byte for byte), and how desktops read what it wrote.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <deque>
#include <functional>
#include <map>
#include <sys/resource.h>

#include "ClassesRoot.h"
#include "MessageBoxPrompts.h"
#include "Registration.h"
#include "platform/core/RecordFile.h"

namespace {

using Answer = InstallPrompts::Answer;

// One recorded box. The defaulted comparison checks both kind and text, so whole sequences can be
// compared with EXPECT_EQ.
struct Shown {
  std::string kind;  // "error", "confirm" or "inform"
  QString text;
  bool operator==(const Shown&) const = default;
};

// gtest calls this to print a Shown in failure messages.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.kind << ": " << s.text.toStdString(); }

// Answers the confirmation from a script and records every box.
class ScriptedPrompts : public InstallPrompts {
 public:
  // Confirm always returns the answer fixed at construction. Every call is appended to shown in
  // order, so tests check both which boxes appeared and in what sequence.
  explicit ScriptedPrompts(Answer answer = Answer::Yes) : answer_(answer) {}
  void Error(const QString& text) override { shown.push_back({"error", text}); }
  Answer Confirm(const QString& text) override {
    shown.push_back({"confirm", text});
    return answer_;
  }
  void Inform(const QString& text) override { shown.push_back({"inform", text}); }
  std::vector<Shown> shown;

 private:
  Answer answer_;
};

// A missing or unreadable file gives an empty array, so it compares equal to an empty file. Tests
// that need the file to exist check that separately.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first. The ASSERT ends only this helper, so a failed open shows up as
// a test failure and is not a crash.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Every file below folder, by relative path, with its bytes.
std::map<QString, QByteArray> Tree(const QString& folder) {
  std::map<QString, QByteArray> files;
  // Hidden files are included so that leftover dot-files also count. Keys are made relative, so
  // trees taken from the same folder at different times can be compared.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[QDir(folder).relativeFilePath(path)] = FileBytes(path);
  }
  return files;
}

const QString kIcons = QStringLiteral(FISKORA_SOURCE_DATA_DIR "/icons");

// The three texts the user sees, written out here as the user reads them.
const QString kMissing = "\"install.exe\" must be in the same directory as, \"Account.exe\" !";
// The prompt interface receives this text with a CR-LF line break. The real box shows only a line
// feed, so the conversion happens in MessageBoxPrompts.
const QString kQuestion =
    "INSTALL.EXE now associate file types *.qv3 and *.sm3 with Fiskora!\r\nCONTINUE?";
const QString kDone = "Filetypes *.qv3 and *.sm3 was associated with Fiskora.";

// A program folder with Account and its icons, and empty user folders.
class InstallRun : public ::testing::Test {
 public:
  // Data, config and home are kept apart under one temporary folder. The program folder's name has
  // two blanks so every run exercises path quoting.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    data = temp_.path() + "/data";
    config = temp_.path() + "/config";
    home = temp_.path() + "/home";
    for (const QString& d : {data, config, home}) QDir().mkpath(d);
    program = MakeProgramFolder("prog  folder");
  }

  // folder/Account and folder/icons/* as the build lays them out.
  QString MakeProgramFolder(const QString& name) {
    const QString folder = temp_.path() + "/" + name;
    QDir().mkpath(folder);
    // Account only has to exist as a file here. The installer's own executable is never created,
    // because Run only builds its path.
    WriteFile(folder + "/Account", "#!/bin/sh\n");
    QDir().mkpath(folder + "/icons");
    for (const QString& icon : QDir(kIcons).entryList(QDir::Files))
      QFile::copy(kIcons + "/" + icon, folder + "/icons/" + icon);
    return folder;
  }

  // ClassesRoot is built from the fixture's folders, not from the environment, so runs never touch
  // the real user folders. The installer's path is folder plus exeName.
  int Run(InstallPrompts& prompts, const QString& exeName = "install", QString folder = {}) {
    ClassesRoot root(data, config);
    return RunInstall((folder.isEmpty() ? program : folder) + "/" + exeName, prompts, root);
  }

  // Home is left out: only the data and config folders receive registrations.
  bool UserFoldersEmpty() const { return Tree(data).empty() && Tree(config).empty(); }

  // Points the XDG lookups at the temporary folders and removes the variables that name a desktop
  // session. Child tools then see the test's folders and no session.
  QProcessEnvironment DesktopEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("HOME", home);
    env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                          "GNOME_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS"})
      env.remove(v);
    return env;
  }

  QTemporaryDir temp_;
  QString data, config, home, program;
};

// The boxes of a successful run: the question, then the completion notice.
std::vector<Shown> Registered() {
  return {{"confirm", kQuestion}, {"inform", kDone}};
}

TEST(InstallPaths, FolderAndAccountPath) {
  struct Case {
    const char* executable;
    const char* folder;
    const char* account;
  };
  // The folder is the path minus its last component. The root gives an empty folder, and the
  // Account path then starts with a single slash. Repeated blanks are kept.
  for (const Case& c : {Case{"/opt/fiskora/install", "/opt/fiskora", "/opt/fiskora/Account"},
                        Case{"/install", "", "/Account"},
                        Case{"/a  b/setup", "/a  b", "/a  b/Account"}}) {
    EXPECT_EQ(FolderOfExecutable(c.executable), c.folder) << c.executable;
    EXPECT_EQ(AccountPathIn(FolderOfExecutable(c.executable)), c.account) << c.executable;
  }
}

TEST(InstallPaths, RegistrationTableInOrder) {
  // Keys are backslash-separated with a trailing backslash on the nested ones. Icon index 2 goes
  // with .qv3 and 1 with .sm3. The open command quotes both the program path and the %1
  // placeholder.
  const auto table = RegistrationTable("/opt/f  b");
  const std::vector<std::pair<QString, QString>> expected = {
      {".QV3", "Qv3File"},
      {".SM3", "Sm3File"},
      {"Qv3File\\DefaultIcon\\", "/opt/f  b/Account,2"},
      {"Qv3File\\Shell\\Open\\Command\\", "\"/opt/f  b/Account\" \"%1\""},
      {"Sm3File\\DefaultIcon\\", "/opt/f  b/Account,1"},
      {"Sm3File\\Shell\\Open\\Command\\", "\"/opt/f  b/Account\" \"%1\""},
  };
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].key, expected[i].first) << i;
    EXPECT_EQ(table[i].value, expected[i].second) << i;
  }
  // From the root folder the paths carry a single "/".
  const auto root = RegistrationTable("");
  EXPECT_EQ(root[2].value, "/Account,2");
  EXPECT_EQ(root[3].value, "\"/Account\" \"%1\"");
}

TEST(InstallPaths, UserFoldersFromEnvironment) {
  // HOME and the XDG variables are process-wide, so they are saved here and restored at the end.
  const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME"),
                   savedConfig = qgetenv("XDG_CONFIG_HOME");
  struct Case {
    const char* data;  // nullptr: unset
    const char* config;
    const char* expectedData;
    const char* expectedConfig;
  };
  qputenv("HOME", "/home/u");
  // The second case shows a trailing slash is dropped. The third shows a relative XDG_DATA_HOME
  // and an empty XDG_CONFIG_HOME are both ignored in favour of the folders under HOME.
  for (const Case& c : {Case{nullptr, nullptr, "/home/u/.local/share", "/home/u/.config"},
                        Case{"/x/data/", "/x/conf", "/x/data", "/x/conf"},
                        Case{"rel/data", "", "/home/u/.local/share", "/home/u/.config"}}) {
    c.data ? qputenv("XDG_DATA_HOME", c.data) : qunsetenv("XDG_DATA_HOME");
    c.config ? qputenv("XDG_CONFIG_HOME", c.config) : qunsetenv("XDG_CONFIG_HOME");
    const ClassesRoot root = ClassesRoot::ForCurrentUser();
    EXPECT_EQ(root.dataHome(), c.expectedData);
    EXPECT_EQ(root.configHome(), c.expectedConfig);
  }
  qputenv("HOME", savedHome);
  // isNull tells an unset variable apart from an empty one, so each is restored the way it was.
  savedData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedData);
  savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(InstallRun, WithoutAccountShowsTheErrorAndWritesNothing) {
  // Only the folder counts: the program's own name does not, and a folder named
  // Account is no program.
  struct Case {
    const char* exeName;
    bool accountIsFolder;
  };
  for (const Case& c : {Case{"install", false}, Case{"setup", false}, Case{"my installer", false},
                        Case{"install", true}}) {
    // The "+" suffix keeps the case with a folder named Account apart from the plain "install"
    // case. Otherwise both would share one folder.
    const QString folder = temp_.path() + "/empty " + c.exeName + (c.accountIsFolder ? "+" : "");
    QDir().mkpath(c.accountIsFolder ? folder + "/Account" : folder);
    ScriptedPrompts prompts;
    EXPECT_EQ(Run(prompts, c.exeName, folder), 1);
    EXPECT_EQ(prompts.shown, (std::vector<Shown>{{"error", kMissing}})) << c.exeName;
    EXPECT_TRUE(UserFoldersEmpty()) << c.exeName;
  }
}

TEST_F(InstallRun, NoEndsAtOnceWithNothingWritten) {
  ScriptedPrompts prompts(Answer::No);
  // Declining is a normal end with result 0, not an error, and no second box follows.
  EXPECT_EQ(Run(prompts), 0);
  EXPECT_EQ(prompts.shown, (std::vector<Shown>{{"confirm", kQuestion}}));
  EXPECT_TRUE(UserFoldersEmpty());
}

TEST_F(InstallRun, WritesTheSixRegistrations) {
  // Any answer but No goes on; the program's own file name changes nothing.
  for (const auto& [answer, exeName] : {std::pair{Answer::Yes, "install"},
                                        std::pair{Answer::Other, "setup"}}) {
    // The user folders are cleared so that each answer starts from nothing.
    QDir(data).removeRecursively();
    QDir(config).removeRecursively();
    ScriptedPrompts prompts(answer);
    ASSERT_EQ(Run(prompts, exeName), 0);
    EXPECT_EQ(prompts.shown, Registered());

    for (const auto& [ext, type] : {std::pair{"qv3", "qv3file"}, std::pair{"sm3", "sm3file"}}) {
      EXPECT_EQ(FileBytes(data + "/mime/packages/fiskora-" + ext + ".xml"),
                QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                           "shared-mime-info\">\n"
                           "  <mime-type type=\"application/x-") +
                    type + "\">\n    <glob pattern=\"*." + ext +
                    "\"/>\n  </mime-type>\n</mime-info>\n");
      EXPECT_EQ(FileBytes(data + "/applications/fiskora-" + type + ".desktop"),
                QByteArray("[Desktop Entry]\nType=Application\nName=Fiskora\n"
                           "Exec=\"") + program.toUtf8() + "/Account\" %f\n"
                           "MimeType=application/x-" + type + ";\nNoDisplay=true\n");
    }
    // Icon 2 (accounting) for .qv3, icon 1 (summary) for .sm3, at every size shipped.
    for (const auto& [type, icon] : {std::pair{"qv3file", "account"},
                                     std::pair{"sm3file", "summary"}}) {
      // %1 becomes "scalable" for the SVG or a size such as "16x16" for each PNG.
      const QString target = data + "/icons/hicolor/%1/mimetypes/application-x-" + type;
      EXPECT_EQ(FileBytes(target.arg("scalable") + ".svg"), FileBytes(kIcons + "/" + icon + ".svg"));
      for (const char* size : {"16", "32", "48", "256"}) {
        const QByteArray shipped = FileBytes(kIcons + "/" + icon + "-" + size + ".png");
        // Needed because FileBytes returns empty for missing files. Without this check, a missing
        // shipped icon and a missing copy would compare equal.
        ASSERT_FALSE(shipped.isEmpty()) << icon << size;
        EXPECT_EQ(FileBytes(target.arg(QString("%1x%1").arg(size)) + ".png"), shipped)
            << type << size;
      }
    }
    EXPECT_EQ(FileBytes(config + "/mimeapps.list"),
              "[Default Applications]\n"
              "application/x-qv3file=fiskora-qv3file.desktop\n"
              "application/x-sm3file=fiskora-sm3file.desktop\n");
  }
}

TEST_F(InstallRun, RunningTwiceGivesTheSameFiles) {
  ScriptedPrompts first, second;
  ASSERT_EQ(Run(first), 0);
  // A second run must leave identical trees, so it neither duplicates lines in mimeapps.list nor
  // leaves extra files.
  const auto dataAfterFirst = Tree(data), configAfterFirst = Tree(config);
  ASSERT_EQ(Run(second), 0);
  EXPECT_EQ(second.shown, Registered());
  EXPECT_EQ(Tree(data), dataAfterFirst);
  EXPECT_EQ(Tree(config), configAfterFirst);
}

TEST_F(InstallRun, KeepsOtherDefaultApplications) {
  // The sm3 line is missing, the qv3 line has blanks around "=", other sections surround the
  // section, and the last line lacks a newline.
  WriteFile(config + "/mimeapps.list",
            "[Added Associations]\n"
            "text/plain=gedit.desktop;\n"
            "\n"
            "[Default Applications]\n"
            "text/plain=gedit.desktop\n"
            "application/x-qv3file = old.desktop\n"
            "image/png=eog.desktop\n"
            "\n"
            "[Removed Associations]\n"
            "image/gif=x.desktop");
  WriteFile(data + "/applications/other.desktop", "[Desktop Entry]\n");
  WriteFile(data + "/mime/packages/other.xml", "<mime-info/>\n");
  ScriptedPrompts prompts;
  ASSERT_EQ(Run(prompts), 0);
  // The qv3 line is replaced in place in normalised form. The sm3 line is added at the end of its
  // section, before the blank line. Every other byte is kept, including the missing final newline.
  EXPECT_EQ(FileBytes(config + "/mimeapps.list"),
            "[Added Associations]\n"
            "text/plain=gedit.desktop;\n"
            "\n"
            "[Default Applications]\n"
            "text/plain=gedit.desktop\n"
            "application/x-qv3file=fiskora-qv3file.desktop\n"
            "image/png=eog.desktop\n"
            "application/x-sm3file=fiskora-sm3file.desktop\n"
            "\n"
            "[Removed Associations]\n"
            "image/gif=x.desktop");
  EXPECT_EQ(FileBytes(data + "/applications/other.desktop"), "[Desktop Entry]\n");
  EXPECT_EQ(FileBytes(data + "/mime/packages/other.xml"), "<mime-info/>\n");
}

TEST(InstallDefaultApplication, EditsOnlyItsOwnLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An empty file gets a new section that ends in a newline. A file lacking a final newline gets
  // one, then a blank line, before the new section. An existing key is replaced without adding a
  // newline. "a/bc" is not taken for "a/b", and a new key goes at the end of its section, before
  // the next header.
  for (const Case& c : {
           Case{"", "[Default Applications]\na/b=x.desktop\n"},
           Case{"[Other]\nk=v", "[Other]\nk=v\n\n[Default Applications]\na/b=x.desktop\n"},
           Case{"[Default Applications]\na/b=y.desktop", "[Default Applications]\na/b=x.desktop"},
           Case{"[Default Applications]\na/bc=y\n[Z]\n",
                "[Default Applications]\na/bc=y\na/b=x.desktop\n[Z]\n"},
       }) {
    EXPECT_EQ(WithDefaultApplication(c.before, "a/b", "x.desktop"), QByteArray(c.after))
        << c.before;
  }
}

// The arguments a desktop launcher passes for an Exec value and one file: the string
// escapes first, then the quoting rules, then the field codes.
QStringList LaunchArguments(const QString& execValue, const QString& file) {
  QString exec;
  // First pass: a backslash escape turns \s, \n, \t and \r into their characters, and any other
  // escaped character into itself. A lone backslash at the very end is kept.
  for (qsizetype i = 0; i < execValue.size(); ++i) {
    if (execValue[i] != '\\' || i + 1 == execValue.size()) {
      exec += execValue[i];
      continue;
    }
    const QChar e = execValue[++i];
    exec += e == 's' ? QChar(' ') : e == 'n' ? QChar('\n') : e == 't' ? QChar('\t')
          : e == 'r' ? QChar('\r') : e;
  }
  QStringList args;
  QString current;
  bool inArgument = false;
  // Second pass: a quote starts an argument that runs to the next quote. Inside it, a backslash is
  // dropped before a quote, backquote, dollar sign or backslash. An unquoted blank ends an
  // argument.
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (c == '"') {
      // Setting inArgument here means an empty quoted string still yields an empty argument.
      inArgument = true;
      for (++i; i < exec.size() && exec[i] != '"'; ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size() && QString("\"`$\\").contains(exec[i + 1])) ++i;
        current += exec[i];
      }
    } else if (c == ' ') {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  // Third pass: only an argument that is exactly %f becomes the file, and %% becomes %. For
  // example, "/a  b/Account" %f gives two arguments: /a  b/Account and the file.
  for (QString& arg : args) arg = arg == "%f" ? file : arg.replace("%%", "%");
  return args;
}

// A stand-in Account that records the path it was started by and its arguments.
void WriteRecordingAccount(const QString& folder, const QString& record) {
  // The script writes $0, the argument count and then each argument, one per line, into the record
  // file. Tests compare that file with the path, 1 and the document.
  WriteFile(folder + "/Account",
            "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > '" + record.toUtf8() + "'\n");
  // Owner read and execute only, which is what QProcess needs to start the script.
  QFile(folder + "/Account").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

TEST_F(InstallRun, OpenCommandPassesTheDocumentAsOneArgument) {
  // Each Exec line is expanded as a launcher does and run against a stand-in Account;
  // GLib's launchers, when installed, must load the entry as the type's default too.
  const QString document = "/tmp/a  b/c d.qv3";
  const QString record = temp_.path() + "/arguments";
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  const QString gio = QStandardPaths::findExecutable("gio");
  // The names contain two blanks, a dollar sign, field codes, a backquote, a backslash, a single
  // quote and a percent sign. The Exec quoting must keep each one literal.
  for (const char* name : {"plain", "two  blanks", "odd $HOME %1 %f `id` \\x 'q'", "100%"}) {
    const QString folder = MakeProgramFolder(name);
    WriteRecordingAccount(folder, record);
    ScriptedPrompts prompts;
    ASSERT_EQ(Run(prompts, "install", folder), 0) << name;
    for (const char* type : {"qv3file", "sm3file"}) {
      const QString entry = data + "/applications/fiskora-" + type + ".desktop";
      QString execValue;
      for (const QString& line : QString::fromUtf8(FileBytes(entry)).split('\n'))
        if (line.startsWith("Exec=")) execValue = line.mid(5);
      QStringList launch = LaunchArguments(execValue, document);
      ASSERT_FALSE(launch.isEmpty()) << name;
      // Removes the record from the previous type, so stale output cannot satisfy the check.
      QFile::remove(record);
      QProcess started;
      started.start(launch.takeFirst(), launch);
      ASSERT_TRUE(started.waitForFinished()) << name;
      // Account must see its own path as $0 and exactly one argument, the whole document path with
      // its blanks.
      EXPECT_EQ(FileBytes(record), (folder + "/Account\n1\n" + document + "\n").toUtf8())
          << name << " " << execValue.toStdString();
      if (!validator.isEmpty()) {
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, {entry});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
      }
      if (!gio.isEmpty()) {
        QProcess query;
        query.setProcessEnvironment(DesktopEnvironment());
        query.start(gio, {"mime", "application/x-" + QString(type)});
        ASSERT_TRUE(query.waitForFinished());
        EXPECT_TRUE(query.readAllStandardOutput().contains(
            ": fiskora-" + QByteArray(type) + ".desktop\n"))
            << name << " " << execValue.toStdString();
      }
    }
  }
}

TEST_F(InstallRun, DesktopFindsTypesAndDefaultApplication) {
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (xdgMime.isEmpty() || xdgOpen.isEmpty() ||
      QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "xdg-utils or shared-mime-info not installed";
  // xdg-open without a desktop session runs the stand-in Account in the foreground,
  // but cannot parse a quoted program path.
  const QString folder = MakeProgramFolder("plain");
  const QString record = temp_.path() + "/arguments";
  WriteRecordingAccount(folder, record);
  ScriptedPrompts prompts;
  ASSERT_EQ(Run(prompts, "install", folder), 0);
  const QString document = home + "/docs/jan  2024 x.qv3";
  WriteFile(document, "x");
  // The upper-case name checks that the *.sm3 glob also matches YEAR.SM3.
  WriteFile(home + "/docs/YEAR.SM3", "x");
  const auto run = [&](const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = DesktopEnvironment();
    // Only the variable is set; no display is opened.
    env.insert("DISPLAY", ":0");  // only tells xdg-open that a display is there
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  EXPECT_EQ(run(xdgMime, {"query", "filetype", document}), "application/x-qv3file");
  EXPECT_EQ(run(xdgMime, {"query", "filetype", home + "/docs/YEAR.SM3"}), "application/x-sm3file");
  EXPECT_EQ(run(xdgMime, {"query", "default", "application/x-qv3file"}), "fiskora-qv3file.desktop");
  EXPECT_EQ(run(xdgMime, {"query", "default", "application/x-sm3file"}), "fiskora-sm3file.desktop");
  run(xdgOpen, {document});
  // The record shows xdg-open started Account with the document as its only argument.
  EXPECT_EQ(FileBytes(record), (folder + "/Account\n1\n" + document + "\n").toUtf8());
}

TEST_F(InstallRun, FailedWriteNamesItAndKeepsWhatWasWritten) {
  struct Case {
    const char* name;
    std::function<void(InstallRun&)> setUp;
    QString (*failure)(const InstallRun&);
    std::vector<const char*> written, notWritten;  // below the data folder
  };
  // Each case blocks one step. written lists files that must exist because they come before the
  // failure; notWritten lists files that must not exist because they come after it. Together the
  // cases show the order: both MIME packages, then each type's entry and icons with its
  // mimeapps.list line, then update-mime-database.
  const std::vector<Case> cases = {
      {"icons folder blocked", [](InstallRun& t) { WriteFile(t.data + "/icons", "file"); },
       [](const InstallRun& t) {
         return "Cannot create the folder \"" + t.data + "/icons/hicolor/scalable/mimetypes\".";
       },
       {"mime/packages/fiskora-qv3.xml", "mime/packages/fiskora-sm3.xml"},
       {"applications/fiskora-qv3file.desktop"}},
      {"no icons beside Account",
       [](InstallRun& t) { QDir(t.program + "/icons").removeRecursively(); },
       [](const InstallRun& t) {
         return "The icon file \"" + t.program + "/icons/account.svg\" is missing.";
       },
       {"mime/packages/fiskora-qv3.xml", "mime/packages/fiskora-sm3.xml"},
       {"applications/fiskora-qv3file.desktop", "icons"}},
      {"config folder blocked",
       [](InstallRun& t) {
         QDir(t.config).removeRecursively();
         WriteFile(t.config, "file");
       },
       [](const InstallRun& t) { return "Cannot create the folder \"" + t.config + "\"."; },
       {"applications/fiskora-qv3file.desktop",
        "icons/hicolor/scalable/mimetypes/application-x-qv3file.svg"},
       {"applications/fiskora-sm3file.desktop",
        "icons/hicolor/scalable/mimetypes/application-x-sm3file.svg"}},
      {"MIME cache blocked",
       [](InstallRun& t) { QDir().mkpath(t.data + "/mime/mime.cache/x"); },
       [](const InstallRun& t) { return "update-mime-database \"" + t.data + "/mime\" failed."; },
       {"applications/fiskora-sm3file.desktop", "mime/packages/fiskora-sm3.xml"},
       {}},
  };
  for (const Case& c : cases) {
    for (const QString& d : {data, config}) {
      // A previous case may have replaced the config folder with a plain file, so the file is
      // removed before the folder is rebuilt.
      QFile::remove(d);
      QDir(d).removeRecursively();
      QDir().mkpath(d);
    }
    // Recreated because the second case deletes the icons beside Account.
    MakeProgramFolder("prog  folder");
    c.setUp(*this);
    ScriptedPrompts prompts;
    EXPECT_EQ(Run(prompts), 1) << c.name;
    // The first line names what failed; a tool's own output may follow.
    ASSERT_EQ(prompts.shown.size(), 2u) << c.name;
    EXPECT_EQ(prompts.shown[0], (Shown{"confirm", kQuestion}));
    EXPECT_EQ(prompts.shown[1].kind, "error");
    // Only the first line is compared; a tool's own output may follow it.
    EXPECT_EQ(prompts.shown[1].text.section('\n', 0, 0), c.failure(*this)) << c.name;
    for (const char* f : c.written) EXPECT_TRUE(QFileInfo::exists(data + "/" + f)) << c.name << f;
    for (const char* f : c.notWritten) EXPECT_FALSE(QFileInfo::exists(data + "/" + f)) << c.name << f;
  }
}

// A write counts only once the file and then its folder are on disk: a failed flush
// of either, or a write cut off by a file-size limit, stops the registration with
// the error, and nothing after it is written.
TEST_F(InstallRun, AFailedFlushIsReportedAndStopsTheRegistration) {
  struct Case {
    const char* name;
    std::function<void()> inject;
    bool fileInPlace;  // the folder flush fails after the rename
    const char* cause;
  };
  // Small enough that even the first MIME package cannot be written in full.
  const rlim_t limit = 64;  // below the size of the first file written
  const std::vector<Case> cases = {
      {"file flush", [] { platform::FailNextRecordFileCommitForTests(true); }, false,
       "Disk write error"},
      {"folder flush", [] { platform::FailNextRecordFileFolderSyncForTests(true); }, true,
       "Input/output error"},
      {"file-size limit",
       [limit] {
         // As the program runs it: the signal ignored, so the write fails instead.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit r {};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &r), 0);
         r.rlim_cur = limit;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
       },
       false, "Disk write error"},
  };
  const QString first = data + "/mime/packages/fiskora-qv3.xml";
  for (const Case& c : cases) {
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    c.inject();
    ScriptedPrompts prompts;
    const int result = Run(prompts);
    // The limit and both injections are reset before any assertion. A failing ASSERT returns at
    // once and would otherwise leave them in force for later cases and tests.
    rlimit r {};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_FSIZE, &r);
    platform::FailNextRecordFileCommitForTests(false);
    platform::FailNextRecordFileFolderSyncForTests(false);

    EXPECT_EQ(result, 1) << c.name;
    ASSERT_EQ(prompts.shown.size(), 2u) << c.name;
    EXPECT_EQ(prompts.shown[1].kind, "error") << c.name;
    EXPECT_EQ(prompts.shown[1].text.section('\n', 0, 0).toStdString(),
              ("Cannot write \"" + first + "\": " + c.cause + ".").toStdString())
        << c.name;
    // The folder flush fails only after the rename, so in that case the file is already in place.
    EXPECT_EQ(QFileInfo::exists(first), c.fileInPlace) << c.name;
    // No temporary file is left, and the registration went no further.
    EXPECT_EQ(QDir(data + "/mime/packages").entryList(QDir::Files | QDir::Hidden),
              c.fileInPlace ? QStringList{"fiskora-qv3.xml"} : QStringList{})
        << c.name;
    EXPECT_FALSE(QFileInfo::exists(data + "/mime/packages/fiskora-sm3.xml")) << c.name;
    EXPECT_FALSE(QFileInfo::exists(data + "/applications")) << c.name;
  }
}

TEST_F(InstallRun, RefusesAFolderNameThatWouldChangeTheCommand) {
  // A quote or a tab in the folder is refused before the question is asked: the error is the only
  // box, it names the folder, and nothing is written.
  for (const char* name : {"x\" \"y", "tab\there"}) {
    const QString folder = MakeProgramFolder(name);
    ScriptedPrompts prompts;
    EXPECT_EQ(Run(prompts, "install", folder), 1);
    ASSERT_EQ(prompts.shown.size(), 1u) << name;
    EXPECT_EQ(prompts.shown[0].kind, "error");
    EXPECT_TRUE(prompts.shown[0].text.contains(folder)) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(UserFoldersEmpty()) << name;
  }
}

// Answers the real message boxes in the order they appear, once each box's own modal
// loop runs, and records what each showed.
class BoxAnswerer : public QObject {
 public:
  // Watches every object in the application, so it sees each message box as it is shown.
  explicit BoxAnswerer(std::deque<QMessageBox::StandardButton> clicks) : clicks_(std::move(clicks)) {
    qApp->installEventFilter(this);
  }
  ~BoxAnswerer() override {
    qApp->removeEventFilter(this);
    // Every scripted click must have been used; any left over means an expected box never
    // appeared.
    EXPECT_TRUE(clicks_.empty()) << "boxes expected but not shown: " << clicks_.size();
  }
  struct Seen {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
  };
  std::vector<Seen> seen;

 protected:
  // Acts only on a QMessageBox's Show event and returns false, so the show goes ahead.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() != QEvent::Show || !box) return false;
    seen.push_back({box->icon(), box->text(), box->standardButtons()});
    if (clicks_.empty()) {
      ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
      // An unscripted box is closed with done(-1) so the modal loop ends and the test does not
      // hang.
      QTimer::singleShot(0, box, [box] { box->done(-1); });
      return false;
    }
    const QMessageBox::StandardButton click = clicks_.front();
    clicks_.pop_front();
    // Deferred with a zero timer so the click runs inside the box's own modal loop after it is
    // visible. With the box as context, the timer is dropped if the box is destroyed first.
    QTimer::singleShot(0, box, [box, click] {
      EXPECT_TRUE(box->isModal() && box->isVisible());
      box->button(click)->click();
    });
    return false;
  }

 private:
  std::deque<QMessageBox::StandardButton> clicks_;
};

TEST_F(InstallRun, RealMessageBoxes) {
  const QString missing = temp_.path() + "/no account";
  QDir().mkpath(missing);
  {
    BoxAnswerer answerer({QMessageBox::Ok});
    MessageBoxPrompts prompts;
    // A folder without Account gives a critical box with only an OK button.
    EXPECT_EQ(Run(prompts, "install", missing), 1);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.seen[0].text, kMissing);
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::Ok);
  }
  {
    BoxAnswerer answerer({QMessageBox::No});
    MessageBoxPrompts prompts;
    EXPECT_EQ(Run(prompts), 0);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Question);
    // Only a line feed separates the two lines in the real box.
    EXPECT_EQ(answerer.seen[0].text,
              "INSTALL.EXE now associate file types *.qv3 and *.sm3 with Fiskora!\nCONTINUE?");
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(UserFoldersEmpty());
  }
  {
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    MessageBoxPrompts prompts;
    EXPECT_EQ(Run(prompts), 0);
    ASSERT_EQ(answerer.seen.size(), 2u);
    // The completion notice has no icon and only an OK button.
    EXPECT_EQ(answerer.seen[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(answerer.seen[1].text, kDone);
    EXPECT_EQ(answerer.seen[1].buttons, QMessageBox::Ok);
    EXPECT_TRUE(FileBytes(config + "/mimeapps.list").contains("fiskora-sm3file.desktop"));
  }
}

}  // namespace
