#pragma once
// The program's open and save dialogs, and what they and the file controls show of
// files: pictures and type names told from a name and its kind (file, folder, drive)
// alone. No file is opened to learn its type, so a folder of many documents lists as
// fast as its names can be read.
#include <QFileDialog>

class QAbstractFileIconProvider;

namespace platform {

// The plain pictures and type names; one provider for the whole program.
QAbstractFileIconProvider* PlainFileIcons();

// A dialog of the program's own (never the desktop's), named for the modal responder,
// with the plain pictures. The caller sets its filters, mode and folder.
QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode);

}  // namespace platform
