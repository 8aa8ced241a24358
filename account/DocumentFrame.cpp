/*
 * Supplies the default TDocumentFrame, where every request does nothing and every query answers an
 * empty or null result. It also keeps the one registered frame that document windows reach through
 * DocumentFrame().
 */
#include "account/DocumentFrame.h"

#include <QIcon>

namespace {
// Holds a single frame at a time; SetDocumentFrame(nullptr) clears it.
TDocumentFrame* currentFrame = nullptr;
}

TDocumentFrame* DocumentFrame() { return currentFrame; }
void SetDocumentFrame(TDocumentFrame* frame) { currentFrame = frame; }

// A frame without the part a request needs leaves it be.
void TDocumentFrame::SetStatusText(int, const std::string&) {}
// The default returns the prefix without checking whether another window already uses it.
QString TDocumentFrame::DocumentWindowName(const char* prefix) const { return QString::fromLatin1(prefix); }
void TDocumentFrame::JoinDocumentWindow(QMdiSubWindow*, const QSize&) {}
std::vector<QMdiSubWindow*> TDocumentFrame::DocumentWindows() const { return {}; }
QWidget* TDocumentFrame::FrameWindow() { return nullptr; }
QIcon TDocumentFrame::FrameIcon() const { return QIcon(); }
void TDocumentFrame::DocumentOpened(TDocumentKind) {}
void TDocumentFrame::ShowDocumentToolbars(TDocumentKind) {}
void TDocumentFrame::HideDocumentToolbars(TDocumentKind) {}
void TDocumentFrame::KeepSummaryToolbarAlone() {}
void TDocumentFrame::DocumentClosing(TDocumentKind) {}
void TDocumentFrame::SetUndoEnabled(bool) {}
void TDocumentFrame::SetRedoEnabled(bool) {}
void TDocumentFrame::MergeMenu(QMenuBar*) {}
void TDocumentFrame::UnmergeMenu(QMenuBar*) {}
void TDocumentFrame::RunFrameCommand(TFrameCommand, QObject*) {}
void TDocumentFrame::CloseFrame() {}
// A null bar makes the backup commands' Progress do nothing.
QProgressBar* TDocumentFrame::ProgressBar() { return nullptr; }
TPluginCenter* TDocumentFrame::PluginCenter() { return nullptr; }
QMenuBar* TDocumentFrame::PluginMainMenu() { return nullptr; }
QWidget* TDocumentFrame::PluginButtonPanel() { return nullptr; }
