// The main window's buttons that act on the active account window: with another
// kind of window active, or none, they do nothing.
#include <QMdiSubWindow>
#include <QToolButton>

#include "account/AccountWindow.h"
#include "shell/MainForm.h"

void TForm1::ConnectAccountButtons() {
  using Command = void (TfQEV::*)(QObject*);
  auto route = [this](QToolButton* button, Command command) {
    connect(button, &QToolButton::clicked, this, [this, button, command] {
      if (auto* window = qobject_cast<TfQEV*>(ActiveMDIChild())) (window->*command)(button);
    });
  };
  route(ToolButton12, &TfQEV::Uloisbor1Click);
  route(ToolButton7, &TfQEV::Vlastnostisboru1Click);
  route(ToolButton8, &TfQEV::Tlai1Click);
  route(ToolButton0, &TfQEV::Pridazpis1Click);
  route(ToolButton11, &TfQEV::editovazpis1Click);
  route(ToolButton10, &TfQEV::Odobrazpis1Click);
  route(ToolButton16, &TfQEV::Sp1Click);
  route(ToolButton17, &TfQEV::Obnovi1Click);
}
