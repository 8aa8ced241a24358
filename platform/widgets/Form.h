#pragma once
// The form base: a thin layer over a Qt window class (QWidget, QDialog,
// QMainWindow or QMdiSubWindow) that turns its events into the form handlers.
//
//   class TfAbout : public platform::TForm<QDialog> {
//     Q_OBJECT
//    public:
//     explicit TfAbout(QWidget* parent = nullptr);  // builds the components
//     void FormCreate() override;                   // fills them
//   };
//   TfAbout* f = platform::CreateForm<TfAbout>();    // constructs, then FormCreate
//
// Handlers and their events:
//   FormCreate      once, right after construction, when made through CreateForm
//                   (a virtual call cannot reach the derived class from a constructor)
//   FormShow        each time the window is shown (not for a spontaneous re-show)
//   FormPaint       after the window has painted itself
//   FormActivate    the window became the active window; an MDI child: the active child
//   FormDeactivate  the reverse
//   FormResize      after every change of size
//   FormCloseQuery  on every close (the frame's close box, Close(), CloseModal(),
//                   QMdiArea closing its children); canClose false keeps it open
//   FormClose       after an allowed close query; Action decides what happens:
//                   None keeps the window open, Hide hides it (the default), Free
//                   hides it and deletes it afterwards (deleteLater); a dialog in
//                   the modal loop of ShowModal is freed by the caller instead, so
//                   Free there counts as Hide
//
// A dialog closed by its frame ends its modal loop with result 0 (rejected); a
// dialog that ends itself with a result calls CloseModal(result), which runs the
// close query and FormClose like any other close. QDialog::accept(), reject() and
// done() bypass the handlers: forms use Close() and CloseModal() instead.
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>
#include <type_traits>
#include <utility>

namespace platform {

enum class TCloseAction { None, Hide, Free };

template <class Base>
class TForm : public Base {
  static_assert(std::is_base_of_v<QWidget, Base>, "a form is a Qt window");

 public:
  explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : Base(parent, flags) {
    if constexpr (std::is_base_of_v<QMdiSubWindow, Base>) {
      QObject::connect(this, &QMdiSubWindow::windowStateChanged, this,
                       [this](Qt::WindowStates before, Qt::WindowStates now) {
                         const bool was = before.testFlag(Qt::WindowActive);
                         const bool is = now.testFlag(Qt::WindowActive);
                         if (is && !was) FormActivate();
                         if (was && !is) FormDeactivate();
                       });
    }
  }

  ~TForm() override {
    // QMdiSubWindow's own destructor still reports the loss of activation, when this
    // object is no longer a form: no handler may run then.
    if constexpr (std::is_base_of_v<QMdiSubWindow, Base>)
      QObject::disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
  }

  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormPaint() {}
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}
  virtual void FormResize() {}
  virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
  virtual void FormClose(TCloseAction& action) { (void)action; }

  // Asks the window to close: the close query, then FormClose. True when it closed.
  bool Close() { return this->close(); }

  // A dialog ends its modal loop with this result, through the close query and FormClose.
  bool CloseModal(int result)
    requires std::is_base_of_v<QDialog, Base>
  {
    this->setResult(result);
    return this->close();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    if (!event->spontaneous()) FormShow();
  }
  void paintEvent(QPaintEvent* event) override {
    Base::paintEvent(event);
    FormPaint();
  }
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    FormResize();
  }
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if constexpr (!std::is_base_of_v<QMdiSubWindow, Base>) {
      if (event->type() == QEvent::ActivationChange) {
        if (this->isActiveWindow())
          FormActivate();
        else
          FormDeactivate();
      }
    }
  }
  void closeEvent(QCloseEvent* event) override {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
      event->ignore();
      return;
    }
    TCloseAction action = TCloseAction::Hide;
    FormClose(action);
    if (action == TCloseAction::None) {
      event->ignore();
      return;
    }
    bool free = action == TCloseAction::Free;
    if constexpr (std::is_base_of_v<QDialog, Base>) {
      // A dialog in its modal loop belongs to the caller of ShowModal, which frees it.
      if (this->isModal()) free = false;
    }
    this->setAttribute(Qt::WA_DeleteOnClose, free);
    if constexpr (std::is_base_of_v<QDialog, Base>) {
      // QDialog's own close handling would overwrite the result with "rejected".
      event->accept();
      this->done(this->result());
    } else {
      Base::closeEvent(event);
    }
  }
};

// Constructs a form and runs its FormCreate, as creating a form does.
template <class F, class... Args>
F* CreateForm(Args&&... args) {
  F* form = new F(std::forward<Args>(args)...);
  form->FormCreate();
  return form;
}

}  // namespace platform
