#pragma once
// Test windows for the plug-in framework, registered like the program's windows,
// and a fixture with a temporary plug-in folder, a plug-in centre and the main
// window "Form1".
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "tests/support/TempProgramFolder.h"

// A window with a menu bar (File: Open, Close; Edit: Copy; View: Zoom; Help with no
// items), a "Plugins" panel, a "Panel1" frame and a "Memo1" edit, and a plug-in
// client set up as the main window's.
class PluginTestWindow : public QMainWindow {
 public:
  // toolBar: the panel for plug-in buttons; null uses this window's own "Plugins".
  PluginTestWindow(const QString& name, TPluginCenter* center, const std::string& formName,
                   const QString& clientName, QWidget* toolBar = nullptr);

  // The menu structure as text, for example "File[Open,Close] Edit[Copy] ...".
  std::string MenuText() const;
  int Tag() const;

  QMenuBar* MainMenu1;
  QWidget* Plugins;
  TPluginClient* Client;
};

class PluginFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies an example plug-in (or the plain file "notalibrary") into the plug-in
  // folder as <as>.so, with <as>.cfg holding cfg when it is not empty.
  std::string AddPlugin(const std::string& name, const std::string& as = "", const std::string& cfg = "");
  // What the main window does at a log-in: finalise its client and the centre,
  // point the centre at the user's list, add "USER", register the twelve windows,
  // initialise the centre and its own client.
  void LogIn(const std::string& user);
  // Finalises the main client and the centre, as a log-out does.
  void LogOut();
  void RegisterForms();

  std::string Log() const;    // Status.log
  std::string Calls() const;  // what the full plug-ins recorded
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  testsupport::TempProgramFolder program;
  std::string dir;
  std::unique_ptr<TPluginCenter> center;
  std::unique_ptr<PluginTestWindow> main;
};

// The lines of a CR LF text.
std::string Lines(std::initializer_list<std::string> lines);
