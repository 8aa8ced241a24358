#include "platform/Help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Application.h"
#include "platform/ErrorBox.h"

namespace platform {
namespace {

std::string& HelpFileStore() {
  static std::string file;
  return file;
}

QPointer<THelpViewer>& ViewerStore() {
  static QPointer<THelpViewer> viewer;
  return viewer;
}

constexpr char ContentsAnchor[] = "contents";

void OpenHelp(const QString& anchor) {
  const QString file = QFile::decodeName(QByteArray::fromStdString(HelpFile()));
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile() || !info.isReadable()) {
    ShowErrorBox(TApplication::Title(),
                 QStringLiteral("The help file \"%1\" cannot be opened.").arg(file));
    return;
  }
  QPointer<THelpViewer>& viewer = ViewerStore();
  if (!viewer) viewer = new THelpViewer;
  viewer->ShowAt(info.absoluteFilePath(), anchor);
}

}  // namespace

void SetHelpFile(const std::string& path) { HelpFileStore() = path; }
const std::string& HelpFile() { return HelpFileStore(); }

void HelpContext(int context) { OpenHelp(QString::number(context)); }
void HelpContents() { OpenHelp(QString::fromLatin1(ContentsAnchor)); }

THelpViewer* HelpViewer() { return ViewerStore().data(); }

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpViewer"));
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("HelpToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto button = [bar](const char* name, const char* theme, QStyle::StandardPixmap fallback) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), QApplication::style()->standardIcon(fallback)));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
  };
  BackButton = button("BackButton", "go-previous", QStyle::SP_ArrowBack);
  ForwardButton = button("ForwardButton", "go-next", QStyle::SP_ArrowForward);
  ContentsButton = button("ContentsButton", "go-home", QStyle::SP_DirHomeIcon);
  BackButton->setToolTip(QStringLiteral("Back"));
  ForwardButton->setToolTip(QStringLiteral("Forward"));
  ContentsButton->setToolTip(QStringLiteral("Contents"));
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  column->addWidget(bar);

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setOpenExternalLinks(true);  // web pages go to the browser; sections stay here
  Browser->setFrameShape(QFrame::NoFrame);
  column->addWidget(Browser, 1);

  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(ContentsButton, &QToolButton::clicked, this, [this] {
    QUrl url = Browser->source();
    url.setFragment(QString::fromLatin1(ContentsAnchor));
    Browser->setSource(url);
  });
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(Browser->source().toLocalFile()).fileName() : title);
  });

  resize(720, 640);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.right() - width() - 40, desktop.top() + 40);
  }
}

void THelpViewer::ShowAt(const QString& file, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(file);
  url.setFragment(anchor);
  if (Browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
    Browser->setSource(url);  // same file: moves to the section, kept in the history
  } else {
    Browser->clearHistory();
    Browser->setSource(url);
  }
  // Asked for from a modal dialog, the window must take the input in front of it;
  // otherwise it stands beside the other windows. The modality of a window changes
  // only while it is hidden.
  const Qt::WindowModality modality = QApplication::activeModalWidget() && QApplication::activeModalWidget() != this
                                          ? Qt::ApplicationModal
                                          : Qt::NonModal;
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
