#pragma once
// The document chooser of the summary commands: the user picks accounting documents
// from the folders of any drive into a list and sets the period, then starts the
// summary. The list is remembered per user in LastSum.dir.
#include <QDate>
#include <QDialog>
#include <QListWidget>
#include <QTime>
#include <string>
#include <vector>

#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Form.h"
#include "summaries/core/SummaryRun.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class TPluginClient;

namespace platform {
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
}  // namespace platform

// The list of documents to summarise: accepts anything dragged over it and hands
// each drop to its owner.
class TDocumentListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TDocumentListBox(QWidget* parent = nullptr);

 signals:
  void Dropped(QObject* source);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// A date picker that keeps a fixed time of day: picking a date changes the date only.
class TDateTimePicker : public QWidget {
  Q_OBJECT

 public:
  TDateTimePicker(QWidget* parent, const QTime& timeOfDay);
  QDate Date() const;
  void SetDate(const QDate& date);
  // The date with the time of day, as a date-time value.
  double DateTime() const;
  platform::TDatePicker* Edit() const { return edit_; }

 private:
  platform::TDatePicker* edit_;
  QTime time_;
};

// The chooser's list as the run's document list: the run removes each document
// from the chooser's own list as it finishes it.
class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(QListWidget* list) : list_(list) {}
  int Count() const override;
  std::string Strings(int index) const override;
  void Delete(int index) override;

 private:
  QListWidget* list_;
};

class TSumFiles : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TSumFiles(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void SpeedButton1Click();  // add the selected file
  void SpeedButton2Click();  // remove the selected document
  void SpeedButton4Click();  // add every listed file
  void SpeedButton5Click();  // empty the list
  void ListBox1DragDrop(QObject* source);
  void DriveComboBox1Change();
  void BitBtn2Click();  // start
  void Button1Click();  // close
  void BitBtn1Click();  // help

  // The lines of the document list (file names as the file system spells them).
  std::vector<std::string> Lines() const;

  QWidget* Panel1;
  platform::TDirectoryListBox* DirectoryListBox1;
  platform::TFileListBox* FileListBox1;
  platform::TDriveComboBox* DriveComboBox1;
  QWidget* Panel2;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton5;
  QLabel* StaticText4;
  QLabel* StaticText2;
  QSpinBox* SpinEdit1;
  QLabel* StaticText3;
  QComboBox* ComboBox1;
  TDateTimePicker* DateTimePicker1;
  TDateTimePicker* DateTimePicker2;
  QLabel* StaticText1;
  TDocumentListBox* ListBox1;
  QPushButton* BitBtn2;
  QPushButton* Button1;
  QPushButton* BitBtn1;
  TPluginClient* SumFilesSpravca;

 private:
  TListBoxStrings listStrings_{nullptr};
};

// LastSum.dir of the current user: the document list of the last summary started,
// one path a line in stored (ANSI) text, each ended by CR LF.
std::string LastSumFileName();
// Its lines (a line ends at CR, LF or CR LF) as file-system paths; nothing when it
// cannot be read.
std::vector<std::string> ReadLastSum();
// Replaces the file with the lines; raises the I/O error of a failed write, which
// leaves the old file as it was.
void WriteLastSum(const std::vector<std::string>& lines);

// A summary command: the chooser for the kind over parent (captioned and its period
// controls set as the kind needs). SummaryDone then tells whether a summary was made.
void RunSummaryCommand(TSummaryKind kind, QWidget* parent);
