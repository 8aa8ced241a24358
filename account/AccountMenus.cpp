// The account window's menu bar: its items, their keys and handlers, and the menu
// groups by which the main window merges it (captions come with ApplyLanguage).
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "account/AccountWindow.h"
#include "platform/widgets/MenuMerge.h"

void TfQEV::CreateMenus() {
  // Without separators: plug-ins address the items by their positions.
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);
  MainMenu1->hide();  // its items show in the main window's bar while the window is active

  auto menu = [](QWidget* parentMenu, const char* name) {
    auto* m = new QMenu(parentMenu);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    if (auto* bar = qobject_cast<QMenuBar*>(parentMenu))
      bar->addMenu(m);
    else
      static_cast<QMenu*>(parentMenu)->addMenu(m);
    return m;
  };
  using Handler = void (TfQEV::*)(QObject*);
  auto item = [this](QMenu* parentMenu, const char* name, Handler handler, const QList<QKeySequence>& keys = {}) {
    QAction* action = parentMenu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  using K = QKeySequence;

  Sbory1 = menu(MainMenu1, "Sbory1");
  Novsbor1 = item(Sbory1, "Novsbor1", &TfQEV::Novsbor1Click, {K(Qt::CTRL | Qt::Key_N)});
  Otvorisbor1 = item(Sbory1, "Otvorisbor1", &TfQEV::Otvorisbor1Click, {K(Qt::CTRL | Qt::Key_O)});
  Uloisbor1 = item(Sbory1, "Uloisbor1", &TfQEV::Uloisbor1Click, {K(Qt::CTRL | Qt::Key_S)});
  Uloiako2 = item(Sbory1, "Uloiako2", &TfQEV::Uloiako1Click);
  Tlai1 = item(Sbory1, "Tlai1", &TfQEV::Tlai1Click, {K(Qt::CTRL | Qt::Key_P)});
  Importovasbor1 = menu(Sbory1, "Importovasbor1");
  StaraVerziaQEV1 = item(Importovasbor1, "StaraVerziaQEV1", &TfQEV::StaraVerziaQEV1Click);
  Vlastnostisboru1 = item(Sbory1, "Vlastnostisboru1", &TfQEV::Vlastnostisboru1Click);
  Zlohova2 = item(Sbory1, "Zlohova2", &TfQEV::Zlohova2Click);
  Obnovizozlohy1 = item(Sbory1, "Obnovizozlohy1", &TfQEV::Obnovizozlohy1Click);
  Koniec1 = item(Sbory1, "Koniec1", &TfQEV::Koniec1Click, {K(Qt::ALT | Qt::Key_F4)});

  prevy1 = menu(MainMenu1, "prevy1");
  Sp1 = item(prevy1, "Sp1", &TfQEV::Sp1Click, {K(Qt::CTRL | Qt::Key_Z)});
  Obnovi1 = item(prevy1, "Obnovi1", &TfQEV::Obnovi1Click, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  Novuvate1 = item(prevy1, "Novuvate1", &TfQEV::Novuvate1Click);
  Prihlsiuvatea1 = item(prevy1, "Prihlsiuvatea1", &TfQEV::Prihlsiuvatea1Click);
  Odhlsiuvatea1 = item(prevy1, "Odhlsiuvatea1", &TfQEV::Odhlsiuvatea1Click);
  Odobrauvarea1 = item(prevy1, "Odobrauvarea1", &TfQEV::Odobrauvarea1Click);
  Sp1->setEnabled(false);
  Obnovi1->setEnabled(false);
  connect(prevy1, &QMenu::aboutToShow, this, [this] { prevy1Click(prevy1); });

  poloky1 = menu(MainMenu1, "poloky1");
  Pridazpis1 = item(poloky1, "Pridazpis1", &TfQEV::Pridazpis1Click, {K(Qt::Key_F5)});
  Odobrazpis1 = item(poloky1, "Odobrazpis1", &TfQEV::Odobrazpis1Click, {K(Qt::Key_Delete)});
  editovazpis1 = item(poloky1, "editovazpis1", &TfQEV::editovazpis1Click, {K(Qt::Key_Return), K(Qt::Key_Enter)});

  Hada1 = menu(MainMenu1, "Hada1");
  Hadazpis1 = item(Hada1, "Hadazpis1", &TfQEV::Hadazpis1Click, {K(Qt::CTRL | Qt::Key_F)});
  Hadaal1 = item(Hada1, "Hadaal1", &TfQEV::Hadaal1Click, {K(Qt::Key_F3)});
  Hadavsboroch1 = item(Hada1, "Hadavsboroch1", &TfQEV::Hadavsboroch1Click, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});

  // The File menu takes the main window's File menu's place; Edit, Entries and
  // Search take the places of the main window's group 1 (Users and Search).
  platform::SetMenuGroup(Sbory1->menuAction(), 0);
  for (QMenu* m : {prevy1, poloky1, Hada1}) platform::SetMenuGroup(m->menuAction(), 1);
}
