#include "tests/support/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace testsupport {

namespace {

// The widest line of a text as the widget's font draws it; "&" marks a mnemonic.
int TextWidth(const QWidget& w, QString text, bool mnemonic) {
  if (mnemonic) text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, w.fontMetrics().horizontalAdvance(line));
  return widest;
}

// The part of the widget that its parents up to the window do not cut off, in its
// own coordinates.
QRect UncutRect(const QWidget& w, const QWidget& window) {
  QRect uncut = w.rect();
  const QWidget* child = &w;
  for (const QWidget* parent = w.parentWidget(); parent && child != &window; parent = parent->parentWidget()) {
    const QRect parentInWidget(w.mapFrom(parent, QPoint(0, 0)), parent->size());
    uncut &= parentInWidget;
    child = parent;
  }
  return uncut;
}

class Finder {
 public:
  explicit Finder(QWidget& window) : window_(window) {}

  // A caption that needs `needed` pixels of the widget's width, placed by `align`.
  void Check(const QWidget& w, const QString& text, int needed, Qt::Alignment align) {
    if (text.trimmed().isEmpty()) return;
    int left = 0;
    if (align & Qt::AlignRight)
      left = w.width() - needed;
    else if (align & Qt::AlignHCenter)
      left = (w.width() - needed) / 2;
    const QRect uncut = UncutRect(w, window_);
    if (needed <= w.width() && left >= uncut.left() && left + needed <= uncut.right() + 1) return;
    found_.push_back(Describe(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " of " +
                     std::to_string(std::min(w.width(), uncut.width())));
  }

  void Label(const QLabel& label) {
    if (label.wordWrap() || !label.pixmap().isNull() || label.text().isEmpty()) return;
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    int needed = 0;
    if (rich) {
      QTextDocument document;
      document.setDefaultFont(label.font());
      document.setHtml(label.text());
      document.setDocumentMargin(0);
      needed = static_cast<int>(document.idealWidth() + 0.999);
    } else {
      needed = TextWidth(label, label.text(), label.buddy() != nullptr);
    }
    // What QLabel keeps free around its text: the frame, the margin and the indent
    // on the side the text is aligned to.
    const int frame = label.frameWidth();
    int indent = label.indent();
    if (indent < 0) indent = frame > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label.margin() : 0;
    const Qt::Alignment align = label.alignment();
    const int sides = (align & (Qt::AlignLeft | Qt::AlignRight)) ? std::max(indent, 0) : 0;
    Check(label, label.text(), needed + 2 * (frame + label.margin()) + sides, align);
  }

  void Button(const QAbstractButton& button) {
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
      // The indicator, the space after it and the text (the style's own measure).
      Check(button, button.text(), button.sizeHint().width(), Qt::AlignLeft);
      return;
    }
    const int picture = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    if (auto* tool = qobject_cast<const QToolButton*>(&button)) {
      Qt::ToolButtonStyle style = tool->toolButtonStyle();
      if (style == Qt::ToolButtonFollowStyle)
        style = static_cast<Qt::ToolButtonStyle>(tool->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, tool));
      if (style == Qt::ToolButtonIconOnly && !button.icon().isNull()) return;
      const int beside = style == Qt::ToolButtonTextBesideIcon ? picture : 0;
      Check(button, button.text(), TextWidth(button, button.text(), true) + beside + 6, Qt::AlignHCenter);
      return;
    }
    if (qobject_cast<const QPushButton*>(&button)) {
      // The caption, its picture and a little room at both ends (a push button's own
      // size hint asks for a minimum width whatever its caption).
      Check(button, button.text(), TextWidth(button, button.text(), true) + picture + 8, Qt::AlignHCenter);
      return;
    }
    Check(button, button.text(), button.sizeHint().width(), Qt::AlignLeft);
  }

  void GroupBox(const QGroupBox& box) {
    // The title stands 8 pixels in from each side of a framed box, a space after it.
    const int indicator =
        box.isCheckable() ? box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box) +
                                box.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &box)
                          : 0;
    const int margin = box.isFlat() ? 0 : 8;
    Check(box, box.title(), TextWidth(box, box.title() + QLatin1Char(' '), true) + indicator + 2 * margin,
          box.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter));
  }

  void TabBar(const QTabBar& bar) {
    const int room = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
      if (!bar.isTabVisible(i)) continue;
      const QRect tab = bar.tabRect(i);
      const int needed = TextWidth(bar, bar.tabText(i), true) + room;
      const QRect uncut = UncutRect(bar, window_) & QRect(0, 0, bar.width(), bar.height());
      if (needed <= tab.width() && tab.left() >= uncut.left() && tab.right() <= uncut.right()) continue;
      found_.push_back(Describe(bar) + " tab " + std::to_string(i) + " \"" + bar.tabText(i).toStdString() +
                       "\" needs " + std::to_string(needed) + " of " +
                       std::to_string((tab & uncut).width()));
    }
  }

  std::vector<std::string> Run() {
    for (QWidget* w : window_.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window_) || !InThisWindow(*w)) continue;
      if (auto* label = qobject_cast<QLabel*>(w))
        Label(*label);
      else if (auto* button = qobject_cast<QAbstractButton*>(w))
        Button(*button);
      else if (auto* box = qobject_cast<QGroupBox*>(w))
        GroupBox(*box);
      else if (auto* bar = qobject_cast<QTabBar*>(w))
        TabBar(*bar);
    }
    return found_;
  }

 private:
  // Not in a window of its own inside this one (a tool window, a hidden dialog).
  bool InThisWindow(const QWidget& w) const {
    for (const QWidget* p = &w; p && p != &window_; p = p->parentWidget())
      if (p->isWindow()) return false;
    return true;
  }

  std::string Describe(const QWidget& w) const {
    std::string name = window_.objectName().toStdString() + "/";
    name += w.objectName().isEmpty() ? std::string(w.metaObject()->className()) : w.objectName().toStdString();
    return name;
  }

  QWidget& window_;
  std::vector<std::string> found_;
};

}  // namespace

std::vector<std::string> ClippedCaptions(QWidget& window) { return Finder(window).Run(); }

std::vector<std::string> ButtonsWithPictures(QWidget& window) {
  std::vector<std::string> found;
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window) || button->text().isEmpty() || button->icon().isNull()) continue;
    found.push_back(window.objectName().toStdString() + "/" + button->objectName().toStdString() + " \"" +
                    button->text().toStdString() + "\"");
  }
  return found;
}

}  // namespace testsupport
