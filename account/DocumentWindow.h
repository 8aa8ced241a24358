#pragma once
// What the account and the summary window share as document windows of the frame:
// joining the frame's document area under a free name, the File items that the
// frame runs (New, Open, Import an old version), the plug-in client that is started
// on activation and stopped on deactivation, and the guard against a frame that is
// already going (its windows are then deleted, and may still be activated and
// deactivated on their way out).
#include <QMdiSubWindow>
#include <QSize>

#include "account/DocumentFrame.h"
#include "platform/widgets/Form.h"

class QMenuBar;
class TPluginClient;

class TDocumentWindow : public platform::TForm<QMdiSubWindow> {
  Q_OBJECT

 public:
  // The window is named after namePrefix, free among the frame's windows.
  TDocumentWindow(TDocumentFrame* owner, const char* namePrefix);
  ~TDocumentWindow() override;

  // --- Forwarded to the frame ---
  void Novsbor1Click(QObject* Sender);        // File > New
  void Otvorisbor1Click(QObject* Sender);     // File > Open
  void StaraVerziaQEV1Click(QObject* Sender); // File > Import > old version

  // Its plug-in client's handle in PluginClients, -1 until registered.
  int PluginClientIndex = -1;

  // The frame; null for a window made without one.
  TDocumentFrame* Owner;

 protected:
  // True once the frame this window was made for is going or gone.
  bool FrameGone() const;
  // Runs the frame's command, when there is a frame.
  void ForwardToFrame(TFrameCommand command, QObject* sender);
  // The window's plug-in client, served by the frame's plug-in centre: plug-ins may
  // add items to menu and buttons to the frame's plug-in panel.
  TPluginClient* CreatePluginClient(const char* componentName, const char* formName, QMenuBar* menu);
  // Joins the frame's document area with this size (resized alone without a frame).
  void JoinFrame(const QSize& size);
  // Starts and stops the plug-in client (first: the plug-ins' create entries run,
  // last: their destroy entries); a failure is reported and the window goes on.
  // A client without a plug-in centre is left alone.
  void StartPluginClient(TPluginClient* client, bool first);
  void StopPluginClient(TPluginClient* client, bool last);
  // Registers the client among the live plug-in clients / takes it off the list.
  void RegisterPlugins(TPluginClient* client);
  void UnregisterPlugins();
};
