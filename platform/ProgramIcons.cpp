#include "platform/ProgramIcons.h"

#include "platform/ProgramFolder.h"

#include <QFile>

namespace platform {

QIcon ProgramIcon(const QString& name, const QString& themeName) {
  if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  const QString folder = QFile::decodeName(QByteArray::fromStdString(ProgramFolder())) + QStringLiteral("/icons/");
  QIcon icon;
  for (const int size : {16, 32, 48, 256}) icon.addFile(folder + QStringLiteral("%1-%2.png").arg(name).arg(size));
  return icon;
}

}  // namespace platform
