#include "shell/main/taMain.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "security/taUser.h"
#include "shell/login/taSplash.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taVersionMismatch.h"
#include "shell/settings/taVersions.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"

#include <map>

// ---------------------------------------------------------------- kinds

namespace {

struct TKindClass {
  int Kind;
  const char* ClassName;
};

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

struct TKindEntry {
  TFormCreator Create;
  TFormKindTest Test;
};

std::map<int, TKindEntry>& KindRegistry() {
  static std::map<int, TKindEntry> registry;
  return registry;
}
std::map<QString, std::function<TLigForm*(TComponent*)>>& ModalRegistry() {
  static std::map<QString, std::function<TLigForm*(TComponent*)>> registry;
  return registry;
}
std::map<QString, std::function<void()>>& OperationRegistry() {
  static std::map<QString, std::function<void()>> registry;
  return registry;
}

TfrmMain* GMainWindow = nullptr;

// Every open window of the application, the main window's children among them.
std::vector<TCustomForm*> OpenForms() {
  std::vector<TCustomForm*> forms;
  if (!Screen) return forms;
  for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
  return forms;
}

void ShowAndFreeModal(TLigForm* AForm) {
  struct TGuard {
    TLigForm* Form;
    ~TGuard() { Form->Free(); }
  } guard{AForm};
  AForm->ShowModal();
}

}  // namespace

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

void RegisterFormKind(int AKind, TFormCreator ACreate, TFormKindTest ATest) {
  if (FormKindClassName(AKind).isEmpty()) return;
  KindRegistry()[AKind] = {std::move(ACreate), std::move(ATest)};
}

void RegisterFormClass(const QString& AClassName, TFormCreator ACreate, TFormKindTest ATest) {
  for (const TKindClass& k : KindTable())
    if (AClassName == QLatin1String(k.ClassName)) RegisterFormKind(k.Kind, ACreate, ATest);
}

void UnregisterFormKinds() { KindRegistry().clear(); }

bool FormKindRegistered(int AKind) {
  const auto it = KindRegistry().find(AKind);
  return it != KindRegistry().end() && it->second.Create;
}

bool IsFormOfKind(const TCustomForm* AForm, int AKind) {
  if (!AForm) return false;
  const auto it = KindRegistry().find(AKind);
  if (it != KindRegistry().end() && it->second.Test) return it->second.Test(AForm);
  const QString name = FormKindClassName(AKind);
  return !name.isEmpty() && AForm->ClassName() == name;
}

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
TCustomForm* FirstOfKind(int AKind, bool AChild) {
  for (TCustomForm* f : OpenForms())
    if ((f->FormStyle() == fsMDIChild) == AChild && IsFormOfKind(f, AKind)) return f;
  return nullptr;
}
}  // namespace

bool ShowFormByKind(int AKind) {
  try {
    TCustomForm* f = FirstOfKind(AKind, false);
    if (f) {
      f->SetWindowState(wsMaximized);
      f->Show();
    } else if ((f = FirstOfKind(AKind, true))) {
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

void RegisterModalWindow(const QString& AClassName, std::function<TLigForm*(TComponent*)> ACreate) {
  ModalRegistry()[AClassName] = std::move(ACreate);
}

void RegisterMainOperation(const QString& AActionName, std::function<void()> AOperation) {
  OperationRegistry()[AActionName] = std::move(AOperation);
}

void UnregisterMainWindowEntries() {
  ModalRegistry().clear();
  OperationRegistry().clear();
  UnregisterFormKinds();
}

void TOOL_DisableMDIChildren(bool ALock) {
  if (!GMainWindow) return;
  for (int i = 0; i < GMainWindow->MDIChildCount(); ++i) GMainWindow->MDIChildren(i)->SetEnabled(!ALock);
}

TfrmMain* MainWindow() { return GMainWindow; }

// ---------------------------------------------------------------- menu

// How a menu entry opens its window.
enum class TOpen { List, ListNoIcons, ListNotMax, ListMaxOnly, ListShown, Fresh, Modal, Operation, Exit, About, Acts };

struct TfrmMain::TEntry {
  const char* Name;
  const char* Caption;
  const char* ShortCut;  // the first one is the action's; more after ", "
  TOpen Open = TOpen::Operation;
  int Kind = 0;
  const char* Class = "";
  int Mode = 0;
  const char* ItemCaption = "";  // the item's own caption where it differs
  const char* Hint = "";
  bool IsAction() const { return Name[0] == 'a' && Name[1] == 'c'; }
};

namespace {

struct TMenuDef {
  const char* Name;
  const char* Caption;
  std::vector<TfrmMain::TEntry> Entries;
};

}  // namespace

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
        E{"acEnrConfig", "&Konfiguracja", "", TOpen::Modal, 0, "TfrmEnrConfig"}}},
      {"mniDydaktyka",
       "&Dydaktyka",
       {E{"acDidMajorsList", "Lista &Kierunków", "F6", TOpen::List, 27, "TfrmDidMajorsList"},
        E{"acDidOfferList", "Lista K&ursów", "Ctrl+K", TOpen::List, 24, "TfrmDidOfferList"},
        E{"acDidGroupsList", "Lista &Grup studenckich", "Ctrl+G", TOpen::List, 25, "TfrmDidGroupsList"},
        E{"acDidPlacesList", "Lista &Miejsc zajęć", "Ctrl+M", TOpen::List, 26, "TfrmDidPlacesList"},
        E{"acDidUnitsList", "Lista &Zajęć", "Ctrl+Z", TOpen::List, 28, "TfrmDidUnitsList"},
        E{"acDidFramesList", "Lista &Ramówek programowych", "Ctrl+P", TOpen::List, 296, "TfrmDidFrmHeadsList"},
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
       {E{"acEwdMessages", "Wiado&mości", "", TOpen::Modal, 0, "TfrmInternalMessages"},
        E{"acConfUserSetup", "&Ustawienia", "F9", TOpen::Modal, 0, "TfrmUserSetup"},
        E{"acConfAdminSettings", "Ustawienia &admin.", "", TOpen::Modal, 0, "TfrmSettings"},
        E{"acConfDBAccessTree", "Up&rawnienia", "Ctrl+R", TOpen::Modal, 0, "TfrmDBAccessView"},
        E{"acConfPassword", "Hasło użytkownika", "", TOpen::Operation},
        E{"acConfPasswordLockApp", "Blokada stanowiska", "", TOpen::Operation},
        E{"acConfSaveSettings", "Zapisz ustawienia", "", TOpen::Operation},
        E{"acConfResetSettings", "Reset ustawień", "", TOpen::Operation}}},
      {"mniPomoc",
       "&Pomoc",
       {E{"acHelpIndex", "Pomoc", "F1", TOpen::Operation, 0, "", 0, "", "Okno pomocy"},
        E{"acHelpAbout", "O programie", "", TOpen::About, 0, "", 0, "", "Dane o aplikacji i producencie"}}},
  };
  return menus;
}

// ---------------------------------------------------------------- window

TfrmMain::TfrmMain(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmMain::~TfrmMain() = default;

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

  BuildMenu();

  StatusBar = Make<TStatusBar>(this);
  StatusBar->SetName(QStringLiteral("StatusBar"));
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  for (int w : {57, 28, 72, 350, 70, 70, 70, 550}) StatusBar->AddPanel()->SetWidth(w);
  StatusBar->Panels(0)->Style = psOwnerDraw;
  StatusBar->Panels(1)->Style = psOwnerDraw;
  StatusBar->OnDrawPanel = [](TStatusBar* ABar, TStatusPanel* APanel, const TRect& R) {
    TCanvas* c = &ABar->Canvas();
    if (APanel == ABar->Panels(0) && AP::SocketAP()) {
      c->Brush().SetColor(clBlue);
      c->FrameRect(R);
    } else if (APanel == ABar->Panels(1)) {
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
  TimerCloseSplash->SetEnabled(false);
  TimerCloseSplash->SetInterval(100);
  TimerCloseSplash->OnTimer = [this](TObject*) { TimerCloseSplashTimer(); };

  // Creation step 4.
  FSplashX = 0;
  MessageCheckInfo.clear();
  AutoLockApp_MouseX = AutoLockApp_MouseY = AutoLockApp_IdleTime = 0;
  FLastCheck = -1.0;
  NewMessageFlash = 0;
  SetWindowState(wsMaximized);
  // 5. The request indicator follows each request.
  AP::WaitIndicator().OnAnimTimer = [this] {
    if (StatusBar) StatusBar->Invalidate();
  };
  ActionUpdate();
}

void TfrmMain::BeforeDestruction() {
  AP::WaitIndicator().OnAnimTimer = nullptr;
  if (GMainWindow == this) GMainWindow = nullptr;
  if (FSplash) {
    FSplash->Free();
    FSplash = nullptr;
  }
  TLigForm::BeforeDestruction();
}

void TfrmMain::BuildMenu() {
  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  // The idle update asks for each action; one pass sets them all.
  ActionList->OnUpdate = [this](TBasicAction* AAction, bool& AHandled) {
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
        item->SetName(QStringLiteral("mi") + name.mid(2));
        item->SetAction(a);
        FActions.emplace_back(a, &e);
      } else {
        item->SetName(name);
        item->SetCaption(QString::fromUtf8(e.Caption));
        if (!keys.isEmpty()) item->ShortCut = TextToShortCut(keys.first());
        if (e.Open != TOpen::Acts) {
          const TEntry* entry = &e;
          item->OnClick = [this, entry](TObject*) { Execute(*entry, 0); };
        }
      }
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

TMenuItem* TfrmMain::FindItem(const QString& AName) const {
  for (const auto& [item, e] : FItems)
    if (QLatin1String(e->Name) == AName) return item;
  return nullptr;
}

bool TfrmMain::Available(const TEntry& AEntry) const {
  switch (AEntry.Open) {
    case TOpen::Exit:
    case TOpen::About: return true;
    case TOpen::Modal: return ModalRegistry().count(QString::fromLatin1(AEntry.Class)) > 0;
    case TOpen::Operation: return OperationRegistry().count(QString::fromLatin1(AEntry.Name)) > 0;
    case TOpen::Acts: return FormKindRegistered(AEntry.Kind) && mniEwdAct && mniEwdAct->Count() > 0;
    default: return FormKindRegistered(AEntry.Kind);
  }
}

void TfrmMain::ActionUpdate() {
  const bool shown = Visible();
  for (const auto& [a, e] : FActions) {
    const QString name = a->Name();
    // These three keep the state their rights give them.
    const bool own = name == QLatin1String("acELS") || name == QLatin1String("acEwdThesisList") ||
                     name == QLatin1String("acDutyDayList");
    a->SetEnabled(Available(*e) && (own || shown));
  }
  for (const auto& [item, e] : FItems) {
    const bool enabled = item->Action() ? static_cast<TAction*>(item->Action())->Enabled() : shown && Available(*e);
    if (item->Enabled() != enabled) item->SetEnabled(enabled);
  }
}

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

void TfrmMain::OpenList(const TEntry& AEntry) {
  const auto it = KindRegistry().find(AEntry.Kind);
  if (it == KindRegistry().end() || !it->second.Create) return;
  if (AEntry.Open == TOpen::Fresh) {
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
      form->Show();
      form->SetWindowState(wsMaximized);
      break;
  }
}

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
    case TOpen::Acts: {
      if (ShowFormByKind(AEntry.Kind)) return;
      const auto it = KindRegistry().find(AEntry.Kind);
      if (it == KindRegistry().end() || !it->second.Create) return;
      TLigForm* form = it->second.Create(this, ATag);
      form->Show();
      form->SetWindowState(wsMaximized);
      return;
    }
    default: OpenList(AEntry);
  }
}

void TfrmMain::SetSplash(TfrmSplash* ASplash) { FSplash = ASplash; }

void TfrmMain::DoShow() {
  TLigForm::DoShow();
  if (FShownOnce) return;
  FShownOnce = true;
  FormShowSteps();
  if (OnShown && !VersionBlocked) OnShown();
}

void TfrmMain::FormShowSteps() {
  // 1. The height lowered by 100 pixels; the window stays maximized.
  SetHeight(Height() - 100);
  SetWindowState(wsMaximized);
  // 2.
  if (FuncRightsHook && UserFuncRights) FuncRightsHook(UserFuncRights, this);
  // 7. The fade of the login window.
  if (FSplash) TimerCloseSplash->SetEnabled(true);
  if (Screen) Screen->SetCursor(crDefault);
  // 8. The database's version against the program's.
  QString programVersion;
  if (ProgramVersionForCheck)
    programVersion = ProgramVersionForCheck();
  else
    TOOL_GetVersionText(programVersion);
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
    if (Application && Application->MainForm() == this) Application->Terminate();
    return;
  }
  // 11. The status panels.
  QString version;
  StatusBar->Panels(4)->SetText(QStringLiteral("Wer: ") + TOOL_GetVersionText(version));
  StatusBar->Panels(5)->SetText(QStringLiteral("AP: ") + (settings ? settings->WorkingAP : QString()));
  StatusBar->Panels(6)->SetText(QStringLiteral("DB: ") + dbVersion);
  StatusBar->Panels(7)->SetText(QStringLiteral("Baza: ") +
                                (settings ? (TDebug::Instance().Service() ? settings->DbURL : settings->DbName())
                                          : QString()));
  // 12.
  SetCaption(caption);
  SetVisible(true);
  ActionUpdate();
  GetLogger(QStringLiteral("TarvoLog")).Info(QStringLiteral("Okno główne: ") + caption, QStringLiteral("TfrmMain"));
  // 17.
  if (PasswordChangeIfDueHook) PasswordChangeIfDueHook();
}

void TfrmMain::TimerCloseSplashTimer() {
  ++FSplashX;
  if (!FSplash) {
    TimerCloseSplash->SetEnabled(false);
    return;
  }
  if (FSplashX >= 4 && FSplashX <= 11) {
    FSplash->SetAlphaBlend(true);
    FSplash->SetAlphaBlendValue(255 - 25 * (FSplashX - 3));
  } else if (FSplashX >= 12) {
    TimerCloseSplash->SetEnabled(false);
    TfrmSplash* splash = FSplash;
    FSplash = nullptr;
    splash->Free();
  }
}
