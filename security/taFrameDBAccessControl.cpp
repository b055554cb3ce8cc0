#include "security/taFrameDBAccessControl.h"

#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taDBAccessEditStore.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Messages.h"
#include "platform/ui/TreeView.h"

#include <functional>

namespace {

int TemplateCode(bool* AOk) {
  return DBAccessCUBE().VerAccTmpl_CD().trimmed().toInt(AOk);
}

}  // namespace

TframeDBAccessControl::TframeDBAccessControl(TComponent* AOwner) : TFrame(AOwner) {}
TframeDBAccessControl::~TframeDBAccessControl() = default;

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
  tvEwd = tree("tvEwd", 170, 24, 300, 300);
  tvEwdDet = tree("tvEwdDet", 170, 330, 300, 144);
  tvChrgTypes = tree("tvChrgTypes", 476, 24, 130, 300);
  tvDyd = tree("tvDyd", 612, 24, 144, 450);
  lbTables->OnChange = [this](TObject*, TTreeNode* ANode) {
    if (ANode && !FModel.Modified) SelectTable(ANode->Index());
  };
  tvEwd->OnChange = [this](TObject*, TTreeNode*) { ShowCombinations(); };
  tvEwd->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvEwd, B, X, Y); };
  tvDyd->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvDyd, B, X, Y); };
  tvEwdDet->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState, int X, int Y) { NodeMouseDown(tvEwdDet, B, X, Y); };
  btnSaveChanges = Make<TLigBitBtn>(this);
  btnSaveChanges->SetName(QStringLiteral("btnSaveChanges"));
  btnSaveChanges->SetParent(this);
  btnSaveChanges->SetBounds(476, 480, 90, 28);
  btnSaveChanges->SetCaption(QStringLiteral("Zapisz"));
  btnSaveChanges->Tag = 1;
  btnSaveChanges->OnClick = [this](TObject*) {
    if (SaveRights(TSaveRightsMode::srmSaveToDB)) FModel.Modified = false;
  };
  btnAbortChanges = Make<TLigBitBtn>(this);
  btnAbortChanges->SetName(QStringLiteral("btnAbortChanges"));
  btnAbortChanges->SetParent(this);
  btnAbortChanges->SetBounds(572, 480, 90, 28);
  btnAbortChanges->SetCaption(QStringLiteral("Anuluj"));
  btnAbortChanges->Tag = 1;
  btnAbortChanges->OnClick = [this](TObject*) { SelectTable(FCurrent); };
}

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
      if (!ok) continue;
      slTabCD << code;
      slTabName << name.trimmed();
      slTabDescr << (IsNULL(descr) ? QString() : descr.trimmed());
      lbTables->Items()->AddChild(nullptr, name.trimmed());
    }
  }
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

void TframeDBAccessControl::SetInitTabCD(int ATabCD) {
  FInitTabCD = ATabCD;
  SelectTable(int(slTabCD.indexOf(ATabCD)));
}

void TframeDBAccessControl::SelectTable(int AIndex) {
  FCurrent = AIndex >= 0 && AIndex < slTabCD.size() ? AIndex : -1;
  FModel = TDBAccessEditModel();
  FModel.ReadOnly = FReadOnly;
  if (FCurrent < 0) {
    labTable->SetCaption(QStringLiteral("Uprawnienia dla tabeli:"));
    ShowTrees();
    return;
  }
  if (lbTables->Selected() != lbTables->Items()->Root(FCurrent)) {
    auto change = std::move(lbTables->OnChange);
    lbTables->SetSelected(lbTables->Items()->Root(FCurrent));
    lbTables->OnChange = std::move(change);
  }
  labTable->SetCaption(QStringLiteral("Uprawnienia dla tabeli: ") + slTabDescr[FCurrent] + QStringLiteral(" (") +
                       slTabName[FCurrent] + u')');
  lbTables->SetEnabled(false);
  const bool limits = ReadTableLimits({slTabCD[FCurrent]}, FModel.Limits);
  if (limits && LoadEditorTrees(FModel)) LoadRights();
  lbTables->SetEnabled(true);
  ShowTrees();
}

bool TframeDBAccessControl::LoadRights() {
  bool ok = false;
  const int templ = TemplateCode(&ok);
  if (FCurrent < 0 || !ok) return false;
  std::vector<TRightsRow> rows;
  if (!ReadStoredRights(slTabCD[FCurrent], templ, rows)) return false;
  const bool readOnly = FModel.ReadOnly;
  FModel.LoadRows(rows);
  FModel.ReadOnly = readOnly;
  ShowTrees();
  return true;
}

bool TframeDBAccessControl::SaveRights(TSaveRightsMode AMode) {
  bool ok = false;
  const int templ = TemplateCode(&ok);
  if (FCurrent < 0 || !ok) return false;
  const auto rows = FModel.SaveRows();
  if (AMode == TSaveRightsMode::srmSaveEwdDydToStringList) {
    FSLSavedRights.clear();
    if (QString::number(slTabCD[FCurrent]) == FsEwdTabID)
      for (const TRightsRow& r : rows) FSLSavedRights << r.Text() + QStringLiteral("{#}");
    return true;
  }
  if (FReadOnly) return false;
  return SaveStoredRights(templ, {slTabCD[FCurrent]}, rows);
}

void TframeDBAccessControl::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  FModel.ReadOnly = AValue;
  btnSaveChanges->SetVisible(!AValue);
  btnAbortChanges->SetVisible(!AValue);
}

void TframeDBAccessControl::ShowTrees() {
  const auto fill = [](TTreeView* AView, const std::vector<std::unique_ptr<TRightsNode>>& ARoots,
                       const std::function<QString(const TRightsNode*)>& AText) {
    AView->Items()->BeginUpdate();
    AView->Items()->Clear();
    std::function<void(TTreeNode*, const TRightsNode*)> add = [&](TTreeNode* AParent, const TRightsNode* ANode) {
      TTreeNode* n = AView->Items()->AddChild(AParent, AText(ANode));
      n->ImageIndex = ANode->Kind;
      n->Data = const_cast<TRightsNode*>(ANode);
      for (const auto& c : ANode->Children) add(n, c.get());
    };
    for (const auto& r : ARoots) add(nullptr, r.get());
    for (int i = 0; i < AView->Items()->RootCount(); ++i) AView->Items()->Root(i)->Expand();
    AView->Items()->EndUpdate();
  };
  const auto text = [this](const TRightsNode* N) { return FModel.NodeText(N); };
  fill(tvEwd, FModel.EwdRoots, text);
  fill(tvDyd, FModel.DidRoots, [](const TRightsNode* N) { return N->Name; });
  tvEwd->SetVisible(FModel.Limits.TreeEwd > 0);
  tvDyd->SetVisible(FModel.Limits.TreeDid > 0);
  tvChrgTypes->Items()->Clear();
  for (const QString& code : FModel.ChargeCodes) tvChrgTypes->Items()->AddChild(nullptr, code);
  tvChrgTypes->SetVisible(FModel.Limits.ChargePanel());
  ShowCombinations();
}

void TframeDBAccessControl::ShowCombinations() {
  tvEwdDet->Items()->Clear();
  TTreeNode* selected = tvEwd->Selected();
  auto* node = selected ? static_cast<TRightsNode*>(selected->Data) : nullptr;
  tvEwdDet->SetVisible(FModel.Limits.CombinationPanel() && node && node->Kind < 6);
  if (!node || !FModel.Limits.CombinationPanel()) return;
  const auto& combos = FModel.Combinations(node);
  for (int i = 0; i < int(combos.size()); ++i) {
    const TCombination& c = combos[std::size_t(i)];
    TTreeNode* n = tvEwdDet->Items()->AddChild(
        nullptr, FModel.CombinationText(c, QStringLiteral("%1 / %2 / %3 / %4").arg(c.Branch).arg(c.Styp).arg(c.Ssys).arg(c.Profile)));
    n->ImageIndex = c.Kind;
  }
}

void TframeDBAccessControl::RefreshIcons() {
  for (TTreeView* view : {tvEwd, tvDyd})
    for (int i = 0, n = view->Items()->Count(); i < n; ++i) {
      TTreeNode* t = view->Items()->Item(i);
      const auto* r = static_cast<const TRightsNode*>(t->Data);
      t->SetImageIndex(r->Kind);
      t->SetText(view == tvEwd ? FModel.NodeText(r) : r->Name);
    }
  ShowCombinations();
  if (OnModified) OnModified(this);
}

void TframeDBAccessControl::NodeMouseDown(TTreeView* ATree, TMouseButton AButton, int X, int Y) {
  if (FReadOnly) return;
  TTreeNode* t = ATree->GetNodeAt(X, Y);
  if (!t || !(AButton == mbRight || IsPointOnNodeImage(ATree, X, Y))) return;
  if (ATree == tvEwdDet) {
    TTreeNode* owner = tvEwd->Selected();
    if (!owner) return;
    FModel.ClickCombination(static_cast<TRightsNode*>(owner->Data), t->Index());
  } else if (ATree == tvEwd) {
    FModel.ClickNode(static_cast<TRightsNode*>(t->Data));
  } else {
    FModel.ClickDidNode(static_cast<TRightsNode*>(t->Data));
  }
  RefreshIcons();
}

// ---------------------------------------------------------------- preview

TfrmDBAccessView::TfrmDBAccessView(TComponent* AOwner) : TForm(AOwner) {}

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
  btnExit->Cancel = true;
  btnExit->ModalResult = mrCancel;
  frameDBAccessControl = Make<TframeDBAccessControl>(this);
  frameDBAccessControl->SetParent(this);
  frameDBAccessControl->SetAlign(alClient);
  frameDBAccessControl->DoCreate();
  frameDBAccessControl->LoadRights();
  frameDBAccessControl->SetReadOnly(true);
  frameDBAccessControl->SetInitTabCD(-1);
  // Read-only, the frame is never modified; the message layer has no
  // three-way question, so Yes saves and No closes without saving.
  OnCloseQuery = [this](TObject*, bool&) {
    if (frameDBAccessControl->Modified() && MsgQuestion(QStringLiteral("Zmieniono uprawnienia.||Zapisać te zmiany?")))
      frameDBAccessControl->SaveRights(TSaveRightsMode::srmSaveToDB);
  };
}

void TfrmDBAccessView::BeforeDestruction() {
  if (frameDBAccessControl) frameDBAccessControl->DoDestroy();
  TForm::BeforeDestruction();
}

void ShowDBAccessPreview(TComponent* AOwner) {
  std::unique_ptr<TfrmDBAccessView> view(Make<TfrmDBAccessView>(AOwner));
  DBAccessCUBE().Load();
  view->ShowModal();
}

void InstallDBAccessPreview() {
  SetDBAccessPreviewHook([](TCustomForm* AOwner, int ATabCD) {
    std::unique_ptr<TfrmDBAccessView> view(Make<TfrmDBAccessView>(AOwner));
    view->frameDBAccessControl->SetInitTabCD(ATabCD);
    view->ShowModal();
  });
}
