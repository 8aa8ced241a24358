#include "platform/core/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>
#include <memory>

namespace platform {
namespace {

// Qt's translation of one language. The words of the standard buttons ("Cancel",
// "Save", "&Yes") moved from QDialogButtonBox to QPlatformTheme in Qt; translations
// made before (Slovak's among them) keep them under the old name, where they are
// looked up when the new one has none.
class TQtTranslation final : public QTranslator {
 public:
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isEmpty() && context && qstrcmp(context, "QPlatformTheme") == 0)
      text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    return text;
  }
};

struct Installed {
  std::unique_ptr<QTranslator> translator;
  QString locale;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

}  // namespace

bool UseQtLanguage(const QString& localeName) {
  Installed& current = Current();
  if (current.translator) {
    QCoreApplication::removeTranslator(current.translator.get());
    current.translator.reset();
    current.locale.clear();
  }
  const QLocale locale(localeName);
  // QLocale falls back to C for a name it does not know; English is Qt's own.
  if (localeName.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::English) return false;
  auto translator = std::make_unique<TQtTranslation>();
  // The file is mapped, not read: loading costs a look-up of the few names the
  // locale gives (qtbase_sk_SK.qm, qtbase_sk.qm).
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(translator.get());
  current.translator = std::move(translator);
  current.locale = localeName;
  return true;
}

QString QtLanguage() { return Current().locale; }

}  // namespace platform
