#pragma once
// The drive change of the dialogs that browse folders, which tells the user in the
// language's words when a drive is not ready.
#include <cstdint>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/FileControls.h"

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
