#pragma once
// The about box: the program's picture, its name with a shadow, "program", the
// version line and the close button.
#include <QDialog>

#include "platform/widgets/Form.h"

class QFrame;
class QLabel;
class QPushButton;

class ToProg : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit ToProg(QWidget* parent = nullptr);

  void FormCreate() override;
  void Button1Click();  // closes the box

  QLabel* Image1;   // the program's picture along the left edge
  QLabel* Label2;   // the name's shadow, grey, behind Label1
  QLabel* Label1;   // the name, navy
  QLabel* Label3;   // "program"
  QLabel* Label4;   // the version line
  QFrame* Bevel1;
  QFrame* Bevel2;
  QFrame* Bevel3;
  QPushButton* Button1;
};
