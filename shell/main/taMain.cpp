/*
 * Builds the program's main MDI window and holds the registries through which other code plugs its
 * windows and operations into it. A static table describes the menu: BuildMenu turns it into
 * actions and items, ActionUpdate enables an entry once its window or operation is registered, and
 * Execute opens it, bringing forward an open list window of the same kind instead of making a
 * second one. AfterConstruction sets up the parts and handlers, the first DoShow runs the steps
 * that need a logged-in user, and BeforeDestruction takes the handlers back.
 */
#include "shell/main/taMain.h"

#include <optional>

#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/monit/Tools.Notify.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/sys/Shell.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "security/taPasswordLockApp.h"
#include "shell/tools/taReportDictionaries.h"
#include "foundation/link/DbAP.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MdiFrames.h"
#include "platform/ui/Menus.h"
#include "security/taUser.h"
#include "shell/login/taSplash.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taVersionMismatch.h"
#include "shell/settings/taVersions.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <map>

// ---------------------------------------------------------------- kinds

namespace {

// Ties a kind number to the class name of its window. Kinds are unique in the table, class names
// are not: 31 and 39 both name TfrmChargesMainList.
struct TKindClass {
  int Kind;
  const char* ClassName;
};

// The table decides which kinds exist at all: RegisterFormKind drops a number that is not listed
// here, so a new kind needs its row before its window can be registered.
const std::vector<TKindClass>& KindTable() {
  static const std::vector<TKindClass> table = {
      {1, "TfrmDidStudentsList"},   {2, "TfrmSSchoolsList"},       {3, "TfrmEwdTeachersList"},
      {4, "TfrmThesisList"},        {5, "TfrmMergeStudents"},      {6, "TfrmPrintoutLog"},
      {7, "TfrmWkuList"},           {8, "TfrmActList"},            {9, "TfrmMessages"},
      {10, "TfrmSELS"},             {11, "TfrmEnrollment"},        {12, "TfrmRegList"},
      {21, "TfrmGPI"},              {22, "TfrmDidCoursesList"},    {24, "TfrmDidOfferList"},
      {25, "TfrmDidGroupsList"},    {26, "TfrmDidPlacesList"},     {27, "TfrmDidMajorsList"},
      {28, "TfrmDidUnitsList"},     {31, "TfrmChargesMainList"},   {32, "TfrmBanks"},
      {33, "TfrmFirms"},            {34, "TfrmFinAccounts"},       {35, "TfrmPersonalAccounts"},
      {36, "TfrmChargesBankReports"}, {37, "TfrmBankRepView"},     {38, "TfrmChrgPKList"},
      {39, "TfrmChargesMainList"},  {44, "TfrmDissertations"},     {45, "TfrmDissertationThesisList"},
      {60, "TfrmWebApplications"},  {64, "TfrmUserFunctions"},     {70, "TfrmDutyDayList"},
      {71, "TfrmExamCardList"},     {72, "TfrmExamTermsList"},     {100, "TfrmSettings"},
      {101, "TfrmDataShare"},       {291, "TfrmDidBlocksList"},    {292, "TfrmDidMajorsSetList"},
      {293, "TfrmDidGroupSetsList"}, {295, "TfrmDidPermitsList"},  {296, "TfrmDidFrmHeadsList"},
      {298, "TfrmDidQuickMarksEdit"}, {299, "TfrmDidMoveTime"}};
  return table;
}

// Either function may be empty. Without Create the kind counts as not registered; without Test a
// window is recognised by its class name alone.
struct TKindEntry {
  TFormCreator Create;
  TFormKindTest Test;
};

// The registries are function-local statics, built on first use, so a registration works however
// early in the program's start it is made.
std::map<int, TKindEntry>& KindRegistry() {
  static std::map<int, TKindEntry> registry;
  return registry;
}
std::map<QString, std::function<TCustomForm*(TComponent*)>>& ModalRegistry() {
  static std::map<QString, std::function<TCustomForm*(TComponent*)>> registry;
  return registry;
}
std::map<QString, std::function<void()>>& OperationRegistry() {
  static std::map<QString, std::function<void()>> registry;
  return registry;
}

// Set in AfterConstruction and cleared in BeforeDestruction; null outside that span, so users of
// MainWindow() have to expect null. It does not own the window.
TfrmMain* GMainWindow = nullptr;

// Every open window of the application, the main window's children among them.
std::vector<TCustomForm*> OpenForms() {
  // The pointers are copied out first, so a caller may close or open windows while it walks the
  // list without upsetting the indexes of Screen. The list owns nothing: a window freed during the
  // walk leaves a dangling pointer in it.
  std::vector<TCustomForm*> forms;
  if (!Screen) return forms;
  for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
  return forms;
}

// Takes over AForm, which must not be null. The guard frees the window when the function is left,
// also when ShowModal throws.
void ShowAndFreeModal(TCustomForm* AForm) {
  struct TGuard {
    TCustomForm* Form;
    ~TGuard() { Form->Free(); }
  } guard{AForm};
  AForm->ShowModal();
}

}  // namespace

// An empty result means the kind is unknown; RegisterFormKind and IsFormOfKind both rely on that.
QString FormKindClassName(int AKind) {
  for (const TKindClass& k : KindTable())
    if (k.Kind == AKind) return QString::fromLatin1(k.ClassName);
  return {};
}

QList<int> FormKinds() {
  QList<int> kinds;
  for (const TKindClass& k : KindTable()) kinds << k.Kind;
  return kinds;
}

// A second registration of the same kind replaces the first. A kind outside the table is ignored
// without a message.
void RegisterFormKind(int AKind, TFormCreator ACreate, TFormKindTest ATest) {
  if (FormKindClassName(AKind).isEmpty()) return;
  KindRegistry()[AKind] = {std::move(ACreate), std::move(ATest)};
}

// The loop does not stop at the first match, because one class can serve several kinds:
// registering TfrmChargesMainList fills both 31 and 39. For the same reason the functions are
// copied into each entry and not moved.
void RegisterFormClass(const QString& AClassName, TFormCreator ACreate, TFormKindTest ATest) {
  for (const TKindClass& k : KindTable())
    if (AClassName == QLatin1String(k.ClassName)) RegisterFormKind(k.Kind, ACreate, ATest);
}

void UnregisterFormKinds() { KindRegistry().clear(); }

// The lookup uses find and not operator[], which would add an empty entry for each kind merely
// asked about.
bool FormKindRegistered(int AKind) {
  const auto it = KindRegistry().find(AKind);
  return it != KindRegistry().end() && it->second.Create;
}

// A registered Test has the last word; the class name is compared only when there is none. Kinds
// that share a class need a Test to be told apart: by name alone an open TfrmChargesMainList would
// pass for both 31 and 39.
bool IsFormOfKind(const TCustomForm* AForm, int AKind) {
  if (!AForm) return false;
  const auto it = KindRegistry().find(AKind);
  if (it != KindRegistry().end() && it->second.Test) return it->second.Test(AForm);
  const QString name = FormKindClassName(AKind);
  return !name.isEmpty() && AForm->ClassName() == name;
}

// Looks through windows of their own and main window children alike, in the order of Screen. An
// exception on the way gives null, the same answer as no window found.
TCustomForm* TOOL_FindOpenFormByKind(int AKind) {
  try {
    for (TCustomForm* f : OpenForms())
      if (IsFormOfKind(f, AKind)) return f;
  } catch (const Exception&) {
  }
  return nullptr;
}

namespace {
// The first open window of the kind among the windows of their own (false)
// or the main window's children (true).
TCustomForm* FirstOfKind(int AKind, bool AChild, std::optional<std::intptr_t> ATag = std::nullopt) {
  // Without ATag the tag is not looked at. With it the tag must match too, which is how two
  // windows of one kind, such as two act lists, are kept apart.
  for (TCustomForm* f : OpenForms())
    if ((f->FormStyle() == fsMDIChild) == AChild && IsFormOfKind(f, AKind) && (!ATag || f->Tag == *ATag)) return f;
  return nullptr;
}
}  // namespace

// Returns true when an open window was brought forward and false when there is none or an
// exception came up; callers take false as the sign to create a new window. A window of its own is
// preferred to a child of the main window.
bool ShowFormByKind(int AKind, std::optional<std::intptr_t> ATag) {
  try {
    TCustomForm* f = FirstOfKind(AKind, false, ATag);
    if (f) {
      f->SetWindowState(wsMaximized);
      f->Show();
    } else if ((f = FirstOfKind(AKind, true, ATag))) {
      // The child passes through the minimised state, with messages processed in between, so the
      // maximising that follows is a real change of state even if the child was maximised before.
      // ProcessMessages can run other handlers at this point.
      f->SetWindowState(wsMinimized);
      if (Application) Application->ProcessMessages();
      f->SetWindowState(wsMaximized);
    } else {
      return false;
    }
    f->BringToFront();
    f->TakeWidgetFocus(true);
    return true;
  } catch (const Exception&) {
  }
  return false;
}

// Deals with the first window found, not with all of the kind. A window of its own is just closed,
// while a main window child is also freed here, so pointers to that child are invalid afterwards.
void CloseFormByKind(int AKind) {
  try {
    if (TCustomForm* f = FirstOfKind(AKind, false)) {
      f->Close();
    } else if ((f = FirstOfKind(AKind, true))) {
      f->Close();
      f->Free();
    }
  } catch (const Exception&) {
  }
}

// The class name is the key that a menu entry carries in its Class field; the two must match
// exactly or the entry stays disabled. Registering a name again replaces the creator.
void RegisterModalWindow(const QString& AClassName, std::function<TCustomForm*(TComponent*)> ACreate) {
  ModalRegistry()[AClassName] = std::move(ACreate);
}

// Operations are keyed by the entry's Name, for example acConfPassword, and not by a class, as
// they need not open a window.
void RegisterMainOperation(const QString& AActionName, std::function<void()> AOperation) {
  OperationRegistry()[AActionName] = std::move(AOperation);
}

// After this Execute finds nothing to open for entries that depend on a registry, and the next
// ActionUpdate disables them.
void UnregisterMainWindowEntries() {
  ModalRegistry().clear();
  OperationRegistry().clear();
  UnregisterFormKinds();
}

// ALock true disables the children, false enables them again. Children opened after the call are
// not affected, and without a main window nothing happens.
void TOOL_DisableMDIChildren(bool ALock) {
  if (!GMainWindow) return;
  for (int i = 0; i < GMainWindow->MDIChildCount(); ++i) GMainWindow->MDIChildren(i)->SetEnabled(!ALock);
}

TfrmMain* MainWindow() { return GMainWindow; }

// ---------------------------------------------------------------- menu

// How a menu entry opens its window.
enum class TOpen {
  // List and ListNoIcons have no case of their own in OpenList and share its default: show, then
  // maximise.
  List,
  ListNoIcons,
  ListNotMax,
  // Maximised without a call to Show, unlike the other list styles except Fresh.
  ListMaxOnly,
  ListShown,
  // An open window of the kind is closed and a new one built, so the entry's Mode takes effect
  // each time.
  Fresh,
  Modal,
  Operation,
  Exit,
  About,
  // A submenu filled from the ACT dictionary; its items, not this entry, open the windows.
  Acts,
  FrmHeads,
  Messages,
  Rights,
  Lock,
  SaveLayouts,
  ResetLayouts,
  Help
};

// One row of the menu. Rows live in the static table of MenuDefs, which is not changed after it is
// built, so the handlers, FActions and FItems can hold plain pointers to them for the life of the
// window.
struct TfrmMain::TEntry {
  const char* Name;
  const char* Caption;
  const char* ShortCut;  // the first one is the action's; more after ", "
  TOpen Open = TOpen::Operation;
  // Key into KindRegistry for the list styles; 0 for entries that go by Class or Name instead.
  int Kind = 0;
  // Key into ModalRegistry for Modal, Messages and Rights. For the list styles the window is found
  // by Kind and this name is not looked up.
  const char* Class = "";
  // Handed to the window's creator. It tells apart the two entries that share TfrmChargesMainList:
  // 0 for acChrgMainList, 1 for acChrgPayments.
  int Mode = 0;
  const char* ItemCaption = "";  // the item's own caption where it differs
  const char* Hint = "";
  // The prefix of the name decides how BuildMenu treats the row: acELS gets a TAction with a menu
  // item attached, mniExamCards a bare menu item. Renaming a row can therefore change its kind.
  bool IsAction() const { return Name[0] == 'a' && Name[1] == 'c'; }
};

namespace {

struct TMenuDef {
  const char* Name;
  const char* Caption;
  std::vector<TfrmMain::TEntry> Entries;
};

}  // namespace

// The order of rows is the order on screen. The texts are UTF-8 and have to be read with fromUtf8,
// while names, classes and shortcuts are plain Latin-1.
static const std::vector<TMenuDef>& MenuDefs() {
  using E = TfrmMain::TEntry;
  static const std::vector<TMenuDef> menus = {
      {"mniEwidencja",
       "&Ewidencja",
       {E{"acEwdStudentsList", "Lista &studentów", "F2", TOpen::List, 1, "TfrmDidStudentsList"},
        E{"acEwdTeachersList", "Lista &prowadzących", "F4, Ctrl+N", TOpen::List, 3, "TfrmEwdTeachersList"},
        E{"acEwdDissertations", "Lista &dyplomowań", "Ctrl+D", TOpen::List, 44, "TfrmDissertations"},
        E{"acEwdThesisList", "Lista prac dyplomowych", "Ctrl+L", TOpen::List, 45, "TfrmDissertationThesisList"},
        E{"acEwdSSchools", "Lista s&zkół średnich", "Ctrl+S", TOpen::List, 2, "TfrmSSchoolsList"},
        E{"acEwdWku", "Lista WK&U", "Ctrl+U", TOpen::List, 7, "TfrmWkuList"},
        E{"acELS", "ac&ELS", "Ctrl+E", TOpen::List, 10, "TfrmSELS", 0, "Lista &ELS"},
        E{"mniEwdAct", "Lista &rozporządzeń", "", TOpen::Acts, 8, "TfrmActList"},
        E{"acRejestrWydrukow", "Rejestr &wydruków", "", TOpen::ListNoIcons, 6, "TfrmPrintoutLog"},
        E{"acDutyDayList", "Pensum - lista terminów zajęć", "", TOpen::List, 70, "TfrmDutyDayList", 0,
          "Pensum: lista terminów zajęć"},
        E{"mniExamCards", "Testy wyboru: lista wyników", "", TOpen::List, 71, "TfrmExamCardList"},
        E{"mniExamTerms", "Testy wyboru: lista terminów", "", TOpen::List, 72, "TfrmExamTermsList"},
        E{"mniDataShare", "Rejestr udostępniania danych osobowych", "", TOpen::List, 101, "TfrmDataShare"},
        E{"mniOldDissertations", "Stara lista dyplomowań (tylko do odczytu)", "", TOpen::List, 4, "TfrmThesisList"},
        E{"acEwdExportJXq", "&Eksport danych dla Działu Nauczania", "", TOpen::Modal, 0, "TfrmEwdExportData"},
        E{"acEwdExportVideoTel", "Eksp&ort studentów do Videotela", "", TOpen::Operation},
        E{"acEwdExportConfig", "&Konfiguracja eksportu do Excela", "", TOpen::Modal, 0, "TfrmEwdConfig"},
        E{"acExitPelko", "Konie&c", "", TOpen::Exit, 0, "", 0, "", "Wyjście z Tarvo"}}},
      {"mniRekrutacja",
       "&Rekrutacja",
       {E{"acEnrMainList", "Lista &rekrutacyjna", "F3", TOpen::List, 11, "TfrmEnrollment"},
        E{"acRegList", "Lista &podań (www)", "F5", TOpen::ListNoIcons, 12, "TfrmRegList"},
        E{"acEnrConfig", "&Konfiguracja", "", TOpen::Modal, 0, "TfrmEnrConfig"},
        E{"acEnrStatBirthYear", "Kandydaci z podziałem na rok urodzenia", "", TOpen::Operation}}},
      {"mniDydaktyka",
       "&Dydaktyka",
       {E{"acDidMajorsList", "Lista &Kierunków", "F6", TOpen::List, 27, "TfrmDidMajorsList"},
        E{"acDidOfferList", "Lista K&ursów", "Ctrl+K", TOpen::List, 24, "TfrmDidOfferList"},
        E{"acDidGroupsList", "Lista &Grup studenckich", "Ctrl+G", TOpen::List, 25, "TfrmDidGroupsList"},
        E{"acDidPlacesList", "Lista &Miejsc zajęć", "Ctrl+M", TOpen::List, 26, "TfrmDidPlacesList"},
        E{"acDidUnitsList", "Lista &Zajęć", "Ctrl+Z", TOpen::List, 28, "TfrmDidUnitsList"},
        E{"acDidFramesList", "Lista &Ramówek programowych", "Ctrl+P", TOpen::FrmHeads, 296, "TfrmDidFrmHeadsList"},
        E{"acDidBlocksList", "Bloki kursó&w", "Ctrl+W", TOpen::List, 291, "TfrmDidBlocksList"},
        E{"acDidGroupsSetList", "Zbiory grup s&tudenckich", "Ctrl+T", TOpen::List, 293, "TfrmDidGroupSetsList"},
        E{"acDidMajorsSetList", "Zbiory k&ierunków", "Ctrl+I", TOpen::List, 292, "TfrmDidMajorsSetList"},
        E{"acDidPermitsList", "Pozwolenia na zapis&y", "Ctrl+Y", TOpen::List, 295, "TfrmDidPermitsList"},
        E{"acDid_GPI", "Pl&an zajęć", "Ctrl+A", TOpen::ListShown, 21, "TfrmGPI"},
        E{"acDid_GPISchemes", "Plan za&jęć - schematy sal/grup/prow.", "Ctrl+J", TOpen::Modal, 0,
          "TfrmGPI_TGSchemes"},
        E{"acDid_GPITransfTimes", "Plan zajęć - czasy przejścia pomiędzy budynkami", "", TOpen::ListNoIcons, 299,
          "TfrmDidMoveTime"}}},
      {"mniPortal",
       "&Portal",
       {E{"acWebApplications", "Podania", "", TOpen::ListNotMax, 60, "TfrmWebApplications", 0, "Zamówione podania"},
        E{"mniUserFunctions", "Funkcje użytkowników", "", TOpen::List, 64, "TfrmUserFunctions"},
        E{"mniPlagiarismLogin", "Logowanie do systemu antyplagiatowego", "", TOpen::Operation}}},
      {"mniCzesne",
       "&Czesne i opłaty",
       {E{"acChrgMainList", "Lista &opłat", "F7", TOpen::Fresh, 31, "TfrmChargesMainList", 0},
        E{"acChrgPayments", "&Zobowiązania studentów", "Shift+F7", TOpen::Fresh, 39, "TfrmChargesMainList", 1},
        E{"acChrgBanks", "&Banki", "Ctrl+B", TOpen::ListNotMax, 32, "TfrmBanks"},
        E{"acChrgFirms", "&Firmy", "Ctrl+F", TOpen::ListNotMax, 33, "TfrmFirms"},
        E{"acChrgFinancialAccounts", "&Konta księgowe", "", TOpen::ListNotMax, 34, "TfrmFinAccounts"},
        E{"acChrgUserAccounts", "K&onta bankowe i wirtualne", "", TOpen::List, 35, "TfrmPersonalAccounts"},
        E{"acChrgBankReports", "&Wyciągi bankowe", "F8", TOpen::ListMaxOnly, 36, "TfrmChargesBankReports"},
        E{"acBankRepView", "W&yciągi bankowe + opłaty", "Ctrl+F8", TOpen::ListMaxOnly, 37, "TfrmBankRepView"},
        E{"acChrgGeneratePK", "&Generowanie PK", "", TOpen::Modal, 0, "TfrmGeneratePK"},
        E{"acChrgPKList", "Lista raportów &PK", "", TOpen::ListNotMax, 38, "TfrmChrgPKList"},
        E{"acChrgPluginConfig", "Ko&nfiguracja \"wtyczek\"", "", TOpen::Modal, 0, "TfrmPluginsConfig"},
        E{"acChrgConfig", "Kon&figuracja", "", TOpen::Modal, 0, "TfrmChrgConfig"}}},
      {"mniUzytkownik",
       "&Użytkownik",
       {E{"acEwdMessages", "Wiado&mości", "", TOpen::Messages, 0, "TfrmInternalMessages"},
        E{"acEwdDirectMessages", "Wiadomości &bezpośrednie", "", TOpen::ListNotMax, 9, "TfrmMessages"},
        E{"acConfUserSetup", "&Ustawienia", "F9", TOpen::Modal, 0, "TfrmUserSetup"},
        E{"acConfAdminSettings", "Ustawienia &admin.", "", TOpen::Modal, 0, "TfrmSettings"},
        E{"acConfDBAccessTree", "Up&rawnienia", "Ctrl+R", TOpen::Rights, 0, "TfrmDBAccessView"},
        E{"acConfPassword", "Hasło użytkownika", "", TOpen::Operation},
        E{"acConfPasswordLockApp", "Blokada stanowiska", "", TOpen::Lock},
        E{"acConfSaveSettings", "Zapisz ustawienia", "", TOpen::SaveLayouts},
        E{"acConfResetSettings", "Reset ustawień", "", TOpen::ResetLayouts}}},
      {"mniPomoc",
       "&Pomoc",
       {E{"acHelpIndex", "Pomoc", "F1", TOpen::Help, 0, "", 0, "", "Okno pomocy"},
        E{"acHelpAbout", "O programie", "", TOpen::About, 0, "", 0, "", "Dane o aplikacji i producencie"}}},
  };
  return menus;
}

// ---------------------------------------------------------------- window

namespace {

// The hook, when set, replaces the real mouse; the idle lock reads the pointer through this
// function, so it follows the hook as well.
TPoint PointerPosition() {
  if (PointerPositionHook) return PointerPositionHook();
  return MouseCursorPos();
}

TLigBitBtn* WindowButton(TfrmMain* AOwner, TWinControl* AParent, const char* AName, const char* AHint,
                         std::function<void()> AClick) {
  auto* b = Make<TLigBitBtn>(AOwner);
  b->SetName(QString::fromLatin1(AName));
  b->SetParent(AParent);
  b->SetAlign(alRight);
  b->SetWidth(28);
  // The glyph is looked up by the button's own name, so SetName has to come before this line.
  b->SetGlyph(NamedGlyph(b->Name(), 16));
  b->SetHint(QString::fromUtf8(AHint));
  b->SetShowHint(true);
  b->OnClick = [AClick = std::move(AClick)](TObject*) { AClick(); };
  return b;
}

TLigLabel* PanelLabel(TfrmMain* AOwner, TWinControl* AParent, const char* AName) {
  auto* l = Make<TLigLabel>(AOwner);
  l->SetName(QString::fromLatin1(AName));
  l->SetParent(AParent);
  l->SetAlign(alLeft);
  l->SetCaption(QString());
  return l;
}

// The layout settings of the student lists and their copies kept while the
// program runs; the logged-in user's own rows.
const char* const StudLayoutKeys[] = {"STUD_LAYOUT_ALL", "STUD_LAYOUT_ONE"};

// Writes the row of the user logged in at the time of the call, so it must not run before login.
void SetUserSetting(const QString& AName, const QString& AValue) {
  TSettings::SetValue(AName, AValue, LoggedInUserCode());
}

}  // namespace

// The constructor leaves the window bare; its parts are made in AfterConstruction, and pointers
// such as StatusBar are not usable before that.
TfrmMain::TfrmMain(TComponent* AOwner) : TLigForm(AOwner) {}

// The help viewer is a window of the program's: it goes with the main window.
TfrmMain::~TfrmMain() { CloseHelpViewer(); }

// The order matters: the panels exist before their labels are cleared, the status bar before it is
// handed to TNotify, and the menu before the closing ActionUpdate. Each handler hung on an object
// outside the window here has its counterpart in BeforeDestruction.
void TfrmMain::AfterConstruction() {
  TLigForm::AfterConstruction();
  GMainWindow = this;
  SetName(QStringLiteral("frmMain"));
  SetCaption(QStringLiteral("Tarvo Klient"));
  SetFormStyle(fsMDIForm);
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetClientWidth(1024);
  SetClientHeight(700);

  // Creation step 1: the window's skin is the program's; the user's look,
  // read at login, goes on it now and whenever the settings are read again.
  auto* skin = Make<TLigAdvSkin>(this);
  skin->SetName(QStringLiteral("LigAdvSkin"));
  skin->SetSkinType(skinModern);
  if (TTASettings* settings = TASettings()) {
    // The handler keeps a plain pointer to the skin, which belongs to this window. It is set
    // before ApplySettings so that this first call already finds it, and BeforeDestruction removes
    // it before the skin goes.
    settings->OnApplySkin = [skin](const TUserLook& ALook) { ApplyUserLookToSkin(*skin, ALook); };
    settings->ApplySettings();
  }

  BuildMenu();
  BuildPanels();

  StatusBar = Make<TStatusBar>(this);
  StatusBar->SetName(QStringLiteral("StatusBar"));
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  // Eight panels, addressed by index elsewhere: 0 and 1 are drawn below, 3 shows hints and is
  // given to TNotify, and 4 to 7 are filled in FormShowSteps. Adding or removing a width shifts
  // those indexes.
  for (int w : {57, 28, 72, 350, 70, 70, 70, 550}) StatusBar->AddPanel()->SetWidth(w);
  StatusBar->Panels(0)->Style = psOwnerDraw;
  StatusBar->Panels(1)->Style = psOwnerDraw;
  StatusBar->OnDrawPanel = [](TStatusBar* ABar, TStatusPanel* APanel, const TRect& R) {
    TCanvas* c = &ABar->Canvas();
    if (APanel == ABar->Panels(0) && AP::SocketAP()) {
      c->Brush().SetColor(clBlue);
      c->FrameRect(R);
    } else if (APanel == ABar->Panels(1)) {
      // The red frame appears for a count of exactly 1; at 0, or at 2 and above, the panel is
      // filled with the button colour, which also wipes an earlier frame.
      if (AP::WaitIndicator().Counter() == 1) {
        c->Brush().SetColor(clRed);
        c->FrameRect(R);
      } else {
        c->Brush().SetColor(clBtnFace);
        c->FillRect(R);
      }
    }
  };

  TimerCloseSplash = Make<TTimer>(this);
  TimerCloseSplash->SetName(QStringLiteral("TimerCloseSplash"));
  // Stays off until FormShowSteps starts it, as the fade should begin when the main window is
  // shown.
  TimerCloseSplash->SetEnabled(false);
  TimerCloseSplash->SetInterval(100);
  TimerCloseSplash->OnTimer = [this](TObject*) { TimerCloseSplashTimer(); };
  // Makes a timer that is enabled last, once its interval and handler are in place, so that it
  // cannot tick half set up.
  const auto timer = [this](const char* AName, int AInterval, bool AEnabled, std::function<void()> ATick) {
    auto* t = Make<TTimer>(this);
    t->SetName(QString::fromLatin1(AName));
    t->SetEnabled(false);
    t->SetInterval(AInterval);
    t->OnTimer = [ATick = std::move(ATick)](TObject*) { ATick(); };
    t->SetEnabled(AEnabled);
    return t;
  };
  TimerCountBPS = timer("TimerCountBPS", 1000, false, [this] { TimerCountBPSTimer(); });
  // 120000 ms is a starting value; PublishShowVariables puts the configured interval in its place
  // before the timer is switched on.
  TimerCheckMessages = timer("TimerCheckMessages", 120000, false, [this] { TimerCheckMessagesTimer(); });
  TimerCloseApp = timer("TimerCloseApp", 1000, false, [this] { TimerCloseAppTimer(); });
  // The one timer that runs from the start: it shows and hides the window buttons as child windows
  // come and go.
  TimerCloseBtn = timer("TimerCloseBtn", 500, true, [this] { TimerCloseBtnTimer(); });

  // Creation step 4.
  FSplashX = 0;
  MessageCheckInfo.clear();
  AutoLockApp_MouseX = AutoLockApp_MouseY = AutoLockApp_IdleTime = 0;
  FLastCheck = -1.0;
  NewMessageFlash = 0;
  SetWindowState(wsMaximized);
  // 5. The request indicator follows each request.
  AP::WaitIndicator().OnAnimTimer = [this] {
    // Invalidating the bar makes it repaint, and with that OnDrawPanel reads the counter again.
    if (StatusBar) StatusBar->Invalidate();
  };
  // 6.
  AP::Observable().RegisterObserver(this);
  labCloseAppCaption->SetCaption(QString());
  labCloseAppTime->SetCaption(QString());
  TNotify::RegisterStatusPanel(StatusBar, 3);
  NewMessageCount = 0;
  if (Application) Application->OnHint = [this](TObject*) { StatusBarHint(); };
  // The application's activation moves the timetable's info window.
  if (Application) {
    Application->OnActivate = [this](TObject*) { ApplicationEventsActivate(); };
    Application->OnDeactivate = [this](TObject*) { ApplicationEventsDeactivate(); };
  }
  // Sets the first state of the menu. While the window is not visible, entries stay disabled
  // except the three that ActionUpdate exempts, and those still need their window registered.
  ActionUpdate();
}

void TfrmMain::BuildPanels() {
  // A panel of the bar above the child windows; the width or height given
  // is the one its alignment leaves free.
  const auto panel = [this](const char* AName, TWinControl* AParent, TAlign AAlign, int ASize) {
    auto* p = Make<TLigPanel>(this);
    p->SetName(QString::fromLatin1(AName));
    p->SetParent(AParent);
    p->SetAlign(AAlign);
    // An alTop panel takes its width from the parent, so ASize is its height; for the left and
    // right panels it is the width.
    if (AAlign == alTop)
      p->SetHeight(ASize);
    else
      p->SetWidth(ASize);
    p->SetCaption(QString());
    return p;
  };
  // Parents come before children: pMessages and pWindowButtons are placed on pMenuBar, and the
  // buttons and labels on those two.
  pMenuBar = panel("pMenuBar", this, alTop, 30);
  pMessages = panel("pMessages", pMenuBar, alLeft, 420);
  btnCheckMsg = WindowButton(this, pMessages, "btnCheckMsg", "Wiadomości", [this] { acEwdMessagesExecute(); });
  // WindowButton aligns to the right; this button belongs at the left of the message labels.
  btnCheckMsg->SetAlign(alLeft);
  btnCheckMsg->SetEnabled(false);
  labMsgCount = PanelLabel(this, pMessages, "labMsgCount");
  labCloseAppCaption = PanelLabel(this, pMessages, "labCloseAppCaption");
  labCloseAppTime = PanelLabel(this, pMessages, "labCloseAppTime");

  pWindowButtons = panel("pWindowButtons", pMenuBar, alRight, 90);
  // Hidden until TimerCloseBtnTimer finds a child window open.
  pWindowButtons->SetVisible(false);
  btnCloseActiveWnd =
      WindowButton(this, pWindowButtons, "btnCloseActiveWnd", "Zamknij aktywne okno", [this] { btnCloseActiveWndClick(); });
  btnTileVert = WindowButton(this, pWindowButtons, "btnTileVert", "Ustaw dwa okna sąsiadująco w pionie",
                             [this] { btnTileVertClick(); });
  btnTileHor = WindowButton(this, pWindowButtons, "btnTileHor", "Ustaw dwa okna sąsiadująco w poziomie",
                            [this] { btnTileHorClick(); });
}

// Gives 0 before the panels exist. The tiling handlers subtract it, as the bar takes its height
// from the room for child windows.
int TfrmMain::MenuBarHeight() const { return pMenuBar ? pMenuBar->Height() : 0; }

// Undoes what AfterConstruction and the show steps hung on objects that outlive the window. Those
// handlers capture this window, so one left behind would be called on freed memory. The base class
// comes last, while the members used here still exist.
void TfrmMain::BeforeDestruction() {
  if (TTASettings* settings = TASettings()) settings->OnApplySkin = nullptr;
  AP::WaitIndicator().OnAnimTimer = nullptr;
  AP::Observable().UnregisterObserver(this);
  TNotify::RegisterStatusPanel(nullptr, 3);
  // The idle lock was built with a pointer to this window and has to go before it.
  FIdleLock.reset();
  if (Application) {
    Application->OnActivate = nullptr;
    Application->OnDeactivate = nullptr;
  }
  if (Application) Application->OnHint = nullptr;
  // Each pass takes the item at index 0 and removes it from its parent before freeing it; the list
  // shrinks by one every time, so the loop ends with an empty submenu.
  while (mniEwdAct && mniEwdAct->Count() > 0) {
    TMenuItem* item = mniEwdAct->Items(0);
    mniEwdAct->Remove(item);
    item->Free();
  }
  // The test keeps the pointer intact if a later main window has taken it over in the meantime.
  if (GMainWindow == this) GMainWindow = nullptr;
  // The login window is still held here when the main window goes before the fade has ended, that
  // is before the twelfth tick.
  if (FSplash) {
    FSplash->Free();
    FSplash = nullptr;
  }
  TLigForm::BeforeDestruction();
}

// Turns the table into the menu. A row with an action gets its caption, hint and shortcut through
// the action; a bare row gets them on the item itself. FActions and FItems remember which row each
// came from, and the lookups and updates later on depend on them.
void TfrmMain::BuildMenu() {
  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  // The idle update asks for each action; one pass sets them all.
  ActionList->OnUpdate = [this](TBasicAction* AAction, bool& AHandled) {
    // The update is asked for once per action, but ActionUpdate already covers the whole menu, so
    // it runs for the first action and the other calls are just marked as handled.
    if (ActionList->ActionCount() > 0 && AAction == ActionList->Actions(0)) ActionUpdate();
    AHandled = true;
  };
  MainMenu = Make<TMainMenu>(this);
  MainMenu->SetName(QStringLiteral("MainMenu"));
  for (const TMenuDef& m : MenuDefs()) {
    auto* top = Make<TMenuItem>(MainMenu);
    top->SetName(QString::fromLatin1(m.Name));
    top->SetCaption(QString::fromUtf8(m.Caption));
    MainMenu->Items()->Add(top);
    for (const TEntry& e : m.Entries) {
      auto* item = Make<TMenuItem>(MainMenu);
      const QString name = QString::fromLatin1(e.Name);
      // "F4, Ctrl+N" gives F4 and Ctrl+N. The first becomes the real shortcut, the rest are
      // matched in IsShortCut. An empty string gives an empty list, as empty parts are skipped.
      const QStringList keys = QString::fromLatin1(e.ShortCut).split(QStringLiteral(", "), Qt::SkipEmptyParts);
      if (e.IsAction()) {
        auto* a = Make<TAction>(this);
        a->SetName(name);
        a->SetCaption(QString::fromUtf8(e.Caption));
        a->SetHint(QString::fromUtf8(e.Hint));
        if (!keys.isEmpty()) a->ShortCut = TextToShortCut(keys.first());
        a->SetActionList(ActionList);
        const TEntry* entry = &e;
        a->OnExecute = [this, entry](TObject*) { Execute(*entry, 0); };
        // The item's name is the action's with "ac" replaced by "mi": acELS gives miELS. Action
        // and item so keep different names under the same window.
        item->SetName(QStringLiteral("mi") + name.mid(2));
        item->SetAction(a);
        FActions.emplace_back(a, &e);
      } else {
        item->SetName(name);
        item->SetCaption(QString::fromUtf8(e.Caption));
        if (!keys.isEmpty()) item->ShortCut = TextToShortCut(keys.first());
        // The act submenu itself has nothing to execute; BuildActsMenu gives its items their own
        // handlers.
        if (e.Open != TOpen::Acts) {
          const TEntry* entry = &e;
          item->OnClick = [this, entry](TObject*) { Execute(*entry, 0); };
        }
      }
      // Must follow SetAction, from which the item takes its caption. acELS shows why: the action
      // is called "ac&ELS", the menu shows "Lista &ELS".
      if (*e.ItemCaption) item->SetCaption(QString::fromUtf8(e.ItemCaption));
      if (*e.Hint) item->Hint = QString::fromUtf8(e.Hint);
      if (e.Open == TOpen::Acts) mniEwdAct = item;
      top->Add(item);
      FItems.emplace_back(item, &e);
    }
  }
  SetMenu(MainMenu);
}

TAction* TfrmMain::FindAction(const QString& AName) const {
  for (const auto& [a, e] : FActions)
    if (a->Name() == AName) return a;
  return nullptr;
}

// Searches by the name in the table, not by the item's own: "acELS" finds the item named miELS.
// The items for single acts have no row of their own and are not found.
TMenuItem* TfrmMain::FindItem(const QString& AName) const {
  for (const auto& [item, e] : FItems)
    if (QLatin1String(e->Name) == AName) return item;
  return nullptr;
}

// Tells whether Execute would have something to open. It has to use the same registry and key as
// Execute does for each style, or an enabled entry would do nothing when chosen.
bool TfrmMain::Available(const TEntry& AEntry) const {
  switch (AEntry.Open) {
    case TOpen::Exit:
    case TOpen::About:
    case TOpen::Lock:
    case TOpen::SaveLayouts:
    case TOpen::ResetLayouts:
    case TOpen::Help: return true;
    case TOpen::Modal:
    case TOpen::Messages:
    case TOpen::Rights: return ModalRegistry().count(QString::fromLatin1(AEntry.Class)) > 0;
    case TOpen::Operation: return OperationRegistry().count(QString::fromLatin1(AEntry.Name)) > 0;
    // Needs at least one act item besides the registered window, so the submenu stays disabled
    // until BuildActsMenu has filled it.
    case TOpen::Acts: return FormKindRegistered(AEntry.Kind) && mniEwdAct && mniEwdAct->Count() > 0;
    case TOpen::FrmHeads: return FormKindRegistered(AEntry.Kind);
    default: return FormKindRegistered(AEntry.Kind);
  }
}

// Works in two passes: the actions first, then the items, because an item with an action copies
// the state just computed for that action.
void TfrmMain::ActionUpdate() {
  const bool shown = Visible();
  for (const auto& [a, e] : FActions) {
    const QString name = a->Name();
    // These three keep the state their rights give them.
    const bool own = name == QLatin1String("acELS") || name == QLatin1String("acEwdThesisList") ||
                     name == QLatin1String("acDutyDayList");
    // The three named actions are exempt from the visibility test but not from the registration
    // test: without a registered window they are disabled like the others.
    a->SetEnabled(Available(*e) && (own || shown));
  }
  for (const auto& [item, e] : FItems) {
    // The cast holds because BuildMenu attaches TAction objects and nothing else to these items.
    const bool enabled = item->Action() ? static_cast<TAction*>(item->Action())->Enabled() : shown && Available(*e);
    if (item->Enabled() != enabled) item->SetEnabled(enabled);
  }
}

// The loop starts at index 1, since the first shortcut already belongs to the action or item. For
// "F4, Ctrl+N" it thus tests Ctrl+N alone. A match on a disabled item is passed over and the key
// goes on to the base class.
bool TfrmMain::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut key = ShortCut(AKey, AShift);
  // The second shortcuts of the menu ("F4, Ctrl+N").
  for (const auto& [item, e] : FItems) {
    const QStringList keys = QString::fromLatin1(e->ShortCut).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (int i = 1; i < keys.size(); ++i)
      if (TextToShortCut(keys[i]) == key && item->Enabled()) {
        item->Click();
        return true;
      }
  }
  return TLigForm::IsShortCut(AKey, AShift);
}

// Lists the menu as text, one line per item in the form "  Lista &studentów | F2 |
// acEwdStudentsList | enabled | -", with "-" for an empty shortcut or hint. It goes two levels
// deep, so the items inside the act submenu are left out.
QStringList TfrmMain::MenuDump() const {
  QStringList lines;
  for (int i = 0; i < MainMenu->Items()->Count(); ++i) {
    const TMenuItem* top = MainMenu->Items()->Items(i);
    lines << top->Caption();
    for (int j = 0; j < top->Count(); ++j) {
      const TMenuItem* item = top->Items(j);
      const TEntry* entry = nullptr;
      for (const auto& [it, e] : FItems)
        if (it == item) entry = e;
      // The table's text is preferred because it holds all the shortcuts of a row, while the item
      // knows just the first.
      const QString keys = entry ? QString::fromLatin1(entry->ShortCut) : ShortCutToText(item->ShortCut);
      lines << QStringLiteral("  %1 | %2 | %3 | %4 | %5")
                   .arg(item->Caption(), keys.isEmpty() ? QStringLiteral("-") : keys,
                        item->Action() ? item->Action()->Name() : item->Name(),
                        item->Enabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                        item->Hint.isEmpty() ? QStringLiteral("-") : item->Hint);
    }
  }
  return lines;
}

// Opens a window for the list styles. The creator is checked first, so that Fresh does not close
// an open window it could not replace.
void TfrmMain::OpenList(const TEntry& AEntry) {
  const auto it = KindRegistry().find(AEntry.Kind);
  if (it == KindRegistry().end() || !it->second.Create) return;
  if (AEntry.Open == TOpen::Fresh) {
    // ShowFormByKind serves as the test for an open window. After the close, the code falls
    // through to create the new one.
    if (ShowFormByKind(AEntry.Kind)) CloseFormByKind(AEntry.Kind);
  } else if (ShowFormByKind(AEntry.Kind)) {
    return;
  }
  TLigForm* form = it->second.Create(this, AEntry.Mode);
  if (!form) return;
  switch (AEntry.Open) {
    case TOpen::ListMaxOnly:
    case TOpen::Fresh: form->SetWindowState(wsMaximized); break;
    case TOpen::ListShown: form->Show(); break;
    case TOpen::ListNotMax: form->Show(); break;
    default:
      // The window is shown first and maximised afterwards; ListNotMax and ListShown stop after
      // Show and keep the size the window has.
      form->Show();
      form->SetWindowState(wsMaximized);
      break;
  }
}

// The single way from menu to window. ATag matters for the act lists alone, where it is the act's
// ID; handlers made in BuildMenu pass 0. An entry whose registration has gone is quietly ignored.
void TfrmMain::Execute(const TEntry& AEntry, int ATag) {
  switch (AEntry.Open) {
    case TOpen::Exit: Close(); return;
    case TOpen::About: ShowAbout(); return;
    case TOpen::Modal: {
      const auto it = ModalRegistry().find(QString::fromLatin1(AEntry.Class));
      if (it != ModalRegistry().end()) ShowAndFreeModal(it->second(this));
      return;
    }
    case TOpen::Operation: {
      const auto it = OperationRegistry().find(QString::fromLatin1(AEntry.Name));
      if (it != OperationRegistry().end()) it->second();
      return;
    }
    case TOpen::FrmHeads: ShowDidFrmHeads(); return;
    case TOpen::Messages: acEwdMessagesExecute(); return;
    case TOpen::Rights: {
      // The rights are loaded before the window is created, so that it opens on what Load has just
      // read.
      DBAccessCUBE().Load();
      const auto it = ModalRegistry().find(QString::fromLatin1(AEntry.Class));
      if (it != ModalRegistry().end()) ShowAndFreeModal(it->second(this));
      return;
    }
    case TOpen::Lock: acConfPasswordLockAppExecute(); return;
    case TOpen::SaveLayouts: acConfSaveSettings(); return;
    case TOpen::ResetLayouts: acConfResetSettings(); return;
    case TOpen::Help: acHelpIndexExecute(); return;
    case TOpen::Acts: {
      // One window per act type, told apart by its tag (the type).
      if (ShowFormByKind(AEntry.Kind, ATag)) return;
      const auto it = KindRegistry().find(AEntry.Kind);
      if (it == KindRegistry().end() || !it->second.Create) return;
      TLigForm* form = it->second.Create(this, ATag);
      if (!form) return;
      // Without the tag the next choice of the same act would not find this window through
      // ShowFormByKind, and a second one would open.
      form->Tag = ATag;
      form->Show();
      form->SetWindowState(wsMaximized);
      return;
    }
    default: OpenList(AEntry);
  }
}

// Hands the login window over: from here on this window frees it, at the end of the fade or in
// BeforeDestruction.
void TfrmMain::SetSplash(TfrmSplash* ASplash) { FSplash = ASplash; }

void TfrmMain::DoShow() {
  TLigForm::DoShow();
  if (FShownOnce) return;
  // Set before the steps run, because FormShowSteps itself calls SetVisible, which could lead back
  // here.
  FShownOnce = true;
  FormShowSteps();
  // Not called when the version check has stopped the start, as the steps after it were skipped.
  if (OnShown && !VersionBlocked) OnShown();
}

void TfrmMain::FormShowSteps() {
  // 1. The height lowered by 100 pixels; the window stays maximized.
  SetHeight(Height() - 100);
  SetWindowState(wsMaximized);
  // 2.
  if (FuncRightsHook && UserFuncRights) FuncRightsHook(UserFuncRights, this);
  // 3 to 6.
  PublishShowVariables();
  // 7. The fade of the login window (its ticks also start the transfer rate).
  TimerCloseSplash->SetEnabled(true);
  if (Screen) Screen->SetCursor(crDefault);
  // 8. The database's version against the program's.
  QString programVersion;
  if (ProgramVersionForCheck)
    programVersion = ProgramVersionForCheck();
  else
    TOOL_GetVersionText(programVersion);
  // A missing versions object, or one without an "alter" entry, leaves dbVersion empty. That leads
  // to the warning below and not to a block.
  const TSubmodule* alter = TAVersions() ? TAVersions()->Find(QStringLiteral("alter")) : nullptr;
  const QString dbVersion = alter ? alter->Version.trimmed() : QString();
  TTASettings* settings = TASettings();
  // 9.
  const TUser& user = CurrentUser();
  const QString caption = QStringLiteral("Zalogowano jako: ") + StrAsSurname(user.FirstName) + u' ' +
                          StrAsSurname(user.SurName) + QStringLiteral(" (") + user.Login + QStringLiteral(") na ") +
                          (settings ? settings->SchoolName : QString());
  // 10. An empty version cannot be compared: the warning only.
  if (dbVersion.isEmpty()) {
    MsgWarning(QStringLiteral("OSTRZEŻENIE: G_Versions[DATABASE] jest puste"));
  } else if (TAVersions() && TAVersions()->CheckDatabaseVersion(programVersion) < 0) {
    // The end is requested; the program's main window ends the run.
    VersionBlocked = true;
    // The run is ended here only if this window is the application's main form; otherwise
    // VersionBlocked alone tells the caller.
    if (Application && Application->MainForm() == this) Application->Terminate();
    // Leaving here skips the caption, the idle lock, the message timer and the act menu. The fade
    // timer is already running, so the login window still goes away.
    return;
  }
  // 11. The status panels.
  QString version;
  StatusBar->Panels(4)->SetText(QStringLiteral("Wer: ") + TOOL_GetVersionText(version));
  StatusBar->Panels(5)->SetText(QStringLiteral("AP: ") + (settings ? settings->WorkingAP : QString()));
  StatusBar->Panels(6)->SetText(QStringLiteral("DB: ") + dbVersion);
  // With the debug service mode on, the panel shows the database's URL in place of its plain name.
  StatusBar->Panels(7)->SetText(QStringLiteral("Baza: ") +
                                (settings ? (TDebug::Instance().Service() ? settings->DbURL : settings->DbName())
                                          : QString()));
  // 12.
  SetCaption(caption);
  SetVisible(true);
  FIdleLock = std::make_unique<TIdleLock>(this, this, [] { return PointerPosition(); });
  // The interval was set from the settings in PublishShowVariables, so the timer starts with the
  // configured value.
  TimerCheckMessages->SetEnabled(true);
  // 13.
  BuildActsMenu();
  // 14.
  SoundNotify = TSettings::GetBool(QStringLiteral("SYSTEM_SOUND_NOTIFY"));
  // 15.
  try {
    // A failure here is reported and the show goes on: the remaining steps do not depend on the
    // printout dictionaries.
    BuildVarDicForReports();
  } catch (const Exception& E) {
    MsgError(QStringLiteral("(TfrmMain) Błąd publikacji słowników dla wydruków: ") + E.Message());
  }
  // 16. The student lists' layouts as the session began.
  for (const char* key : StudLayoutKeys)
    SetUserSetting(QLatin1String(key) + QStringLiteral("_TMP"), TSettings::GetStr(QLatin1String(key)));
  // The window is visible by now, so the entries held back until then are enabled at once instead
  // of at the next idle update.
  ActionUpdate();
  GetLogger(QStringLiteral("TarvoLog")).Info(QStringLiteral("Okno główne: ") + caption, QStringLiteral("TfrmMain"));
  // 17.
  if (PasswordChangeIfDueHook) PasswordChangeIfDueHook();
}

// Runs every 100 ms. Ticks 1 to 3 leave the login window as it is, ticks 4 to 11 fade it, and tick
// 12 frees it, about 1.2 seconds after the start.
void TfrmMain::TimerCloseSplashTimer() {
  ++FSplashX;
  if (FSplashX >= 4) TimerCountBPS->SetEnabled(true);
  // Without a login window the timer still has to reach tick 4, where it starts the transfer rate
  // timer, and then stops itself.
  if (!FSplash) {
    if (FSplashX >= 4) TimerCloseSplash->SetEnabled(false);
    return;
  }
  if (FSplashX >= 4 && FSplashX <= 11) {
    FSplash->SetAlphaBlend(true);
    // Tick 4 gives 255 - 25 * 1 = 230 and tick 11 gives 255 - 25 * 8 = 55, so the value stays
    // within 0 to 255.
    FSplash->SetAlphaBlendValue(255 - 25 * (FSplashX - 3));
  } else if (FSplashX >= 12) {
    TimerCloseSplash->SetEnabled(false);
    TfrmSplash* splash = FSplash;
    // The member is cleared before the window is freed, so code that runs during Free finds no
    // half-destroyed window through it.
    FSplash = nullptr;
    splash->Free();
  }
}

// Publishes values for the printouts and reads two settings. It has to run before
// TimerCheckMessages is switched on. Without settings the semester code is empty, and the names
// are asked for with that.
void TfrmMain::PublishShowVariables() {
  // 3.
  TTASettings* settings = TASettings();
  const QString sem = settings ? settings->CurSem : QString();
  VariableCUBE().AddVariableString(QStringLiteral("ACADEMIC_YEAR"), TOOL_YearNameBySemCode(sem));
  VariableCUBE().AddVariableString(QStringLiteral("ACADEMIC_SEM"), TOOL_SemNameBySemCode(sem));
  VariableCUBE().AddVariableString(
      QStringLiteral("OPEWD_ZARZADZENIE"),
      TSettings::StrDef(QStringLiteral("OPER_EWD_ZARZADZENIE"), QStringLiteral(">>> brak zarządzenia w konfiguracji <<<")));
  // 4, 5.
  MeanRoundPolicy = TSettings::IntDef(QStringLiteral("MEAN_ROUND_POLICY"), 0);
  // The setting is in seconds, the timer in milliseconds: the default of 120 gives 120000.
  TimerCheckMessages->SetInterval(TSettings::IntDef(QStringLiteral("MSG_CHECK_INTERVAL"), 120) * 1000);
  // 6.
  const QLocale locale = QLocale::system();
  QStringList names, shorts, codes, plain;
  // The four lists are filled together so that position m - 1 means the same month in each. March
  // gives "03" in codes and "3" in plain, which is the sole difference between MONTHS and MONTHS1.
  // The names follow the system's locale.
  for (int m = 1; m <= 12; ++m) {
    names << locale.monthName(m, QLocale::LongFormat);
    shorts << locale.monthName(m, QLocale::ShortFormat);
    codes << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    plain << QString::number(m);
  }
  VariableCUBE().AddVariableDictionary(QStringLiteral("MONTHS"), names.join(u'|'), shorts.join(u'|'), codes.join(u'|'));
  VariableCUBE().AddVariableDictionary(QStringLiteral("MONTHS1"), names.join(u'|'), shorts.join(u'|'), plain.join(u'|'));
}

// Can be called again: the old items are removed first, then one is made for each act in the
// dictionary. If the dictionary cannot be read, the error is shown and the submenu ends up empty
// and disabled.
void TfrmMain::BuildActsMenu() {
  if (!mniEwdAct) return;
  while (mniEwdAct->Count() > 0) {
    TMenuItem* item = mniEwdAct->Items(0);
    mniEwdAct->Remove(item);
    item->Free();
  }
  std::shared_ptr<TCustomDictionary> acts;
  try {
    acts = TDicLibrary::Instance().GetDictionary(QStringLiteral("ACT"));
  } catch (const Exception& E) {
    MsgError(QStringLiteral("(TfrmMain) Nie można odczytać słownika ACT: ") + E.Message());
  }
  // The handlers need the table row of the submenu, since Execute takes the kind and the style
  // from there.
  const TEntry* entry = nullptr;
  for (const auto& [item, e] : FItems)
    if (item == mniEwdAct) entry = e;
  if (acts && entry)
    for (int i = 0; i < acts->Count(); ++i) {
      const TBaseDictionaryEntry* act = acts->GetEntry(i);
      // Entries without a positive ID get no item; the ID becomes the window's tag, and 0 is what
      // ordinary entries pass.
      if (!act || act->ID <= 0) continue;
      auto* item = Make<TMenuItem>(MainMenu);
      item->SetName(QStringLiteral("mniAct%1").arg(act->ID));
      item->SetCaption(QStringLiteral("Opcja \"%1\"").arg(act->Name));
      // The tag carries the ID to the handler: act 5 becomes item mniAct5 with tag 5, Execute gets
      // 5, and the window made for it is tagged 5. Choosing it again finds that window.
      item->Tag = act->ID;
      item->OnClick = [this, entry, item](TObject*) { Execute(*entry, int(item->Tag)); };
      mniEwdAct->Add(item);
    }
  mniEwdAct->SetEnabled(mniEwdAct->Count() > 0 && FormKindRegistered(8));
  // The rights were applied in FormShowSteps before these items existed, so they are applied once
  // more to cover them.
  if (FuncRightsHook && UserFuncRights) FuncRightsHook(UserFuncRights, this);
}

// Does the work of OpenList for kind 296 and also keeps the window in frmDidFrmHeads, whether it
// was found open or newly made.
void TfrmMain::ShowDidFrmHeads() {
  const auto it = KindRegistry().find(296);
  if (it == KindRegistry().end() || !it->second.Create) return;
  if (ShowFormByKind(296)) {
    frmDidFrmHeads = TOOL_FindOpenFormByKind(296);
    return;
  }
  TLigForm* form = it->second.Create(this, 0);
  if (!form) return;
  form->Show();
  form->SetWindowState(wsMaximized);
  frmDidFrmHeads = form;
}

void TfrmMain::acEwdMessagesExecute() {
  // The class is named here and in the table row acEwdMessages, which Available looks up; the two
  // names have to stay equal.
  const auto it = ModalRegistry().find(QStringLiteral("TfrmInternalMessages"));
  // The count is read anew whatever the window did.
  struct TRecount {
    TfrmMain* Main;
    // The guard is declared before the window is opened, so the recount comes after the window has
    // been shown and freed. It also runs when no window is registered or when showing it throws.
    ~TRecount() {
      const int n = SQL::Count(QStringLiteral("ID"), QStringLiteral("G_MESSAGE_STATUS"),
                               QStringLiteral("STATUS=1 AND USER_TYPE=4 AND USER_ID=%1").arg(LoggedInUserCode()));
      // A negative result counts as no messages, so the counter cannot drop below 0.
      NewMessageCount = qMax(0, n);
      Main->UpdateMessageCounter();
      Main->FLastCheck = AP::Session().GetServerTime().Value();
    }
  } recount{this};
  if (it != ModalRegistry().end()) ShowAndFreeModal(it->second(this));
}

// ---------------------------------------------------------------- layouts

void TfrmMain::acConfSaveSettings() {
  const TCursor cursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  // Puts the former cursor back on the way out, also when saving a layout throws.
  struct TRestore {
    TCursor Cursor;
    ~TRestore() {
      if (Screen) Screen->SetCursor(Cursor);
    }
  } restore{cursor};
  // The main window is left out; windows that are not a TLigForm have no SaveLayout and are passed
  // over.
  for (TCustomForm* f : OpenForms())
    if (auto* form = dynamic_cast<TLigForm*>(f); form && form != this) form->SaveLayout();
  // The reverse of the copy made when the window was shown: the working copies,
  // STUD_LAYOUT_ALL_TMP and STUD_LAYOUT_ONE_TMP, become the lasting settings.
  for (const char* key : StudLayoutKeys)
    SetUserSetting(QLatin1String(key), TSettings::GetStr(QLatin1String(key) + QStringLiteral("_TMP")));
  // The user's setup is written last, after the open windows have saved their layouts. The message
  // appears only if that succeeds.
  if (CurrentUser().WriteSetup()) MsgInfo(QStringLiteral("Ustawienia zostały zapisane"));
}

void TfrmMain::acConfResetSettings() {
  if (!MsgQuestion(QStringLiteral("Na pewno chcesz przywrócić domyślne ustawienia dla wszystkich okien?"))) return;
  // The working copies are emptied too; otherwise the next acConfSaveSettings would copy the old
  // layouts back.
  for (const char* key : StudLayoutKeys) {
    SetUserSetting(QLatin1String(key) + QStringLiteral("_TMP"), QString());
    SetUserSetting(QLatin1String(key), QString());
  }
  QString reply = SQLUpdate(QStringLiteral("ID02220015"), QStringLiteral("G_USERS"), QStringLiteral("SETUP=' '"),
                            QStringLiteral("CODE=%1").arg(LoggedInUserCode()));
  const bool done = IsResultOK(reply, false);
  // The layouts in memory are dropped whatever the result of the update; a failure is just
  // reported.
  UserLayout.clear();
  if (!done) MsgWarning(QStringLiteral("Błąd podczas przywracania domyślnych ustawień!"));
}

// ---------------------------------------------------------------- window buttons

void TfrmMain::TimerCloseBtnTimer() {
  // Polled every 500 ms, so the buttons can lag a little behind the windows. Closing needs one
  // child, tiling needs two.
  const int n = MDIChildCount();
  if (pWindowButtons->Visible() != (n > 0)) pWindowButtons->SetVisible(n > 0);
  btnCloseActiveWnd->SetVisible(n > 0);
  btnTileHor->SetVisible(n > 1);
  btnTileVert->SetVisible(n > 1);
}

void TfrmMain::btnCloseActiveWndClick() {
  if (TCustomForm* f = ActiveMDIChild()) f->Close();
}

// Gives null for a window that is missing. The tiling handlers test just the second, because a
// second child implies a first.
void TfrmMain::TwoChildren(TCustomForm*& AFirst, TCustomForm*& ASecond) const {
  AFirst = MDIChildCount() > 0 ? MDIChildren(0) : nullptr;
  ASecond = MDIChildCount() > 1 ? MDIChildren(1) : nullptr;
}

// Places two windows one above the other at full width. Further children are left where they are.
void TfrmMain::btnTileHorClick() {
  TCustomForm *first, *second;
  TwoChildren(first, second);
  if (!second) return;
  // Half the height left between the bars: with a client height of 700, a menu bar of 30 and a
  // status bar of 20 it is (700 - 30 - 20 - 8) / 2 = 321.
  const int h = (ClientHeight() - MenuBarHeight() - StatusBar->Height() - 8) / 2;
  for (TCustomForm* f : {first, second}) {
    f->SetWindowState(wsNormal);
    // The frame takes its part of h; the minimum is the client area's.
    const int inner = h - (MDIChildFrameBounds(f).Height() - f->Height());
    // A larger minimum would keep the window from shrinking to its half. If the frame adds 29 to a
    // height of 321, a minimum of 400 is lowered to 292; a smaller one is kept. The lowered
    // minimum stays after the tiling.
    if (f->Constraints().MinHeight > inner) f->Constraints().MinHeight = inner;
  }
  // The heights and places are those of the windows' frames.
  SetMDIChildFrameBounds(first, Bounds(0, 0, ClientWidth() - 8, h));
  // The top is the first window's real frame height, not h, so the two do not overlap if the first
  // came out taller than asked.
  SetMDIChildFrameBounds(second, Bounds(0, MDIChildFrameBounds(first).Height(), ClientWidth() - 8, h));
}

// The same as btnTileHorClick turned by a quarter: the windows stand side by side, and the minimum
// width is what may have to give way.
void TfrmMain::btnTileVertClick() {
  TCustomForm *first, *second;
  TwoChildren(first, second);
  if (!second) return;
  // With a client width of 1024 each window gets (1024 - 8) / 2 = 508; the second then starts at
  // 509, one pixel after the first, and ends at 1017.
  const int w = (ClientWidth() - 8) / 2;
  const int h = ClientHeight() - MenuBarHeight() - StatusBar->Height() - 9;
  for (TCustomForm* f : {first, second}) {
    f->SetWindowState(wsNormal);
    const int inner = w - (MDIChildFrameBounds(f).Width() - f->Width());
    if (f->Constraints().MinWidth > inner) f->Constraints().MinWidth = inner;
  }
  SetMDIChildFrameBounds(first, Bounds(0, 0, w, h));
  SetMDIChildFrameBounds(second, Bounds(MDIChildFrameBounds(first).Width() + 1, 0, w, h));
}

// ---------------------------------------------------------------- help and activation

void TfrmMain::acHelpIndexExecute() {
  QString folder = QCoreApplication::applicationDirPath();
  // The path normally comes without a closing slash, but a root folder has one, and adding another
  // would double it.
  if (!folder.endsWith(u'/')) folder += u'/';
  // The guide: HTML pages in the program's help folder, in the help viewer.
  const QString guide = QStringLiteral("Help/index.html");
  // A false result is taken to mean that the guide is missing, and the user is shown the path that
  // was tried.
  if (!ShowHelpViewer(folder + guide))
    MsgWarning(QStringLiteral("Twoja instalacja nie posiada pliku pomocy: ||") + folder + guide +
               QStringLiteral("||Skontaktuj się z administratorem, aby dołączył plik pomocy do programu."));
}

// Writes to panel 3, the same one that TNotify was given, so a hint and a notice replace each
// other there.
void TfrmMain::StatusBarHint() {
  if (StatusBar && Application) StatusBar->Panels(3)->SetText(Application->Hint());
}

// The hook is optional; true tells the timetable's info window that the program has become active,
// and ApplicationEventsDeactivate passes false.
void TfrmMain::ApplicationEventsActivate() {
  if (TimetableInfoWindowHook) TimetableInfoWindowHook(true);
}

void TfrmMain::ApplicationEventsDeactivate() {
  if (TimetableInfoWindowHook) TimetableInfoWindowHook(false);
}
