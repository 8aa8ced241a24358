#include "platform/FileDialogs.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace platform {
namespace {

class PlainFileIconProvider final : public QFileIconProvider {
 public:
  // The pictures are made here, on the GUI thread: a file-system model may ask for
  // them from its own.
  PlainFileIconProvider()
      : file_(QFileIconProvider::icon(File)),
        folder_(QFileIconProvider::icon(Folder)),
        drive_(QFileIconProvider::icon(Drive)) {}

  QIcon icon(IconType type) const override {
    switch (type) {
      case File:
        return file_;
      case Folder:
        return folder_;
      case Drive:
        return drive_;
      default:
        return QFileIconProvider::icon(type);
    }
  }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return drive_;
    return info.isDir() ? folder_ : file_;
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
    if (info.isDir()) return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
    // By the name's extension only; an extension nobody knows names the type itself.
    const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (!mime.isDefault() && !mime.comment().isEmpty()) return mime.comment();
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QCoreApplication::translate("QAbstractFileIconProvider", "File")
                            : QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
  }

 private:
  QIcon file_, folder_, drive_;
  QMimeDatabase mimes_;
};

}  // namespace

QAbstractFileIconProvider* PlainFileIcons() {
  // Kept to the end of the program: models of dialogs still open ask it.
  static auto* provider = new PlainFileIconProvider;
  return provider;
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setIconProvider(PlainFileIcons());
  dialog->setAcceptMode(mode);
  return dialog;
}

}  // namespace platform
