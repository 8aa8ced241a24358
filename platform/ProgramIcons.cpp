/*
 * Builds paths into the icons folder under the program folder, and makes a QIcon from the desktop
 * theme when the theme has the named icon, or else from four shipped PNG sizes of one picture.
 */
#include "platform/ProgramIcons.h"

#include "platform/ProgramFolder.h"

#include <QFile>

namespace platform {

QString ProgramIconFile(const QString& fileName) {
  return QFile::decodeName(QByteArray::fromStdString(ProgramFolder())) + QStringLiteral("/icons/") + fileName;
}

QIcon ProgramIcon(const QString& name, const QString& themeName) {
  if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  QIcon icon;
  for (const int size : {16, 32, 48, 256}) icon.addFile(ProgramIconFile(QStringLiteral("%1-%2.png").arg(name).arg(size)));
  return icon;
}

}  // namespace platform
