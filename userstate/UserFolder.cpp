#include "userstate/UserFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <map>
#include <utility>

#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "userstate/core/Users.h"

namespace {

// Where each user left each dialog, for this run only.
std::map<std::pair<std::string, QString>, QString>& LeftFolders() {
  static std::map<std::pair<std::string, QString>, QString> folders;
  return folders;
}

}  // namespace

bool UserMayLogIn(const std::string& userName) {
  if (!UserFolderPath(userName).empty()) return true;
  ShowMessageBox(GetLangText(MessageTexts, 48), mkWarning, {mbOK});
  return false;
}

int ShowUserFileDialog(QFileDialog* dialog, const QString& startFolder) {
  const auto key = std::make_pair(CurrentUser.UserName.str(), dialog->objectName());
  // The toolkit remembers one last folder for every dialog of the program, whoever
  // was logged in: each dialog is given its folder here instead.
  QString start = startFolder;
  if (start.isEmpty()) {
    const auto left = LeftFolders().find(key);
    if (left != LeftFolders().end() && QFileInfo(left->second).isDir()) start = left->second;
  }
  if (start.isEmpty()) {
    const std::string folder = UserFolderPath(key.first);
    if (!folder.empty()) start = platform::FileNameToQString(folder);
  }
  if (!start.isEmpty()) dialog->setDirectory(start);
  const int result = platform::ShowModal(dialog);
  LeftFolders()[key] = dialog->directory().absolutePath();
  return result;
}

int ShowUserFileDialog(QFileDialog* dialog) { return ShowUserFileDialog(dialog, QString()); }
