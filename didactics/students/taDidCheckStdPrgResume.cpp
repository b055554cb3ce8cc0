/*
 * Shows a student's programme shortfalls up to a chosen semester and lets them be printed.
 * RunProgrammeShortfalls takes the student from the grid's current row, asks for the semester and
 * has the server compute the reply, and ShowProgrammeShortfalls opens the modal window on it.
 * ShowData cuts the reply into three lists, which feed both the rich edits on screen and the
 * printout variables in the shared VariableCUBE. Those variables live under one group name and
 * must exist for as long as the window can print, so they are removed only after it closes.
 */
#include "didactics/students/taDidCheckStdPrgResume.h"

#include <QScopeGuard>

#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/units/taDidSemMonit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Classes.h"
#include "platform/ui/ComCtrls.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Print.h"
#include "students/numbering/Tools.Common.h"

// The division is done in double, since whole-number division would give 0 for any share below
// one. With 5 of 20 lines the panel gets 52 + 58 = 110 pixels. The two upper panels together take
// at most 211 + 2 * 58 = 327, so the client-aligned third one keeps its room.
int ShortfallPanelHeight(int ALines, int AAllLines) {
  if (ALines <= 0 || AAllLines <= 0) return 58;
  return int(double(ALines) / double(AAllLines) * 211.0) + 58;
}

// Both separators become line breaks, so "A{$}B||C" gives three lines. The trim drops a separator
// left at either end, while an empty item in the middle stays as a blank line and counts towards
// the panel heights. Empty text is handled apart because split would return one empty string
// instead of no lines.
QStringList ShortfallLines(const QString& AField) {
  QString text = AField;
  text.replace(QStringLiteral("{$}"), QStringLiteral("\n")).replace(QStringLiteral("||"), QStringLiteral("\n"));
  text = text.trimmed();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TfrmDidCheckStdPrgResume::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidCheckStdPrgResume"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: braki programowe studenta"));
  SetWidth(660);
  SetHeight(600);

  pButtons = MakeChild<TLigPanel>(this, this, "pButtons", alBottom);
  pButtons->SetHeight(44);
  bbPrint = MakeChild<TLigBitBtn>(this, pButtons, "bbPrint");
  bbPrint->SetBounds(8, 6, 93, 31);
  bbPrint->SetCaption(QStringLiteral("Drukuj"));
  bbPrint->SetHint(QStringLiteral("Funkcje statystyczne"));
  bbPrint->OnClick = [this](TObject*) { bbPrintClick(); };
  bbOK = MakeChild<TLigBitBtn>(this, pButtons, "bbOK");
  bbOK->SetBounds(ClientWidth() - 103, 6, 93, 31);
  bbOK->SetCaption(QStringLiteral("OK"));
  bbOK->SetGlyphKind(gkOK);
  bbOK->SetDefault(true);
  bbOK->ModalResult = mrOk;

  pTop = MakeChild<TLigPanel>(this, this, "pTop", alTop);
  pTop->SetHeight(50);
  const auto label = [this](TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, const QString& AText) {
    TLigLabel* l = MakeChild<TLigLabel>(this, AParent, AName);
    l->SetBounds(ALeft, ATop, AWidth, 16);
    l->SetCaption(AText);
    return l;
  };
  lStudent = label(pTop, "lStudent", 8, 8, 110, QStringLiteral("Student :"));
  olStudent = label(pTop, "olStudent", 124, 8, ClientWidth() - 132, QString());
  olStudent->Font().SetStyle(fsBold);
  lSem = label(pTop, "lSem", 8, 28, 110, QStringLiteral("Braki do semestru :"));
  olSem = label(pTop, "olSem", 124, 28, ClientWidth() - 132, QString());
  olSem->Font().SetStyle(fsBold);

  // Each list: its heading above a read-only rich edit.
  int top = pTop->Height();
  // Builds one heading-and-edit block and stores the controls through the member references it is
  // given. The running top places each panel below the one before, which keeps the two top-aligned
  // panels in the order of the calls.
  const auto list = [&](TLigPanel*& APanel, const char* APanelName, TAlign AAlign, TLigLabel*& ALabel,
                        const char* ALabelName, const QString& AHeading, TRichEdit*& AEdit, const char* AEditName) {
    APanel = MakeChild<TLigPanel>(this, this, APanelName, AAlign);
    APanel->BevelOuter = bvNone;
    // The top panels in the order made.
    APanel->SetBounds(0, top, ClientWidth(), 58);
    top += 58;
    ALabel = MakeChild<TLigLabel>(this, APanel, ALabelName, alTop);
    ALabel->SetHeight(18);
    ALabel->SetCaption(AHeading);
    AEdit = MakeChild<TRichEdit>(this, APanel, AEditName, alClient);
    AEdit->Font().SetName(QStringLiteral("Arial CE"));
    AEdit->ReadOnly = true;
  };
  list(pForms, "pForms", alTop, lForms, "lForms", QStringLiteral("Kursy, dla których brak wszystkich form:"), reForms,
       "reForms");
  list(pCredit, "pCredit", alTop, lCredit, "lCredit",
       QStringLiteral("Kursy, niezaliczone (po uwzględnieniu powtarzania):"), reCredit, "reCredit");
  // This panel fills whatever the others leave, so ShowData sets heights for the two above it
  // only.
  list(pDemands, "pDemands", alClient, lDemands, "lDemands",
       QStringLiteral("Kursy, niezakończone w terminie zdefiniowanym w ramówce lub z niespełnionymi wymaganiami "
                      "odnośnie punktów kredytowych, liczby godzin lub liczby kursów:"),
       reDemands, "reDemands");
  // The long heading needs two lines; automatic sizing goes off first so that the fixed height of
  // 30 holds.
  lDemands->SetAutoSize(false);
  lDemands->SetWordWrap(true);
  lDemands->SetHeight(30);
}

void TfrmDidCheckStdPrgResume::ShowData(const QString& AStudent, const QString& ASemName, const QString& AReply) {
  olStudent->SetCaption(AStudent);
  olSem->SetCaption(ASemName);
  QString rest = AReply, forms, credit, demands;
  // Each cut removes the field it returns from the rest, so the calls must follow the order of the
  // reply: forms, credit, demands.
  CutFirstFieldOnly(rest, forms);
  CutFirstFieldOnly(rest, credit);
  CutFirstFieldOnly(rest, demands);
  Forms = ShortfallLines(forms);
  Credit = ShortfallLines(credit);
  Demands = ShortfallLines(demands);

  TStringList types, names;
  const std::pair<const QStringList*, const char*> lists[] = {{&Forms, "0"}, {&Credit, "1"}, {&Demands, "2"}};
  // The two lists grow in step, so entry n of MISS_TYPE belongs to entry n of MISS_NAME. Two
  // missing forms, no credit line and one demand give the types 0, 0, 2. The names keep their
  // markup, which is applied only to the text in the edits.
  for (const auto& [lines, type] : lists)
    for (const QString& line : *lines) {
      types.Add(QString::fromLatin1(type));
      names.Add(line.trimmed());
    }
  TVariableCUBE& v = VariableCUBE();
  v.AddVariableDBList(QStringLiteral("MISS_TYPE"), types, DidMissingCrsGroup, false);
  v.AddVariableDBList(QStringLiteral("MISS_NAME"), names, DidMissingCrsGroup, false);
  v.AddVariableString(QStringLiteral("MISS_STUDENT"), AStudent, DidMissingCrsGroup);
  v.AddVariableString(QStringLiteral("MISS_SEM"), ASemName, DidMissingCrsGroup);

  for (const auto& [edit, lines] : {std::pair{reForms, &Forms}, std::pair{reCredit, &Credit}, std::pair{reDemands, &Demands}}) {
    // Read-only is lifted while the text is set and its markup turned into formatting, then
    // restored. Putting the selection back to the start leaves the caret at the beginning of the
    // list.
    edit->ReadOnly = false;
    edit->SetText(lines->join(u'\n'));
    TRichEditTarget target(edit);
    ApplyMessageMarkup(target);
    edit->SetSelStart(0);
    edit->SetSelLength(0);
    edit->ReadOnly = true;
  }
  const int all = int(Forms.size() + Credit.size() + Demands.size());
  pForms->SetHeight(ShortfallPanelHeight(int(Forms.size()), all));
  pCredit->SetHeight(ShortfallPanelHeight(int(Credit.size()), all));
}

// Relies on the variables ShowData has added; they are still there because the window is modal and
// its group is removed after ShowModal returns.
void TfrmDidCheckStdPrgResume::bbPrintClick() { TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("!16"), 0); }

void ShowProgrammeShortfalls(const QString& ASem, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                             const QString& AReply) {
  auto* w = Make<TfrmDidCheckStdPrgResume>(nullptr);
  // The guard frees the window and clears the printout group on every way out, an exception
  // included.
  const auto cleanup = qScopeGuard([w] {
    w->Free();
    VariableCUBE().RemoveVariablesInGroup(DidMissingCrsGroup);
  });
  QString student = GetStudentIdent(AUnv.toInt(), AAlbum.toInt(), ADegno.toInt());
  // With no name found the caption falls back to the raw key, such as "[1,12345,2]".
  if (student.trimmed().isEmpty()) student = QStringLiteral("[%1,%2,%3]").arg(AUnv, AAlbum, ADegno);
  w->ShowData(student, TOOL_GetSemesterNameStr(ASem), AReply);
  w->ShowModal();
}

void RunProgrammeShortfalls(TLigGrid* AStudents) {
  const auto cell = [AStudents](const char* AName) {
    return AStudents->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed();
  };
  const QString unv = cell("UNV"), album = cell("ALBUM"), degno = cell("DEGNO");
  // The university and the album are required to identify the student; an empty degree number is
  // passed on as it is.
  if (unv.isEmpty() || album.isEmpty()) return;
  QString sem;
  ChooseSemester(QStringLiteral("Wybierz semestr, do którego generować braki dla podświetlonego studenta"), QString(),
                 QString(), QString(), QString(), QString(), false, sem);
  sem = sem.trimmed();
  if (sem.isEmpty()) return;
  QString reply;
  WaitStart(QStringLiteral("Generowanie braków programowych"));
  {
    // The inner block ends the wait display before a refusal is handled or the modal window opens.
    const auto end = qScopeGuard([] { WaitEnd(); });
    SQLGenerateMissing(sem, unv, album, degno, reply);
  }
  // A refusal the server link has shown.
  if (!IsResultOK(reply, true)) return;
  ShowProgrammeShortfalls(sem, unv, album, degno, reply);
}
