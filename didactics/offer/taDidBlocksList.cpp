#include "didactics/offer/taDidBlocksList.h"

#include "didactics/units/taDidText.h"

#include <QStringList>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/MakeAction.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kBlockColumns = QStringLiteral("CODE,DUNV,DFAC,DINS,SNAME,SEMBEG,SEMEND");
const QString kBlockTitles = QStringLiteral("Kod,Uczelnia,Wydział,Jednostka,Nazwa,Ważny od,Ważny do");
const QString kBlockGroup = QStringLiteral("VARGRP_FRMBLKLST");

QStringList BlockLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The short names of the didactic units by the value of one level: the
// universities (faculty 0), the faculties (institute 0), the institutes.
void DidUnitColumn(TLigGrid* AGrid, const QString& AColumn, int ALevel) {
  const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary();
  if (!dic) return;
  QStringList keys, names;
  for (const TDidUnitsEntry* e : *dic) {
    if (e->ID <= 0) continue;
    const TStudyVector& v = e->DidUnitVector;
    const int value = ALevel == 0 ? v.FUniversity : ALevel == 1 ? v.FFaculty : v.FInstitute;
    const bool atLevel = ALevel == 0 ? v.FFaculty == 0 : ALevel == 1 ? v.FFaculty != 0 && v.FInstitute == 0
                                                                      : v.FInstitute != 0;
    if (!atLevel || keys.contains(QString::number(value))) continue;
    keys << QString::number(value);
    names << e->Short.trimmed();
  }
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                     dcdShowPickListItems);
}

void SemesterColumn(TLigGrid* AGrid, const QString& AColumn) {
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  if (!dic) return;
  const QString keys = BlockLines(dic->IDs(WithZero, AllEntries)).join(u'\n');
  const QString names = BlockLines(dic->Shortcuts(WithZero, AllEntries, false)).join(u'\n');
  AGrid->SetColumnDataTypeDictionary(AColumn, keys, names, names, dcdShowPickListItems);
}

}  // namespace

// ---------------------------------------------------------------- the owner filter

void FillDidUnitOwnerFilter(TLigFilter* AFilter) {
  TStringList ids, names, shorts;
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      if (e->ID <= 0) continue;
      const TStudyVector& v = e->DidUnitVector;
      const int level = v.FInstitute != 0 ? 2 : v.FFaculty != 0 ? 1 : 0;
      ids.Add(QString::number(e->ID));
      names.Add(QString(level * 4, u' ') + e->Name.trimmed());
      shorts.Add(e->Short.trimmed());
    }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

QString DidUnitOwnerCondition(const TLigFilter* AFilter) {
  if (AFilter->NoneChecked()) return QString();
  const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary();
  const std::unique_ptr<TStringList> keys = AFilter->SelectedItemsKeys();
  QString w;
  for (int i = 0; keys && dic && i < keys->Count(); ++i) {
    const TDidUnitsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
    if (!e || e->ID < 0) continue;
    const TStudyVector& v = e->DidUnitVector;
    w += QStringLiteral(" or (DUNV=%1").arg(v.FUniversity);
    if (v.FFaculty != 0) w += QStringLiteral(" and DFAC=%1").arg(v.FFaculty);
    if (v.FInstitute != 0) w += QStringLiteral(" and DINS=%1").arg(v.FInstitute);
    w += u')';
  }
  if (w.startsWith(QStringLiteral(" or "))) w.remove(0, 4);
  return w;
}

// ---------------------------------------------------------------- the frame

TFrameBlocksList::TFrameBlocksList(TComponent* AOwner) : TLigFrame(AOwner) {}

void TFrameBlocksList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  FbCreating = true;
  SetBounds(0, 0, 900, 520);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 900, 34);
  pFilters->SetAlign(alTop);
  ofOwner = PlaceControl<TLigFilter>(this, pFilters, "ofOwner", 4, 6, 400, 22);
  ofOwner->SetCaption(QStringLiteral("Właściciel:"));
  ofOwner->OnChange = [this](TObject*) { SetFilterModified(true); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 412, 4, 80, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 34, 900, 30);
  pSearch->SetAlign(alTop);
  eCode = PlaceControl<TLigEdit>(this, pSearch, "eCode", 4, 4, 200, 22);
  eCode->SetCaption(QStringLiteral("Kod :"));
  eCode->SetMaxLength(12);
  eCode->SetCharCase(ecUpperCase);
  eCode->EnterAsTab = false;
  eCode->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, eCode, gDidBlocks, false, false);
  };
  eName = PlaceControl<TLigEdit>(this, pSearch, "eName", 210, 4, 300, 22);
  eName->SetCaption(QStringLiteral("Nazwa grupy :"));
  eName->SetMaxLength(30);
  eName->EnterAsTab = false;
  eName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 1, eName, gDidBlocks, true, false);
  };
  pSearch->SetVisible(false);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 900, 40);
  pBottom->SetAlign(alBottom);
  navBlocks = PlaceControl<TLigNav>(this, pBottom, "navBlocks", 4, 4, 560, 32);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 780, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) {
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 440, 900, 40);
  pDetails->SetAlign(alBottom);
  pDetails->SetCaption(QString());
  auto* title = PlaceControl<TLigLabel>(this, pDetails, "lDetails", 6, 4, 300, 16);
  title->SetCaption(QStringLiteral("Dane szczegółowe"));
  auto* nameCaption = PlaceControl<TLigLabel>(this, pDetails, "lDetailsNameCaption", 6, 20, 130, 16);
  nameCaption->SetCaption(QStringLiteral("Nazwa bloku kursów:"));
  lDetailsName = PlaceControl<TLigLabel>(this, pDetails, "lDetailsName", 140, 20, 700, 16);

  gDidBlocks = PlaceControl<TLigGrid>(this, this, "gDidBlocks", 0, 64, 900, 376);
  gDidBlocks->SetAlign(alClient);

  auto* form = dynamic_cast<TCustomForm*>(Owner());
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  const auto action = [this](const char* AName, const char* AShortCut, std::function<void()> ARun) {
    return MakeAction(ActionList, ActionList, AName, AShortCut, "", std::move(ARun));
  };
  acApplyFilter = action("acApplyFilter", "Ctrl+G", [this] { ApplyFilter(); });
  acApplyFilter->SetHint(QStringLiteral("Zastosuj aktualny filtr"));
  action("acSearchCode", "Ctrl+1", [this] {
    if (pSearch->Visible() && eCode->Focused()) HideSearch();
    else ShowSearch(eCode);
  });
  action("acSearchName", "Ctrl+2", [this] { ShowSearch(eName); });
  action("acCloseSearch", "Esc", [this] { HideSearch(); });
  action("acFilters", "Ctrl+3", [this] { pFilters->SetVisible(!pFilters->Visible()); });
  action("acDetails", "Ctrl+4", [this] {
    FPanelDetails = !FPanelDetails;
    pDetails->SetVisible(FPanelDetails);
  });
}

void TFrameBlocksList::DoCreate() {
  TLigGrid* g = gDidBlocks;
  g->SetGridColumns(kBlockColumns, QStringLiteral("NAME"), kBlockTitles);
  g->DefineSQL_Fields(QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,SNAME,SEMBEG,SEMEND"),
                      QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,SNAME,SEMBEG,SEMEND"));
  g->SQL_Table = QStringLiteral("D_BLOCKS");
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetColWidth(QStringLiteral("CODE"), 100);
  for (const char* c : {"DUNV", "DFAC", "DINS"}) g->SetColWidth(QString::fromLatin1(c), 70);
  g->SetColWidth(QStringLiteral("SNAME"), 250);
  for (const char* c : {"SEMBEG", "SEMEND"}) {
    g->SetColWidth(QString::fromLatin1(c), 100);
    SemesterColumn(g, QString::fromLatin1(c));
  }
  DidUnitColumn(g, QStringLiteral("DUNV"), 0);
  DidUnitColumn(g, QStringLiteral("DFAC"), 1);
  DidUnitColumn(g, QStringLiteral("DINS"), 2);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {" "}, {dtString}, {sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Nazwa"), {"SNAME", "CODE"}, {"SNAME", "CODE"}, {" ", " "},
                     {dtString, dtString}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_BLOCKS"), gDidBlocks->SQL_Filter);
  };
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  navBlocks->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbDetails, onbCount})
    shown |= NavBit(b);
  navBlocks->SetVisibleButtons(shown);
  navBlocks->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
  FillDidUnitOwnerFilter(ofOwner);
  FbCreating = false;
  ApplyFilter();
}

void TFrameBlocksList::SetBaseFilter(const QString& AFilter) { FBaseFilter = AFilter; }

QString TFrameBlocksList::PrepareFilter() const {
  QString w;
  const QString owner = DidUnitOwnerCondition(ofOwner);
  if (!owner.isEmpty()) w = QStringLiteral("(%1)").arg(owner);
  if (!FBaseFilter.trimmed().isEmpty()) w = w.isEmpty() ? FBaseFilter : w + QStringLiteral(" and ") + FBaseFilter;
  return w;
}

void TFrameBlocksList::ApplyFilter() {
  gDidBlocks->SetSQL_Filter(PrepareFilter());
  gDidBlocks->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (gDidBlocks->CanFocus()) gDidBlocks->SetFocus();
}

void TFrameBlocksList::SetFilterModified(bool AValue) {
  if (FbCreating) return;
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  btnApplyFilter->SetEnabled(AValue);
  gDidBlocks->SetDarkenGrid(AValue);
}

void TFrameBlocksList::ShowSearch(TLigEdit* AEdit) {
  if (!FPanelSearching) return;
  pSearch->SetVisible(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

void TFrameBlocksList::HideSearch() {
  pSearch->SetVisible(false);
  if (gDidBlocks->CanFocus()) gDidBlocks->SetFocus();
}

void TFrameBlocksList::ShowDetails() {
  if (!FPanelDetails) return;
  const int row = gDidBlocks->CurrentRow();
  const QString name = row < 0 ? QString() : gDidBlocks->GetCell(QStringLiteral("NAME"), row).trimmed();
  lDetailsName->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
}

void TFrameBlocksList::OpenEditor(bool AInsert) {
  if (BlockEditorHook) BlockEditorHook(this, AInsert);
}

void TFrameBlocksList::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbInsert: OpenEditor(true); break;
    case onbEdit: OpenEditor(false); break;
    case onbDelete: DeleteCurrentBlock(); break;
    case onbRefresh: gDidBlocks->Refresh(); break;
    case onbPrint: Print(); break;
    case onbSearch:
      if (pSearch->Visible()) HideSearch();
      else ShowSearch(eCode);
      break;
    case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
    case onbDetails:
      FPanelDetails = !FPanelDetails;
      pDetails->SetVisible(FPanelDetails);
      ShowDetails();
      break;
    case onbCount: gDidBlocks->CountRecords(true); break;
    default: break;
  }
}

void TFrameBlocksList::DeleteCurrentBlock() {
  const int row = gDidBlocks->CurrentRow();
  if (row < 0) return;
  const QString code = gDidBlocks->GetCell(QStringLiteral("CODE"), row);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_BLOCKS"),
                                       QStringLiteral("CODE=%1").arg(DidQuoted(code)), true))
    return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wybrany blok kursów?"))) return;
  QString reply;
  if (SQLDeleteCascade(QStringLiteral("D_BLOCKS"), code, reply) > 0)
    gDidBlocks->Refresh();
  else
    MsgError(QStringLiteral("Usuwanie bloku kursów nie powiodło się!"));
}

void TFrameBlocksList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  if (!TOOL_AddGridDataToVariables(gDidBlocks, QString(), QString(), QString(), kBlockGroup)) {
    store.RemoveVariablesInGroup(kBlockGroup);
    return;
  }
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"),
                               QStringLiteral("DDESC"), kBlockGroup);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("5"), 0);
  store.RemoveVariablesInGroup(kBlockGroup);
}

// ---------------------------------------------------------------- the list window

TfrmDidBlocksList::TfrmDidBlocksList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidBlocksList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidBlocksList"));
  SetCaption(QStringLiteral("Dydaktyka - bloki kursów"));
  SetBounds(0, 0, 900, 560);
  FrameBlocksList = Make<TFrameBlocksList>(this);
  FrameBlocksList->SetName(QStringLiteral("FrameBlocksList"));
  FrameBlocksList->SetParent(this);
  FrameBlocksList->SetAlign(alClient);
  FrameBlocksList->DoCreate();
  if (FAsReportFilter) {
    // A report's filter closes only through its own button.
    FrameBlocksList->btnClose->OnClick = [this](TObject*) { Hide(); };
    OnClose = [](TObject*, TCloseAction& AAction) { AAction = caNone; };
  } else {
    OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  }
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListBlock::LastKey;

TfrmPickListBlock::TfrmPickListBlock(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmPickListBlock::~TfrmPickListBlock() {
  // The key it showed last is where the next one opens.
  if (FrameBlocksList && FrameBlocksList->gDidBlocks->CurrentRow() >= 0)
    LastKey = FrameBlocksList->gDidBlocks->GetCell(QStringLiteral("CODE"), FrameBlocksList->gDidBlocks->CurrentRow())
                  .trimmed();
}

void TfrmPickListBlock::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListBlock"));
  BorderStyle = bsSizeable;
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 820, 520);
  FrameBlocksList = Make<TFrameBlocksList>(this);
  FrameBlocksList->SetName(QStringLiteral("FrameBlocksList"));
  FrameBlocksList->SetParent(this);
  FrameBlocksList->SetAlign(alClient);
  FrameBlocksList->DoCreate();
  TLigNav* nav = FrameBlocksList->navBlocks;
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbCount}) shown |= NavBit(b);
  nav->SetVisibleButtons(shown);
  FrameBlocksList->FPanelDetails = false;
  FrameBlocksList->pDetails->SetVisible(false);
  FrameBlocksList->btnClose->SetVisible(false);
  TLigPanel* bar = FrameBlocksList->pBottom;
  btnCancel = PlaceControl<TLigBitBtn>(this, bar, "btnCancel", bar->Width() - 100, 4, 94, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->SetAnchors(akTop | akRight);
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { CancelChoice(); };
  btnChoose = PlaceControl<TLigBitBtn>(this, bar, "btnChoose", bar->Width() - 200, 4, 94, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->SetAnchors(akTop | akRight);
  btnChoose->OnClick = [this](TObject*) { Choose(); };
  btnNull = PlaceControl<TLigBitBtn>(this, bar, "btnNull", bar->Width() - 420, 4, 214, 31);
  btnNull->SetCaption(QStringLiteral("Wybierz kursy bez przypisanego bloku"));
  btnNull->SetAnchors(akTop | akRight);
  btnNull->OnClick = [this](TObject*) { ChooseNull(); };
  FrameBlocksList->gDidBlocks->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) Choose();
  };
  // Once the first rows are read, the grid goes to the block shown last.
  FrameBlocksList->gDidBlocks->OnAfterFirstRequest = [this](TObject*) {
    if (FPositioned || LastKey.isEmpty()) return;
    FPositioned = true;
    FrameBlocksList->eCode->SetText(LastKey);
    TOOL_GridSearchOnEnter(13, 0, FrameBlocksList->eCode, FrameBlocksList->gDidBlocks, false, false);
  };
}

int TfrmPickListBlock::ShowModal(bool AMultiChoice) {
  Choosen = false;
  NullSelected = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode.clear();
  FMultiChoice = AMultiChoice;
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru bloków kursów") : QStringLiteral("Lista wyboru bloku kursów"));
  FrameBlocksList->gDidBlocks->SetSelectingAllowed(AMultiChoice);
  btnChoose->SetEnabled(true);
  btnNull->SetVisible(FSelectNullAllowed);
  return TLigForm::ShowModal();
}

void TfrmPickListBlock::Choose() {
  TLigGrid* g = FrameBlocksList->gDidBlocks;
  if (!FMultiChoice && g->CurrentRow() >= 0) SimpleCode = g->GetCell(QStringLiteral("CODE"), g->CurrentRow());
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  NullSelected = false;
  SetModalResult(mrOk);
}

void TfrmPickListBlock::ChooseNull() {
  NullSelected = true;
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListBlock::CancelChoice() {
  Choosen = false;
  NullSelected = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode.clear();
  SetModalResult(mrCancel);
}

QStringList PickBlockCodes(bool ANullAllowed, bool& ANull) {
  ANull = false;
  auto* pick = Make<TfrmPickListBlock>(nullptr);
  pick->FSelectNullAllowed = ANullAllowed;
  pick->ShowModal(true);
  const bool chosen = pick->Choosen;
  ANull = chosen && pick->NullSelected;
  const QString where = pick->SelectionWhere;
  pick->Free();
  QStringList codes;
  if (!chosen || ANull) return codes;
  TDbTable t(QStringLiteral("D_BLOCKS"), QStringLiteral("CODE"), QStringLiteral("CODE"), where, QStringLiteral("CODE"));
  t.SetTableMode(tmSimple);
  if (t.ReadFromTable(QStringLiteral("Przygotowywanie danych")))
    for (int r = 0; r < t.Count(); ++r) codes << t.GetCellView_SL(r, 0).toString().trimmed();
  return codes;
}
