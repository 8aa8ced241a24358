#pragma once
// Typing into a window as a person does: wait until the window is active and its
// focus has settled (the offscreen platform activates windows asynchronously, and
// the focus follows a moment after), then send key presses to whatever holds the
// focus, so that a key that moves the focus is followed as it would be on screen.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// True once the window is active and a widget of it holds the keyboard focus. A
// window that is not active is activated first: a window manager gives the
// activation back to a window when the dialog it showed closes, the offscreen
// platform does not.
inline bool WaitForKeyboardFocus(QWidget& window, int timeoutMs = 2000) {
  if (!window.isActiveWindow()) window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window, timeoutMs)) return false;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == &window) return true;
    QTest::qWait(10);
  }
  return false;
}

// The widget the keys go to: the focus widget, or the window when none has focus.
inline QWidget* KeyTarget(QWidget& window) {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == &window ? focus : &window;
}

// Types the text key by key into the focus widget of the window.
inline void TypeKeys(QWidget& window, const QString& text) {
  for (const QChar c : text) QTest::keyClicks(KeyTarget(window), QString(c));
}

// Presses and releases one key in the focus widget of the window.
inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(KeyTarget(window), key, modifiers);
}

}  // namespace testsupport
