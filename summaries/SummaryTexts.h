#pragma once
// The language texts the summary windows read, as ANSI bytes and as widget texts,
// and the helper that places their named components.
#include <QRect>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"

namespace summaries {

inline std::string CaptionText(int index) { return GetLangText(CaptionTexts, index); }
inline std::string MessageText(int index) { return GetLangText(MessageTexts, index); }
inline std::string MenuText(int index) { return GetLangText(MenuTexts, index); }
inline QString Caption(int index) { return platform::AnsiToQString(CaptionText(index)); }
inline QString Menu(int index) { return platform::AnsiToQString(MenuText(index)); }

// A message text with its arguments put in (FormatText: never as a printf format).
std::string FormatMessage(int index, std::initializer_list<std::string> args);

// A component named by its objectName (plug-ins and tests find it by that) at its
// place in the parent.
template <class W>
W* Place(QWidget* parent, const char* name, const QRect& geometry) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(geometry);
  return w;
}

}  // namespace summaries
