/*
 * Shows a dialog that deletes the charges of the ticked charge types for the students selected in
 * a grid, then prints a summary of what went. DoShow loads the grid from the table and filter the
 * opener has set, so both must be in place before the window is shown. acButtonRunExecute reads
 * the selected payers once into FStudents, and RemoveChargeType then handles one ticked type per
 * transaction for that same list. PrepareReport_GroupRemove collects the summary lines before the
 * rows are flagged, so the run takes the lines out again when a type is rolled back. Ticks live in
 * the tree nodes' ImageIndex, and FiSelectedCount is derived from them.
 */
#include "charges/ledger/taChargesGroupRemove.h"

#include <cmath>

#include <QSet>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sql/DB.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/TreeView.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// The report variables are all stored under this group name, so that one call can drop them after
// the printout.
const QString KRemoveGroup = QStringLiteral("VARGRP_REMOVE_CHRG_GRP");

// Gives a readable label even when the dictionary is missing or has no usable entry, by falling
// back to the raw id. Text that is not a number is looked up as 0.
QString RemovedTypeName(const QString& AType) {
  if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary()) {
    const auto* e = types->GetByID(AType.toInt());
    // An entry with a negative ID counts as not found.
    if (e && e->ID >= 0) return e->Name;
  }
  return QStringLiteral("brak ID: ") + AType;
}

}  // namespace

void SetUpChargeGroupGrid(TLigGrid* AGrid) { TOOL_SetUpStudentsGroupGrid(AGrid); }

// Works on numbers rather than text, so "12;a", " 12 ;b", "x;c" and "5;d" give "12" and "5": the
// second repeats a payer and the third holds no number.
QStringList UniquePayerIDs(const QStringList& ALines, QChar ASeparator) {
  QStringList ids;
  QSet<qint64> seen;
  for (const QString& line : ALines) {
    bool ok = false;
    const qint64 id = line.section(ASeparator, 0, 0).trimmed().toLongLong(&ok);
    if (!ok || seen.contains(id)) continue;
    seen.insert(id);
    // Written back from the parsed number, so what later goes into SQL lists is digits with at
    // most a minus sign.
    ids << QString::number(id);
  }
  return ids;
}

QStringList ChargeGroupPayerIDs(TLigGrid* AGrid) {
  QStringList lines;
  // The separator passed here has to be the one UniquePayerIDs splits at by default, or the first
  // field would not be cut off correctly.
  TOOL_GetGridSelectedValues(lines, AGrid, QString(), u';', drmNormal, true);
  return UniquePayerIDs(lines);
}

TfrmChrgGroupRemove::TfrmChrgGroupRemove(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmChrgGroupRemove::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgGroupRemove"));
  SetCaption(QStringLiteral("Grupowe usuwanie opłat"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(520);
  SetClientHeight(460);
  auto* header = PlaceControl<TLigLabel>(this, this, "lHeader", 10, 6, 500, 22);
  header->SetCaption(QStringLiteral("Grupowe usuwanie opłat"));
  header->Font().SetStyle(fsBold);
  eFinObjName = PlaceControl<TLigEdit>(this, this, "eFinObjName", 10, 34, 400, 22);
  eFinObjName->SetCaption(QStringLiteral("Usuń opłaty dla :"));
  eFinObjName->SetCtX(110);
  // The caption's room taken to the left would reach past the window's edge.
  eFinObjName->SetBounds(10, 34, 400, 22);
  eFinObjName->SetReadOnly(true);
  btnShowList = PlaceControl<TLigBitBtn>(this, this, "btnShowList", 420, 31, 90, 28);
  btnShowList->SetCaption(QStringLiteral("Lista..."));
  orfDates = PlaceControl<TLigRangeFilter>(this, this, "orfDates", 10, 62, 500, 22);
  orfDates->SetCaption(QStringLiteral("Zakres dat:"));
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetFullRange(true);
  auto* box = PlaceControl<TLigLabel>(this, this, "lChargeTypes", 10, 90, 500, 18);
  box->SetCaption(QStringLiteral("Wybór opłat do usunięcia"));
  tvChargeTypes = PlaceControl<TTreeView>(this, this, "tvChargeTypes", 10, 110, 500, 290);
  tvChargeTypes->OnMouseDown = [this](TObject*, TMouseButton AButton, TShiftState, int X, int Y) {
    TTreeNode* node = tvChargeTypes->GetNodeAt(X, Y);
    // The right button toggles a node wherever it is hit, while another button must hit the
    // picture; a left click on the text therefore leaves the tick alone. A click beside the nodes
    // gives no node.
    if (node && (AButton == mbRight || tvChargeTypes->GetHitTestInfoAt(X, Y) == htOnIcon)) ToggleNode(node);
  };
  tvChargeTypes->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == u' ' && tvChargeTypes->Selected()) ToggleNode(tvChargeTypes->Selected());
  };
  btnRun = PlaceControl<TLigBitBtn>(this, this, "btnRun", 300, 420, 100, 31);
  btnRun->SetCaption(QStringLiteral("&Wykonaj"));
  btnRun->OnClick = [this](TObject*) {
    if (btnRun->Enabled()) acButtonRunExecute();
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 410, 420, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->OnClick = [this](TObject*) {
    if (!pGroupList->Visible()) SetModalResult(TModalResult(-1));
  };
  pGroupList = PlaceControl<TLigPanel>(this, this, "pGroupList", 0, 60, 520, 350);
  auto* caption = PlaceControl<TLigLabel>(this, pGroupList, "lGroupList", 4, 2, 500, 18);
  caption->SetCaption(QStringLiteral("Lista studentów do grupowego usunięcia opłaty"));
  ogGroup = PlaceControl<TLigGrid>(this, pGroupList, "ogGroup", 4, 22, 512, 290);
  btnCloseGroupList = PlaceControl<TLigBitBtn>(this, pGroupList, "btnCloseGroupList", 416, 316, 100, 28);
  btnCloseGroupList->SetCaption(QStringLiteral("Z&amknij"));
  // Both buttons of the student list go through this lambda. The visibility is set first because
  // acButtonRunUpdate reads it. The handlers below hold copies, since the local lambda is gone
  // once this method returns.
  const auto toggleList = [this](bool AShow) {
    pGroupList->SetVisible(AShow);
    if (AShow) pGroupList->BringToFront();
    btnCancel->SetEnabled(!AShow);
    acButtonRunUpdate();
  };
  btnCloseGroupList->OnClick = [toggleList](TObject*) { toggleList(false); };
  btnShowList->OnClick = [this, toggleList](TObject*) { toggleList(!pGroupList->Visible()); };
  pGroupList->SetVisible(false);
  SetUpChargeGroupGrid(ogGroup);
  ogGroup->OnSelectedRowsChanged = [this](TObject*) {
    // A negative count is shown as 0. The text reads "1 studenta" for one row and "5 studentów"
    // for five; with none selected it turns bold red.
    const int n = std::max(0, ogGroup->GetSelectedRecordsCount(true));
    eFinObjName->SetText(n == 1 ? QStringLiteral("1 studenta") : QString::number(n) + QStringLiteral(" studentów"));
    eFinObjName->Font().SetStyle(n == 0 ? fsBold : TFontStyles());
    eFinObjName->Font().SetColor(n == 0 ? clRed : clWindowText);
  };
  auto* actions = Make<TActionList>(this);
  // The shortcut does not pass through the button, so the enabled state is worked out afresh and
  // tested before the run starts.
  MakeAction(this, actions, "acButtonRun", "Ctrl+Enter", "", [this] {
    acButtonRunUpdate();
    if (btnRun->Enabled()) acButtonRunExecute();
  });
  // The run finds a node's type code in FslChrgTypeCDsInTree by the node's AbsoluteIndex, so the
  // tree and this list must keep the same order.
  TOOL_FillChargeTypesTree(tvChargeTypes, FslChrgTypeCDsInTree, sWho);
}

void TfrmChrgGroupRemove::DoShow() {
  TLigForm::DoShow();
  if (SQL_Table.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny! Nie ustawiono pola publicznego SQL_Table dla TfrmChrgGroupRemove!!!"));
    return;
  }
  ogGroup->SQL_Table = SQL_Table;
  ogGroup->SetSQL_Filter(SQL_GroupSelect);
  ogGroup->Refresh();
  ogGroup->SelectAllRows();
  // Called directly so that the count text is right even if selecting the rows raised no event.
  if (ogGroup->OnSelectedRowsChanged) ogGroup->OnSelectedRowsChanged(ogGroup);
  FiSelectedCount = 0;
  acButtonRunUpdate();
}

// Flips this one node and leaves its children as they are. The picture is the tick itself: 1 is
// ticked, and any other value becomes 1.
void TfrmChrgGroupRemove::ToggleNode(TTreeNode* ANode) {
  if (!ANode) return;
  ANode->SetImageIndex(ANode->ImageIndex == 1 ? 0 : 1);
  tvChargeTypes->SetSelected(ANode);
  // Counted again from the whole tree instead of being adjusted by one, so the number cannot drift
  // from the pictures.
  FiSelectedCount = 0;
  for (int i = 0; i < tvChargeTypes->Items()->Count(); ++i)
    if (tvChargeTypes->Items()->Item(i)->ImageIndex == 1) ++FiSelectedCount;
  FModified = true;
  acButtonRunUpdate();
}

void TfrmChrgGroupRemove::acButtonRunUpdate() {
  // Running needs at least one ticked type and the student list closed.
  btnRun->SetEnabled(FiSelectedCount > 0 && !pGroupList->Visible());
  btnCancel->SetEnabled(!pGroupList->Visible());
}

QString TfrmChrgGroupRemove::DateCondition() const {
  // An empty string means no limit. Otherwise the text ends in "and ", so callers can put it in
  // front of their own conditions without testing it.
  if (orfDates->FullRange()) return QString();
  // Covers whole days: the start drops to midnight, and the end becomes the last second of its
  // day. An end of 31 March 14:00 turns into 31 March 23:59:59, because 1.0 / 86400 is one second
  // of a day.
  const TDateTime from(std::trunc(orfDates->DateFrom().Value())), to(std::trunc(orfDates->DateTo().Value()) + 1 - 1.0 / 86400);
  IDatabase& d = TDatabase::Driver();
  return QStringLiteral("(DATE_TO>=%1) and (DATE_TO<=%2) and ").arg(d.TimestampLiteral(from), d.TimestampLiteral(to));
}

void TfrmChrgGroupRemove::PrepareReport_GroupRemove(const QString& AType, bool ABlockPaid) {
  // An error in here is reported and goes no further, so it does not by itself stop the removal.
  try {
    TStringList names;
    QString order;
    // This read and the one for the ids below use the same condition and order, because names and
    // ids are matched by position. A change to one order must be made in the other.
    TOOL_GetFinObjectFullNames(&names, sWho, QStringLiteral("S.ID in (%1)").arg(FStudents.join(u',')),
                               QStringLiteral("S.ALBUM, S.UNV, S.ID"));
    QStringList ordered;
    TRows ids;
    TOOL_SelectRows(QStringLiteral("ID02140002"), QStringLiteral("S.ID"), QStringLiteral("E_STUDENTS S"),
                    QStringLiteral("S.ID in (%1)").arg(FStudents.join(u',')), QStringLiteral("S.ALBUM, S.UNV, S.ID"),
                    ids);
    for (int i = 0; i < ids.size(); ++i) {
      const QString id = ids[i].value(0).trimmed();
      // What the removal itself takes: a row with a recorded payment stays and is not listed.
      QString where = DateCondition() +
                      QStringLiteral("(WHO='%1') and (CHRG_TYPE='%2') and (WHO_ID=%3)")
                          .arg(sWho.toInt())
                          .arg(AType.toInt())
                          .arg(id.toLongLong());
      if (ABlockPaid) where += QStringLiteral(" and PAYED = '%1'").arg(Bool2Char(false));
      where += QStringLiteral(" AND AMOUNT_PAYED = 0 AND FK_EXPORTED = '%1' AND DELETED = '%1'").arg(Bool2Char(false));
      TRows rows;
      if (!TOOL_SelectRows(QStringLiteral("ID02140003"), QStringLiteral("AMOUNT,DATE_TO"), QStringLiteral("C_DETAILS"),
                           where, QStringLiteral("ID"), rows))
        continue;
      for (const QStringList& r : rows) {
        // An amount that cannot be parsed counts as zero in the line and in the total.
        const TChargeAmount a = TChargeAmount::Parse(r.value(0)).value_or(TChargeAmount());
        slTypeNames << RemovedTypeName(AType);
        slFullNames << (i < names.Count() ? names.Strings(i) : id);
        // The three lists run in parallel, one entry per charge row. The suffix is exactly three
        // characters long, which the clean-up in acButtonRunExecute relies on when it reads the
        // amount back.
        slDetails << a.SQL2() + QStringLiteral(" zł");
        FTotal += a;
      }
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TfrmChrgGroupRemove.PrepareReport_GroupRemove) Błąd ogólny !"));
  }
}

bool TfrmChrgGroupRemove::RemoveChargeType(const QString& AType, const QStringList& AExtraTypes,
                                           const QString& AWhoCondition, bool ABlockPaid) {
  if (!SQL::BeginTransaction()) return true;
  try {
    // The codes pass through toInt, so nothing but whole numbers reaches the SQL text.
    QStringList types{QString::number(AType.toInt())};
    for (const QString& e : AExtraTypes) types << QString::number(e.toInt());
    QString where = DateCondition() + QStringLiteral("(CHRG_TYPE in (%1)) and (WHO=%2) and (%3)")
                                          .arg(types.join(u','), QString::number(sWho.toInt()), AWhoCondition);
    if (ABlockPaid) where += QStringLiteral(" AND PAYED = '%1'").arg(Bool2Char(false));
    where += QStringLiteral(" AND AMOUNT_PAYED = 0 AND FK_EXPORTED = '%1'").arg(Bool2Char(false));
    // Must come before the deletion, because the report selects rows that are not yet flagged as
    // deleted.
    for (const QString& t : types) PrepareReport_GroupRemove(t, ABlockPaid);
    if (!TOOL_DeleteChargesWithExtras(where)) throw EDatabaseError(QStringLiteral("remove"));
    for (const QString& student : FStudents)
      for (const QString& t : types) {
        // With the rows flagged, the stored state of each student and type has to be recomputed; a
        // failure undoes the whole type.
        if (!TOOL_RefreshChargeAutoState(sWho, student, t)) throw EDatabaseError(QStringLiteral("state"));
        const QString key = QStringLiteral("(WHO='%1') and (WHO_ID='%2') and (CHRG_TYPE='%3')")
                                .arg(sWho.toInt())
                                .arg(student.toLongLong())
                                .arg(t.toInt());
        // A negative count is treated as a failed query and rolls back, so it is not mistaken for
        // "nothing left".
        const int left = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_DETAILS"),
                                    QStringLiteral("ADVP='%1' and DELETED='%1' and ").arg(Bool2Char(false)) + key);
        if (left < 0) throw EDatabaseError(QStringLiteral("count"));
        // The C_MAIN record goes once no undeleted ordinary charge (ADVP false) remains for this
        // payer and type. A failure here is reported but does not undo the removal.
        if (left == 0 && !SQL::Delete_Ign(QStringLiteral("C_MAIN"), key))
          MsgError(QStringLiteral("Nie powiodło się usunięcie rekordu z tabeli C_MAIN!"));
      }
    // A failed commit takes the same path as any other error: roll back and return false.
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("commit"));
    return true;
  } catch (const std::exception&) {
    SQL::RollBack();
    return false;
  }
}

void TfrmChrgGroupRemove::acButtonRunExecute() {
  if (!MsgQuestion(QStringLiteral("Czy faktycznie chcesz usunąć zaznaczone opłaty dla grupy studentów ?"))) return;
  const bool block = TSettings::BoolDef(QStringLiteral("BLOCK_PAID_ED"), false);
  slTypeNames.clear();
  slFullNames.clear();
  slDetails.clear();
  FTotal = TChargeAmount();
  RemovedTypes.clear();
  FailedTypes.clear();
  // Read once, before the first type, so all types of the run work on the same students.
  FStudents = ChargeGroupPayerIDs(ogGroup);
  QString who;
  TOOL_MakeInCondition(QStringLiteral("WHO_ID"), FStudents, QString(), who);
  // No payer means no condition. The run stops here, before a transaction is opened, instead of
  // deleting without a limit on the payer.
  if (who.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny !||Anulowanie grupowego usuwania opłat."));
    SetModalResult(mrCancel);
    return;
  }
  bool failed = false;
  for (int i = 0; i < tvChargeTypes->Items()->Count() && !failed; ++i) {
    TTreeNode* node = tvChargeTypes->Items()->Item(i);
    if (node->ImageIndex != 1) continue;
    const QString type = FslChrgTypeCDsInTree.value(node->AbsoluteIndex(), QStringLiteral("-1"));
    if (type.toInt() < 0) break;
    QStringList extras;
    if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary())
      types->GetExtraCharges(type.toInt(), &extras, true);
    // Marks where this type's summary lines begin, so that a failure can remove just those.
    const int before = slTypeNames.size();
    if (!RemoveChargeType(type, extras, who, block)) {
      // The summary of a type rolled back lists nothing.
      while (slTypeNames.size() > before) {
        // The amount is recovered from its text by cutting the three characters of " zł", so it
        // must be read before slDetails loses the entry.
        FTotal -= TChargeAmount::Parse(slDetails.last().chopped(3)).value_or(TChargeAmount());
        slTypeNames.removeLast();
        slFullNames.removeLast();
        slDetails.removeLast();
      }
      FailedTypes << RemovedTypeName(type);
      failed = true;
      // The first failure ends the run. Types finished earlier stay removed, as each was committed
      // on its own.
      break;
    }
    RemovedTypes << RemovedTypeName(type);
  }
  if (!failed) {
    if (slTypeNames.isEmpty()) {
      MsgInfo(QStringLiteral("Żadna opłata nie została usunięta."));
    } else {
      TVariableCUBE& store = TVariableCUBE::Instance();
      TStringList a, b, c;
      for (const QString& s : slTypeNames) a.Add(s);
      for (const QString& s : slFullNames) b.Add(s);
      for (const QString& s : slDetails) c.Add(s);
      // The lists are stored under separate names but belong together by position: entry n of each
      // describes the same charge.
      store.AddVariableDBList(QStringLiteral("CHRG_GR_REM_CHRG_IDS"), a, KRemoveGroup, false);
      store.AddVariableDBList(QStringLiteral("CHRG_GR_REM_FULLNAMES"), b, KRemoveGroup, false);
      store.AddVariableDBList(QStringLiteral("CHRG_GR_REM_CHRG_DETAILS"), c, KRemoveGroup, false);
      store.AddVariableString(QStringLiteral("CHRG_GR_REM_TOTAL"), FTotal.SQL2(), KRemoveGroup);
      TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), QStringLiteral("1"), 0);
      // Drops the variables after the printout, so they do not linger into a later one.
      store.RemoveVariablesInGroup(KRemoveGroup);
    }
  }
  if (!RemovedTypes.isEmpty() || !FailedTypes.isEmpty()) {
    QString text;
    if (!RemovedTypes.isEmpty()) text = QStringLiteral("Usunięto opłaty typów: ") + RemovedTypes.join(QStringLiteral(", ")) + u'.';
    if (!FailedTypes.isEmpty())
      text += (text.isEmpty() ? QString() : QStringLiteral("||")) + QStringLiteral("Nie udało się usunąć opłat typu: ") +
              FailedTypes.join(QStringLiteral(", ")) + u'.';
    // After a failure the same text, naming both the removed types and the failed one, is shown as
    // an error. The window closes in either case.
    if (failed) MsgError(text);
    else MsgInfo(text);
  }
  SetModalResult(mrOk);
}
