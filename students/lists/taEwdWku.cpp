#include "students/lists/taEwdWku.h"

#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "platform/core/SysUtils.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString WkuColumns = QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE,PLACE_M");


QString BlankWhenEmpty(const QString& AText) {
  const QString t = AText.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" ") : AText;
}

}  // namespace

QString ReferencesQuestion(int ACount, const QString& AWhat) {
  return QStringLiteral("W bazie ") + PluralPL(ACount, QStringLiteral("znajduje"), QStringLiteral("znajdują"),
                                               QStringLiteral("znajduje")) +
         QStringLiteral(" się ") + QString::number(ACount) +
         PluralPL(ACount, QStringLiteral(" odwołanie"), QStringLiteral(" odwołania"), QStringLiteral(" odwołań")) +
         AWhat +
         QStringLiteral(".||<B>Czy zamienić te odwołania innym?</B>||Kliknięcie przycisku <I>Nie</I> spowoduje "
                        "usunięcie wszystkich odwołań.");
}

// ---------------------------------------------------------------- edit dialog

TfrmEwdWkuAE::TfrmEwdWkuAE(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEwdWkuAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdWkuAE"));
  SetCaption(QStringLiteral("WKU - edycja"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 470, 250);
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 470, 200);
  pMain->SetAlign(alClient);
  const auto edit = [this](const char* AName, const char* ACaption, int ATop, int AWidth, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, pMain, AName, 12, ATop, AWidth, 22);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(160);
    e->SetMaxLength(AMax);
    e->OnChange = [this](TObject*) {
      if (!FFilling) SetModified(true);
    };
    return e;
  };
  eId = edit("eId", "ID :", 10, 260, 9);
  eId->SetDataType(edtInteger);
  eId->SetRequired(true);
  eId->OnValidate = [this](TObject*, bool& ACorrect, QString& AMessage) {
    const int id = StrToIntDef(eId->Text().trimmed(), 0);
    if (WindowType == wtEdit && QString::number(id) == FEditedID) return;
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("E_WKU"), QStringLiteral("ID = %1").arg(id)) > 0) {
      MsgWarning(QStringLiteral("Wpisany <bb>ID</bb> jest już zajęty."));
      ACorrect = false;
      AMessage.clear();
    }
  };
  btnGetUniqeID = PlaceControl<TLigBitBtn>(this, pMain, "btnGetUniqeID", 380, 8, 70, 26);
  btnGetUniqeID->SetCaption(QStringLiteral("Nowy"));
  btnGetUniqeID->OnClick = [this](TObject*) { btnGetUniqeIDClick(); };
  ePlace = edit("ePlace", "Miasto :", 38, 438, 40);
  eAddress = edit("eAddress", "Adres :", 66, 438, 60);
  eZip = edit("eZip", "Kod :", 94, 260, 6);
  ePhone = edit("ePhone", "Telefon :", 122, 438, 25);
  ePlaceM = edit("ePlaceM", "Miasto w miejscowniku :", 150, 438, 40);

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 200, 470, 50);
  pButtons->SetAlign(alBottom);
  ActionList = Make<TActionList>(this);
  acSave = Make<TAction>(ActionList);
  acSave->SetName(QStringLiteral("acSave"));
  acSave->SetCaption(QStringLiteral("&Zapisz"));
  acSave->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  acSave->SetActionList(ActionList);
  acSave->OnExecute = [this](TObject*) { acSaveExecute(true); };
  acSave->SetEnabled(false);
  acClose = Make<TAction>(ActionList);
  acClose->SetName(QStringLiteral("acClose"));
  acClose->SetCaption(QStringLiteral("Z&amknij"));
  acClose->ShortCut = TextToShortCut(QStringLiteral("Esc"));
  acClose->SetActionList(ActionList);
  acClose->OnExecute = [this](TObject*) { Close(); };
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", 230, 10, 110, 31);
  btnSave->SetAction(acSave);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 348, 10, 110, 31);
  btnClose->SetAction(acClose);
}

void TfrmEwdWkuAE::SetModified(bool AValue) {
  FModified = AValue;
  acSave->SetEnabled(AValue);
}

bool TfrmEwdWkuAE::ReadFromTable(const QString& AID) {
  const int id = StrToIntDef(AID.trimmed(), 0);
  TDbRecord rec(QStringLiteral("E_WKU"), WkuColumns, wtEdit, true, QString());
  const bool found = rec.ReadFromTable(QStringLiteral("ID=%1").arg(id), QString());
  FFilling = true;
  eId->SetText(rec.GetValue(QStringLiteral("ID")).trimmed());
  ePlace->SetText(rec.GetValue(QStringLiteral("PLACE")).trimmed());
  eAddress->SetText(rec.GetValue(QStringLiteral("ADDRESS")).trimmed());
  eZip->SetText(rec.GetValue(QStringLiteral("ZIP")).trimmed());
  ePhone->SetText(rec.GetValue(QStringLiteral("PHONE")).trimmed());
  ePlaceM->SetText(rec.GetValue(QStringLiteral("PLACE_M")).trimmed());
  FFilling = false;
  FEditedID = QString::number(id);
  SetModified(false);
  return found;
}

void TfrmEwdWkuAE::btnGetUniqeIDClick() {
  eId->SetText(QString::number(std::max(0, SQL::Max(QStringLiteral("ID"), QStringLiteral("E_WKU"))) + 1));
}

void TfrmEwdWkuAE::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

void TfrmEwdWkuAE::FormShow() {
  SetCaption(WindowType == wtAdd ? QStringLiteral("Dodanie nowego WKU") : QStringLiteral("WKU - edycja danych"));
  if (eId->CanFocus()) eId->SetFocus();
}

bool TfrmEwdWkuAE::acSaveExecute(bool AFromButton) {
  if (!ValidateAllControls(pMain)) return false;
  auto clear = qScopeGuard([this] { SetModified(false); });
  TDbRecord rec(QStringLiteral("E_WKU"), WkuColumns, WindowType, true, QString());
  if (WindowType == wtEdit) {
    if (!rec.ReadFromTable(QStringLiteral("ID=%1").arg(StrToIntDef(FEditedID.trimmed(), 0)), QString())) return false;
  }
  const QString id = QString::number(StrToIntDef(eId->Text().trimmed(), 0));
  rec.SetValue(QStringLiteral("ID"), id);
  rec.SetValue(QStringLiteral("PLACE"), BlankWhenEmpty(ePlace->Text()));
  rec.SetValue(QStringLiteral("ADDRESS"), BlankWhenEmpty(eAddress->Text()));
  rec.SetValue(QStringLiteral("ZIP"), eZip->Text());
  rec.SetValue(QStringLiteral("PHONE"), BlankWhenEmpty(ePhone->Text()));
  rec.SetValue(QStringLiteral("PLACE_M"), BlankWhenEmpty(ePlaceM->Text()));
  rec.MarkAllFields();
  if (!rec.InsertUpdateRecord()) return false;
  if (LigGrid) {
    if (WindowType == wtEdit)
      LigGrid->Refresh();
    else
      TOOL_RefreshAfterInsertByID(id, LigGrid, &rec);
  }
  FEditedID = id;
  if (AFromButton) SetModalResult(mrOk);
  return true;
}

// ---------------------------------------------------------------- list frame

TFrameWkuList::TFrameWkuList(TComponent* AOwner) : TLigFrame(AOwner) {}

void TFrameWkuList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 760, 480);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 0, 760, 30);
  pSearching->SetAlign(alTop);
  ePlace = PlaceControl<TLigEdit>(this, pSearching, "ePlace", 4, 4, 260, 22);
  ePlace->SetCaption(QStringLiteral("Miasto :"));
  ePlace->SetCharCase(ecUpperCase);
  ePlace->EnterAsTab = false;
  ePlace->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, ePlace, ogWku, false, false);
    if (AKey == QChar(27)) pSearching->SetVisible(false);
  };
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 440, 760, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 520, 32);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 640, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) {
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };
  gbDetails = PlaceControl<TLigGroupBox>(this, this, "gbDetails", 0, 370, 760, 70);
  gbDetails->SetAlign(alBottom);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  lPlace = PlaceControl<TLigLabel>(this, gbDetails, "lPlace", 10, 20, 300, 18);
  lAddress = PlaceControl<TLigLabel>(this, gbDetails, "lAddress", 10, 42, 400, 18);
  lPhone = PlaceControl<TLigLabel>(this, gbDetails, "lPhone", 420, 20, 300, 18);
  ogWku = PlaceControl<TLigGrid>(this, this, "ogWku", 0, 30, 760, 340);
  ogWku->SetAlign(alClient);
}

void TFrameWkuList::DoCreate() {
  ePlace->SetText(QString());
  TLigGrid* g = ogWku;
  g->SetGridColumns(QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"), QString(),
                    QStringLiteral("ID,Miasto,Adres,Kod,Telefon"));
  g->DefineSQL_Fields(QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"), QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"));
  g->SQL_Table = QStringLiteral("E_WKU");
  g->SQL_Filter = QStringLiteral("ID > 0");
  g->DefineKeyColumns(QStringLiteral("ID"));
  const std::pair<const char*, int> widths[] = {
      {"ID", 100}, {"PLACE", 200}, {"ADDRESS", 200}, {"ZIP", 50}, {"PHONE", 150}};
  for (const auto& [col, w] : widths) g->SetColWidth(QLatin1String(col), w);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg miasta"), {"PLACE", "ID"}, {"PLACE", "ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { RowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  SetPanelSearching(true);
  SetPanelDetails(true);
}

void TFrameWkuList::SetPanelSearching(bool AValue) {
  FPanelSearching = AValue;
  if (!AValue) pSearching->SetVisible(false);
  TLigButtonSet visible = LigNav->VisibleButtons();
  LigNav->SetVisibleButtons(AValue ? visible | NavBit(onbSearch) : visible & ~NavBit(onbSearch));
}

void TFrameWkuList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  gbDetails->SetVisible(AValue);
}

void TFrameWkuList::RowChange() {
  lPlace->SetCaption(QStringLiteral("Miasto: ") + ogWku->GetCurrentRowCell(QStringLiteral("PLACE")).trimmed());
  lAddress->SetCaption(QStringLiteral("Adres: ") + ogWku->GetCurrentRowCell(QStringLiteral("ADDRESS")).trimmed());
  lPhone->SetCaption(QStringLiteral("Telefon: ") + ogWku->GetCurrentRowCell(QStringLiteral("PHONE")).trimmed());
}

void TFrameWkuList::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbInsert:
    case onbEdit: {
      auto* editor = Make<TfrmEwdWkuAE>(this);
      auto free = qScopeGuard([editor] { editor->Free(); });
      editor->WindowType = AButton == onbInsert ? wtAdd : wtEdit;
      editor->LigGrid = ogWku;
      if (AButton == onbEdit) editor->ReadFromTable(ogWku->GetCurrentRowCell(QStringLiteral("ID")));
      editor->ShowModal();
      break;
    }
    case onbDelete: DeleteCurrent(); break;
    case onbSearch:
      if (!FPanelSearching) break;
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && ePlace->CanFocus()) ePlace->SetFocus();
      break;
    case onbDetails: SetPanelDetails(!FPanelDetails); break;
    default: break;
  }
}

void TFrameWkuList::DeleteCurrent() {
  const int id = StrToIntDef((ogWku->GetCurrentRowCell(QStringLiteral("ID"))).trimmed(), 0);
  if (id == 0) {
    MsgWarning(QStringLiteral("Nie można skasować WKU o zerownym ID."));
    return;
  }
  const QString row = QStringLiteral("ID=%1").arg(id);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_WKU"), row, true)) return;
  if (!MsgQuestion(QStringLiteral("Skasować WKU z bazy danych ?||(Operacja jest nieodwracalna)"))) return;
  // The students naming the office are counted and asked about first, so
  // that a cancelled choice leaves the office and its references.
  const QString named = QStringLiteral("MS_WKU_ID = %1").arg(id);
  const int count = SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), named);
  if (count < 0) return;
  int replacement = 0;
  if (count > 0) {
    if (MsgQuestion(ReferencesQuestion(count, QStringLiteral(" do usuniętego WKU")))) {
      MsgInfo(QStringLiteral("Proszę wybrać WKU, które ma zastąpić wszystkie wystąpienia usuniętej."));
      QString code, where;
      if (!PickWku(this, false, code, where)) return;
      replacement = StrToIntDef(code.trimmed(), 0);
      // The deleted office cannot stand in for itself.
      if (replacement <= 0 || replacement == id) return;
    }
  }
  if (!SQL::BeginTransaction()) return;
  bool ok = SQL::Delete(QStringLiteral("E_WKU"), row);
  if (ok && count > 0)
    ok = UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("MS_WKU_ID = %1").arg(replacement), named, false);
  if (ok) ok = SQL::Commit();
  if (!ok) SQL::RollBack();
  ogWku->Refresh();
}

// ---------------------------------------------------------------- list window

TfrmWkuList::TfrmWkuList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmWkuList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmWkuList"));
  SetCaption(QStringLiteral("Lista Wojskowych Komend Uzupełnień"));
  SetBounds(0, 0, 780, 520);
  FrameWkuList = Make<TFrameWkuList>(this);
  FrameWkuList->SetName(QStringLiteral("FrameWkuList"));
  FrameWkuList->SetParent(this);
  FrameWkuList->SetAlign(alClient);
  FrameWkuList->DoCreate();
  ReloadConfig();
}

// ---------------------------------------------------------------- pick list

QStringList& WkuPickListRememberedKeys() {
  static QStringList keys;
  return keys;
}

TPickWkuHook PickWkuHook;

bool PickWku(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere) {
  if (PickWkuHook) return PickWkuHook(AMultiChoice, ASimpleCode, ASelectionWhere);
  auto* pick = Make<TfrmPickListWku>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMultiChoice);
  ASimpleCode = pick->SimpleCode;
  ASelectionWhere = pick->SelectionWhere;
  return pick->Choosen;
}

TfrmPickListWku::TfrmPickListWku(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmPickListWku::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListWku"));
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 780, 520);
  FrameWkuList = Make<TFrameWkuList>(this);
  FrameWkuList->SetName(QStringLiteral("FrameWkuList"));
  FrameWkuList->SetParent(this);
  FrameWkuList->SetAlign(alClient);
  FrameWkuList->DoCreate();
  TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbDelete) | NavBit(onbPrint) |
                         NavBit(onbDetails) | NavBit(onbTool);
  FrameWkuList->LigNav->SetVisibleButtons(FrameWkuList->LigNav->VisibleButtons() & ~hidden);
  FrameWkuList->SetPanelDetails(false);
  FrameWkuList->btnClose->SetVisible(false);
  pPickListButtons = PlaceControl<TLigPanel>(this, FrameWkuList->pBottom, "pPickListButtons", 520, 2, 240, 36);
  pPickListButtons->SetAlign(alRight);
  auto* choose = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbChoose", 4, 2, 110, 31);
  choose->SetCaption(QStringLiteral("&Wybierz"));
  choose->OnClick = [this](TObject*) { ChooseClick(); };
  auto* cancel = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbCancel", 120, 2, 110, 31);
  cancel->SetCaption(QStringLiteral("&Anuluj"));
  cancel->Cancel = true;
  cancel->OnClick = [this](TObject*) { CancelClick(); };
  FrameWkuList->ogWku->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) ChooseClick();
  };
  FrameWkuList->ogWku->OnAfterRequestRows = [this](TObject*) {
    if (!FFirstRequest) return;
    FFirstRequest = false;
    const QStringList& keys = WkuPickListRememberedKeys();
    if (keys.isEmpty()) return;
    TLigGrid* g = FrameWkuList->ogWku;
    g->QuietChangeSortScheme(1);
    g->Search(g->CurrentSortScheme(), {keys.first()});
  };
  ReloadConfig();
}

void TfrmPickListWku::BeforeDestruction() {
  // The choice is remembered when the window goes.
  if (Choosen && !FChosenKey.isEmpty()) WkuPickListRememberedKeys() = QStringList{FChosenKey};
  TLigForm::BeforeDestruction();
}

int TfrmPickListWku::ShowModal(bool AMultiChoice) {
  FMultiChoice = AMultiChoice;
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru Wojskowych Komend Uzupełnień")
                          : QStringLiteral("Lista wyboru Wojskowej Komendy Uzupełnień"));
  FrameWkuList->ogWku->SetSelectingAllowed(AMultiChoice);
  FrameWkuList->pSearching->SetVisible(true);
  if (FrameWkuList->ePlace->CanFocus()) FrameWkuList->ePlace->SetFocus();
  return TLigForm::ShowModal();
}

void TfrmPickListWku::ChooseClick() {
  TLigGrid* g = FrameWkuList->ogWku;
  if (g->CachedRowsCurrent() == 0) return;
  const QString current = QString::number(StrToIntDef((g->GetCurrentRowCell(QStringLiteral("ID"))).trimmed(), 0));
  SimpleCode = FMultiChoice ? QStringLiteral("-1") : current;
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  FChosenKey = current;
  SetModalResult(mrOk);
}

void TfrmPickListWku::CancelClick() {
  Choosen = false;
  SimpleCode = QStringLiteral("-1");
  SelectionWhere = QStringLiteral("1=-1");
  SetModalResult(mrCancel);
}

void RegisterWkuWindow() {
  RegisterFormKind(WkuFormKind, [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmWkuList>(AOwner, fsMDIChild); });
}
