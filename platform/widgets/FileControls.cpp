/*
 * Provides three file-picking controls over the drives that Drives() lists, numbered from 1 in
 * that list's order. A folder tree shows one drive's folders through a filtering proxy over a
 * file-system model. Whenever its folder changes, the tree records that folder under the drive's
 * mount path in a program-wide map, hands it to an attached file list and emits Change. The file
 * list rereads that folder's files through a semicolon-separated mask. A drive combo box lists the
 * same drives and emits Change unless told to be silent.
 */
#include "platform/widgets/FileControls.h"
#include "platform/core/Codepage.h"

#include <QDir>
#include <QFile>
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <map>

#include "platform/core/Drives.h"
#include "platform/widgets/FileDialogs.h"

namespace platform {
namespace {

// Drive numbers are 1-based indexes into Drives(): 0, a negative number or one past the end gives
// an empty path, which callers take as no such drive.
QString MountPath(int drive) {
  const auto drives = Drives();
  if (drive < 1 || std::size_t(drive) > drives.size()) return {};
  return platform::FileNameToQString(drives[std::size_t(drive) - 1]);
}

// The folder each drive was last left in, by mount path.
std::map<QString, QString>& DriveFolders() {
  static std::map<QString, QString> folders;
  return folders;
}

// Matches whole path components only: /home contains /home and /home/a but not /homework, and the
// root contains every absolute path.
bool Contains(const QString& folder, const QString& path) {
  if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// An absolute, cleaned path; a folder that is not there gives way to its nearest
// existing parent.
QString ExistingFolder(const QString& path) {
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Walks up one component at a time: /a/b/gone becomes /a/b if that is a folder, /x becomes /,
  // and a path with nothing existing ends at /.
  while (!QFileInfo(p).isDir() && p != QLatin1String("/")) {
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
  }
  return p;
}

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

QString DriveCurrentFolder(int drive) {
  const QString mount = MountPath(drive);
  if (mount.isEmpty()) return {};
  const auto it = DriveFolders().find(mount);
  return it == DriveFolders().end() ? mount : it->second;
}

// Shows one drive's folders: of the folders beside the drive's mount path, only
// the mount path itself passes, so the tree starts at the drive's own root.
class DriveFolderFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetMount(const QString& mount) {
    mount_ = mount;
    const int slash = mount.lastIndexOf(QLatin1Char('/'));
    // The parent is where the sibling folders must be hidden: /media/usb gives /media, /data gives
    // /, and the root mount gives an empty parent, which turns the filtering off.
    parent_ = mount == QLatin1String("/") ? QString() : slash <= 0 ? QStringLiteral("/") : mount.left(slash);
    invalidateFilter();
  }
  // The folder whose children the view shows as its top level: the mount's parent
  // (empty for the root drive, whose "/" is a top-level item of the model).
  const QString& MountParent() const { return parent_; }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override {
    if (parent_.isEmpty()) return true;
    const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
    // Only rows directly under the mount's parent are filtered, so the mount's own subtree passes
    // whole.
    if (model->filePath(sourceParent) != parent_) return true;
    return model->filePath(model->index(row, 0, sourceParent)) == mount_;
  }

 private:
  QString mount_;
  QString parent_;
};

// ---------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QTreeView(parent), model_(new QFileSystemModel(this)), filter_(new DriveFolderFilter(this)) {
  // Lists folders only, without . and .., and the read-only model refuses renames and moves made
  // through the view.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  // Pictures told from the kind of each entry: the model reads no file to type it.
  model_->setIconProvider(PlainFileIcons());
  filter_->setSourceModel(model_);
  filter_->setSortCaseSensitivity(Qt::CaseInsensitive);
  filter_->setSortLocaleAware(true);
  filter_->sort(0, Qt::AscendingOrder);
  setModel(filter_);
  // Keeps only the name column; every other column of the file-system model is hidden.
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(true);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentIndexChanged(current); });
  // The folders above the current one load in the background and push it down as
  // they come: keep it in sight until they are all there.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
    // A loaded folder that is the current folder or one above it can shift the current row.
    if (Contains(path, directory_)) RevealCurrent();
  });
}

void TDirectoryListBox::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  RevealCurrent();
}

void TDirectoryListBox::RevealCurrent() {
  if (currentIndex().isValid()) scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TDirectoryListBox::ShowDrive(int drive) {
  const QString mount = MountPath(drive);
  drive_ = drive;
  // The view's root is the mount's parent, so the mount itself shows as the single top item; for
  // the root drive it is the model's invisible root.
  model_->setRootPath(mount);
  filter_->SetMount(mount);
  const QString top = filter_->MountParent();
  setRootIndex(top.isEmpty() ? QModelIndex() : filter_->mapFromSource(model_->index(top)));
}

void TDirectoryListBox::SelectDirectory(const QString& path) {
  const QModelIndex index = filter_->mapFromSource(model_->index(path));
  // Guards CurrentIndexChanged: selecting here records nothing and emits nothing, and the callers
  // do that themselves afterwards.
  selecting_ = true;
  if (index.isValid()) {
    // Each ancestor is expanded so that the selected row can be seen.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
    setCurrentIndex(index);
    expand(index);
    scrollTo(index);
  } else {
    // A folder the tree does not show (a hidden one): nothing is highlighted.
    selectionModel()->clearCurrentIndex();
  }
  selecting_ = false;
}

void TDirectoryListBox::SetDirectory(const QString& path) {
  const QString folder = ExistingFolder(path);
  // The drive changes only when the folder lies outside the shown drive's mount; when DriveOfPath
  // gives 0, drive 1 is shown.
  if (drive_ == 0 || !Contains(MountPath(drive_), folder)) {
    const int drive = DriveOfPath(QFile::encodeName(folder).toStdString());
    ShowDrive(drive == 0 ? 1 : drive);
  }
  SelectDirectory(folder);
  // The tree is reselected even for the same folder, but the remembered folder, the file list and
  // Change are updated only on a real change.
  if (folder == directory_) return;
  directory_ = folder;
  DriveFolders()[MountPath(drive_)] = folder;
  if (fileList_) fileList_->SetDirectory(folder);
  emit Change();
}

bool TDirectoryListBox::SetDrive(int drive) {
  const QString mount = MountPath(drive);
  if (mount.isEmpty()) return false;
  if (drive == drive_) return true;
  QString folder = DriveCurrentFolder(drive);
  // The drive's remembered folder is used only if it still exists and lies inside the mount;
  // otherwise the mount itself is used.
  if (!QFileInfo(folder).isDir() || !Contains(mount, folder)) folder = mount;
  ShowDrive(drive);
  SelectDirectory(folder);
  if (folder != directory_) {
    directory_ = folder;
    DriveFolders()[mount] = folder;
    if (fileList_) fileList_->SetDirectory(folder);
    emit Change();
  }
  return true;
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
  fileList_ = list;
  // Attaching a list loads the current folder into it at once, unless no folder has been chosen
  // yet.
  if (fileList_ && !directory_.isEmpty()) fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::CurrentIndexChanged(const QModelIndex& current) {
  // Handles only changes made by the user in the tree: those made by SelectDirectory, and a
  // cleared current index, are ignored.
  if (selecting_ || !current.isValid()) return;
  const QString folder = model_->filePath(filter_->mapToSource(current));
  if (folder.isEmpty() || folder == directory_) return;
  directory_ = folder;
  DriveFolders()[MountPath(drive_)] = folder;
  expand(current);
  if (fileList_) fileList_->SetDirectory(folder);
  emit Change();
}

// ---------------------------------------------------------------------------

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
  setUniformItemSizes(true);
}

void TFileListBox::SetMask(const QString& mask) {
  mask_ = mask;
  if (!directory_.isEmpty()) Update();
}

void TFileListBox::SetDirectory(const QString& path) {
  directory_ = path;
  Update();
}

void TFileListBox::Update() {
  // The selection is kept by name: after the reload, the same file name is selected again if it is
  // still there.
  const QString selected = currentItem() ? currentItem()->text() : QString();
  clear();
  QStringList patterns;
  // Empty pieces are skipped, so "*.txt; *.doc;;" gives *.txt and *.doc; an empty mask gives no
  // patterns, which QDir takes as every file.
  for (const QString& part : mask_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString pattern = part.trimmed();
    if (!pattern.isEmpty()) patterns << pattern;
  }
  if (!directory_.isEmpty()) {
    // QDir matches name filters without regard to case unless told otherwise.
    const QFileInfoList files =
        QDir(directory_).entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
      // The icon set through SetFileIcon is used when there is one; otherwise each entry gets a
      // picture chosen from its kind.
      auto* item = new QListWidgetItem(fileIcon_.isNull() ? PlainFileIcons()->icon(info) : fileIcon_, info.fileName());
      addItem(item);
      if (item->text() == selected) setCurrentItem(item);
    }
  }
  // Change is emitted on every reload, even when the list is the same as before.
  emit Change();
}

QStringList TFileListBox::Items() const {
  QStringList names;
  for (int i = 0; i < count(); ++i) names << item(i)->text();
  return names;
}

void TFileListBox::SetItemIndex(int index) { setCurrentRow(index); }

QString TFileListBox::FileName() const {
  const QListWidgetItem* item = currentItem();
  // Gives the full path of the selected file, or an empty string when none is selected.
  return item ? JoinPath(directory_, item->text()) : QString();
}

void TFileListBox::SetFileIcon(const QIcon& icon) {
  fileIcon_ = icon;
  // A null icon brings back the picture of each file's kind.
  for (int i = 0; i < count(); ++i)
    item(i)->setIcon(icon.isNull() ? PlainFileIcons()->icon(QFileInfo(JoinPath(directory_, item(i)->text()))) : icon);
}

// ---------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
  const QIcon icon = PlainFileIcons()->icon(QAbstractFileIconProvider::Drive);
  // Items are added in Drives() order, so index i is drive i + 1, as SetDrive expects; the list is
  // read only when the box is built.
  for (const std::string& mount : Drives()) addItem(icon, platform::FileNameToQString(mount));
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!silent_) emit Change();
  });
}

void TDriveComboBox::SetDrive(int drive, bool notify) {
  // Numbers outside the listed drives are ignored. silent_ holds only for this one call, so
  // changes made later by the user still emit Change.
  if (drive < 1 || drive > count()) return;
  silent_ = !notify;
  setCurrentIndex(drive - 1);
  silent_ = false;
}

}  // namespace platform
