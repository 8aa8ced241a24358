#include "platform/widgets/FileDialogKeys.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

// Watches the file name box and its completion list for Enter.
class CompletionCloser : public QObject {
 public:
  CompletionCloser(QFileDialog& dialog, QLineEdit& edit) : QObject(&dialog), edit_(&edit) {
    setObjectName(QStringLiteral("CompletionCloser"));
    edit.installEventFilter(this);
    if (QAbstractItemView* list = Popup()) list->installEventFilter(this);
    connect(&dialog, &QFileDialog::directoryEntered, this, [this] { Close(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // After the dialog has handled the key: it may open a folder, which fills the
      // list anew.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) QTimer::singleShot(0, this, [this] { Close(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractItemView* Popup() const { return edit_ && edit_->completer() ? edit_->completer()->popup() : nullptr; }
  void Close() {
    if (QAbstractItemView* list = Popup()) list->hide();
  }

  QPointer<QLineEdit> edit_;
};

}  // namespace

void CloseCompletionAfterEnter(QFileDialog& dialog) {
  if (dialog.findChild<QObject*>(QStringLiteral("CompletionCloser"), Qt::FindDirectChildrenOnly)) return;
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit) {
    new CompletionCloser(dialog, *edit);
    return;
  }
  // The dialog makes its widgets when it is first shown: look again once it is.
  QTimer::singleShot(0, &dialog, [d = QPointer<QFileDialog>(&dialog)] {
    if (!d) return;
    if (auto* shown = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) new CompletionCloser(*d, *shown);
  });
}

}  // namespace platform
