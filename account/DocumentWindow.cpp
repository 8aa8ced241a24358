/*
 * Implements the base of the account and summary windows as subwindows of the frame passed at
 * construction. The window takes a name from that frame, forwards its File menu commands to it and
 * joins its document area. It also drives one plug-in client through registration, start and stop.
 * Errors thrown by the client are reported rather than passed on to the caller.
 */
#include "account/DocumentWindow.h"

#include <QMenuBar>

#include "platform/widgets/Application.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"

TDocumentWindow::TDocumentWindow(TDocumentFrame* owner, const char* namePrefix)
    : platform::TForm<QMdiSubWindow>(nullptr), Owner(owner) {
  // Without an owner, the prefix itself becomes the name.
  setObjectName(owner ? owner->DocumentWindowName(namePrefix) : QString::fromLatin1(namePrefix));
  // Closing does not delete the window; its deletion is left to whoever owns it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

TDocumentWindow::~TDocumentWindow() {
  // A window deleted without closing (with the main window) leaves no freed client
  // in the list of plug-in clients.
  UnregisterPlugins();
}

// True when the registered frame is no longer this window's owner; false when there never was an
// owner.
bool TDocumentWindow::FrameGone() const { return Owner && Owner != DocumentFrame(); }

void TDocumentWindow::ForwardToFrame(TFrameCommand command, QObject* sender) {
  // Without an owner the command does nothing.
  if (Owner) Owner->RunFrameCommand(command, sender);
}

void TDocumentWindow::Novsbor1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::NewDocument, Sender); }

void TDocumentWindow::Otvorisbor1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::OpenDocument, Sender); }

void TDocumentWindow::StaraVerziaQEV1Click(QObject* Sender) {
  ForwardToFrame(TFrameCommand::ImportOldVersion, Sender);
}

TPluginClient* TDocumentWindow::CreatePluginClient(const char* componentName, const char* formName, QMenuBar* menu) {
  // Without an owner the client gets no plug-in centre and no button panel.
  return CreateWindowPluginClient(this, componentName, formName, Owner ? Owner->PluginCenter() : nullptr,
                                  menu, Owner ? Owner->PluginButtonPanel() : nullptr);
}

void TDocumentWindow::JoinFrame(const QSize& size) {
  if (Owner)
    Owner->JoinDocumentWindow(this, size);
  else
    resize(size);
}

void TDocumentWindow::StartPluginClient(TPluginClient* client, bool first) {
  // Form is set even when there is no plug-in centre, but Initialize then does not run.
  client->Form = this;
  if (!client->PluginCenter) return;
  try {
    client->Initialize(first, true);
  } catch (...) {
    platform::ReportCurrentException();
  }
}

void TDocumentWindow::StopPluginClient(TPluginClient* client, bool last) {
  if (!client->PluginCenter) return;
  try {
    client->Finalize(last);
  } catch (...) {
    platform::ReportCurrentException();
  }
}

void TDocumentWindow::RegisterPlugins(TPluginClient* client) { PluginClientIndex = RegisterPluginClient(client); }

void TDocumentWindow::UnregisterPlugins() {
  // An index of -1 marks no registration; resetting it makes a second call, such as the
  // destructor's, do nothing.
  if (PluginClientIndex >= 0) UnregisterPluginClient(PluginClientIndex);
  PluginClientIndex = -1;
}
