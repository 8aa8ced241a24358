// The main window's answers to its document windows: which of its toolbars and
// buttons an active account or summary window asks for, the menu merge, the
// document area and the commands the windows' menu items forward here.
#include <QAction>
#include <QIcon>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/widgets/MenuMerge.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"

namespace {

// The bars an account window shows: its own, the user and the standard bar, each as
// the user settings allow.
void ShowAccountToolbars(TForm1& form) {
  if (UserSettings.ShowDocumentToolbar) form.ToolBar3->show();
  if (UserSettings.ShowUserToolbar) form.ToolBar2->show();
  if (UserSettings.ShowStandardToolbar) form.ToolBar1->show();
  DocToolbarFlags[2] = true;
}

// The save, print and accounting-document buttons of the standard bar.
void EnableDocumentButtons(TForm1& form, bool enabled) {
  for (QToolButton* button : {form.ToolButton7, form.ToolButton12, form.ToolButton8}) button->setEnabled(enabled);
}

}  // namespace

QString TForm1::DocumentWindowName(const char* prefix) const { return platform::UniqueChildName(MdiArea, prefix); }

void TForm1::JoinDocumentWindow(QMdiSubWindow* window, const QSize& size) {
  platform::AddMdiChild(MdiArea, window, size);
}

std::vector<QMdiSubWindow*> TForm1::DocumentWindows() const { return MDIChildren(); }

QWidget* TForm1::FrameWindow() { return this; }

QIcon TForm1::FrameIcon() const { return windowIcon(); }

void TForm1::DocumentOpened(TDocumentKind kind) {
  if (kind == TDocumentKind::Summary) {
    DocToolbarFlags[3] = true;
    ArrangeToolbars();
    return;
  }
  ShowAccountToolbars(*this);
  EnableDocumentButtons(*this, true);
  ArrangeToolbars();
}

void TForm1::ShowDocumentToolbars(TDocumentKind kind) {
  ControlBar1->SetAutoSize(false);
  if (kind == TDocumentKind::Summary) {
    // A summary has its own toolbar alone.
    ToolBar1->hide();
    ToolBar2->hide();
    ToolBar3->hide();
    DocToolbarFlags[0] = DocToolbarFlags[1] = DocToolbarFlags[2] = false;
    ToolBar4->move(0, ToolBar4->y());
    if (UserSettings.ShowSummaryToolbar) ToolBar4->show();
    DocToolbarFlags[3] = true;
    ControlBar1->SetAutoSize(true);
    ArrangeToolbars();
    return;
  }
  ShowAccountToolbars(*this);
  ControlBar1->SetAutoSize(true);
  ArrangeToolbars();
  EnableDocumentButtons(*this, true);
}

void TForm1::HideDocumentToolbars(TDocumentKind kind) {
  ControlBar1->SetAutoSize(false);
  if (kind == TDocumentKind::Summary) {
    ToolBar4->hide();
    DocToolbarFlags[3] = false;
    if (UserSettings.ShowStandardToolbar) ToolBar1->show();
    DocToolbarFlags[0] = true;
    if (UserSettings.ShowUserToolbar) ToolBar2->show();
    DocToolbarFlags[1] = true;
  } else {
    ToolBar3->hide();
    DocToolbarFlags[2] = false;
    if (UserSettings.ShowUserToolbar) ToolBar2->show();
    if (UserSettings.ShowStandardToolbar) ToolBar1->show();
  }
  ControlBar1->SetAutoSize(true);
  ArrangeToolbars();
}

void TForm1::KeepSummaryToolbarAlone() {
  ControlBar1->SetAutoSize(false);
  ToolBar1->hide();
  ToolBar2->hide();
  ToolBar3->hide();
  ToolBar4->move(0, ToolBar4->y());
  if (UserSettings.ShowSummaryToolbar) ToolBar4->show();
  ControlBar1->SetAutoSize(true);
}

void TForm1::DocumentClosing(TDocumentKind kind) {
  const bool summary = kind == TDocumentKind::Summary;
  if (MDIChildren().size() == 1) {
    ToolBar3->hide();
    DocToolbarFlags[summary ? 3 : 2] = false;
    EnableDocumentButtons(*this, false);
    ArrangeToolbars();
    // No document is left whose unsaved changes the status bar could announce.
    if (!summary) SetStatusText(1, std::string());
  }
  if (summary) ArrangeToolbars();
}

void TForm1::SetUndoEnabled(bool enabled) { ToolButton16->setEnabled(enabled); }

void TForm1::SetRedoEnabled(bool enabled) { ToolButton17->setEnabled(enabled); }

void TForm1::MergeMenu(QMenuBar* menu) { platform::TMenuMerger::Of(MainMenu1)->Merge(menu); }

void TForm1::UnmergeMenu(QMenuBar* menu) { platform::TMenuMerger::Of(MainMenu1)->Unmerge(menu); }

void TForm1::RunFrameCommand(TFrameCommand command, QObject* sender) {
  // The File and Search items run as the main window's own items; the user commands
  // are called with the document window's item as their sender.
  struct Route {
    TFrameCommand command;
    QAction* TForm1::*item;
    void (TForm1::*handler)(QObject*);
  };
  static constexpr Route routes[] = {
      {TFrameCommand::NewDocument, &TForm1::Novsbor1, nullptr},
      {TFrameCommand::OpenDocument, &TForm1::Otvorisbor1, nullptr},
      {TFrameCommand::ImportOldVersion, &TForm1::StaraVerzia1, nullptr},
      {TFrameCommand::SearchInFiles, &TForm1::Hadavsboroch1, nullptr},
      {TFrameCommand::Exit, &TForm1::Koniec1, nullptr},
      {TFrameCommand::NewUser, nullptr, &TForm1::Novuvate1Click},
      {TFrameCommand::LogIn, nullptr, &TForm1::Prihlsiuvatea1Click},
      {TFrameCommand::LogOut, nullptr, &TForm1::Odhlsiuvatea1Click},
      {TFrameCommand::RemoveUser, nullptr, &TForm1::Zruiuvarea1Click},
      {TFrameCommand::ShortcutList, nullptr, &TForm1::Skratky1Click},
  };
  for (const Route& route : routes) {
    if (route.command != command) continue;
    if (route.item)
      (this->*route.item)->trigger();
    else
      (this->*route.handler)(sender);
  }
}

void TForm1::CloseFrame() { close(); }

QProgressBar* TForm1::ProgressBar() { return ProgressBar1; }

TPluginCenter* TForm1::PluginCenter() { return PluginCenter1; }

QMenuBar* TForm1::PluginMainMenu() { return MainMenu1; }

QWidget* TForm1::PluginButtonPanel() { return Plugins; }
