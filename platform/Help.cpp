#include "platform/Help.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace platform {

namespace {
bool recordOnly = false;
HelpRequest lastRequest;
}  // namespace

void ShowHelp(const std::string& helpFile, int context) {
  lastRequest = {helpFile, context};
  if (recordOnly) return;
  QUrl url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(helpFile)));
  url.setFragment(QString::number(context));
  QDesktopServices::openUrl(url);
}

void RecordHelpRequestsForTests() { recordOnly = true; }

HelpRequest LastHelpRequestForTests() { return lastRequest; }

}  // namespace platform
