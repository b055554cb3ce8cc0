/*
 * Checks timetable units for room and teacher conflicts and shows the result as a printable table.
 * CheckUnitConflicts turns a server reply into a conflict text; ShowConflictReport filters such
 * texts, has BuildConflictRows make rows of them and hands these to the report window, which keeps
 * a copy for printing. TConflictBatch collects the unit codes of many texts, so titles and forms
 * are read in a few queries rather than one per unit. Codes are compared in stored form with
 * trailing blanks cut, and both the lookup map and its callers must keep to that form.
 */
#include "didactics/units/taDidCheckPlan.h"

#include "didactics/units/taDidText.h"

#include <algorithm>
#include <memory>
#include <set>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/taExceptions.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kCheckPlanCaption = QStringLiteral("Dydaktyka: sprawdzanie konfliktów w planie zajęć");
const QString kFieldSep = QStringLiteral("{#}");
const QString kConflictGroup = QStringLiteral("VARGRP_UTS_CONFLICTS");
// Not a hard limit: Add compares the count only after taking in a whole text. With 898 codes
// collected, a text bringing 5 new ones makes 903, and all of them go into one query.
constexpr int kCodeBatch = 900;

TCustomForm* CheckPlanOwner() { return Application ? Application->MainForm() : nullptr; }

// Cuts trailing blanks only. Map keys and searched codes both pass through here; if one side
// skipped it, a blank-padded code from the database would not match.
QString RightTrimmed(const QString& S) {
  qsizetype n = S.size();
  while (n > 0 && S.at(n - 1).isSpace()) --n;
  return S.left(n);
}

// A code as it is stored: display forms ("AB-12") converted, others as they are.
QString StoredUnitCode(const QString& ACode) {
  // Only a "-" marks the display form, so a code without one is returned unchanged. When the
  // conversion yields nothing, the input itself is kept, and the unit can still be listed under
  // it.
  if (!ACode.contains(u'-')) return ACode;
  const QString stored = UnitCodeToDB(ACode.trimmed(), true);
  return stored.isEmpty() ? ACode : stored;
}

}  // namespace

std::map<QString, TConflictUnitInfo> ReadConflictUnits(const QString& ASemCode, const QStringList& AStoredCodes) {
  std::map<QString, TConflictUnitInfo> units;
  // An empty list would produce "in ()", which is not valid SQL.
  if (AStoredCodes.isEmpty()) return units;
  QStringList quoted;
  for (const QString& c : AStoredCodes) quoted << DidQuoted(c);
  // The left join keeps units whose course has no D_OFFER row; they come back with an empty title
  // instead of vanishing from the map.
  TDbTable t(QStringLiteral("D_UNITS U left join D_OFFER O on O.CODE=U.OFR_CD"),
             QStringLiteral("U.ID,U.CODE,O.SNAME,U.FRM_CD"), QStringLiteral("U.CODE"),
             QStringLiteral("U.SEM='%1' and U.CODE in (%2)").arg(ASemCode, quoted.join(u',')), QString());
  t.SetTableMode(tmSimple);
  // A failed read returns the empty map, which the report treats like unknown units: codes without
  // title or form.
  if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return units;
  for (int r = 0; r < t.Count(); ++r) {
    TConflictUnitInfo info;
    info.Title = t.GetCellView_SL(r, 2).toString().trimmed();
    bool ok = false;
    const int form = t.GetCellView_SL(r, 3).toString().trimmed().toInt(&ok);
    // A form that is not a number becomes -1, for which FormShort returns an empty text.
    info.FormCode = ok ? form : -1;
    units[RightTrimmed(t.GetCellView_SL(r, 1).toString())] = info;
  }
  return units;
}

namespace {

QString FormShort(int AFormCode) {
  if (AFormCode < 0) return QString();
  const auto forms = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_CRSFRM"));
  if (!forms || !forms->ContainsKey(AFormCode)) return QString();
  return forms->EntryShort(AFormCode).trimmed();
}

// The entries of one conflict list: split at ",", sorted, leading blank
// entries dropped.
QStringList ConflictEntries(const QString& AList) {
  // Splitting an empty string still gives one empty entry. Sorting brings empty entries to the
  // front, where the loop removes them: "B2,,A1" becomes "", "A1", "B2" and then "A1", "B2".
  QStringList entries = AList.split(u',');
  std::sort(entries.begin(), entries.end());
  while (!entries.isEmpty() && entries.first().trimmed().isEmpty()) entries.removeFirst();
  return entries;
}

// Gathers conflict texts and the codes they mention, then resolves them together. The lookup and
// the row vector are held by reference and must outlive the batch. The caller has to call Flush
// after the last Add, because Add alone flushes only when the code limit is exceeded.
class TConflictBatch {
public:
  TConflictBatch(const QString& ASemCode, const TConflictLookup& ALookup, std::vector<TConflictRow>& ARows)
      : FSem(ASemCode), FLookup(ALookup), FRows(ARows) {}

  void Add(const QString& AText) {
    FTexts << AText;
    // The unit's own code and both conflict lists go into one set, so a unit named in several
    // texts is looked up once per batch.
    for (const QString& part : AText.split(kFieldSep))
      for (const QString& code : part.split(u','))
        if (!code.trimmed().isEmpty()) FCodes.insert(RightTrimmed(StoredUnitCode(code.trimmed())));
    if (int(FCodes.size()) > kCodeBatch) Flush();
  }

  void Flush() {
    if (FTexts.isEmpty()) return;
    QStringList codes(FCodes.begin(), FCodes.end());
    // An empty ALookup tests false here and selects the database read. Rows are built in the order
    // the texts were added, whatever the order of the codes in the set.
    const auto units = FLookup ? FLookup(FSem, codes) : ReadConflictUnits(FSem, codes);
    for (const QString& text : std::as_const(FTexts)) Build(text, units);
    FTexts.clear();
    FCodes.clear();
  }

private:
  QString Name(const QString& AEntry, const std::map<QString, TConflictUnitInfo>& AUnits) const {
    const QString entry = AEntry.trimmed();
    // The code is searched in stored form but shown as it was written in the text. A unit that is
    // not found gets a default info, so "X1" is shown as "X1 /  []".
    const auto it = AUnits.find(RightTrimmed(StoredUnitCode(entry)));
    const TConflictUnitInfo info = it == AUnits.end() ? TConflictUnitInfo{} : it->second;
    return QStringLiteral("%1 / %2 [%3]").arg(entry, info.Title, FormShort(info.FormCode));
  }

  // Appends the rows of one text, or none when both lists are blank. The two lists are merely set
  // side by side: rooms "A,B,C" with teachers "D" give three rows, (unit, A, D), ("", B, "") and
  // ("", C, ""). Entries in the same row are therefore not related to each other.
  void Build(const QString& AText, const std::map<QString, TConflictUnitInfo>& AUnits) {
    const QStringList parts = AText.split(kFieldSep);
    const QString rooms = parts.value(1), teachers = parts.value(2);
    if (rooms.trimmed().isEmpty() && teachers.trimmed().isEmpty()) return;
    QStringList place, teacher;
    for (const QString& e : ConflictEntries(rooms)) place << Name(e, AUnits);
    for (const QString& e : ConflictEntries(teachers)) teacher << Name(e, AUnits);
    // At least one row is made, because a list such as "," passes the blank test above yet leaves
    // no entries.
    const qsizetype n = std::max<qsizetype>(1, std::max(place.size(), teacher.size()));
    // The unit's code is turned into its display form for the report; Name converts a code with
    // "-" back before searching.
    const QString unit = Name(UnitCodeFromDB(parts.value(0)).trimmed(), AUnits);
    for (qsizetype i = 0; i < n; ++i)
      FRows.push_back(TConflictRow{i == 0 ? unit : QString(), place.value(i), teacher.value(i)});
  }

  QString FSem;
  const TConflictLookup& FLookup;
  std::vector<TConflictRow>& FRows;
  QStringList FTexts;
  std::set<QString> FCodes;
};

}  // namespace

// ---------------------------------------------------------------- the kinds of conflict

void TfrmDidCheckPlanMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidCheckPlanMonit"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(kCheckPlanCaption);
  SetWidth(380);
  SetHeight(190);

  pHeader = MakeChild<TLigPanel>(this, this, "pHeader", alTop);
  pHeader->SetHeight(36);
  pHeader->BevelOuter = bvRaised;
  pHeader->SetCaption(QStringLiteral("Sprawdzanie konfliktów w planie zajęć"));
  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  bbOK = MakeChild<TLigBitBtn>(this, bottom, "bbOK");
  bbOK->SetBounds(ClientWidth() - 200, 6, 93, 31);
  bbOK->SetCaption(QStringLiteral("OK"));
  bbOK->SetGlyphKind(gkOK);
  bbOK->SetDefault(true);
  bbOK->ModalResult = mrOk;
  bbOK->OnClick = [this](TObject*) {
    UpdateOK();
    // The button carries mrOk, so a click with neither box checked has to be reset to mrNone to
    // keep the dialog open.
    if (!bbOK->Enabled()) SetModalResult(mrNone);
  };
  bbCancel = MakeChild<TLigBitBtn>(this, bottom, "bbCancel");
  bbCancel->SetBounds(ClientWidth() - 103, 6, 93, 31);
  bbCancel->SetCaption(QStringLiteral("Anuluj"));
  bbCancel->SetGlyphKind(gkCancel);
  bbCancel->Cancel = true;
  bbCancel->ModalResult = mrCancel;

  TLigPanel* main = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  main->BevelOuter = bvNone;
  chbPlaces = MakeChild<TLigCheckBox>(this, main, "chbPlaces");
  chbPlaces->SetBounds(24, 14, 300, 20);
  chbPlaces->SetCaption(QStringLiteral("Wyszukaj konflikty sal"));
  chbTeachers = MakeChild<TLigCheckBox>(this, main, "chbTeachers");
  chbTeachers->SetBounds(24, 40, 300, 20);
  chbTeachers->SetCaption(QStringLiteral("Wyszukaj konflikty prowadzących"));
  for (TLigCheckBox* c : {chbPlaces, chbTeachers}) {
    // The box is checked before its handler is attached, so this initial setting does not run
    // UpdateOK.
    c->SetChecked(true);
    c->OnClick = [this](TObject*) { UpdateOK(); };
  }
}

void TfrmDidCheckPlanMonit::UpdateOK() { bbOK->SetEnabled(chbPlaces->Checked() || chbTeachers->Checked()); }

// Maps the two boxes to one TConflictKinds value. Closing the dialog by anything but OK gives
// ckCancelled, as does the case of neither box being checked.
int ChooseConflictKinds() {
  TFreeOnExit<TfrmDidCheckPlanMonit> guard(Make<TfrmDidCheckPlanMonit>(CheckPlanOwner()));
  TfrmDidCheckPlanMonit* f = guard.Form;
  if (f->ShowModal() != mrOk) return ckCancelled;
  const bool rooms = f->chbPlaces->Checked(), teachers = f->chbTeachers->Checked();
  if (rooms && teachers) return ckBoth;
  if (rooms) return ckRooms;
  if (teachers) return ckTeachers;
  return ckCancelled;
}

// ---------------------------------------------------------------- the check

bool CheckUnitConflicts(const QString& ASemCode, const QString& AUnitCode, bool ARooms, bool ATeachers,
                        QString& AConflictText) {
  AConflictText.clear();
  QString reply;
  {
    // The inner block ends the scope object right after the request, so the lifted data-rights
    // filter does not extend to the code below.
    TBypassDataRightsScope noRights;
    SQLCheckConflicts(ASemCode, AUnitCode, ARooms, ATeachers, QString(), QString(), reply);
  }
  if (!reply.startsWith(QStringLiteral("OK"))) return false;
  QString rest = reply;
  QString status;
  AP::CutFirstField(rest, status);
  // The unit's code is put in front so that each text stands alone in a list of many. For unit
  // "U1" and the remainder "A1,A2{#}B1" the result is "U1{#}A1,A2{#}B1". On a refused reply the
  // text stays empty.
  AConflictText = AUnitCode + kFieldSep + rest;
  return true;
}

void CheckConflictsOfUnit(const QString& ASemCode, const QString& AUnitCode) {
  QString text;
  if (!CheckUnitConflicts(ASemCode, AUnitCode, true, true, text)) {
    MsgWarning(QStringLiteral("Błąd podczas sprawdzania konfliktów dla zajęć <b>%1</b>!").arg(AUnitCode));
    return;
  }
  if (!ShowConflictReport(ASemCode, QStringList{text}))
    MsgInfo(QStringLiteral("Nie znaleziono żadnych konfliktów dla tych zajęć."));
}

// ---------------------------------------------------------------- the report

std::vector<TConflictRow> BuildConflictRows(const QString& ASemCode, const QStringList& AItems,
                                            const TConflictLookup& ALookup) {
  std::vector<TConflictRow> rows;
  TConflictBatch batch(ASemCode.trimmed(), ALookup, rows);
  for (const QString& text : AItems)
    if (text.size() > 15) batch.Add(text);
  // Resolves what is left below the code limit; without it a short list of texts would give no
  // rows at all.
  batch.Flush();
  return rows;
}

void TfrmDidCheckPlanResume::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidCheckPlanResume"));
  BorderStyle = bsSizeable;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(kCheckPlanCaption);
  SetWidth(640);
  SetHeight(420);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  bbPrint = MakeChild<TLigBitBtn>(this, bottom, "bbPrint");
  bbPrint->SetBounds(10, 6, 93, 31);
  bbPrint->SetCaption(QStringLiteral("Drukuj"));
  bbPrint->SetHint(QStringLiteral("Funkcje statystyczne"));
  bbPrint->SetShowHint(true);
  bbPrint->OnClick = [this](TObject*) { Print(); };
  bbClose = MakeChild<TLigBitBtn>(this, bottom, "bbClose");
  bbClose->SetBounds(ClientWidth() - 103, 6, 93, 31);
  // The window is sizeable, so the button is tied to the right edge it was placed against.
  bbClose->SetAnchors(akRight | akTop);
  bbClose->SetCaption(QStringLiteral("Zamknij"));
  bbClose->Cancel = true;
  bbClose->ModalResult = mrCancel;

  sgConflicts = MakeChild<TLigStringGrid>(this, this, "sgConflicts", alClient);
  sgConflicts->SetColCount(3);
  sgConflicts->SetFixedCols(0);
  sgConflicts->SetFixedRows(1);
  sgConflicts->SetRowCount(2);
  const QString titles[] = {QStringLiteral("Zajęcia"), QStringLiteral("Konflikt miejsca"),
                            QStringLiteral("Konflikt nauczyciela")};
  for (int c = 0; c < 3; ++c) {
    sgConflicts->SetColWidths(c, 200);
    sgConflicts->SetCells(c, 0, titles[c]);
  }
}

void TfrmDidCheckPlanResume::SetRows(const std::vector<TConflictRow>& ARows) {
  FRows = ARows;
  // One title row plus the data, never fewer than two rows, so the grid keeps a data row under its
  // fixed one. Three conflict rows give a count of 4, and row r of the vector lands in grid row r
  // + 1.
  sgConflicts->SetRowCount(std::max<int>(2, int(ARows.size()) + 1));
  for (int r = 0; r < int(ARows.size()); ++r) {
    sgConflicts->SetCells(0, r + 1, ARows[size_t(r)].Unit);
    sgConflicts->SetCells(1, r + 1, ARows[size_t(r)].Place);
    sgConflicts->SetCells(2, r + 1, ARows[size_t(r)].Teacher);
  }
}

void TfrmDidCheckPlanResume::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Set up before the variables are added, so the group leaves the shared store however the method
  // ends.
  TScopeExit removeGroup([&store] { store.RemoveVariablesInGroup(kConflictGroup); });
  TStringList names, places, teachers;
  // The three lists are parallel: blank cells of continuation rows are added too, since skipping
  // them would shift the later units against their conflicts.
  for (const TConflictRow& r : FRows) {
    names.Add(r.Unit);
    places.Add(r.Place);
    teachers.Add(r.Teacher);
  }
  store.AddVariableDBList(QStringLiteral("UTS_NAME"), names, kConflictGroup, false);
  store.AddVariableDBList(QStringLiteral("UTS_PLACE"), places, kConflictGroup, false);
  store.AddVariableDBList(QStringLiteral("UTS_TEACHER"), teachers, kConflictGroup, false);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("!14"), 0);
}

bool ShowConflictReport(const QString& ASemCode, const QStringList& AItems) {
  const QString sem = ASemCode.trimmed();
  bool ok = false;
  const qlonglong value = sem.toLongLong(&ok);
  // Text that is not a number is refused as well as a low value: "19500" fails, "19501" passes.
  if (!ok || value <= 19500) {
    MsgError(QStringLiteral("(CheckPlanResume) Błędna wartość w ASemCode!!!"));
    return false;
  }
  bool any = false;
  for (const QString& t : AItems) any = any || t.size() > 15;
  if (!any) return false;
  const std::vector<TConflictRow> rows = BuildConflictRows(sem, AItems);
  // Long texts can still have two blank lists and give no rows; then no window opens and the
  // caller gets false.
  if (rows.empty()) return false;
  TFreeOnExit<TfrmDidCheckPlanResume> guard(Make<TfrmDidCheckPlanResume>(CheckPlanOwner()));
  guard.Form->SetRows(rows);
  guard.Form->ShowModal();
  return true;
}
