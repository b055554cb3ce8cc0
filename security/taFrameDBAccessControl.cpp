/*
 * Shows and edits the access rights of a template for one or more tables, and wraps the same
 * editor in a read-only preview form. Picking tables runs RunTableSelection, which builds a fresh
 * model, loads it through the store functions and redraws the trees. Clicks and field edits change
 * the model first, and RefreshIcons then brings the controls in line with it. Tree nodes carry raw
 * pointers to model nodes, so the views must be refilled or cleared whenever the model's nodes are
 * replaced. FInternalEditChange marks changes made by code, so that handlers do not take them for
 * the user's edits.
 */
#include "security/taFrameDBAccessControl.h"

#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taDBAccessEditStore.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TreeView.h"

#include <functional>
#include <string>
#include <tuple>

namespace {

// The position of an item is the value that goes into SemAcc: 0 for the first, 6 for the last.
// Reordering the list would change the meaning of rights already stored.
const char* const kSemAccItems[] = {"Bieżący semestr",           "Zamykany semestr",
                                    "Bieżący i zamykany semestr", "Bieżący i przyszłe sem.",
                                    "Zamykany i przyszłe sem.",   "Bieżący, zamykany i przyszłe sem.",
                                    "Wszystkie semestry"};

// AOk turns false when the cube holds no numeric template code; LoadRights and SaveRights then
// stop without touching the database.
int TemplateCode(bool* AOk) {
  return DBAccessCUBE().VerAccTmpl_CD().trimmed().toInt(AOk);
}

}  // namespace

TframeDBAccessControl::TframeDBAccessControl(TComponent* AOwner) : TFrame(AOwner) {}
TframeDBAccessControl::~TframeDBAccessControl() = default;

// Creates the controls in code and wires their events. The other methods use the control pointers
// without checking them, so nothing else may be called on the frame before this has run.
void TframeDBAccessControl::AfterConstruction() {
  TFrame::AfterConstruction();
  SetName(QStringLiteral("frameDBAccessControl"));
  SetBounds(0, 0, 760, 520);
  const auto label = [this](const char* AName, int ALeft, int ATop, int AWidth, const QString& AText) {
    TLigLabel* l = Make<TLigLabel>(this);
    l->SetName(QLatin1String(AName));
    l->SetParent(this);
    l->SetBounds(ALeft, ATop, AWidth, 18);
    l->SetCaption(AText);
    return l;
  };
  const auto tree = [this](const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
    TTreeView* t = Make<TTreeView>(this);
    t->SetName(QLatin1String(AName));
    t->SetParent(this);
    t->SetBounds(ALeft, ATop, AWidth, AHeight);
    return t;
  };
  labTables = label("labTables", 4, 4, 150, QStringLiteral("Lista tabel:"));
  labTable = label("labTable", 170, 4, 580, QStringLiteral("Uprawnienia dla tabeli:"));
  lbTables = tree("lbTables", 4, 24, 160, 450);
  tvEwd = tree("tvEwd", 170, 24, 300, 250);
  tvEwdDet = tree("tvEwdDet", 170, 280, 300, 138);
  tvChrgTypes = tree("tvChrgTypes", 476, 60, 130, 164);
  tvDyd = tree("tvDyd", 612, 24, 144, 396);
  lbTables->MultiSelect = true;
  // A new selection throws the model away, so it is ignored while there are unsaved changes.
  // UpdateModifiedControls also disables the list in that state.
  lbTables->OnChange = [this](TObject*, TTreeNode*) {
    if (!FModel.Modified) RunTableSelection();
  };
  tvEwd->OnChange = [this](TObject*, TTreeNode*) { ShowCombinations(); };
  tvEwd->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvEwd, B, X, Y); };
  tvDyd->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvDyd, B, X, Y); };
  // Handled on release, unlike the other two trees: the click ends in ShowCombinations, which
  // clears this very list, and by then the tree is done with the press.
  tvEwdDet->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvEwdDet, B, X, Y); };
  btnSaveChanges = Make<TLigBitBtn>(this);
  btnSaveChanges->SetName(QStringLiteral("btnSaveChanges"));
  btnSaveChanges->SetParent(this);
  btnSaveChanges->SetBounds(476, 480, 90, 28);
  btnSaveChanges->SetCaption(QStringLiteral("Zapisz"));
  btnSaveChanges->Tag = 1;
  // After a failed save the model stays modified, so the user can try again or cancel. On success
  // the flag has to drop before UpdateModifiedControls, which reads it to unlock the table list.
  btnSaveChanges->OnClick = [this](TObject*) {
    if (!SaveRights(TSaveRightsMode::srmSaveToDB)) return;
    FModel.Modified = false;
    ShowCombinations();
    UpdateModifiedControls();
  };
  btnAbortChanges = Make<TLigBitBtn>(this);
  btnAbortChanges->SetName(QStringLiteral("btnAbortChanges"));
  btnAbortChanges->SetParent(this);
  btnAbortChanges->SetBounds(572, 480, 90, 28);
  btnAbortChanges->SetCaption(QStringLiteral("Anuluj"));
  btnAbortChanges->Tag = 1;
  // Dropping the changes loads the same tables again, so the trees come
  // back exactly as stored, details included.
  btnAbortChanges->OnClick = [this](TObject*) { RunTableSelection(); };

  const auto button = [this](const char* AName, int ALeft, int ATop, int AWidth, const QString& AText, int ATag) {
    TLigBitBtn* b = Make<TLigBitBtn>(this);
    b->SetName(QLatin1String(AName));
    b->SetParent(this);
    b->SetBounds(ALeft, ATop, AWidth, 24);
    b->SetCaption(AText);
    b->Tag = ATag;
    return b;
  };
  const auto semAccBox = [this](const char* AName, int ALeft, int ATop, int AWidth, bool AEmptyItem) {
    TLigComboBox* c = Make<TLigComboBox>(this);
    c->SetName(QLatin1String(AName));
    c->SetParent(this);
    c->SetEnableCaption(false);
    c->SetBounds(ALeft, ATop, AWidth, 22);
    TStringList items;
    for (const char* item : kSemAccItems) items.Add(QString::fromUtf8(item));
    if (AEmptyItem) items.Add(QString());
    c->SetItems(items);
    return c;
  };
  const auto semEdit = [this](const char* AName, int ATop, const QString& ACaption) {
    TLigEdit* e = Make<TLigEdit>(this);
    e->SetName(QLatin1String(AName));
    e->SetParent(this);
    e->SetCaption(ACaption);
    e->SetBounds(476, ATop, 130, 22);
    e->SetMaxLength(2);
    e->SetHint(QStringLiteral("ENTER - zatwierdzenie zmiany semestru"));
    // Character 7 of the name tells the two fields apart: eSemNO_LO has L there and starts at 0,
    // eSemNO_HI has H and starts at 10. Renaming a field can change its starting text.
    e->SetText(AName[7] == 'L' ? QStringLiteral("0") : QStringLiteral("10"));
    e->OnChange = [this](TObject*) {
      if (!FInternalEditChange) FSemModified = true;
    };
    // ApplySemesterRange clears FSemModified, so leaving the field after Enter does not apply the
    // same range twice.
    e->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) {
      if (AKey == VK_RETURN) ApplySemesterRange();
    };
    e->OnExit = [this](TObject*) {
      if (FSemModified) ApplySemesterRange();
    };
    return e;
  };
  eSemNO_LO = semEdit("eSemNO_LO", 230, QStringLiteral("Semestr od:"));
  eSemNO_HI = semEdit("eSemNO_HI", 254, QStringLiteral("do:"));
  label("labSemAcc", 476, 278, 130, QStringLiteral("Semestr:"));
  cbSemACC = semAccBox("cbSemACC", 476, 296, 130, false);
  // Starts from a copy of the target's details and replaces one value, so the semester range and
  // charge types stay as they were.
  cbSemACC->OnChange = [this](TObject*) {
    if (FInternalEditChange || cbSemACC->ItemIndex() < 0) return;
    TRightsDetails det = DetailTarget().Det;
    det.SemAcc = cbSemACC->ItemIndex();
    ApplyDetails(det);
  };
  // The extra empty item comes after the seven access items, 0 to 6, and so has index 7, which is
  // selected at the start.
  cbDydSemACC = semAccBox("cbDydSemACC", 612, 450, 144, true);
  cbDydSemACC->SetItemIndex(7);
  cbDydSemACC->OnChange = [this](TObject*) {
    TTreeNode* t = tvDyd->Selected();
    if (FInternalEditChange || !t || cbDydSemACC->ItemIndex() < 0) return;
    FModel.SetDidSemAcc(static_cast<TRightsNode*>(t->Data), cbDydSemACC->ItemIndex());
    RefreshIcons();
  };
  btnChTFullAccess = button("btnChTFullAccess", 170, 424, 300, QStringLiteral("Włącz dostęp do wszystkich typów opłat"), 1);
  // The target's own icon is the argument, so a target with icon 0, no access, takes the same path
  // as the button that switches the types off.
  btnChTFullAccess->OnClick = [this](TObject*) { ChangeAllChrgTypes(DetailTarget().Icon); };
  btnChTNoAccess = button("btnChTNoAccess", 170, 450, 300, QStringLiteral("Wyłącz dostęp do wszystkich typów opłat"), 1);
  btnChTNoAccess->OnClick = [this](TObject*) { ChangeAllChrgTypes(0); };
  // The right button works anywhere on an item, the left one only on its icon. The item's index is
  // its place in FModel.ChargeCodes.
  tvChrgTypes->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) {
    TTreeNode* t = tvChrgTypes->GetNodeAt(X, Y);
    if (t && (B == mbRight || IsPointOnNodeImage(tvChrgTypes, X, Y))) ClickChargeType(t->Index());
  };
  // Entering a tree decides what the detail controls work on: the selected unit for tvEwd, the
  // selected combination for tvEwdDet. Moving on to a field or button does not change that choice.
  tvEwd->OnEnter = [this](TObject*) { SetActiveTree(1); };
  tvEwdDet->OnEnter = [this](TObject*) { SetActiveTree(2); };
  // ApplyDetails selects an entry from code and calls ShowDetails itself, hence the guard.
  tvEwdDet->OnChange = [this](TObject*, TTreeNode*) {
    if (!FInternalEditChange) ShowDetails();
  };
  // Without the guard, showing the node's value could run the combo's own handler and write it
  // back to the model as an edit. A negative SemAcc leaves the combo with no item selected.
  tvDyd->OnChange = [this](TObject*, TTreeNode* ANode) {
    FInternalEditChange = true;
    const auto* n = ANode ? static_cast<const TRightsNode*>(ANode->Data) : nullptr;
    cbDydSemACC->SetItemIndex(n && n->Det.SemAcc >= 0 ? n->Det.SemAcc : -1);
    FInternalEditChange = false;
  };
  // The position is the right handed to the model, from 0 for none to 4 for delete;
  // RightButtonClick relies on the same numbering.
  static const char* const kRightNames[] = {"No", "View", "Edit", "Add", "Del"};
  // Builds one row of five buttons. With suffix EDet the second is named btnPrmViewEDet, and the
  // fourth sits 78 pixels right of the first (3 * 26).
  const auto rightRow = [&](std::array<TLigBitBtn*, 5>& AButtons, const char* ASuffix, int ALeft, int ATop) {
    for (int r = 0; r < 5; ++r) {
      AButtons[std::size_t(r)] = button(("btnPrm" + std::string(kRightNames[r]) + ASuffix).c_str(), ALeft + r * 26,
                                        ATop, 24, QString::number(r), 1);
      AButtons[std::size_t(r)]->SetHint(TDBAccessEditModel::LegendText(r));
      AButtons[std::size_t(r)]->OnClick = [this](TObject* ASender) { RightButtonClick(ASender); };
    }
  };
  rightRow(btnPrm, "", 476, 360);
  rightRow(btnPrmEDet, "EDet", 476, 388);
  rightRow(btnPrmDyd, "Dyd", 612, 424);
  for (auto [l, name, top] : {std::tuple{&labSetFor1, "labSetFor1", 322}, std::tuple{&labSetFor2, "labSetFor2", 24}}) {
    *l = label(name, 476, top, 130, QStringLiteral("Ustaw dla elementu:"));
    (*l)->SetAutoSize(false);
    (*l)->SetWordWrap(true);
    (*l)->SetHeight(34);
  }
  // Opening or closing a branch can move rows without changing the top one. Forgetting both
  // remembered tops makes the next timer tick repaint the trees.
  tvEwd->OnExpanded = tvEwd->OnCollapsed = [this](TObject*, TTreeNode*) { FTopEwd = FTopDyd = nullptr; };

  // Below the legend's bottom edge, so the open legend never covers it.
  btnLegend = button("btnLegend", 4, Height() - 33, 90, QStringLiteral("Legenda"), 0);
  btnLegend->SetAnchors(akLeft | akBottom);
  pLegend = Make<TLigPanel>(this);
  pLegend->SetName(QStringLiteral("pLegend"));
  pLegend->SetParent(this);
  pLegend->SetBounds(4, Height() - 37 - 140, 340, 140);
  // Nodes can show seven icons, 0 to 6, although the buttons set only 0 to 4. The last line starts
  // at 4 + 6 * 19 = 118 and ends at 136, inside the panel's 140.
  for (int icon = 0; icon <= 6; ++icon) {
    TLigLabel* l = Make<TLigLabel>(pLegend);
    l->SetName(QStringLiteral("labLegend%1").arg(icon));
    l->SetParent(pLegend);
    l->SetBounds(8, 4 + icon * 19, 324, 18);
    l->SetCaption(QString::number(icon) + QStringLiteral(" - ") + TDBAccessEditModel::LegendText(icon));
  }
  pLegend->SetVisible(false);
  // The frame may have been resized since the panel was made, and unlike the button the panel has
  // no bottom anchor, so its top is worked out again on each click. At height 520 it spans 343 to
  // 483, just above the button at 487.
  btnLegend->OnClick = [this](TObject*) {
    pLegend->SetTop(Height() - 37 - pLegend->Height());
    pLegend->SetVisible(!pLegend->Visible());
    if (pLegend->Visible()) pLegend->BringToFront();
  };

  // Polls five times a second for a scrolled tree, see TreeGuardTick.
  TimerTreeGuard = Make<TTimer>(this);
  TimerTreeGuard->SetInterval(200);
  TimerTreeGuard->OnTimer = [this](TObject*) { TreeGuardTick(); };
  TimerTreeGuard->SetEnabled(true);
}

void TframeDBAccessControl::TreeGuardTick() {
  // Scrolling shows up as a different top node, and the whole view is then repainted. An unchanged
  // top costs nothing, and an empty tree compares null with null.
  for (auto [view, last] : {std::pair{tvEwd, &FTopEwd}, std::pair{tvDyd, &FTopDyd}}) {
    TTreeNode* top = view->TopItem();
    if (top == *last) continue;
    *last = top;
    view->Repaint();
  }
}

// A value other than 2 counts as 1. The details are shown again because the target may have
// changed together with the tree.
void TframeDBAccessControl::SetActiveTree(int AList) {
  FActiveTree = AList == 2 ? 2 : 1;
  const QString caption = QStringLiteral("Ustaw dla elementu: ") +
                          (FActiveTree == 1 ? QStringLiteral("Ewidencja") : QStringLiteral("Filia / Studia / Dyplom"));
  labSetFor1->SetCaption(caption);
  labSetFor2->SetCaption(caption);
  ShowDetails();
}

// Combines the target's details with what the fields show. The two semester numbers are taken as a
// pair: with "x" in one field and 4 in the other, both bounds stay those of the target.
TRightsDetails TframeDBAccessControl::ShownDetails() const {
  TRightsDetails det = DetailTarget().Det;
  bool okLo = false, okHi = false;
  const int lo = eSemNO_LO->Text().trimmed().toInt(&okLo), hi = eSemNO_HI->Text().trimmed().toInt(&okHi);
  if (okLo && okHi && lo >= 0 && hi >= 0) {
    det.From = lo;
    det.To = hi;
  }
  if (cbSemACC->ItemIndex() >= 0) det.SemAcc = cbSemACC->ItemIndex();
  // Charge types are applied on every click of the list, so the target's own
  // text is what the list shows (its icons cannot tell "all" from "none"
  // while the target has no rights).
  return det;
}

// Finds the pressed button by its pointer; its place in the row is the right to set. A button that
// needs a selected node or combination does nothing without one.
void TframeDBAccessControl::RightButtonClick(TObject* ASender) {
  if (FReadOnly) return;
  for (int r = 0; r < 5; ++r) {
    if (ASender == btnPrm[std::size_t(r)]) {
      TTreeNode* t = tvEwd->Selected();
      if (!t) return;
      // Set before SetRight, so the model works with what the fields show now, not with values
      // from an earlier click. NodeMouseDown keeps the same order.
      FModel.ShownDetails = ShownDetails();
      FModel.SetRight(static_cast<TRightsNode*>(t->Data), r);
    } else if (ASender == btnPrmDyd[std::size_t(r)]) {
      TTreeNode* t = tvDyd->Selected();
      if (!t) return;
      FModel.SetDidRight(static_cast<TRightsNode*>(t->Data), r);
    } else if (ASender == btnPrmEDet[std::size_t(r)]) {
      // A combination belongs to the unit selected in tvEwd, so both selections are needed.
      TTreeNode *t = tvEwd->Selected(), *entry = tvEwdDet->Selected();
      if (!t || !entry) return;
      FModel.SetCombinationRight(static_cast<TRightsNode*>(t->Data), entry->Index(), r);
    } else {
      continue;
    }
    RefreshIcons();
    return;
  }
}

// Keeps the table list locked while there are changes, so Save and Cancel are the ways out. An
// empty semester field found here keeps Save off, but not Cancel.
void TframeDBAccessControl::UpdateModifiedControls() {
  lbTables->SetEnabled(!FModel.Modified);
  const bool range = !eSemNO_LO->Text().trimmed().isEmpty() && !eSemNO_HI->Text().trimmed().isEmpty();
  btnSaveChanges->SetEnabled(FModel.Modified && !FReadOnly && range);
  btnAbortChanges->SetEnabled(FModel.Modified && !FReadOnly);
}

// Finds what the detail controls refer to. The selected unit is the base; a selected combination
// takes its place only while tvEwdDet is the active tree. With no unit selected, Node stays null
// and callers must check it.
TframeDBAccessControl::TDetailTarget TframeDBAccessControl::DetailTarget() const {
  TDetailTarget target;
  TTreeNode* selected = tvEwd->Selected();
  target.Node = selected ? static_cast<TRightsNode*>(selected->Data) : nullptr;
  if (!target.Node) return target;
  target.Icon = target.Node->Kind;
  target.Det = target.Node->Det;
  TTreeNode* entry = tvEwdDet->Selected();
  if (FActiveTree == 2 && entry) {
    // Combinations is not callable on a const model, hence the cast in this const method.
    auto& combos = const_cast<TDBAccessEditModel&>(FModel).Combinations(target.Node);
    // Guards against a list entry that has no counterpart in the model's combinations.
    if (entry->Index() < int(combos.size())) {
      target.Combination = entry->Index();
      target.Icon = combos[std::size_t(target.Combination)].Kind;
      target.Det = combos[std::size_t(target.Combination)].Det;
    }
  }
  return target;
}

// Writes the details to the current target, a combination or a whole unit. The target is read
// before the refresh, because RefreshIcons rebuilds the combination list and drops its selection.
void TframeDBAccessControl::ApplyDetails(const TRightsDetails& ADetails) {
  const TDetailTarget target = DetailTarget();
  if (FReadOnly || !target.Node) return;
  if (target.Combination >= 0) FModel.SetCombinationDetails(target.Node, target.Combination, ADetails);
  else FModel.SetDetails(target.Node, ADetails);
  const int entry = target.Combination;
  RefreshIcons();
  // Selects the same combination again. Without this, DetailTarget would fall back to the unit and
  // the next edit would change the whole unit instead of the one entry.
  if (entry >= 0 && entry < tvEwdDet->Items()->Count()) {
    FInternalEditChange = true;
    tvEwdDet->SetSelected(tvEwdDet->Items()->Item(entry));
    FInternalEditChange = false;
  }
  ShowDetails();
}

void TframeDBAccessControl::ApplySemesterRange() {
  // Cleared before the checks, so text that is not a number is left in the field but not tried
  // again on exit.
  FSemModified = false;
  bool okLo = false, okHi = false;
  const int lo = eSemNO_LO->Text().trimmed().toInt(&okLo), hi = eSemNO_HI->Text().trimmed().toInt(&okHi);
  if (!okLo || !okHi || lo < 0 || hi < 0) return;
  TRightsDetails det = DetailTarget().Det;
  det.From = lo;
  det.To = hi;
  ApplyDetails(det);
}

// The model works out the new charge type text from the old one, the target's icon and the index.
// AllOn and AllOff pass through here too, as special indexes in place of a list position.
void TframeDBAccessControl::ClickChargeType(int AIndex) {
  const TDetailTarget target = DetailTarget();
  if (FReadOnly || !target.Node) return;
  TRightsDetails det = target.Det;
  det.ChrgTypes = FModel.ClickCharge(det.ChrgTypes, target.Icon, AIndex);
  ApplyDetails(det);
}

void TframeDBAccessControl::ChangeAllChrgTypes(int AIconIndx) {
  ClickChargeType(AIconIndx != 0 ? TDBAccessEditModel::AllOn : TDBAccessEditModel::AllOff);
}

// Copies the target's details into the controls. The guard keeps these assignments from being
// taken for edits, and FSemModified is dropped at the end because the fields now match the model.
void TframeDBAccessControl::ShowDetails() {
  const TDetailTarget target = DetailTarget();
  FInternalEditChange = true;
  eSemNO_LO->SetText(target.Node ? QString::number(target.Det.From) : QString());
  eSemNO_HI->SetText(target.Node ? QString::number(target.Det.To) : QString());
  cbSemACC->SetItemIndex(target.Node && target.Det.SemAcc >= 0 ? target.Det.SemAcc : -1);
  // With no unit selected the list is drawn for the text "none", so no icons of an earlier unit
  // remain.
  const std::vector<int> icons =
      FModel.ChargeIcons(target.Node ? target.Det.ChrgTypes : QStringLiteral("none"), target.Icon);
  for (int i = 0; i < tvChrgTypes->Items()->Count() && i < int(icons.size()); ++i)
    tvChrgTypes->Items()->Item(i)->SetImageIndex(icons[std::size_t(i)]);
  FInternalEditChange = false;
  FSemModified = false;
}

// In read-only mode the value controls stay visible but disabled, as they still show the rights,
// while the buttons that change rights are hidden.
void TframeDBAccessControl::ApplyReadOnlyToControls() {
  for (TControl* c : {static_cast<TControl*>(eSemNO_LO), static_cast<TControl*>(eSemNO_HI),
                      static_cast<TControl*>(cbSemACC), static_cast<TControl*>(cbDydSemACC)})
    c->SetEnabled(!FReadOnly);
  btnChTFullAccess->SetVisible(!FReadOnly);
  btnChTNoAccess->SetVisible(!FReadOnly);
  for (const auto* row : {&btnPrm, &btnPrmDyd, &btnPrmEDet})
    for (TLigBitBtn* b : *row) b->SetVisible(!FReadOnly);
}

// Fills the table list with the tables that have at least one tree. The code, name and description
// lists and the nodes of lbTables run in parallel, so one index serves them all.
void TframeDBAccessControl::DoCreate() {
  slTabCD.clear();
  slTabName.clear();
  slTabDescr.clear();
  lbTables->Items()->Clear();
  TBypassDataRightsScope bypass;
  int count = 0;
  QString reply = SendSELECT(QStringLiteral("ID00300000"), count, 0, TQueryOptions(), QStringLiteral("CD,TABNAME,DESCR"),
                             QStringLiteral("G_DB_TABLES"), QStringLiteral("(TREE_EWD>0) or (TREE_DID>0)"), QString(),
                             QStringLiteral("TABNAME"));
  if (IsResultOK(reply, false)) {
    for (int k = 0; k < count; ++k) {
      QString line, cd, name, descr;
      CutFirstRow(reply, line);
      CutFirstFieldOnly(line, cd);
      CutFirstFieldOnly(line, name);
      CutFirstFieldOnly(line, descr);
      bool ok = false;
      const int code = cd.trimmed().toInt(&ok);
      // Leaves the row out of the three lists and the tree alike, which keeps their indexes in
      // step.
      if (!ok) continue;
      slTabCD << code;
      slTabName << name.trimmed();
      slTabDescr << (IsNULL(descr) ? QString() : descr.trimmed());
      lbTables->Items()->AddChild(nullptr, name.trimmed());
    }
  }
  // Exactly one E_STUDENTS row is expected, because its code becomes FsEwdTabID, which SaveRights
  // uses to decide whether to fill FSLSavedRights. With none or several the user is warned and the
  // field is not set here.
  const int students = int(slTabName.count(QStringLiteral("E_STUDENTS")));
  if (students == 0)
    MsgWarning(QStringLiteral("Uwaga! Stwierdzono że uprawnienia nie są ograniczane dla E_STUDENTS. Konfiguracja "
                              "uprawnień jest nieprawidłowa."));
  else if (students > 1)
    MsgWarning(QStringLiteral("Uwaga! Stwierdzono że w G_DB_TABLES jest więcej niż 1 rekord dotyczące E_STUDENTS. "
                              "Konfiguracja uprawnień jest nieprawidłowa."));
  else
    FsEwdTabID = QString::number(slTabCD[int(slTabName.indexOf(QStringLiteral("E_STUDENTS")))]);
  FModel.Modified = false;
}

// The views go first: their nodes point at model nodes that the last two lines free.
void TframeDBAccessControl::DoDestroy() {
  tvEwd->Items()->Clear();
  tvEwdDet->Items()->Clear();
  tvDyd->Items()->Clear();
  FModel.EwdRoots.clear();
  FModel.DidRoots.clear();
}

int TframeDBAccessControl::SelectedTabCD() const {
  return FCurrent >= 0 && FCurrent < slTabCD.size() ? slTabCD[FCurrent] : -1;
}

QList<int> TframeDBAccessControl::SelectedTabCDs() const {
  QList<int> codes;
  // RunTableSelection lets only indexes within slTabCD into FSelected, so no check is needed here.
  for (int i : FSelected) codes << slTabCD[i];
  return codes;
}

// A code that is not in the list gives index -1, which SelectTable turns into an empty selection.
void TframeDBAccessControl::SetInitTabCD(int ATabCD) {
  FInitTabCD = ATabCD;
  SelectTable(int(slTabCD.indexOf(ATabCD)));
}

void TframeDBAccessControl::SelectTable(int AIndex) {
  TTreeNode* item = AIndex >= 0 && AIndex < slTabCD.size() ? lbTables->Items()->Root(AIndex) : nullptr;
  // The handler is taken off while the selection is set, so the load runs once, from the call
  // below. That call also goes ahead when the model is modified, where the handler would have
  // ignored the change.
  auto change = std::move(lbTables->OnChange);
  lbTables->SetSelected(item);
  lbTables->OnChange = std::move(change);
  RunTableSelection();
}

// Loads the selected tables from scratch and drops unsaved changes; Cancel depends on that. From
// the moment FModel is replaced, the tree nodes point at freed model nodes, so both paths must go
// through ShowTrees.
void TframeDBAccessControl::RunTableSelection() {
  FSelected.clear();
  for (TTreeNode* n : lbTables->Selections())
    if (!n->Parent() && n->Index() < slTabCD.size()) FSelected << n->Index();
  TTreeNode* current = lbTables->Selected();
  FCurrent = current && !FSelected.isEmpty() ? current->Index() : -1;
  // The new model starts with its defaults, so the read-only state has to be handed over again.
  FModel = TDBAccessEditModel();
  FModel.ReadOnly = FReadOnly;
  if (FCurrent < 0) {
    labTable->SetCaption(QStringLiteral("Uprawnienia dla tabeli:"));
    ShowTrees();
    UpdateModifiedControls();
    return;
  }
  labTable->SetCaption(QStringLiteral("Uprawnienia dla tabeli: ") + slTabDescr[FCurrent] + QStringLiteral(" (") +
                       slTabName[FCurrent] + u')');
  // Locked during the load; UpdateModifiedControls at the end opens the list again.
  lbTables->SetEnabled(false);
  const bool limits = ReadTableLimits(SelectedTabCDs(), FModel.Limits);
  // If the limits cannot be read or do not agree, the model keeps default limits and no trees are
  // loaded.
  if (limits && LoadEditorTrees(FModel)) LoadRights();
  // Must come before UpdateModifiedControls, which would otherwise leave the table list locked.
  FModel.Modified = false;
  ShowTrees();
  SetActiveTree(1);
  UpdateModifiedControls();
}

// With several tables selected, the rows come from the first one; a later save writes the edited
// result to all of them.
bool TframeDBAccessControl::LoadRights() {
  bool ok = false;
  const int templ = TemplateCode(&ok);
  if (FSelected.isEmpty() || !ok) return false;
  std::vector<TRightsRow> rows;
  if (!ReadStoredRights(slTabCD[FSelected.first()], templ, rows)) return false;
  // Carries the read-only state across LoadRows, whatever that does to it.
  const bool readOnly = FModel.ReadOnly;
  FModel.LoadRows(rows);
  FModel.ReadOnly = readOnly;
  ShowTrees();
  return true;
}

// One mode stores the rows as text in FSLSavedRights, the other writes them to the database. The
// text mode also works when read-only, and returns true with an empty list if the E_STUDENTS table
// is not among those selected. Modified is left alone, so resetting it is up to the caller.
bool TframeDBAccessControl::SaveRights(TSaveRightsMode AMode) {
  bool ok = false;
  const int templ = TemplateCode(&ok);
  if (FSelected.isEmpty() || !ok) return false;
  const auto rows = FModel.SaveRows();
  if (AMode == TSaveRightsMode::srmSaveEwdDydToStringList) {
    FSLSavedRights.clear();
    if (!FsEwdTabID.isEmpty() && SelectedTabCDs().contains(FsEwdTabID.toInt()))
      for (const TRightsRow& r : rows) FSLSavedRights << r.Text() + QStringLiteral("{#}");
    return true;
  }
  if (FReadOnly) return false;
  return SaveStoredRights(templ, SelectedTabCDs(), rows);
}

// The flag is kept twice: the frame's own stops its handlers, the model's goes with the model.
// RunTableSelection copies it into each new model, so it may be set before or after a table is
// chosen.
void TframeDBAccessControl::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  FModel.ReadOnly = AValue;
  btnSaveChanges->SetVisible(!AValue);
  btnAbortChanges->SetVisible(!AValue);
  ApplyReadOnlyToControls();
  UpdateModifiedControls();
}

// Rebuilds the trees from the model, which loses selection and expanded branches. It is meant for
// a new model; after an edit RefreshIcons updates the nodes in place.
void TframeDBAccessControl::ShowTrees() {
  const auto fill = [](TTreeView* AView, const std::vector<std::unique_ptr<TRightsNode>>& ARoots,
                       const std::function<QString(const TRightsNode*)>& AText) {
    AView->Items()->BeginUpdate();
    AView->Items()->Clear();
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(TTreeNode*, const TRightsNode*)> add = [&](TTreeNode* AParent, const TRightsNode* ANode) {
      TTreeNode* n = AView->Items()->AddChild(AParent, AText(ANode));
      n->ImageIndex = ANode->Kind;
      // A plain pointer into the model; it is valid only as long as the model keeps its nodes.
      n->Data = const_cast<TRightsNode*>(ANode);
      for (const auto& c : ANode->Children) add(n, c.get());
    };
    for (const auto& r : ARoots) add(nullptr, r.get());
    // Opens the first level only; deeper branches stay closed.
    for (int i = 0; i < AView->Items()->RootCount(); ++i) AView->Items()->Root(i)->Expand();
    AView->Items()->EndUpdate();
  };
  const auto text = [this](const TRightsNode* N) { return FModel.NodeText(N); };
  fill(tvEwd, FModel.EwdRoots, text);
  fill(tvDyd, FModel.DidRoots, [](const TRightsNode* N) { return N->Name; });
  tvEwd->SetVisible(FModel.Limits.TreeEwd > 0);
  tvDyd->SetVisible(FModel.Limits.TreeDid > 0);
  // Filled before ShowCombinations, since ShowDetails, called from there, sets the icons of these
  // items.
  tvChrgTypes->Items()->Clear();
  for (const QString& code : FModel.ChargeCodes) tvChrgTypes->Items()->AddChild(nullptr, code);
  tvChrgTypes->SetVisible(FModel.Limits.ChargePanel());
  ShowCombinations();
}

void TframeDBAccessControl::ShowCombinations() {
  tvEwdDet->Items()->Clear();
  TTreeNode* selected = tvEwd->Selected();
  auto* node = selected ? static_cast<TRightsNode*>(selected->Data) : nullptr;
  // A unit of kind 6 hides the list, as does a set of limits without the combination panel.
  tvEwdDet->SetVisible(FModel.Limits.CombinationPanel() && node && node->Kind < 6);
  if (!node || !FModel.Limits.CombinationPanel()) return;
  // Entries are added in the order of this vector, because clicks and DetailTarget use an entry's
  // index to find its combination.
  const auto& combos = FModel.Combinations(node);
  for (int i = 0; i < int(combos.size()); ++i) {
    const TCombination& c = combos[std::size_t(i)];
    TTreeNode* n = tvEwdDet->Items()->AddChild(
        nullptr, FModel.CombinationText(c, QStringLiteral("%1 / %2 / %3 / %4").arg(c.Branch).arg(c.Styp).arg(c.Ssys).arg(c.Profile)));
    n->ImageIndex = c.Kind;
  }
  ShowDetails();
}

// Updates icons and texts on the existing nodes, so selection and open branches survive an edit.
// It goes through both trees in full instead of relying on the clicked node alone. OnModified
// comes last, when the controls already match the model.
void TframeDBAccessControl::RefreshIcons() {
  for (TTreeView* view : {tvEwd, tvDyd})
    for (int i = 0, n = view->Items()->Count(); i < n; ++i) {
      TTreeNode* t = view->Items()->Item(i);
      const auto* r = static_cast<const TRightsNode*>(t->Data);
      t->SetImageIndex(r->Kind);
      t->SetText(view == tvEwd ? FModel.NodeText(r) : r->Name);
    }
  ShowCombinations();
  UpdateModifiedControls();
  if (OnModified) OnModified(this);
}

void TframeDBAccessControl::NodeMouseDown(TTreeView* ATree, TMouseButton AButton, int X, int Y) {
  if (FReadOnly) return;
  TTreeNode* t = ATree->GetNodeAt(X, Y);
  // A left click on a node's text only selects it; changing a right takes a click on the icon or
  // the right button.
  if (!t || !(AButton == mbRight || IsPointOnNodeImage(ATree, X, Y))) return;
  if (ATree == tvEwdDet) {
    // The clicked entry is only an index, so the unit it belongs to comes from the selection in
    // tvEwd.
    TTreeNode* owner = tvEwd->Selected();
    if (!owner) return;
    FModel.ClickCombination(static_cast<TRightsNode*>(owner->Data), t->Index());
  } else if (ATree == tvEwd) {
    FModel.ShownDetails = ShownDetails();
    FModel.ClickNode(static_cast<TRightsNode*>(t->Data));
  } else {
    FModel.ClickDidNode(static_cast<TRightsNode*>(t->Data));
  }
  RefreshIcons();
}

// ---------------------------------------------------------------- preview

TfrmDBAccessView::TfrmDBAccessView(TComponent* AOwner) : TForm(AOwner) {}

// Builds the preview around the frame. DoCreate must run before a table is chosen, as it fills the
// lists that SetInitTabCD searches.
void TfrmDBAccessView::AfterConstruction() {
  TForm::AfterConstruction();
  SetName(QStringLiteral("frmDBAccessView"));
  SetCaption(QStringLiteral("Podgląd uprawnień użytkownika"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 770, 580);
  Constraints().MinWidth = 550;
  Constraints().MinHeight = 450;
  TLigPanel* bottom = Make<TLigPanel>(this);
  bottom->SetName(QStringLiteral("pBottom"));
  bottom->SetParent(this);
  bottom->SetBounds(0, 540, 770, 40);
  bottom->SetAlign(alBottom);
  btnExit = Make<TLigBitBtn>(bottom);
  btnExit->SetName(QStringLiteral("btnExit"));
  btnExit->SetParent(bottom);
  btnExit->SetBounds(670, 6, 90, 28);
  btnExit->SetCaption(QStringLiteral("Zamknij"));
  // Lets Esc close the form as well as a click.
  btnExit->Cancel = true;
  btnExit->ModalResult = mrCancel;
  frameDBAccessControl = Make<TframeDBAccessControl>(this);
  frameDBAccessControl->SetParent(this);
  frameDBAccessControl->SetAlign(alClient);
  frameDBAccessControl->DoCreate();
  frameDBAccessControl->LoadRights();
  frameDBAccessControl->SetReadOnly(true);
  // Starts with no table selected; a caller that wants one selects it afterwards.
  frameDBAccessControl->SetInitTabCD(-1);
  // Read-only, the frame is never modified; the message layer has no
  // three-way question, so Yes saves and No closes without saving.
  OnCloseQuery = [this](TObject*, bool&) {
    if (frameDBAccessControl->Modified() && MsgQuestion(QStringLiteral("Zmieniono uprawnienia.||Zapisać te zmiany?")))
      frameDBAccessControl->SaveRights(TSaveRightsMode::srmSaveToDB);
  };
}

// Clears the frame's trees while its controls still exist.
void TfrmDBAccessView::BeforeDestruction() {
  if (frameDBAccessControl) frameDBAccessControl->DoDestroy();
  TForm::BeforeDestruction();
}

// Loading the cube after the form is built is early enough: no table is selected yet, so the
// template code is not needed until the user picks one.
void ShowDBAccessPreview(TComponent* AOwner) {
  std::unique_ptr<TfrmDBAccessView> view(Make<TfrmDBAccessView>(AOwner));
  DBAccessCUBE().Load();
  view->ShowModal();
}

// Registers a callback that opens a new preview on the given table. The table is chosen after
// construction, which has cleared the selection, and before the form is shown.
void InstallDBAccessPreview() {
  SetDBAccessPreviewHook([](TCustomForm* AOwner, int ATabCD) {
    std::unique_ptr<TfrmDBAccessView> view(Make<TfrmDBAccessView>(AOwner));
    view->frameDBAccessControl->SetInitTabCD(ATabCD);
    view->ShowModal();
  });
}
