#pragma once
// The pictures shipped in the program folder's "icons" folder, as name-16.png,
// name-32.png, name-48.png and name-256.png: the program's icons, the pictures of
// the toolbar buttons, the logo.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace platform {

// The icon of all shipped sizes of the picture; the desktop theme's icon of the
// theme name comes first where the theme has one. One icon per picture serves the
// whole program: every call for the same picture shares it, and each shipped size
// is read from its file the first time something draws the icon at that size.
QIcon ProgramIcon(const QString& name, const QString& themeName = QString());

// The icon of a top-level window: the picture's shipped sizes of up to 48 pixels a
// side, those a title bar and a task bar draw. A window hands every size of its icon
// to the window system when it is made, each converted twice on the way; the 256
// pixels a side of the full icon would cost a megabyte of fresh memory and some
// milliseconds at every start.
QIcon ProgramWindowIcon(const QString& name);

// A picture of the icons folder ("logo.png"), read once per program; a null
// picture when the file cannot be read or its picture is more than 2048 pixels a
// side (an icon does without such a size too).
QPixmap ProgramPicture(const QString& fileName);

// The path of a file of the icons folder.
QString ProgramIconFile(const QString& fileName);

}  // namespace platform
