#pragma once
// The search across documents: a text is looked for in the item names and/or notes
// of every accounting document of one folder; each matching entry is listed by its
// document and number, and the listed entries can be copied into a new document.
// The list lives as long as one showing of the window.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "documents/DocumentFormat.h"
#include "platform/widgets/Form.h"
#include "platform/core/RecordFile.h"
#include "summaries/core/DocumentSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPluginClient;
namespace platform {
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TStringGrid;
}  // namespace platform

class TfSearch : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfSearch(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void BitBtn1Click();  // search
  void Button3Click();  // save the results as a new document
  void Button4Click();  // clear the results
  void Button1Click();  // close
  void Button2Click();  // help
  void DriveComboBox1Change();
  void DirectoryListBox1Change();

  // The 0-based number of the first entry at or after `start` of the open
  // SearchFile that matches, or -1; the entry read last is in SearchEntry.
  int FindNextHit(const std::string& text, bool inNote, bool inItem, bool similar, bool caseSensitive, int start);

  platform::RecordFile SearchFile;
  TEntryRecord SearchEntry;

  QLabel* StaticText1;  // heading of the text field
  QLineEdit* Edit1;
  QCheckBox* CheckBox3;  // in item names
  QCheckBox* CheckBox4;  // in notes
  QCheckBox* CheckBox1;  // similar
  QCheckBox* CheckBox2;  // case-sensitive
  QLabel* StaticText3;   // heading of the folder choice
  platform::TDirectoryListBox* DirectoryListBox1;
  platform::TDriveComboBox* DriveComboBox1;
  platform::TFileListBox* FileListBox1;
  QLabel* StaticText2;  // heading of the results
  platform::TStringGrid* dTab;
  QLabel* info;  // over the grid while nothing is listed
  QPushButton* BitBtn1;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button1;
  QPushButton* Button2;
  TPluginClient* fSearchSpravca;

 private:
  void AppendHit(const std::string& path, int entry);
  // Copies the listed entries into the open new document; answers how many were
  // passed over because their entry no longer matches what found it.
  int CopyHits(platform::RecordFile& target, const TDocumentHeader& targetHeader);

  // Each listed hit by result row (row 1 first): its document's file name, its
  // entry number and the search that found it (the hits of several searches may
  // be listed together).
  struct Hit {
    std::string FileName;
    int Entry;
    TSearchQuery Query;
  };
  std::vector<Hit> hits_;
  // The query FindNextHit ran last, made ready once for all the entries it meets.
  std::optional<TDocumentSearch> search_;
};
