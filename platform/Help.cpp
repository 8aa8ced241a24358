/*
 * Help requests go through one place: a test hook, when set, takes the request instead of the
 * browser. The hook lives in a function-local static, so OpenHelp and SetHelpHookForTests share
 * it.
 */
#include "platform/Help.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/Application.h"
#include "platform/ErrorBox.h"

namespace platform {
namespace {

HelpHook& Hook() {
  static HelpHook hook;
  return hook;
}

}  // namespace

void OpenHelp(const std::string& helpFile, int context) {
  if (Hook()) {
    Hook()(helpFile, context);
    return;
  }
  const QString path = QFile::decodeName(QByteArray::fromStdString(helpFile));
  if (!QFileInfo(path).isFile()) {
    ShowErrorBox(TApplication::Title(), QStringLiteral("Cannot find the help file %1.").arg(path));
    return;
  }
  QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  // Context 301 adds the fragment "#301" to the file URL; context 0 opens the file with no
  // fragment.
  if (context != 0) url.setFragment(QString::number(context));
  if (!QDesktopServices::openUrl(url))
    ShowErrorBox(TApplication::Title(), QStringLiteral("Cannot open the help file %1.").arg(path));
}

HelpHook SetHelpHookForTests(HelpHook hook) {
  HelpHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace platform
