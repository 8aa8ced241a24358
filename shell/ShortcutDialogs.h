#pragma once
// The shortcut list window and its new/edit dialog. Both work on ShortcutFile,
// which the list window opens at its creation and closes when it closes.
#include <QDialog>

#include "platform/widgets/Form.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPluginClient;
namespace platform {
class TStringGrid;
}

// The shortcut list (objectName "skratky"), modal.
class Tskratky : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit Tskratky(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void reject() override { Close(); }

  // Reads every record into the grid and enables the buttons by the record count.
  void FillGrid();
  // The information panel for the grid's current row.
  void ShowInfo();
  void SpeedButton1Click();  // new
  void SpeedButton5Click();  // edit (also a double click or Enter in the grid)
  void SpeedButton2Click();  // move up
  void SpeedButton3Click();  // move down
  void SpeedButton4Click();  // delete
  void Button1Click();       // close
  void BitBtn1Click();       // help

  // False when the shortcut file could not be opened: the error has been reported
  // and the window is not to be shown.
  bool FileOpened() const { return fileOpened_; }

  platform::TStringGrid* skrTab;
  QFrame* Panel1;
  QLabel* Label2;  // code:
  QLabel* Label4;
  QLabel* Label3;  // meaning:
  QLabel* Label5;
  QLabel* Label6;  // kind:
  QLabel* Label9;
  QLabel* Label8;  // linked to:
  QLabel* Label7;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QPushButton* Button1;
  QPushButton* BitBtn1;
  TPluginClient* SkratkySpravca;

 private:
  void OpenDialog(std::uint8_t mode);
  // Exchanges records a and b as they are stored.
  void SwapRecords(int a, int b);
  int count_ = 0;
  bool fileOpened_ = false;
};

// The new/edit shortcut dialog (objectName "NSkratka"), made only by the list window
// after it has set ShortcutDialogMode and ShortcutEditIndex.
class TNSkratka : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TNSkratka(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void reject() override { Close(); }

  void ComboBox1Change();  // the kind
  void Button1Click();     // OK
  void Button2Click();     // cancel

  QLineEdit* Edit1;      // code
  QLineEdit* Edit2;      // meaning
  QComboBox* ComboBox1;  // kind: primary, linked, informative
  QComboBox* ComboBox2;  // the linked code
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText4;
  QLabel* StaticText3;
  QLabel* Image1;
  QPushButton* Button1;
  QPushButton* Button2;
  TPluginClient* NSkratkaSpravca;
};

// Creates the shortcut list, shows it modally when its file opened, and frees it:
// Settings > Shortcuts and the entry editor's edit-shortcuts button.
void ShowShortcutList();
