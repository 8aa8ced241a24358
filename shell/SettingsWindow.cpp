#include "shell/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>

#include "documents/LanguageTexts.h"
#include "documents/MessageBox.h"
#include "documents/UserTextScrambler.h"
#include "platform/Codepage.h"
#include "platform/PathParts.h"
#include "platform/Help.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/RadioGroup.h"
#include "platform/RecordFile.h"
#include "platform/TextParts.h"
#include "plugins/Plugin.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginInfoDialog.h"
#include "account/DocumentPassword.h"
#include "shell/DialogPluginClient.h"
#include "shell/MainForm.h"
#include "shell/SelectDirectory.h"
#include "shell/Shortcuts.h"
#include "shell/UserSettings.h"
#include "shell/Users.h"

namespace {

constexpr int SettingsHelpContext = 501;
constexpr std::size_t FolderCapacity = 150;
constexpr std::size_t CarriedTextCapacity = 50;
constexpr std::size_t CarriedCodeCapacity = 5;
constexpr std::size_t PasswordInRecord = 15;

QString Caption(int item) { return platform::AnsiToQString(GetLangText(CaptionTexts, item)); }

QLabel* Heading(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QCheckBox* Check(QWidget* parent, const char* name) { return Named(new QCheckBox(parent), name); }

// A page's column of components, 4 pixels apart.
QVBoxLayout* PageColumn(QWidget* sheet) {
  auto* column = new QVBoxLayout(sheet);
  column->setSpacing(4);
  return column;
}

void AddAll(QBoxLayout* layout, std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) layout->addWidget(w);
}

// Components side by side from the left, the rest of the line empty.
QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  AddAll(row, widgets);
  row->addStretch(1);
  return row;
}

QToolButton* FolderButton(QWidget* parent, const char* name) {
  auto* button = Named(new QToolButton(parent), name);
  button->setIcon(QIcon::fromTheme(QStringLiteral("folder-open"), parent->style()->standardIcon(QStyle::SP_DirOpenIcon)));
  button->setAutoRaise(false);
  return button;
}

// The second line of a check box's text, standing under its caption.
QLabel* SecondLine(QWidget* parent, const char* name, const QCheckBox* box) {
  auto* label = Named(new QLabel(parent), name);
  const int indent = box->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                     box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  label->setContentsMargins(indent, 0, 0, 0);
  return label;
}

// The folders are stored text like every string of the settings; the chooser works
// on file-system names.
QString FolderText(const ShortString<FolderCapacity>& folder) { return platform::AnsiToQString(folder.str()); }
std::string FolderAnsi(const QLineEdit* edit) { return platform::QStringToAnsi(edit->text()); }
std::string FolderPath(const QLineEdit* edit) { return platform::QStringToFileName(edit->text()); }

using platform::AsciiUpper;
using platform::FileNamePart;
using platform::FolderPart;

// Keys pressed in the installed list select like a click.
class KeySelection : public QObject {
 public:
  KeySelection(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) handler_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

// ---------------------------------------------------------------------------------

TfNastavenia::TfNastavenia(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("fNastavenia"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  column->addWidget(PageControl1, 1);
  const QStringList recordSizes = {QStringLiteral("SmartBase"), QStringLiteral("NormalBase"), QStringLiteral("BigBase")};
  auto radioGroup = [&recordSizes](QWidget* page, const char* name) {
    auto* group = Named(new platform::TRadioGroup(page), name);
    group->SetItems(recordSizes);
    return group;
  };

  // General.
  TabSheet1 = Named(new QWidget, "TabSheet1");
  {
    auto* page = PageColumn(TabSheet1);
    StaticText3 = Heading(TabSheet1, "StaticText3");
    CheckBox5 = Check(TabSheet1, "CheckBox5");
    CheckBox7 = Check(TabSheet1, "CheckBox7");
    Label7 = SecondLine(TabSheet1, "Label7", CheckBox7);
    CheckBox8 = Check(TabSheet1, "CheckBox8");
    CheckBox9 = Check(TabSheet1, "CheckBox9");
    CheckBox6 = Check(TabSheet1, "CheckBox6");
    CheckBox10 = Check(TabSheet1, "CheckBox10");
    Edit2 = Named(new QLineEdit(TabSheet1), "Edit2");
    SpeedButton1 = FolderButton(TabSheet1, "SpeedButton1");
    StaticText4 = Heading(TabSheet1, "StaticText4");
    CheckBox11 = Check(TabSheet1, "CheckBox11");
    CheckBox12 = Check(TabSheet1, "CheckBox12");
    AddAll(page, {StaticText3, CheckBox5, CheckBox7, Label7, CheckBox8, CheckBox9, CheckBox6, CheckBox10});
    auto* folder = new QHBoxLayout;
    folder->setContentsMargins(Label7->contentsMargins().left(), 0, 0, 0);
    folder->addWidget(Edit2, 1);
    folder->addWidget(SpeedButton1);
    page->addLayout(folder);
    page->addSpacing(8);
    AddAll(page, {StaticText4, CheckBox11, CheckBox12});
    page->addStretch(1);
  }

  // File automaton.
  TabSheet3 = Named(new QWidget, "TabSheet3");
  {
    auto* page = PageColumn(TabSheet3);
    CheckBox1 = Check(TabSheet3, "CheckBox1");
    CheckBox2 = Check(TabSheet3, "CheckBox2");
    CheckBox3 = Check(TabSheet3, "CheckBox3");
    CheckBox4 = Check(TabSheet3, "CheckBox4");
    StaticText1 = Named(new QLabel(TabSheet3), "StaticText1");
    edit1 = Named(new QLineEdit(TabSheet3), "edit1");
    edit1->setMaxLength(static_cast<int>(CarriedTextCapacity));
    StaticText2 = Named(new QLabel(TabSheet3), "StaticText2");
    ComboBox1 = Named(new QComboBox(TabSheet3), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    CheckBox13 = Check(TabSheet3, "CheckBox13");
    Label3 = Heading(TabSheet3, "Label3");
    RadioGroup1 = radioGroup(TabSheet3, "RadioGroup1");

    page->addWidget(CheckBox1);
    auto* dependent = new QVBoxLayout;
    dependent->setContentsMargins(20, 0, 0, 0);
    dependent->setSpacing(4);
    AddAll(dependent, {CheckBox2, CheckBox3, CheckBox4});
    auto* carried = new QGridLayout;
    carried->setContentsMargins(20, 0, 0, 0);
    carried->addWidget(StaticText1, 0, 0);
    carried->addWidget(edit1, 0, 1);
    carried->addWidget(StaticText2, 1, 0);
    carried->addWidget(ComboBox1, 1, 1);
    carried->setColumnStretch(1, 1);
    dependent->addLayout(carried);
    QHBoxLayout* owner = LeftRow({CheckBox13, Label3});
    owner->setSpacing(0);
    dependent->addLayout(owner);
    dependent->addWidget(RadioGroup1);
    page->addLayout(dependent);
    page->addStretch(1);
  }

  // Search.
  TabSheet2 = Named(new QWidget, "TabSheet2");
  {
    auto* page = PageColumn(TabSheet2);
    StaticText5 = Heading(TabSheet2, "StaticText5");
    CheckBox14 = Check(TabSheet2, "CheckBox14");
    CheckBox15 = Check(TabSheet2, "CheckBox15");
    CheckBox16 = Check(TabSheet2, "CheckBox16");
    CheckBox17 = Check(TabSheet2, "CheckBox17");
    StaticText6 = Heading(TabSheet2, "StaticText6");
    CheckBox18 = Check(TabSheet2, "CheckBox18");
    CheckBox19 = Check(TabSheet2, "CheckBox19");
    CheckBox21 = Check(TabSheet2, "CheckBox21");
    CheckBox20 = Check(TabSheet2, "CheckBox20");
    AddAll(page, {StaticText5, CheckBox14, CheckBox15, CheckBox16, CheckBox17});
    page->addSpacing(8);
    AddAll(page, {StaticText6, CheckBox18, CheckBox19, CheckBox21, CheckBox20});
    page->addStretch(1);
  }

  // Plug-ins.
  TabSheet4 = Named(new QWidget, "TabSheet4");
  {
    auto* page = new QGridLayout(TabSheet4);
    StaticText7 = Heading(TabSheet4, "StaticText7");
    ListBox1 = Named(new QListWidget(TabSheet4), "ListBox1");
    Button4 = Named(new QPushButton(TabSheet4), "Button4");
    Button6 = Named(new QPushButton(TabSheet4), "Button6");
    Button5 = Named(new QPushButton(TabSheet4), "Button5");
    StaticText11 = Heading(TabSheet4, "StaticText11");
    ListBox2 = Named(new QListWidget(TabSheet4), "ListBox2");
    Button10 = Named(new QPushButton(TabSheet4), "Button10");
    StaticText8 = Heading(TabSheet4, "StaticText8");
    Label1 = Named(new QLabel(TabSheet4), "Label1");
    Label2 = Named(new QLabel(TabSheet4), "Label2");
    Image1 = Named(new QLabel(TabSheet4), "Image1");
    Image1->setFixedSize(33, 33);
    Image1->setAlignment(Qt::AlignCenter);
    CheckBox24 = Check(TabSheet4, "CheckBox24");
    CheckBox25 = Check(TabSheet4, "CheckBox25");
    Label5 = SecondLine(TabSheet4, "Label5", CheckBox25);
    Label6 = Named(new QLabel(TabSheet4), "Label6");
    Edit3 = Named(new QLineEdit(TabSheet4), "Edit3");
    SpeedButton2 = FolderButton(TabSheet4, "SpeedButton2");
    for (QListWidget* list : {ListBox1, ListBox2}) list->setMinimumHeight(72);

    page->addWidget(StaticText7, 0, 0);
    page->addWidget(StaticText11, 0, 1);
    page->addWidget(ListBox1, 1, 0);
    page->addWidget(ListBox2, 1, 1);
    page->addLayout(LeftRow({Button4, Button6, Button5}), 2, 0);
    page->addLayout(LeftRow({Button10}), 2, 1);

    auto* info = new QHBoxLayout;
    info->addWidget(Label1);
    info->addWidget(Label2, 1);
    info->addWidget(Image1);
    page->addWidget(StaticText8, 3, 0, 1, 2);
    page->addLayout(info, 4, 0, 1, 2);
    page->addWidget(CheckBox24, 5, 0, 1, 2);
    page->addWidget(CheckBox25, 6, 0, 1, 2);
    page->addWidget(Label5, 7, 0, 1, 2);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Label6);
    folder->addWidget(Edit3, 1);
    folder->addWidget(SpeedButton2);
    page->addLayout(folder, 8, 0, 1, 2);
    page->setRowStretch(1, 1);
    page->setColumnStretch(0, 1);
    page->setColumnStretch(1, 1);
  }

  // User.
  TabSheet5 = Named(new QWidget, "TabSheet5");
  {
    auto* page = PageColumn(TabSheet5);
    Label4 = Named(new QLabel(TabSheet5), "Label4");
    Label9 = Heading(TabSheet5, "Label9");
    StaticText10 = Heading(TabSheet5, "StaticText10");
    Button8 = Named(new QPushButton(TabSheet5), "Button8");
    Button9 = Named(new QPushButton(TabSheet5), "Button9");
    Button7 = Named(new QPushButton(TabSheet5), "Button7");
    StaticText9 = Heading(TabSheet5, "StaticText9");
    CheckBox27 = Check(TabSheet5, "CheckBox27");
    RadioGroup2 = radioGroup(TabSheet5, "RadioGroup2");

    page->addLayout(LeftRow({Label4, Label9}));
    page->addSpacing(8);
    page->addWidget(StaticText10);
    page->addLayout(LeftRow({Button8, Button9, Button7}));
    page->addSpacing(8);
    AddAll(page, {StaticText9, CheckBox27, RadioGroup2});
    page->addStretch(1);
  }

  PageControl1->addTab(TabSheet1, QString());
  PageControl1->addTab(TabSheet3, QString());
  PageControl1->addTab(TabSheet2, QString());
  PageControl1->addTab(TabSheet4, QString());
  PageControl1->addTab(TabSheet5, QString());

  auto* buttons = new QHBoxLayout;
  Ok = Named(new QPushButton(this), "Ok");
  Button2 = Named(new QPushButton(this), "Button2");
  Button3 = Named(new QPushButton(this), "Button3");
  BitBtn1 = Named(new QPushButton(this), "BitBtn1");
  buttons->addStretch(1);
  for (QPushButton* button : {Ok, Button2, Button3, BitBtn1}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    buttons->addWidget(button);
  }
  Ok->setDefault(true);
  column->addLayout(buttons);

  fNastaveniaSpravca = CreateDialogPluginClient(this, "fNastaveniaSpravca", "fNastavenia");

  for (QCheckBox* box : {CheckBox10, CheckBox1, CheckBox2, CheckBox3})
    connect(box, &QCheckBox::clicked, this, [this] { doLock(); });
  connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
  ListBox1->installEventFilter(new KeySelection(this, [this] { ListBox1Click(); }));
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

TfNastavenia::~TfNastavenia() {
  // A window that was never closed (its creation failed half-way) leaves no client behind.
  if (clientRegistered_) {
    fNastaveniaSpravca->Finalize(true);
    UnregisterPluginClient(PluginClientIndex);
  }
}

void TfNastavenia::FormCreate() {
  ApplyLanguage();
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  PageControl1->setCurrentWidget(TabSheet1);
  const QString user = platform::AnsiToQString(CurrentUser.UserName.str());
  Label3->setText(user);
  Label9->setText(user);

  // The carried-balance code is offered from every shortcut of the user. A file
  // that cannot be opened raises its error here: the rest of the creation does not
  // run and the window is not shown.
  OpenShortcutFile();
  ComboBox1->clear();
  try {
    const int count = ShortcutRecordCount();
    for (int i = 0; i < count; ++i) {
      ReadShortcutRecord(i);
      ComboBox1->addItem(platform::AnsiToQString(ShortcutBuffer.Code.str()));
    }
  } catch (...) {
    CloseShortcutFile();
    throw;
  }
  CloseShortcutFile();

  SettingsToControls();
  ListBox1->clear();
  doLock();

  fNastaveniaSpravca->Initialize(true, true);
  PluginClientIndex = RegisterPluginClient(fNastaveniaSpravca);
  clientRegistered_ = true;

  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfNastavenia::FormShow() { FillPluginLists(); }

void TfNastavenia::FormClose(platform::TCloseAction& action) {
  (void)action;
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  if (clientRegistered_) {
    clientRegistered_ = false;
    fNastaveniaSpravca->Finalize(true);
    UnregisterPluginClient(PluginClientIndex);
  }
}

void TfNastavenia::ApplyLanguage() {
  setWindowTitle(Caption(37));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet1), Caption(38));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet3), Caption(39));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet2), Caption(40));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet4), Caption(41));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet5), Caption(42));

  struct Text {
    QWidget* widget;
    int item;
  };
  const Text texts[] = {
      {StaticText3, 43}, {CheckBox5, 45},  {CheckBox7, 46},  {Label7, 47},     {CheckBox8, 48},   {CheckBox9, 49},
      {CheckBox6, 50},   {CheckBox10, 51}, {StaticText4, 44}, {CheckBox11, 52}, {CheckBox12, 53}, {CheckBox1, 54},
      {CheckBox2, 55},   {CheckBox3, 56},  {CheckBox4, 57},  {StaticText1, 59}, {StaticText2, 60}, {CheckBox13, 58},
      {RadioGroup1, 61}, {StaticText5, 62}, {CheckBox14, 30}, {CheckBox15, 31}, {CheckBox16, 28}, {CheckBox17, 29},
      {StaticText6, 63}, {CheckBox18, 30}, {CheckBox19, 31}, {CheckBox21, 28}, {CheckBox20, 29}, {StaticText7, 64},
      {Button4, 67},     {Button6, 68},    {Button5, 69},    {StaticText11, 65}, {Button10, 70},  {StaticText8, 66},
      {Label1, 71},      {CheckBox24, 72}, {CheckBox25, 73}, {Label5, 74},     {Label6, 75},      {Label4, 76},
      {StaticText10, 78}, {Button8, 79},   {Button9, 80},    {Button7, 81},    {StaticText9, 77}, {CheckBox27, 58},
      {RadioGroup2, 61}, {Ok, 9},          {Button2, 36},    {Button3, 10},    {BitBtn1, 11},
  };
  for (const Text& text : texts) {
    const QString caption = Caption(text.item);
    if (auto* label = qobject_cast<QLabel*>(text.widget))
      label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(text.widget))
      button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(text.widget))
      group->setTitle(caption);
  }
  YesText = GetLangText(CaptionTexts, 82);
  NoText = GetLangText(CaptionTexts, 83);
}

namespace {

struct FlagControl {
  QCheckBox* TfNastavenia::*box;
  std::uint8_t TUserSettings::*field;
};

// Every check box of the pages and the flag it edits.
constexpr FlagControl FlagControls[] = {
    {&TfNastavenia::CheckBox5, &TUserSettings::ShowLogo},
    {&TfNastavenia::CheckBox7, &TUserSettings::AutoLoginSingleUser},
    {&TfNastavenia::CheckBox8, &TUserSettings::StartMaximized},
    {&TfNastavenia::CheckBox9, &TUserSettings::OpenDocumentsMaximized},
    {&TfNastavenia::CheckBox6, &TUserSettings::TipsAtStart},
    {&TfNastavenia::CheckBox10, &TUserSettings::UseBackupFolder},
    {&TfNastavenia::CheckBox11, &TUserSettings::RememberSummaryList},
    {&TfNastavenia::CheckBox12, &TUserSettings::ShowSummaryErrors},
    {&TfNastavenia::CheckBox1, &TUserSettings::FileAutomaton},
    {&TfNastavenia::CheckBox2, &TUserSettings::NewDocumentAtMonthStart},
    {&TfNastavenia::CheckBox3, &TUserSettings::CarryBalance},
    {&TfNastavenia::CheckBox4, &TUserSettings::AutoSummaryPreviousMonth},
    {&TfNastavenia::CheckBox13, &TUserSettings::AutomatonOwnerOnly},
    {&TfNastavenia::CheckBox14, &TUserSettings::FindInItem},
    {&TfNastavenia::CheckBox15, &TUserSettings::FindInNote},
    {&TfNastavenia::CheckBox16, &TUserSettings::FindSimilar},
    {&TfNastavenia::CheckBox17, &TUserSettings::FindCaseSensitive},
    {&TfNastavenia::CheckBox18, &TUserSettings::SearchInItem},
    {&TfNastavenia::CheckBox19, &TUserSettings::SearchInNote},
    {&TfNastavenia::CheckBox21, &TUserSettings::SearchSimilar},
    {&TfNastavenia::CheckBox20, &TUserSettings::SearchCaseSensitive},
    {&TfNastavenia::CheckBox24, &TUserSettings::SearchNewPlugins},
    {&TfNastavenia::CheckBox25, &TUserSettings::AutoInstallNewPlugins},
    {&TfNastavenia::CheckBox27, &TUserSettings::NewDocumentOwnerOnly},
};

// A record size kind as the item of its radio group: 0, 1 or 2; any other value
// keeps the group as it is.
void ShowKind(platform::TRadioGroup* group, std::uint8_t kind) {
  if (kind <= 2) group->SetItemIndex(kind);
}
void TakeKind(const platform::TRadioGroup* group, std::uint8_t& kind) {
  const int index = group->ItemIndex();
  if (index >= 0 && index <= 2) kind = static_cast<std::uint8_t>(index);
}

}  // namespace

void TfNastavenia::SettingsToControls() {
  const TUserSettings& s = UserSettings;
  for (const FlagControl& control : FlagControls) (this->*control.box)->setChecked(s.*control.field != 0);
  Edit2->setText(FolderText(s.BackupFolder));
  edit1->setText(platform::AnsiToQString(s.CarriedBalanceText.str()));
  ComboBox1->setEditText(platform::AnsiToQString(s.CarriedBalanceCode.str()));
  Edit3->setText(FolderText(s.PluginFolder));
  ShowKind(RadioGroup1, s.AutomatonRecordSizeKind);
  ShowKind(RadioGroup2, s.NewDocumentRecordSizeKind);
}

void TfNastavenia::ControlsToSettings() {
  TUserSettings& s = UserSettings;
  for (const FlagControl& control : FlagControls) s.*control.field = (this->*control.box)->isChecked() ? 1 : 0;
  s.BackupFolder = FolderAnsi(Edit2);  // each string is cut to its capacity
  s.CarriedBalanceText = platform::QStringToAnsi(edit1->text());
  s.CarriedBalanceCode = platform::QStringToAnsi(ComboBox1->currentText());
  s.PluginFolder = FolderAnsi(Edit3);
  TakeKind(RadioGroup1, s.AutomatonRecordSizeKind);
  TakeKind(RadioGroup2, s.NewDocumentRecordSizeKind);
}

void TfNastavenia::doLock() {
  const bool backup = CheckBox10->isChecked();
  Edit2->setEnabled(backup);
  SpeedButton1->setEnabled(backup);

  if (CheckBox1->isChecked()) {
    CheckBox2->setEnabled(true);
    CheckBox4->setEnabled(true);
    const bool newDocuments = CheckBox2->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CheckBox3), static_cast<QWidget*>(RadioGroup1),
                       static_cast<QWidget*>(CheckBox13), static_cast<QWidget*>(Label3)})
      w->setEnabled(newDocuments);
    const bool carry = CheckBox3->isChecked();
    edit1->setEnabled(carry);
    ComboBox1->setEnabled(carry);
  } else {
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(edit1), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(CheckBox13), static_cast<QWidget*>(Label3)})
      w->setEnabled(false);
  }
  // The carried-balance headings follow their fields.
  StaticText1->setEnabled(edit1->isEnabled());
  StaticText2->setEnabled(ComboBox1->isEnabled());

  const bool protectedUser = CurrentUser.HasPassword != 0;
  Button8->setEnabled(!protectedUser);
  Button9->setEnabled(protectedUser);
  Button7->setEnabled(protectedUser);
}

void TfNastavenia::FillPluginLists() {
  ListBox1->clear();
  ListBox2->clear();
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  if (Form1) Form1->PluginCenter1->GetPluginLists(&InstalledPlugins, &NotInstalledPlugins);
  for (const std::string& path : InstalledPlugins) ListBox1->addItem(platform::FileNameToQString(FileNamePart(path)));
  for (const std::string& path : NotInstalledPlugins) ListBox2->addItem(platform::FileNameToQString(FileNamePart(path)));
  const bool installed = ListBox1->count() > 0;
  Button4->setEnabled(installed);
  Button5->setEnabled(installed);
  Button6->setEnabled(installed);
  Button10->setEnabled(ListBox2->count() > 0);
}

void TfNastavenia::OkClick() {
  ControlsToSettings();
  Close();
}

void TfNastavenia::Button2Click() {
  ControlsToSettings();
  SaveUserSettings(CurrentUser.UserName.str());
}

void TfNastavenia::Button3Click() { Close(); }

void TfNastavenia::BitBtn1Click() { platform::OpenHelp(HelpFileName, SettingsHelpContext); }

// The folder buttons: the chooser starts at the field's folder and puts the chosen
// one into it when the user confirms.
void TfNastavenia::SpeedButton1Click() {
  std::string folder = FolderPath(Edit2);
  if (ChooseDirectory(folder)) Edit2->setText(platform::FileNameToQString(folder));
}

void TfNastavenia::SpeedButton2Click() {
  std::string folder = FolderPath(Edit3);
  if (ChooseDirectory(folder)) Edit3->setText(platform::FileNameToQString(folder));
}

// ---------------------------------------------------------------------------------
// The user page.

void TfNastavenia::Button8Click() {
  FilePassCancelled = true;
  std::unique_ptr<TFilePass> dialog(platform::CreateForm<TFilePass>(this));
  dialog->setWindowTitle(Caption(23));
  platform::ShowModal(dialog.get());
  if (FilePassCancelled) return;
  CurrentUser.HasPassword = 1;
  CurrentUser.Password = dialog->Password().substr(0, PasswordInRecord);
  dialog.reset();
  UpdateUserRecord(CurrentUser.UserName.str(), CurrentUser.Password.str(), true);
  doLock();
}

void TfNastavenia::Button7Click() {
  PasswordCancelled = true;
  AskPassword(CurrentUser.Password.str(), GetLangText(CaptionTexts, 23));
  if (!PasswordCancelled) Button8Click();
}

void TfNastavenia::Button9Click() {
  PasswordCancelled = true;
  AskPassword(CurrentUser.Password.str(), GetLangText(CaptionTexts, 23));
  if (PasswordCancelled) return;
  CurrentUser.HasPassword = 0;  // the password text stays in memory
  doLock();
  UpdateUserRecord(CurrentUser.UserName.str(), CurrentUser.Password.str(), false);
}

// ---------------------------------------------------------------------------------
// The plug-in page.

TPlugType* TfNastavenia::SelectedInstalledEntry() const {
  const int line = ListBox1->currentRow();
  if (line < 0 || line >= static_cast<int>(InstalledPlugins.size()) || !ListBox1->currentItem() ||
      !ListBox1->currentItem()->isSelected() || !Form1)
    return nullptr;
  int index = -1;
  return Form1->PluginCenter1->FindPlugin(InstalledPlugins[static_cast<std::size_t>(line)], index);
}

void TfNastavenia::ListBox1Click() {
  const TPlugType* entry = SelectedInstalledEntry();
  if (!entry || !entry->LoadedPlugin) return;
  Image1->setPixmap(entry->LoadedPlugin->Icon);
  Label2->setText(platform::AnsiToQString(entry->LoadedPlugin->Info.InternalName.Get()));
}

void TfNastavenia::Button4Click() {
  TPlugType* entry = SelectedInstalledEntry();
  if (entry && entry->LoadedPlugin) entry->LoadedPlugin->Options();
}

void TfNastavenia::Button6Click() {
  const TPlugType* entry = SelectedInstalledEntry();
  if (!entry || !entry->LoadedPlugin) return;
  const TPlugin& plugin = *entry->LoadedPlugin;
  const std::string& path = InstalledPlugins[static_cast<std::size_t>(ListBox1->currentRow())];
  auto yesNo = [this](bool yes) { return platform::AnsiToQString(yes ? YesText : NoText); };

  std::unique_ptr<TfPluginInfo> info(platform::CreateForm<TfPluginInfo>(this));
  info->Label1->setText(platform::FileNameToQString(FileNamePart(path)));
  info->Label2->setText(platform::FileNameToQString(FolderPart(path)));
  info->Image1->setPixmap(plugin.Icon);
  info->Label3->setText(platform::AnsiToQString(plugin.Info.InternalName.Get()));
  info->Label4->setText(platform::AnsiToQString(plugin.Info.DisplayName.Get()));
  // A plug-in has a picture when its library brings one.
  info->Label5->setText(yesNo(!plugin.Icon.isNull()));
  info->Label6->setText(plugin.Info.ShortCut != 0 ? platform::AnsiToQString(ShortCutToText(plugin.Info.ShortCut))
                                                  : yesNo(false));
  info->Label7->setText(yesNo(plugin.Info.InstallToMenu != 0));
  info->Label8->setText(yesNo(plugin.Info.InstallToToolBar != 0));
  platform::ShowModal(info.get());
}

template <class Change>
void TfNastavenia::WithClientsFinalised(Change change) {
  for (TPluginClient* client : LivePluginClients()) client->Finalize(false);
  change();
  for (TPluginClient* client : LivePluginClients()) client->Initialize(false, false);
  FillPluginLists();
}

void TfNastavenia::Button10Click() {
  const int line = ListBox2->currentRow();
  if (line < 0 || line >= static_cast<int>(NotInstalledPlugins.size()) || !ListBox2->currentItem()->isSelected() ||
      !Form1)
    return;
  const std::string path = NotInstalledPlugins[static_cast<std::size_t>(line)];
  // The outcome shows in the lists: a library that failed leaves both.
  WithClientsFinalised([&] { Form1->PluginCenter1->InstallPlugin(path); });
}

void TfNastavenia::Button5Click() {
  const int line = ListBox1->currentRow();
  if (line < 0 || line >= static_cast<int>(InstalledPlugins.size()) || !ListBox1->currentItem()->isSelected()) return;
  TPlugType* entry = SelectedInstalledEntry();
  // The entry stays listed and usable, not loaded; the centre's list file records
  // that when it is next written.
  WithClientsFinalised([&] {
    if (!entry) return;
    delete entry->LoadedPlugin;
    entry->LoadedPlugin = nullptr;
  });
}

// ---------------------------------------------------------------------------------

void UpdateUserRecord(const std::string& name, const std::string& password, bool hasPassword) {
  const platform::FolderLock lock = LockProgramFolderFiles();
  platform::RecordFile file;
  file.Assign(UsersFileName());
  if (!file.TryReset(platform::OpenMode::ReadWrite)) {
    // Only a missing file is created empty; any other failure is raised as it is.
    if (file.LastError() != platform::ioerror::FileNotFound) file.Reset(platform::OpenMode::ReadWrite);
    file.Rewrite();
    if (!file.Close())
      throw platform::EInOutError(
          file.LastError(), MessageWith(64, {platform::FileNameToAnsi(file.Name())}));
    return;
  }
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Read(bytes.data(), bytes.size());
  file.Close();

  // Every record of the user is rewritten; a trailing part shorter than a record
  // and the records of other users stay byte for byte.
  bool changed = false;
  const std::string wanted = AsciiUpper(name);
  for (std::size_t at = 0; at + UserRecordSize <= bytes.size(); at += UserRecordSize) {
    TUserRecord record;
    std::memcpy(&record, bytes.data() + at, UserRecordSize);
    if (AsciiUpper(UnscrambleUserText(record.UserName.str()).substr(0, 25)) != wanted) continue;
    record.UserName = ScrambleUserText(name);
    if (hasPassword) {
      record.Password = ScrambleUserText(password).substr(0, PasswordInRecord);
      record.HasPassword = 1;
    } else {
      record.HasPassword = 0;
    }
    std::memcpy(bytes.data() + at, &record, UserRecordSize);
    changed = true;
  }
  if (!changed) return;

  file.Rewrite();
  file.Write(bytes.data(), bytes.size());
  if (!file.Close())
    throw platform::EInOutError(
        file.LastError(), MessageWith(63, {platform::FileNameToAnsi(file.Name())}));
}
