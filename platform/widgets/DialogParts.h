#pragma once
// Small pieces the dialogs are built from: a named widget (plug-ins and tests find
// components by objectName) and a desktop-theme icon with the style's picture where
// the theme has none.
#include <QApplication>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>

// The one way a window makes a component that is found by its name.
template <class W>
W* MakeNamed(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
// The same at its place in the parent.
template <class W>
W* MakeNamed(QWidget* parent, const char* name, const QRect& geometry) {
  auto* w = MakeNamed<W>(parent, name);
  w->setGeometry(geometry);
  return w;
}

inline QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(themeName), QApplication::style()->standardIcon(fallback));
}
