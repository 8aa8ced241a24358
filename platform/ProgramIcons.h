#pragma once
// The pictures shipped in the program folder's "icons" folder, as name-16.png,
// name-32.png, name-48.png and name-256.png: the program's icons, the pictures of
// the toolbar buttons, the logo.
#include <QIcon>
#include <QString>

namespace platform {

// The icon of all shipped sizes of the picture; the desktop theme's icon of the
// theme name comes first where the theme has one.
QIcon ProgramIcon(const QString& name, const QString& themeName = QString());

// The path of a file of the icons folder.
QString ProgramIconFile(const QString& fileName);

}  // namespace platform
