// The program's file dialogs from the keyboard: a typed path and Enter leave no
// completion list standing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/widgets/FileDialogKeys.h"

namespace {

// Typed as a user types it, letter by letter, accented ones too.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

TEST(FileDialog, TypedFolderAndEnterCloseTheCompletionList) {
  QTemporaryDir dir;
  for (const char* name : {"Účty 2024", "Účty 2025", "Úroky"}) ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(name)));
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDirectory(dir.path());
  // As the program's dialogs are shown (ShowModal), but without a modal loop.
  platform::CloseCompletionAfterEnter(dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  Type(edit, dir.path() + QString::fromUtf8("/Účty"));
  QAbstractItemView* popup = edit->completer() ? edit->completer()->popup() : nullptr;
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 3000));
  Type(edit, QStringLiteral(" 2025"));
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::qWait(300);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.directory().absolutePath(), dir.path() + QString::fromUtf8("/Účty 2025"));
  EXPECT_FALSE(popup->isVisible());
}

}  // namespace
