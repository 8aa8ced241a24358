#include "platform/widgets/Help.h"
#include "platform/core/Codepage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/widgets/Application.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/core/Wording.h"

namespace platform {
namespace {

HelpHook& Hook() {
  static HelpHook hook;
  return hook;
}

QPointer<THelpViewer>& ViewerStore() {
  static QPointer<THelpViewer> viewer;
  return viewer;
}

}  // namespace

void OpenHelp(const std::string& helpFile, int context) {
  if (Hook()) {
    Hook()(helpFile, context);
    return;
  }
  const QString path = platform::FileNameToQString(helpFile);
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    QString text = WordingText(TPlatformText::HelpFileMissing);
    const qsizetype mark = text.indexOf(QLatin1String("%s"));
    if (mark >= 0) text.replace(mark, 2, path);
    ShowErrorBox(TApplication::Title(), text);
    return;
  }
  // The desktop's handler of local files drops the anchor of a file URL, so the
  // help would open at its top: the program shows it itself.
  QPointer<THelpViewer>& viewer = ViewerStore();
  if (!viewer) viewer = new THelpViewer;
  viewer->ShowAt(info.absoluteFilePath(), context != 0 ? QString::number(context) : QString());
}

HelpHook SetHelpHookForTests(HelpHook hook) {
  HelpHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

THelpViewer* HelpViewer() { return ViewerStore().data(); }

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpViewer"));
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("HelpToolBar"));
  auto button = [bar](const char* name, const char* theme, QStyle::StandardPixmap fallback) {
    auto* b = MakeNamed<QToolButton>(bar, name);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback)));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
  };
  BackButton = button("BackButton", "go-previous", QStyle::SP_ArrowBack);
  ForwardButton = button("ForwardButton", "go-next", QStyle::SP_ArrowForward);
  ContentsButton = button("ContentsButton", "go-home", QStyle::SP_DirHomeIcon);
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  column->addWidget(bar);

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setOpenExternalLinks(true);  // web pages go to the browser; sections stay here
  Browser->setFrameShape(QFrame::NoFrame);
  Browser->document()->setDocumentMargin(12);
  column->addWidget(Browser, 1);

  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(ContentsButton, &QToolButton::clicked, this, [this] {
    Browser->setSource(Browser->source().adjusted(QUrl::RemoveFragment));
    Browser->verticalScrollBar()->setValue(0);
  });
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(Browser->source().toLocalFile()).fileName() : title);
  });

  // Escape closes the window as its close box does, wherever the focus is in it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName(QStringLiteral("CloseOnEscape"));
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  resize(720, 640);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.right() - width() - 40, desktop.top() + 40);
  }
}

void THelpViewer::ShowAt(const QString& file, const QString& anchor) {
  // The hints in the language of the moment.
  BackButton->setToolTip(WordingText(TPlatformText::HelpBack));
  ForwardButton->setToolTip(WordingText(TPlatformText::HelpForward));
  ContentsButton->setToolTip(WordingText(TPlatformText::HelpContents));
  QUrl url = QUrl::fromLocalFile(file);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  // Another file (the language changed) starts a new history; the same file moves
  // to the section and keeps the way back.
  if (Browser->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
    Browser->clearHistory();
  Browser->setSource(url);
  if (anchor.isEmpty()) Browser->verticalScrollBar()->setValue(0);

  // Asked for from a modal dialog, the window must take the input in front of it;
  // otherwise it stands beside the other windows. The modality of a window changes
  // only while it is hidden.
  const QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality modality = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() != modality) {
    hide();
    setWindowModality(modality);
  }
  show();
  raise();
  activateWindow();
}

QUrl THelpViewer::Source() const { return Browser->source(); }

}  // namespace platform
