/*
 * Settles which group set an operation on the timetable should use, and writes a new set to the
 * database when the user wants one. ChooseGroupSet fills the form from a server reply, runs it
 * modally, reads the choice and then either returns the picked code or passes the groups on to
 * CreateGroupSetFromGroups. The latter needs no form and is also handed out as a hook of its own.
 * Both grids of the form are filled from reply bodies cut up by the same parser, the sets before
 * the dialog opens and the groups whenever a set row is selected.
 */
#include "timetable/planner/taGPI_GetGroupSet.h"

#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "shell/tools/taTools_Didactic.h"

namespace {

TLabel* NewLabel(TForm* F, const QString& AName, const QString& ACaption, int X, int Y) {
  auto* l = Make<TLabel>(F);
  l->SetName(AName);
  l->SetParent(F);
  l->SetBounds(X, Y, 560, 16);
  l->SetCaption(ACaption);
  return l;
}

// The grid starts with its title row alone, so a row count of 1 means no data, and data rows are
// numbered from 1. The code that fills it sets the count to the number of rows plus 1.
TLigStringGrid* NewGrid(TForm* F, const QString& AName, int X, int Y) {
  auto* g = Make<TLigStringGrid>(F);
  g->SetName(AName);
  g->SetParent(F);
  g->SetBounds(X, Y, 270, 150);
  g->SetColCount(2);
  g->SetRowCount(1);
  g->SetFixedRows(1);
  g->SetColWidths(0, 100);
  g->SetColWidths(1, 160);
  g->SetCells(0, 0, QStringLiteral("Kod"));
  g->SetCells(1, 0, QStringLiteral("Nazwa"));
  return g;
}

// Rows of a reply body: the fields of each row ("{#}" between, "{|}" after).
QList<QStringList> ReplyRows(const QString& AReply) {
  QList<QStringList> rows;
  for (const QString& row : AReply.split(APTokens::Row)) {
    if (row.isEmpty() || row.startsWith(QLatin1String("NONEXT")) || row.startsWith(QLatin1String("NEXT"))) continue;
    QStringList fields = row.split(APTokens::Field);
    // As a token closes the last field too, the split leaves an empty piece at the end: "A{|}B{|}"
    // gives A, B and an empty text. Just that one is dropped, so an empty field in the middle
    // keeps its position.
    if (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
    if (!fields.isEmpty()) rows << fields;
  }
  return rows;
}

}  // namespace

TfrmGPI_GrpSet::TfrmGPI_GrpSet(TComponent* AOwner) : TForm(AOwner) {}

// The controls are null until this has run, and ChooseGroupSet uses them straight after making the
// form.
void TfrmGPI_GrpSet::AfterConstruction() {
  TForm::AfterConstruction();
  SetName(QStringLiteral("frmGPI_GrpSet"));
  SetCaption(QStringLiteral("Wybór zbioru grup dla zajęć"));
  SetBounds(0, 0, 600, 400);
  labTitle = NewLabel(this, QStringLiteral("labTitle"),
                      QStringLiteral("Operacja dodania terminu zajęć w planie dotyczy grup:"), 10, 10);
  labGroups = NewLabel(this, QStringLiteral("labGroups"), QString(), 20, 30);
  labInfo = NewLabel(this, QStringLiteral("labInfo"),
                     QStringLiteral("Ponieważ baza danych nie zawiera zbioru grup z dokładnie taką samą listą grup to "
                                    "proszę określić co program ma zrobić"),
                     10, 52);
  rbtnOnlyThese = Make<TLigRadioButton>(this);
  rbtnOnlyThese->SetName(QStringLiteral("rbtnOnlyThese"));
  rbtnOnlyThese->SetParent(this);
  rbtnOnlyThese->SetBounds(10, 76, 400, 18);
  rbtnOnlyThese->SetCaption(QStringLiteral("Przeznacz zajęcia TYLKO dla powyższych grup"));
  // Making a new set is the preset answer. A click in the sets grid moves the choice to the other
  // button through sgSetsClick.
  rbtnOnlyThese->SetChecked(true);
  labOnlyTheseNote = NewLabel(this, QStringLiteral("labOnlyTheseNote"),
                              QStringLiteral("Program automatycznie utworzy nowy zbiór grup z powyższymi grupami"), 30, 96);
  rbtnExistingGrpSet = Make<TLigRadioButton>(this);
  rbtnExistingGrpSet->SetName(QStringLiteral("rbtnExistingGrpSet"));
  rbtnExistingGrpSet->SetParent(this);
  rbtnExistingGrpSet->SetBounds(10, 120, 400, 18);
  rbtnExistingGrpSet->SetCaption(QStringLiteral("Przeznacz zajęcia dla istniejącego zbioru grup:"));
  labSets = NewLabel(this, QStringLiteral("labSets"), QStringLiteral("Pasujące zbiory:"), 10, 144);
  sgSets = NewGrid(this, QStringLiteral("sgSets"), 10, 162);
  labSetGroups = NewLabel(this, QStringLiteral("labSetGroups"), QStringLiteral("Grupy w wybranym zbiorze:"), 300, 144);
  sgGroups = NewGrid(this, QStringLiteral("sgGroups"), 300, 162);
  // Hooked up after both grids exist, because the select handler writes into sgGroups.
  sgSets->OnCanSelectCell = [this](TObject*, int ACol, int ARow, bool& Allow) { sgSetsSelectCell(ACol, ARow, Allow); };
  sgSets->OnClick = [this](TObject*) { sgSetsClick(); };
  btnOK = Make<TButton>(this);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(this);
  btnOK->SetBounds(400, 330, 85, 26);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = Make<TButton>(this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetParent(this);
  btnCancel->SetBounds(495, 330, 85, 26);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
}

// Selection is allowed for any row. The title row and rows out of range return early and leave the
// list of groups as it was.
void TfrmGPI_GrpSet::sgSetsSelectCell(int, int ARow, bool& ACanSelect) {
  ACanSelect = true;
  if (ARow < 1 || ARow >= sgSets->RowCount()) return;
  const QString code = sgSets->Cells(0, ARow).trimmed();
  // The left join keeps a group code that has no row in D_GROUPS; such a group is listed without a
  // name.
  const QString sql = QStringLiteral("SELECT D.GRP_CD, G.NAME FROM D_GRPSETDEF D left join D_GROUPS G on "
                                     "(G.CODE=D.GRP_CD) WHERE D.GRPSET_CD=") +
                      QuotedStr(code) + QStringLiteral(" ORDER BY D.GRP_CD");
  QString reply;
  AP::SQLSend(QStringLiteral("ID01060002"), QStringLiteral("02"), AP::MakeRequestStream(sql), QStringLiteral("0"),
              AP::Timeout, 1, true, reply);
  // A failed request is treated as an empty list. The row count then falls to 1, so the groups of
  // the set selected before do not stay on show beside the new one.
  const QList<QStringList> rows = AP::IsResultOK(reply) ? ReplyRows(reply) : QList<QStringList>();
  sgGroups->SetRowCount(int(rows.size()) + 1);
  for (int i = 0; i < rows.size(); ++i) {
    sgGroups->SetCells(0, i + 1, rows[i].value(0).trimmed());
    sgGroups->SetCells(1, i + 1, rows[i].value(1).trimmed());
  }
}

void TfrmGPI_GrpSet::sgSetsClick() { rbtnExistingGrpSet->SetChecked(true); }

QString TfrmGPI_GrpSet::SelectedSetCode() const {
  const int row = sgSets->Row();
  return row >= 1 && row < sgSets->RowCount() ? sgSets->Cells(0, row).trimmed() : QString();
}

bool ChooseGroupSet(const QStringList& AGroups, const QString& ACandidates, QString& ACode) {
  ACode.clear();
  auto* f = Make<TfrmGPI_GrpSet>(nullptr);
  // This text is for the label alone; AGroups itself goes on unchanged. Empty entries at the ends
  // would leave stray separators, so "", "A", "B" joins to ", A, B" and is shown as "A, B".
  QString groups = AGroups.join(QStringLiteral(", "));
  while (groups.startsWith(u',') || groups.startsWith(u' ')) groups.remove(0, 1);
  while (groups.endsWith(u',') || groups.endsWith(u' ')) groups.chop(1);
  f->labGroups->SetCaption(groups);
  const QList<QStringList> sets = ReplyRows(ACandidates);
  f->sgSets->SetRowCount(int(sets.size()) + 1);
  for (int i = 0; i < sets.size(); ++i) {
    f->sgSets->SetCells(0, i + 1, sets[i].value(0).trimmed());
    f->sgSets->SetCells(1, i + 1, sets[i].value(1).trimmed());
  }
  if (!sets.isEmpty()) {
    f->sgSets->SetRow(1);
    bool allow = true;
    // Called directly so that the first set's groups are listed before the dialog opens. It does
    // not touch the radio buttons, so the preset answer stays.
    f->sgSetsSelectCell(0, 1, allow);
  }
  const int result = f->ShowModal();
  // The choice is read while the form still exists, since the controls go with it in Free.
  const bool onlyThese = f->rbtnOnlyThese->Checked();
  const QString chosen = f->SelectedSetCode();
  f->Free();
  if (result != mrOk) return false;
  if (onlyThese) {
    QString made;
    if (CreateGroupSetFromGroups(AGroups, made)) ACode = made;
  } else {
    ACode = chosen;
  }
  return true;
}

bool CreateGroupSetFromGroups(const QStringList& AGroups, QString& ACode) {
  // The groups "1 A" and "2B" give the code "1A+2B".
  QString code = AGroups.join(u'+');
  code.remove(u' ');
  while (code.startsWith(u'+')) code.remove(0, 1);
  while (code.endsWith(u'+')) code.chop(1);
  // The name is taken before the code is shortened, so it can hold more of the list: a joined text
  // of 150 characters gives a name of 150 and a code of 100.
  const QString name = code.left(200);
  code = code.left(100);
  // A typed code goes through the same test, so the loop ends with a code that was not found or
  // with a cancel. Long lists that share their first 100 characters clash here although their
  // groups differ.
  while (SQL::Count_Ign(QStringLiteral("*"), QStringLiteral("D_GRPSET"), QStringLiteral("CODE=") + QuotedStr(code)) > 0) {
    QString typed = code;
    if (!GetValue(typed,
                  QStringLiteral("Kod \"") + code +
                      QStringLiteral("\" jest zajęty przez inny zbiór grup. Proszę podać unikalny kod."),
                  code, ecNormal, edtString, 100, 100))
      return false;
    // The typed code is trimmed and cut like the generated one before it is tested again; blank
    // input counts as a cancel.
    code = typed.trimmed().left(100);
    if (code.isEmpty()) return false;
  }
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("CODE"), code);
  set.Put(QStringLiteral("NAME"), name);
  set.Put(QStringLiteral("DUNV"), 1);
  set.Put(QStringLiteral("DFAC"), 0);
  set.Put(QStringLiteral("DINS"), 0);
  set.Put(QStringLiteral("ARC"), false);
  // The set's own row is written before its groups. ACode is assigned at the very end, so a false
  // result leaves the caller's value untouched.
  if (!set.Insert(QStringLiteral("D_GRPSET"), tfWithFooter)) return false;
  for (const QString& group : AGroups) {
    TUpdateInsertSQL def;
    def.Put(QStringLiteral("GRPSET_CD"), code);
    def.Put(QStringLiteral("GRP_CD"), group.trimmed());
    if (!def.Insert(QStringLiteral("D_GRPSETDEF"), tfWithFooter)) break;
  }
  ACode = code;
  return true;
}

void InstallGroupSetHooks() { SetGroupSetHooks(ChooseGroupSet, CreateGroupSetFromGroups); }
void RemoveGroupSetHooks() { SetGroupSetHooks(nullptr, nullptr); }
