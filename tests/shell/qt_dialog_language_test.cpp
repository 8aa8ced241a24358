// Qt's own dialogs in the language the user chose: the labels and buttons of the
// open, save and print dialogs follow the language menu through Qt's translation of
// that language, and the file list's columns show their texts whole.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLibraryInfo>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Printer.h"
#include "platform/core/QtLanguage.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/SharedState.h"

using testsupport::MainFormTest;

namespace {

bool QtHasSlovak() {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_sk.qm"));
}

class QtDialogLanguageTest : public MainFormTest {
 protected:
  void TearDown() override {
    platform::UseQtLanguage(QString());
    platform::ResetPrinterForTests();  // the print dialog's printer goes before the print library
    MainFormTest::TearDown();
  }
  void Choose(const char* languageFile) {
    for (QAction* action : form->Jazyk1->actions())
      if (action->text() == QLatin1String(languageFile)) action->trigger();
    ASSERT_EQ(LanguageFileName, languageFile);
  }
  // The visible texts of a fresh save dialog: look-in, file name and type labels,
  // and its buttons.
  QStringList SaveDialogTexts() {
    std::unique_ptr<QFileDialog> dialog(platform::MakeFileDialog(form.get(), "SaveDialog1", QFileDialog::AcceptSave));
    QStringList texts;
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      auto* l = dialog->findChild<QLabel*>(QLatin1String(label));
      texts << (l ? l->text() : QStringLiteral("(no %1)").arg(QLatin1String(label)));
    }
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (!button->text().isEmpty() && !qobject_cast<const QToolButton*>(button)) texts << button->text();
    return texts;
  }
};

}  // namespace

TEST_F(QtDialogLanguageTest, QtsDialogsSpeakTheChosenLanguageAndEnglishLoadsNoTranslation) {
  if (!QtHasSlovak()) GTEST_SKIP() << "Qt's Slovak translation (qt6-translations-l10n) is not installed";
  Start();
  const QStringList english = {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel"};
  EXPECT_EQ(platform::QtLanguage(), QString()) << "English is Qt's own";
  EXPECT_EQ(SaveDialogTexts(), english);

  Choose("Slovak.lng");
  EXPECT_EQ(platform::QtLanguage(), QStringLiteral("sk"));
  EXPECT_EQ(SaveDialogTexts(), QStringList({QString::fromUtf8("Hľadať v:"), QString::fromUtf8("&Názov súboru:"),
                                            QString::fromUtf8("Súbory typu:"), QString::fromUtf8("&Uložiť"),
                                            QString::fromUtf8("Zrušiť")}));
  // The print dialog: its printer list and its buttons.
  QStringList printTexts;
  {
    testsupport::ModalResponder responder;
    responder.expect("PrintDialog1")
        .run([&](QDialog& d) {
          for (const QComboBox* box : d.findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i) printTexts << box->itemText(i);
          for (const QAbstractButton* button : d.findChildren<QAbstractButton*>()) printTexts << button->text();
        })
        .closeByFrame();
    EXPECT_FALSE(platform::ExecutePrintDialog(form.get(), QStringLiteral("PrintDialog1")));
  }
  EXPECT_TRUE(printTexts.contains(QString::fromUtf8("Tlač do súboru (PDF)"))) << printTexts.join('|').toStdString();
  EXPECT_TRUE(printTexts.contains(QString::fromUtf8("M&ožnosti >>"))) << printTexts.join('|').toStdString();
  EXPECT_TRUE(printTexts.contains(QString::fromUtf8("Zrušiť"))) << printTexts.join('|').toStdString();

  Choose("English.lng");
  EXPECT_EQ(platform::QtLanguage(), QString());
  EXPECT_EQ(SaveDialogTexts(), english);
}

// The size, type and date of a file show whole, whatever the words and the date
// format; the name takes the rest of the list.
TEST_F(QtDialogLanguageTest, TheFileListsColumnsShowTheirTextsWhole) {
  Start();
  for (const char* language : {"English.lng", "Slovak.lng"}) {
    SCOPED_TRACE(language);
    Choose(language);
    const std::string folderPath = folder.file("Documents");
    QDir().mkpath(QString::fromStdString(folderPath));
    ASSERT_TRUE(testsupport::WriteFileBytes(folderPath + "/December2026.qv3", std::string(380, 'x')));
    {
      // Qt's file dialog takes up the columns as the last one left them (in the
      // user's Qt settings): from Qt's own widths here.
      QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
      qtSettings.remove(QStringLiteral("FileDialog/treeViewHeader"));
    }
    std::unique_ptr<QFileDialog> dialog(platform::MakeFileDialog(form.get(), "SaveDialog1", QFileDialog::AcceptSave));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setDirectory(QString::fromStdString(folderPath));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(model && details);
    const QModelIndex root = model->index(QString::fromStdString(folderPath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 1; }));
    QTest::qWait(200);
    for (int column = 1; column < model->columnCount(root); ++column) {
      const QString title = model->headerData(column, Qt::Horizontal).toString();
      const QString text = model->index(0, column, root).data().toString();
      const QAbstractItemView* view = details;  // its size hint is public there
      EXPECT_GE(details->columnWidth(column), view->sizeHintForColumn(column))
          << title.toStdString() << ": " << text.toStdString();
      EXPECT_GE(details->columnWidth(column), details->header()->sectionSizeHint(column)) << title.toStdString();
    }
    EXPECT_GT(details->columnWidth(0), 150) << "room for the name";
  }
}
