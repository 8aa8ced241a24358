#pragma once
// The details of one loaded plug-in, form "fPluginInfo". The settings window makes
// it with platform::CreateForm<TfPluginInfo>() (FormCreate captions the fixed
// texts), fills the value labels and Image1, shows it with platform::ShowModal
// and deletes it. Button1 closes it.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/widgets/Form.h"

class TfPluginInfo : public platform::TForm<QDialog> {
 public:
  explicit TfPluginInfo(QWidget* parent = nullptr);
  void FormCreate() override;
  void Button1Click();
  // Widens a column of caption boxes whose text does not fit its design width.
  void FitCaptions();

  QFrame* Bevel1;
  // Caption boxes, top to bottom.
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText8;
  QLabel* StaticText12;
  QLabel* StaticText10;
  QLabel* StaticText7;
  QLabel* StaticText11;
  QLabel* StaticText5;
  // Values: file name (bold), folder, InternalName, DisplayName, picture yes/no,
  // shortcut, menu yes/no, tool button yes/no.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Image1;  // the plug-in's picture, 33 x 33
  QPushButton* Button1;
};
