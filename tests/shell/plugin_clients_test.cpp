// The handles of the plug-in clients that the windows register with the main window.
#include <QDialog>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "plugins/ProgramPluginCenter.h"
#include "shell/MainForm.h"
#include "tests/support/TempProgramFolder.h"

TEST(PluginClients, HandlesKeepNamingTheirClientsWhileOthersComeAndGo) {
  testsupport::TempProgramFolder folder;
  std::unique_ptr<TForm1> form(platform::CreateForm<TForm1>());
  TPluginClient* const mainClient = form->mainPluginSpravca;
  // The main window's client is registered at creation, not initialised.
  ASSERT_EQ(LivePluginClients(), std::vector<TPluginClient*>{mainClient});
  EXPECT_FALSE(mainClient->IsInitialized());
  EXPECT_EQ(mainClient->FormName, "Form1");
  EXPECT_EQ(mainClient->ToolBar, form->Plugins);
  EXPECT_EQ(mainClient->ButtonWidth, 30);
  EXPECT_EQ(mainClient->ButtonHeight, 28);
  EXPECT_EQ(form->PluginCenter1->AppName, "FISKORA3");
  EXPECT_EQ(form->PluginCenter1->FileName, "test.plg");
  EXPECT_TRUE(form->PluginCenter1->AutoInstallNew && form->PluginCenter1->AutoSearch &&
              form->PluginCenter1->LoadOnStartUp && form->PluginCenter1->SaveOnExit);
  EXPECT_FALSE(form->PluginCenter1->Messages);

  // Three account windows' clients; the second window closes first.
  TPluginClient first, second, third, fourth;
  const int h1 = RegisterPluginClient(&first);
  const int h2 = RegisterPluginClient(&second);
  const int h3 = RegisterPluginClient(&third);
  UnregisterPluginClient(h2);
  EXPECT_EQ(LivePluginClients(), (std::vector<TPluginClient*>{mainClient, &first, &third}));

  // A handle that names no client removes nothing, also once a newer client exists.
  const int h4 = RegisterPluginClient(&fourth);
  for (int stale : {h2, 99, -1}) UnregisterPluginClient(stale);
  EXPECT_EQ(LivePluginClients(), (std::vector<TPluginClient*>{mainClient, &first, &third, &fourth}));

  UnregisterPluginClient(h3);
  EXPECT_EQ(LivePluginClients(), (std::vector<TPluginClient*>{mainClient, &first, &fourth}));
  UnregisterPluginClient(h1);
  UnregisterPluginClient(h4);
  EXPECT_EQ(LivePluginClients(), std::vector<TPluginClient*>{mainClient});

  form.reset();
  EXPECT_TRUE(LivePluginClients().empty());
  DoneLanguageLists();
}

// A dialog's client joins the plug-in centre of the main window, the first one made
// while it lives; once that window is gone a dialog's client joins none.
TEST(PluginClients, DialogClientsJoinTheMainWindowsCentreWhileItLives) {
  testsupport::TempProgramFolder folder;
  EXPECT_EQ(ProgramPluginCenter(), nullptr);
  std::unique_ptr<TForm1> form(platform::CreateForm<TForm1>());
  std::unique_ptr<TForm1> another(platform::CreateForm<TForm1>());
  QDialog dialog;
  const TPluginClient* client = CreateDialogPluginClient(&dialog, "FindFormSpravca", "FindForm");
  EXPECT_EQ(client->PluginCenter, form->PluginCenter1);
  EXPECT_EQ(client->Form, &dialog);
  EXPECT_EQ(client->FormName, "FindForm");
  EXPECT_EQ(client->objectName(), QStringLiteral("FindFormSpravca"));
  EXPECT_EQ(client->ButtonWidth, 22);
  EXPECT_EQ(client->ButtonHeight, 22);

  another.reset();
  EXPECT_EQ(ProgramPluginCenter(), form->PluginCenter1);
  form.reset();
  EXPECT_EQ(ProgramPluginCenter(), nullptr);
  EXPECT_EQ(CreateDialogPluginClient(&dialog, "FindFormSpravca", "FindForm")->PluginCenter, nullptr);
  DoneLanguageLists();
}
