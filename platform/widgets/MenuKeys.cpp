/*
 * Keyboard helpers for menus: one removes mnemonic marks from captions, and one adds an F10
 * shortcut that opens or closes the menu bar.
 */
#include "platform/widgets/MenuKeys.h"

#include <QAction>
#include <QMenuBar>
#include <QShortcut>

namespace platform {

// A lone "&", even a trailing one, is dropped, and "&&" gives "&". For example, "Save &As" gives
// "Save As" and "A&&B" gives "A&B".
QString WithoutMnemonic(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) != QLatin1Char('&')) {
      plain += caption.at(i);
    } else if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
      plain += QLatin1Char('&');
      ++i;
    }
  }
  return plain;
}

void OpenMenuBarOnF10(QMenuBar* bar) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
  key->setObjectName(QStringLiteral("MenuBarKey"));
  key->setContext(Qt::WindowShortcut);
  // The bar is the context object, so the connection ends when the bar is destroyed.
  QObject::connect(key, &QShortcut::activated, bar, [bar] {
    if (bar->activeAction()) {
      // A second F10 closes the open menu again.
      bar->setActiveAction(nullptr);
      return;
    }
    for (QAction* item : bar->actions()) {
      if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
        bar->setActiveAction(item);
        return;
      }
    }
  });
}

}  // namespace platform
