#pragma once
// Small pieces the dialogs are built from: a named widget (plug-ins and tests find
// components by objectName), a caption from the language lists as a widget text,
// a desktop-theme icon with the style's picture where the theme has none, and the
// drive change of the dialogs that browse folders.
#include <QApplication>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <QWidget>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/MessageBox.h"
#include "platform/FileControls.h"
#include "platform/Codepage.h"

template <class W>
W* MakeNamed(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QString CaptionText(int item) { return platform::AnsiToQString(GetLangText(CaptionTexts, item)); }

inline QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(themeName), QApplication::style()->standardIcon(fallback));
}

// A drive chosen in the drive list: the folder list moves to it when it is ready;
// otherwise the user is told, and the drive list shows the folder list's drive again.
inline void FollowChosenDrive(platform::TDriveComboBox& drives, platform::TDirectoryListBox& folders) {
  const int drive = drives.Drive();
  if (DiskReady(static_cast<std::uint8_t>(drive))) {
    folders.SetDrive(drive);
  } else {
    ShowMessageBox(GetLangText(MessageTexts, 25), mkInformation, {mbOK});
    drives.SetDrive(folders.Drive(), false);
  }
}
