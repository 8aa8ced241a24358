#include "platform/widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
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

void FitFileColumns(QFileDialog* dialog) {
  // Qt's list of details gives each column a width from a sample text of its own
  // (a size of "128.88 GB", a date of "10/29/81 02:02PM"), which cuts the texts of
  // other languages and date formats: every column but the name takes the width of
  // its widest text and its title, the name what remains.
  auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details || !details->header()) return;
  QHeaderView* header = details->header();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(std::max(header->minimumSectionSize(), 40));
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

void FitPlaces(QFileDialog* dialog) {
  // The places beside the list ("Computer", the home folder) show their names whole.
  auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
  if (!places || !splitter || splitter->count() != 2) return;
  const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                     places->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  const QList<int> sizes = splitter->sizes();
  if (sizes.size() == 2 && sizes[0] < needed) splitter->setSizes({needed, std::max(sizes[1] - (needed - sizes[0]), 1)});
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setIconProvider(PlainFileIcons());
  dialog->setAcceptMode(mode);
  FitFileColumns(dialog);
  // Room for a name beside the details of a file in any language.
  dialog->resize(dialog->sizeHint().expandedTo(QSize(760, 460)));
  FitPlaces(dialog);
  return dialog;
}

}  // namespace platform
