/*
 * Turns Windows-style class-registry keys into freedesktop files under the user's data and config
 * folders. WriteDefaultValue splits a key at its backslashes and picks one of three writers. An
 * extension becomes a MIME package, a DefaultIcon key copies icon files into the hicolor theme,
 * and an open command becomes a desktop entry plus a default-application line in mimeapps.list.
 * Each writer stores its files through WriteFileReplacing and reports failure through the error
 * string. CommandToDesktopExec and WithDefaultApplication are pure text transforms used by the
 * open-command writer, and RefreshDatabases runs the cache tools once the keys are written.
 */
#include "ClassesRoot.h"

#include "platform/core/ProgramName.h"
#include "platform/core/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// The icons of Account in their stored order; an icon index counts in this order.
// Account's icons/ folder holds each as <name>.svg and/or <name>-<size>.png.
constexpr std::array<const char*, 3> kProgramIcons = {"program", "summary", "account"};

// Names that go into file names and MIME types unchanged.
bool IsPlainName(const QString& name) {
  // Only ASCII letters, digits, underscore, plus and hyphen are allowed, at least one of them, so
  // an empty name fails and no dot or slash can reach a file name or MIME type.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+-]+$"));
  return plain.match(name).hasMatch();
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Writes the file beside its old version, flushes it to disk, renames it into place
// and flushes the folder; any step that fails is reported, the rename included.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath also succeeds when the folder already exists, so only a real failure stops here.
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("Cannot create the folder %1.").arg(Quoted(folder));
    return false;
  }
  platform::RecordFile file;
  file.Assign(QFile::encodeName(path).toStdString());
  // written stays false unless Close itself returns true, so a failed close after a successful
  // Write is still reported.
  bool written = false;
  try {
    file.Rewrite();
    file.Write(bytes.constData(), std::size_t(bytes.size()));
    written = file.Close();
  } catch (const platform::EInOutError&) {
    // When Rewrite or Write throws, the file is discarded instead of closed and written stays
    // false; the message below still takes its text from LastError.
    file.Discard();
  }
  if (!written) {
    *error = QStringLiteral("Cannot write %1: %2.")
                 .arg(Quoted(path), QString::fromLocal8Bit(platform::IoErrorText(file.LastError())));
    return false;
  }
  return true;
}

QString BaseFolder(const char* variable, const QString& fallbackUnderHome) {
  // Relative values are invalid for these variables and are ignored, as desktops do.
  const QString value = qEnvironmentVariable(variable);
  // An unset or empty variable falls back, and so does a relative one: XDG_DATA_HOME=data gives
  // <home>/.local/share.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

// toHtmlEscaped replaces <, >, & and the double quote, which covers the double-quoted attribute
// values the package puts it in.
QByteArray XmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Escapes one argument for an Exec line, "%" doubled so that it is no field code. An
// argument with a reserved character is quoted, with the characters that the quoting
// rules keep special preceded by a backslash; any other stays bare, the form that
// even launchers with the simplest Exec parsing start.
QString ExecArgument(const QString& argument) {
  // Control characters below 0x20 also force quoting, and so does an empty argument, which could
  // not stand bare.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  const bool needsQuotes =
      argument.isEmpty() ||
      std::any_of(argument.begin(), argument.end(), [](QChar c) { return c.unicode() < 0x20 || reserved.contains(c); });
  // A bare argument only has its percent signs doubled: /opt/Account%2 becomes /opt/Account%%2.
  if (!needsQuotes) return QString(argument).replace(QLatin1Char('%'), QStringLiteral("%%"));
  QString out = QStringLiteral("\"");
  // Inside the quotes only the double quote, backquote, dollar and backslash get a backslash,
  // while other reserved characters such as ' or ; stand as they are: a"b$ becomes "a\"b\$".
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    if (c == QLatin1Char('%')) out += QLatin1Char('%');
    out += c;
  }
  return out + QLatin1Char('"');
}

// The escapes of a string value in a desktop entry, applied after the Exec quoting.
QString DesktopStringValue(const QString& value) {
  // This runs on the finished Exec string, so every backslash that ExecArgument added is doubled
  // here: the quoted "x\$y" is stored as "x\\$y".
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

// A line whose first non-blank character is [ starts a new group, and so it ends the scan of
// [Default Applications].
bool IsGroupHeader(const QByteArray& line) { return line.trimmed().startsWith('['); }

}  // namespace

QString MimeTypeOfClass(const QString& className) {
  return QStringLiteral("application/x-") + className.toLower();
}

QString DesktopEntryOfClass(const QString& className) {
  return QStringLiteral("fiskora-") + className.toLower() + QStringLiteral(".desktop");
}

ClassesRoot::ClassesRoot(QString dataHome, QString configHome)
    : dataHome_(std::move(dataHome)), configHome_(std::move(configHome)) {}

ClassesRoot ClassesRoot::ForCurrentUser() {
  return ClassesRoot(BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")),
                     BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")));
}

bool ClassesRoot::WriteDefaultValue(const QString& key, const QString& value, QString* error) {
  const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  // Part names are compared without regard to case, so shell\open\command matches as well.
  const auto is = [&](qsizetype i, const char* name) {
    return parts[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  // For .QV3 the extension QV3 is passed on, and the value is taken as the class name; both are
  // checked in WriteExtension.
  if (parts.size() == 1 && parts[0].startsWith(QLatin1Char('.')))
    return WriteExtension(parts[0].mid(1), value, error);
  // Icons and commands need a plain class name as their first part; any other shape of key, an
  // empty one included, ends in the error below.
  if (!parts.isEmpty() && IsPlainName(parts[0])) {
    if (parts.size() == 2 && is(1, "DefaultIcon")) return WriteIcon(parts[0], value, error);
    if (parts.size() == 4 && is(1, "Shell") && is(2, "Open") && is(3, "Command"))
      return WriteOpenCommand(parts[0], value, error);
  }
  *error = QStringLiteral("The key %1 cannot be written on this system.").arg(Quoted(key));
  return false;
}

bool ClassesRoot::WriteExtension(const QString& extension, const QString& className,
                                 QString* error) {
  // Both names end up in a file name and a MIME type. For .QV3 = Qv3File the writer produces
  // mime/packages/fiskora-qv3.xml, declaring application/x-qv3file with the glob *.qv3.
  if (!IsPlainName(extension) || !IsPlainName(className)) {
    *error = QStringLiteral("The file type %1 = %2 cannot be registered.")
                 .arg(Quoted(QLatin1Char('.') + extension), Quoted(className));
    return false;
  }
  // Globs without case-sensitive="true" match any case, like extensions on Windows.
  const QByteArray package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + XmlEscaped(MimeTypeOfClass(className)) + "\">\n"
      "    <glob pattern=\"*." + XmlEscaped(extension.toLower()) + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  return WriteFileReplacing(dataHome_ + QStringLiteral("/mime/packages/fiskora-") +
                                extension.toLower() + QStringLiteral(".xml"),
                            package, error);
}

bool ClassesRoot::WriteIcon(const QString& className, const QString& value, QString* error) {
  // "<program>,<index>": the index counts the program's icons from 0.
  const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
  bool numeric = false;
  const int index = comma < 0 ? 0 : value.mid(comma + 1).toInt(&numeric);
  const QString program = comma < 0 ? value : value.left(comma);
  if ((comma >= 0 && !numeric) || index < 0 || index >= int(kProgramIcons.size())) {
    *error = QStringLiteral("The icon %1 does not exist.").arg(Quoted(value));
    return false;
  }
  // The icons folder sits beside the program, so /opt/f/Account gives /opt/f/icons. A program
  // without a slash makes lastIndexOf return -1, and left(-1) keeps the whole string.
  const QString folder = program.left(program.lastIndexOf(QLatin1Char('/'))) +
                         QStringLiteral("/icons");
  const QString name = QString::fromLatin1(kProgramIcons[size_t(index)]);
  // application/x-qv3file becomes application-x-qv3file, the form the theme uses for MIME icons.
  const QString iconName = MimeTypeOfClass(className).replace(QLatin1Char('/'), QLatin1Char('-'));

  struct Source {
    QString path, sizeFolder, extension;
  };
  std::vector<Source> sources;
  const QString svg = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
  if (QFileInfo(svg).isFile()) sources.push_back({svg, QStringLiteral("scalable"), "svg"});
  // The regex accepts only sizes 1 to 9999 with no leading zero. The length check then drops names
  // that carry more between the name and the size: account-big-48.png passes the filter and the
  // regex, but 18 characters differ from 7 plus 7.
  static const QRegularExpression sized(QStringLiteral("-([1-9][0-9]{0,3})\\.png$"));
  const QStringList pngs = QDir(folder).entryList({name + QStringLiteral("-*.png")}, QDir::Files,
                                                  QDir::Name);
  for (const QString& png : pngs) {
    const auto match = sized.match(png);
    if (!match.hasMatch() || png.size() != name.size() + match.capturedLength()) continue;
    const QString size = match.captured(1);
    // account-48.png is copied into the 48x48 folder.
    sources.push_back({folder + QLatin1Char('/') + png, size + QLatin1Char('x') + size, "png"});
  }
  // At least the SVG or one sized PNG must exist; the error names the SVG as the expected file.
  if (sources.empty()) {
    *error = QStringLiteral("The icon file %1 is missing.").arg(Quoted(svg));
    return false;
  }
  // A failing source stops the loop, and the icons copied before it stay in place.
  for (const Source& source : sources) {
    QFile in(source.path);
    if (!in.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("Cannot read %1: %2").arg(Quoted(source.path), in.errorString());
      return false;
    }
    const QString target = dataHome_ + QStringLiteral("/icons/hicolor/") + source.sizeFolder +
                           QStringLiteral("/mimetypes/") + iconName + QLatin1Char('.') +
                           source.extension;
    if (!WriteFileReplacing(target, in.readAll(), error)) return false;
  }
  return true;
}

bool ClassesRoot::WriteOpenCommand(const QString& className, const QString& command,
                                   QString* error) {
  QString exec;
  // A command that cannot be split fails here, before any file is written.
  if (!CommandToDesktopExec(command, &exec, error)) return false;
  const QString mimeType = MimeTypeOfClass(className);
  const QString entryName = DesktopEntryOfClass(className);
  // A handler of documents, not a menu item: opening a document is its only use.
  const QByteArray entry = "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=" FISKORA_PROGRAM_NAME "\n"
                           "Exec=" + DesktopStringValue(exec).toUtf8() + "\n"
                           "MimeType=" + mimeType.toUtf8() + ";\n"
                           "NoDisplay=true\n";
  // The desktop entry is written first, so mimeapps.list is only changed after the entry it names
  // was written.
  if (!WriteFileReplacing(dataHome_ + QStringLiteral("/applications/") + entryName, entry, error))
    return false;

  const QString listPath = configHome_ + QStringLiteral("/mimeapps.list");
  QByteArray list;
  QFile existing(listPath);
  // A missing list starts from empty bytes. An existing list that cannot be read stops the write,
  // instead of being replaced by a list that holds only this type.
  if (existing.exists()) {
    if (!existing.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("Cannot read %1: %2").arg(Quoted(listPath), existing.errorString());
      return false;
    }
    list = existing.readAll();
  }
  return WriteFileReplacing(listPath, WithDefaultApplication(list, mimeType, entryName), error);
}

QString ClassesRoot::RefreshDatabases() const {
  const std::array<std::pair<const char*, QString>, 2> tools = {{
      {"update-mime-database", dataHome_ + QStringLiteral("/mime")},
      {"update-desktop-database", dataHome_ + QStringLiteral("/applications")},
  }};
  for (const auto& [tool, folder] : tools) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    // A missing tool, or a folder that no write has created, is skipped and not reported.
    if (program.isEmpty() || !QFileInfo(folder).isDir()) continue;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {folder});
    // Each tool gets up to two minutes. A run that times out is killed and reported together with
    // its merged output.
    const bool finished = process.waitForFinished(120000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      continue;
    if (!finished) process.kill();
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // The first failing tool ends the loop, so a later tool does not run after it.
    return QStringLiteral("%1 %2 failed.%3")
        .arg(QString::fromLatin1(tool), Quoted(folder),
             output.isEmpty() ? QString() : QLatin1Char('\n') + output);
  }
  return {};
}

bool CommandToDesktopExec(const QString& command, QString* exec, QString* error) {
  QStringList arguments;
  QString current;
  bool inQuotes = false, inArgument = false;
  // A quote toggles quoting and starts an argument, so "" yields one empty argument. A blank
  // outside quotes ends an argument, and runs of blanks give nothing. "/opt/f/Account" "%1" gives
  // the two arguments /opt/f/Account and %1.
  for (const QChar c : command) {
    if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
      inArgument = true;
    } else if (c == QLatin1Char(' ') && !inQuotes) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  // An unbalanced quote fails, and so does a command made only of blanks.
  if (inQuotes || arguments.isEmpty()) {
    *error = QStringLiteral("The command %1 cannot be registered.").arg(Quoted(command));
    return false;
  }
  QStringList out;
  // GLib looks the program up in the Exec value before it turns "%%" back into "%", so
  // it would not find a program whose path holds a "%" and would drop the entry. Such
  // a program is started through the shell, which gets its path as an argument.
  const QString& program = arguments.front();
  // For /a%b/Account %1 the value becomes /bin/sh -c, then the quoted script, then /a%%b/Account
  // %f, so the shell receives the path as $0.
  if (program != QLatin1String("%1") && program.contains(QLatin1Char('%')))
    out << QStringLiteral("/bin/sh") << QStringLiteral("-c")
        << ExecArgument(QStringLiteral("exec \"$0\" \"$@\""));
  for (const QString& argument : arguments)
    out.push_back(argument == QLatin1String("%1") ? QStringLiteral("%f") : ExecArgument(argument));
  *exec = out.join(QLatin1Char(' '));
  return true;
}

QByteArray WithDefaultApplication(const QByteArray& mimeappsList, const QString& mimeType,
                                  const QString& desktopEntry) {
  const QByteArray key = mimeType.toUtf8();
  const QByteArray line = key + '=' + desktopEntry.toUtf8();
  QList<QByteArray> lines = mimeappsList.split('\n');
  // A final newline leaves an empty last piece; it is put back by the join.
  const bool endedWithNewline = mimeappsList.isEmpty() || mimeappsList.endsWith('\n');
  if (endedWithNewline) lines.removeLast();

  qsizetype group = -1;
  // When there are several [Default Applications] headers, the last one is used.
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].trimmed() == "[Default Applications]") group = i;
  if (group < 0) {
    // A new group is set off by one blank line, unless the text is empty or already ends with a
    // blank line.
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.push_back(QByteArray());
    lines.push_back("[Default Applications]");
    lines.push_back(line);
  } else {
    qsizetype lastInGroup = group;
    qsizetype i = group + 1;
    for (; i < lines.size() && !IsGroupHeader(lines[i]); ++i) {
      const qsizetype equals = lines[i].indexOf('=');
      // The key before = is compared trimmed, so "application/x-qv3file = old.desktop" is replaced
      // by the line without blanks.
      if (equals > 0 && lines[i].left(equals).trimmed() == key) {
        lines[i] = line;
        break;
      }
      // lastInGroup follows the last non-blank line, so an added line goes before the blank lines
      // that separate the group from the next header.
      if (!lines[i].trimmed().isEmpty()) lastInGroup = i;
    }
    // This is reached only when the type was not found. With [Default Applications], a=x.desktop,
    // a blank line and [Other], the new line goes right after a=x.desktop.
    if (i >= lines.size() || IsGroupHeader(lines[i])) lines.insert(lastInGroup + 1, line);
  }
  // An added group always ends with a newline; otherwise the input keeps its own ending.
  return lines.join('\n') + (endedWithNewline || group < 0 ? "\n" : "");
}
