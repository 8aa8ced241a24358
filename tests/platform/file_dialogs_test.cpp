// The program's file dialogs and the folder tree show a folder of documents from the
// names alone: no document is opened to learn its type.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/widgets/FileControls.h"
#include "platform/widgets/FileDialogs.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// A user's folder of documents whose first bytes would pass for pictures, so that a
// look into any of them would type it otherwise.
struct DocumentFolder {
  QTemporaryDir dir;
  QStringList names;
  DocumentFolder() {
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0');
    for (int i = 1; i <= 40; ++i) {
      names << QString::fromUtf8("Účty č. %1 – Žilina.qv3").arg(i);
      EXPECT_TRUE(testsupport::WriteFileBytes(QFile::encodeName(Path(names.back())).toStdString(), bytes));
    }
  }
  QString Path(const QString& name = QString()) const { return name.isEmpty() ? dir.path() : dir.path() + "/" + name; }
};

TEST(FileDialogs, ADialogListsAndTypesAFolderWithoutOpeningItsFiles) {
  DocumentFolder folder;
  std::unique_ptr<QFileDialog> dialog(platform::MakeFileDialog(nullptr, "OpenDialog1", QFileDialog::AcceptOpen));
  EXPECT_EQ(dialog->objectName(), "OpenDialog1");
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->iconProvider(), platform::PlainFileIcons());
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);

  testsupport::OpenedFiles opened(QFile::encodeName(folder.Path()).toStdString());
  ASSERT_TRUE(opened.Watching());
  dialog->setViewMode(QFileDialog::Detail);  // the type column shows too
  dialog->setDirectory(folder.Path());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  const QModelIndex root = model->index(folder.Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == folder.names.size(); }));
  QTest::qWait(300);

  const QModelIndex document = model->index(folder.Path(folder.names.first()));
  EXPECT_EQ(model->type(document), "qv3 File");
  EXPECT_FALSE(model->fileIcon(document).isNull());
  EXPECT_EQ(opened.Take(), std::vector<std::string>{});
}

TEST(FileControls, TheFolderTreeOpensNoFileOfTheFolderItShows) {
  DocumentFolder folder;
  ASSERT_TRUE(QDir(folder.Path()).mkdir("Archív"));
  testsupport::OpenedFiles opened(QFile::encodeName(folder.Path()).toStdString());
  platform::TDirectoryListBox tree;
  auto* model = tree.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
  tree.SetDirectory(folder.Path());
  tree.show();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const QList<QVariant>& args : loaded)
      if (args.value(0).toString() == folder.Path()) return true;
    return false;
  }));
  QTest::qWait(300);
  EXPECT_EQ(opened.Take(), std::vector<std::string>{});
}

}  // namespace
