#include "platform/Help.h"

#include <QDesktopServices>

#include "platform/Codepage.h"

namespace platform {
namespace {
HelpHook& Hook() {
  static HelpHook hook;
  return hook;
}
}  // namespace

QUrl HelpUrl(const std::string& helpFile, int context) {
  QUrl url = QUrl::fromLocalFile(FileNameToQString(helpFile));
  url.setFragment(context == HelpContents ? QStringLiteral("contents") : QString::number(context));
  return url;
}

void ShowHelp(const std::string& helpFile, int context) {
  const QUrl url = HelpUrl(helpFile, context);
  if (Hook())
    Hook()(url);
  else
    QDesktopServices::openUrl(url);
}

void SetHelpHookForTests(HelpHook hook) { Hook() = std::move(hook); }

}  // namespace platform
