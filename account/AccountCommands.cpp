// The account window's commands that the main window carries out: Search in files
// and the user commands of the Edit menu.
#include "account/AccountWindow.h"

void TfQEV::Hadavsboroch1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::SearchInFiles, Sender); }
void TfQEV::Novuvate1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::NewUser, Sender); }
void TfQEV::Prihlsiuvatea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::LogIn, Sender); }
void TfQEV::Odhlsiuvatea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::LogOut, Sender); }
void TfQEV::Odobrauvarea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::RemoveUser, Sender); }
