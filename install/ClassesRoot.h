#pragma once
// The file-type registry of the current user's desktop. A key of the Windows-style
// class registry, with its default value, is written as its freedesktop counterpart:
//
//   ".EXT" = Class                  MIME package  <data>/mime/packages/fiskora-ext.xml
//                                   declaring application/x-class with the glob *.ext
//   "Class\DefaultIcon\" = "Prog,n" icon n of the program Prog (from the icons/ folder
//                                   beside it) as the type's icon under
//                                   <data>/icons/hicolor/<size>/mimetypes/
//   "Class\Shell\Open\Command\"     desktop entry <data>/applications/fiskora-class.desktop
//      = command line               running the command, and the type's default
//                                   application in <config>/mimeapps.list
//
// <data> is $XDG_DATA_HOME (default ~/.local/share), <config> is $XDG_CONFIG_HOME
// (default ~/.config). Every file is written beside its old version, flushed to disk
// and renamed into place, and its folder flushed after the rename, so a failed write
// leaves the old file whole, and a write is reported done only when every one of
// these steps succeeded. Writing a key again rewrites the
// same files with the same bytes; entries of other types and programs are left alone.
#include <QString>

class ClassesRoot {
 public:
  ClassesRoot(QString dataHome, QString configHome);

  // The folders of the current user, from the environment as desktops read them.
  static ClassesRoot ForCurrentUser();

  const QString& dataHome() const { return dataHome_; }
  const QString& configHome() const { return configHome_; }

  // Writes value as the default value of key (backslash-separated, a trailing
  // backslash allowed). On failure returns false and sets *error to a sentence that
  // names what failed; files written before stay written.
  bool WriteDefaultValue(const QString& key, const QString& value, QString* error);

  // Rebuilds the MIME and desktop-entry caches of dataHome() with their tools, when
  // the tools are installed. Returns an empty string, or what failed.
  QString RefreshDatabases() const;

 private:
  bool WriteExtension(const QString& extension, const QString& className, QString* error);
  bool WriteIcon(const QString& className, const QString& value, QString* error);
  bool WriteOpenCommand(const QString& className, const QString& command, QString* error);

  QString dataHome_;
  QString configHome_;
};

// The freedesktop names derived from a class name such as "Qv3File".
QString MimeTypeOfClass(const QString& className);     // application/x-qv3file
QString DesktopEntryOfClass(const QString& className);  // fiskora-qv3file.desktop

// A command line in the Windows form (blanks separate arguments, a double-quoted run
// is one argument, "%1" is the opened file) as the Exec value of a desktop entry; a
// program whose path holds a "%" is started through /bin/sh. Fails on an unbalanced
// quote.
bool CommandToDesktopExec(const QString& command, QString* exec, QString* error);

// Sets the default application of mimeType in the bytes of a mimeapps.list file:
// the line of that type in [Default Applications] is replaced, or added to the end of
// the group, or the group is added; every other byte stays as it was.
QByteArray WithDefaultApplication(const QByteArray& mimeappsList, const QString& mimeType,
                                  const QString& desktopEntry);
