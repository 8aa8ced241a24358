#include "platform/widgets/Application.h"

#include "platform/core/Codepage.h"
#include "platform/core/ErrorReport.h"
#include "platform/core/VectorState.h"
#include "platform/core/Wording.h"
#include "platform/widgets/ErrorBox.h"

#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <csignal>
#include <exception>

namespace platform {

namespace {

// A picture of the style's own, read the first time it is drawn or measured. Qt reads
// its pictures of the toolbars' extension button by asking every image plug-in
// whether it knows them, which loads all the plug-ins (and the JPEG library) while
// the toolbars are made at the start; the button shows only on a toolbar too narrow
// for its buttons.
class TStandardIconAtFirstUse final : public QIconEngine {
 public:
  TStandardIconAtFirstUse(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  QIconEngine* clone() const override { return new TStandardIconAtFirstUse(*this); }
  QString key() const override { return QStringLiteral("TStandardIconAtFirstUse"); }
  bool isNull() override { return false; }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }

 private:
  QIcon& Icon() {
    if (!read_ && style_) icon_ = style_->standardIcon(which_);
    read_ = true;
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  bool read_ = false;
  QIcon icon_;
};

// The style of the desktop, with "*" for every character of a password field, as
// the program's dialogs show passwords, and with captions alone on the buttons of
// the platform's message boxes, as on every button of the program's own dialogs.
class TProgramStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
      return QIcon(new TStandardIconAtFirstUse(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setStyle(new TProgramStyle);
  // A file-size limit then fails the write that reaches it, which the file layer
  // reports as a disk write error, instead of killing the program in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  // What the code below the windows reports goes to the platform error box.
  SetErrorReport([](const std::string& text) { ShowErrorBox(Title(), AnsiToQString(text)); });
}

TApplication::~TApplication() { SetErrorReport({}); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // A paint before this event may have left the vector registers' upper halves in use,
  // which would slow every piece of double arithmetic of the handler (VectorState.h).
  ClearUpperVectorState();
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
  }
  return false;
}

QString TApplication::Title() { return QGuiApplication::applicationDisplayName(); }

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowExceptionReport(e.what());
  } catch (...) {
    ShowExceptionReport(Wording(TPlatformText::UnknownError).c_str());
  }
}

void ShowExceptionReport(const char* what) {
  ShowErrorBox(TApplication::Title(), AnsiToQString(what ? what : ""));
}

}  // namespace platform
