/*
 * Imports exam results from CEM and KReM text files, and lets the user compare the points
 * candidates typed with the KReM ones and correct them. The free functions create each form, set
 * its public fields, run it modally and free it, so a result must be read from the form before
 * Free. The forms gather choices and show outcomes, while ImportCemLines, ImportKremLines and
 * KremSavePoints do the work on the data. Both imports read the whole file, pass it through
 * DecodeKremFile and turn CRLF into LF before splitting it into lines. In the comparison, Prepare
 * sets up the grid once and ApplyFilter reloads it when the form is shown or a box is clicked.
 */
#include "recruitment/registrations/taRegImportForms.h"

#include <QFile>

#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigGroupBox.h"
#include "platform/ui/Clipbrd.h"
#include "recruitment/registrations/taRegCommon.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taSelectRows.h"

// ---------------------------------------------------------------- CEM

TfrmEnrImportCEM::TfrmEnrImportCEM(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrImportCEM::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrImportCEM"));
  SetCaption(QStringLiteral("Import wyników z CEM"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 600, 420);
  // UpdateExecute is handed over before btnExecute and ocbExam are created, which is why it tests
  // both pointers before using them.
  TFormBuilder b{this, [this] { UpdateExecute(); }, 170};
  auto* header = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 600, 30);
  header->SetAlign(alTop);
  header->SetCaption(QStringLiteral("Import wyników z CEM"));
  eFile = b.Edit(this, "eFile", "Plik importu CEM :", 10, 44, 480, 260);
  // The box only displays the path. LoadFile fills it, and the report later takes the file name
  // from here.
  eFile->SetEnabled(false);
  btnLoad = b.Button(this, "btnLoad", "Wczytaj", 496, 42, 90, [this] { btnLoadClick(); });
  lRecCount0 = b.Label(this, "lRecCount0", "Ilość rekordów w pliku :", 10, 74, 170);
  lRecCount = b.Label(this, "lRecCount", "--", 184, 74, 100);
  ocbExam = b.Combo(this, "ocbExam", "Przedmiot egzaminacyjny :", 10, 98, 480);
  ocbExam->OnChange = [this](TObject*) { UpdateExecute(); };
  mReport = b.Memo(this, "mReport", 10, 130, 576, 200, true);
  btnRepCopy = b.Button(this, "btnRepCopy", "Skopiuj raport do schowka", 10, 340, 200, [this] {
    if (!mReport->Text().trimmed().isEmpty()) Clipboard()->SetAsText(mReport->Text());
  });
  btnExecute = b.Button(this, "btnExecute", "Wykonaj", 390, 380, 95, [this] { btnExecuteClick(); });
  btnExecute->SetEnabled(false);
  btnCancel = b.Button(this, "btnCancel", "Zamknij", 491, 380, 95, [this] { SetModalResult(mrCancel); });
  // The exams are read at the first showing, not at construction. A list that already has items is
  // kept, and so is the choice made in it.
  OnShow = [this](TObject*) {
    if (ocbExam->Items().Count() == 0) FillExams();
  };
}

// Fills the combo with one entry per exam name, keyed by its CD_EXAM_NAME code. examTypeCD is set
// here and used again by btnExecuteClick, so this has to run before an import. A failed select
// leaves the combo empty, and without a chosen exam the import cannot be started.
void TfrmEnrImportCEM::FillExams() {
  ocbExam->Clear();
  examTypeCD = CemExamTypeCD();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13158004"), QStringLiteral("ID, CD_GCSE_TYPE, CD_EXAM_NAME, EXAM_NAME"), QStringLiteral("V_EXAMS"),
                       QStringLiteral("CD_EXAM_TYPE = %1").arg(examTypeCD), QStringLiteral("CD_EXAM_NAME, ID"), rows))
    return;
  int previous = 0;
  // V_EXAMS can give several rows for one name. The select sorts by CD_EXAM_NAME, so equal codes
  // stand together and comparing with the previous row is enough: codes 3, 3, 5 add two entries.
  // Without that order duplicates would get through. An empty or non-numeric code becomes 0 and is
  // passed over.
  for (const QStringList& r : rows) {
    const int name = r.value(2).trimmed().toInt();
    if (name != previous && name != 0) ocbExam->AddItem(r.value(3).trimmed(), QString::number(name));
    previous = name;
  }
  UpdateExecute();
}

// Drops the earlier file's lines, path and count before trying the new one, so after a failed read
// there is nothing left to import and the button goes off. Returns false only when the file cannot
// be opened; an empty file counts as loaded.
bool TfrmEnrImportCEM::LoadFile(const QString& AFileName) {
  Lines.clear();
  FFileLoaded = false;
  eFile->SetText(QString());
  lRecCount->SetCaption(QStringLiteral("--"));
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Nie można odczytać pliku [b]%1[/b].").arg(AFileName));
    UpdateExecute();
    return false;
  }
  const QByteArray bytes = f.readAll();
  QString text = DecodeKremFile(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Lines = text.split(u'\n');
  // A file ending with a line break yields one empty part after it. Only that one is removed;
  // further empty lines stay in Lines.
  if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  eFile->SetText(AFileName);
  // The first line is left out of the count. "h\na\nb\n" splits into four parts, three remain
  // after the removal above and 2 is shown. For an empty file qMax turns -1 into 0.
  lRecCount->SetCaption(QString::number(qMax(0, int(Lines.size()) - 1)));
  FFileLoaded = true;
  UpdateExecute();
  return true;
}

void TfrmEnrImportCEM::btnLoadClick() {
  QString name;
  // When no file is chosen LoadFile is not called, so a file loaded earlier stays ready for
  // import.
  if (SelectOpenFile(QString(), QString(), name)) LoadFile(name);
}

// The one place that decides whether the import may run: a file must be loaded and an exam chosen.
// Call it after changing either of them.
void TfrmEnrImportCEM::UpdateExecute() {
  if (btnExecute) btnExecute->SetEnabled(FFileLoaded && ocbExam && ocbExam->ItemIndex() >= 0);
}

// Runs the import after the question and shows its report under a line naming the source file. The
// report is set before Done is checked, so the user can read and copy it after a failed import
// too.
void TfrmEnrImportCEM::btnExecuteClick() {
  if (!MsgQuestion(QStringLiteral("Czy na pewno zaimportować dane wyników CEM?"))) return;
  LastResult = ImportCemLines(Lines, ImportMode, ocbExam->SelectedKey().toInt(), examTypeCD);
  QStringList report{QStringLiteral("Import danych z pliku: ") + eFile->Text()};
  report << LastResult.Report;
  mReport->SetText(report.join(u'\n'));
  // Disabling the button would not be enough alone: the next change of the exam calls
  // UpdateExecute, which would enable it again if FFileLoaded were still true.
  btnExecute->SetEnabled(false);
  // A new run needs the file loaded again.
  FFileLoaded = false;
  if (!LastResult.Done) MsgError(LastResult.Error + QStringLiteral("||Cały import pozostał niezrealizowany."));
}

void ShowEnrImportCEM(TCemImportMode AMode, const QString& AWhere) {
  auto* f = Make<TfrmEnrImportCEM>(nullptr);
  f->ImportMode = AMode;
  f->where = AWhere;
  f->ShowModal();
  f->Free();
}

// ---------------------------------------------------------------- KReM

TfrmImportKREM::TfrmImportKREM(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmImportKREM::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmImportKREM"));
  SetCaption(QStringLiteral("Import wyników z KReM"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 520, 330);
  TFormBuilder b{this, [this] { UpdateControls(); }};
  auto* header = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 520, 30);
  header->SetAlign(alTop);
  header->SetCaption(QStringLiteral("Import wyników z KReM"));
  b.Label(this, "lTitle", "Opcje importu wyników z KReM", 12, 40, 400);
  chbMainFields = b.Check(this, "chbMainFields", "Import wyników do pól głównych (portalowych)", 12, 66, 480);
  chbOverwriteMain = b.Check(this, "chbOverwriteMain", "Nadpisuj wcześniejsze wyniki", 36, 90, 440);
  chbKremFields = b.Check(this, "chbKremFields", "Import wyników do pól pomocniczych", 12, 118, 480);
  chbOverwriteKrem = b.Check(this, "chbOverwriteKrem", "Nadpisuj wcześniejsze wyniki", 36, 142, 440);
  chbIgnore2Dig = b.Check(this, "chbIgnore2Dig", "Ignoruj 3 ostatnie cyfry (rok) kodu KReM", 12, 170, 480);
  auto* note = b.Label(this, "lNote",
                       "Pola główne wypełniają kandydaci podczas rejestracji internetowej; pola pomocnicze służą tylko importowi "
                       "z KReM. Import do pól pomocniczych pozwala później porównać wyniki.",
                       12, 200, 496);
  note->SetWordWrap(true);
  note->SetHeight(48);
  // Both overwrite boxes start ticked, but only the auxiliary fields are chosen for import. The
  // main fields, which candidates fill in themselves, are left for the user to tick.
  chbOverwriteMain->SetChecked(true);
  chbKremFields->SetChecked(true);
  chbOverwriteKrem->SetChecked(true);
  btnOK = b.Button(this, "btnOK", "OK", 310, 284, 95, [this] { btnOKClick(); });
  btnClose = b.Button(this, "btnClose", "Anuluj", 413, 284, 95, [this] { SetModalResult(mrCancel); });
  // Brings the enabled states in line with the defaults above. It needs btnOK, so it has to stay
  // after the buttons are created.
  UpdateControls();
}

// Copies the boxes as they stand. UpdateControls disables an overwrite box without unticking it,
// so with the defaults OverwriteMain is true while MainFields is false. An overwrite flag
// therefore means something only together with its own fields flag.
TKremOptions TfrmImportKREM::Options() const {
  TKremOptions o;
  o.MainFields = chbMainFields->Checked();
  o.OverwriteMain = chbOverwriteMain->Checked();
  o.KremFields = chbKremFields->Checked();
  o.OverwriteKrem = chbOverwriteKrem->Checked();
  o.IgnoreYear = chbIgnore2Dig->Checked();
  return o;
}

void TfrmImportKREM::UpdateControls() {
  chbOverwriteMain->SetEnabled(chbMainFields->Checked());
  chbOverwriteKrem->SetEnabled(chbKremFields->Checked());
  // With neither group of fields chosen there is nothing to write, so OK is off.
  btnOK->SetEnabled(chbMainFields->Checked() || chbKremFields->Checked());
}

// The file is opened only now, not when it was picked. If it cannot be read the form stays open
// with its options, and the user may try again or cancel.
void TfrmImportKREM::btnOKClick() {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Nie można odczytać pliku [b]%1[/b].").arg(FileName));
    return;
  }
  QString text = DecodeKremFile(f.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Unlike the CEM load, the empty part after a final line break is not removed here, so
  // ImportKremLines receives it as a last empty line.
  LastResult = ImportKremLines(text.split(u'\n'), Options());
  FAdded = LastResult.Added;
  QString summary = QStringLiteral("Ilość dodanych wyników KREM: %1").arg(FAdded);
  if (LastResult.Skipped > 0) summary += QStringLiteral("||Pominięte wyniki (punkty nie są liczbą): %1").arg(LastResult.Skipped);
  MsgInfo(summary);
  // The form closes with mrOk even when nothing was added; ImportKREMResults tells the two cases
  // apart by FAdded.
  SetModalResult(mrOk);
}

// Asks for the file when no name is given, and returns false at once if none is chosen. True means
// that results were really added: OK with 0 added gives false, so a caller can use it to decide on
// a refresh.
bool ImportKREMResults(const QString& AFileName) {
  QString name = AFileName;
  if (name.isEmpty() && !SelectOpenFile(QStringLiteral("Pliki tekstowe (*.txt)|*.txt|Wszystkie pliki|*"), QString(), name)) return false;
  auto* f = Make<TfrmImportKREM>(nullptr);
  f->FileName = name;
  const bool done = f->ShowModal() == mrOk && f->FAdded > 0;
  f->Free();
  return done;
}

// ---------------------------------------------------------------- comparison

TfrmCheckPointsKREM::TfrmCheckPointsKREM(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmCheckPointsKREM::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmCheckPointsKREM"));
  SetCaption(QStringLiteral("Porównanie wyników wpisanych przez kandydatów z wynikami KREM"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 760, 560);
  TFormBuilder b{this, [] {}};
  auto* header = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 760, 30);
  header->SetAlign(alTop);
  header->SetCaption(Caption());
  gPoints = PlaceControl<TLigGrid>(this, this, "gPoints", 4, 34, 752, 330);
  Navigator = PlaceControl<TLigNav>(this, this, "Navigator", 4, 368, 280, 32);
  TLigButtonSet buttons = 0;
  for (TLigNavBtn n : {onbFirst, onbPrior, onbNext, onbJumpDown, onbLast, onbEdit, onbPost, onbAbort, onbRefresh}) buttons |= NavBit(n);
  Navigator->SetVisibleButtons(buttons);
  Navigator->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    // Editing happens in the details box, not in the grid, so the edit button just moves the focus
    // there, and post saves what the box holds.
    if (AButton == onbEdit && ePoints->CanFocus()) ePoints->SetFocus();
    if (AButton == onbPost) SaveCurrent();
  };
  const auto check = [&](TLigCheckBox*& ABox, const char* AName, const char* ACaption, int ALeft) {
    ABox = b.Check(this, AName, ACaption, ALeft, 374, 170);
    // ABox is a reference to the member, but the handler captures the pointer's value. The box
    // must therefore be created before this line, and the handler stays valid after the helper has
    // returned.
    ABox->OnClick = [this, ABox](TObject*) {
      // Ticking one of the two boxes unticks the other, so at most one is on. Both may be off,
      // which is a third state passed on to KremCheckFilter.
      if (ABox == chbShowAll && chbShowAll->Checked()) chbNonZero->SetChecked(false);
      if (ABox == chbNonZero && chbNonZero->Checked()) chbShowAll->SetChecked(false);
      ApplyFilter();
    };
  };
  check(chbShowAll, "chbShowAll", "Pokaż wszystkie wyniki", 290);
  check(chbNonZero, "chbNonZero", "Pokaż niezerowe wyniki", 460);
  chbAllCandidates = b.Check(this, "chbAllCandidates", "Pokaż wszystkich kandydatów", 290, 396, 240);
  chbAllCandidates->OnClick = [this](TObject*) { ApplyFilter(); };
  auto* details = b.Group(this, "gbxDetails", "Dane szczegółowe", 4, 420, 752, 94);
  b.Label(details, "lCand", "Kandydat :", 10, 18, 90);
  dsCand = b.Label(details, "dsCand", "- - -", 100, 18, 300);
  b.Label(details, "lExam", "Przedmiot :", 10, 40, 90);
  dsExam = b.Label(details, "dsExam", "- - -", 100, 40, 300);
  b.Label(details, "lGroup", "Rodzaj :", 10, 62, 90);
  dsGroup = b.Label(details, "dsGroup", "- - -", 100, 62, 300);
  ePoints = b.Edit(details, "ePoints", "Wynik od kand. :", 420, 18, 300, 7, 130);
  ePointsKREM = b.Edit(details, "ePointsKREM", "Wynik z KREM :", 420, 46, 300, 7, 130);
  btnSave = b.Button(this, "btnSave", "Zapisz", 556, 522, 95, [this] { SaveCurrent(); });
  btnClose = b.Button(this, "btnClose", "Z&amknij", 659, 522, 95, [this] { SetModalResult(mrCancel); });
  OnShow = [this](TObject*) { ApplyFilter(); };
}

// Sets up the grid for registrations (cpmReg) or for enrolled candidates. ComparePointsMode must
// be set before the call, as it picks the tables. Both branches give their fields the same names,
// with S.ID standing in as REGNO for the enrolled, so ShowCurrent and SaveCurrent need no branches
// of their own.
void TfrmCheckPointsKREM::Prepare() {
  TLigGrid* g = gPoints;
  const bool reg = ComparePointsMode == cpmReg;
  g->SetGridColumns(QStringLiteral("MERG_NAME,EXAM_NAME,EXAM_TYPE,POINTS,POINTS_KREM"),
                    QStringLiteral("ID,NAME,FORENAME,REGNO,CD_EXAM_TYPE,GCSE_TYPE"), QString());
  const char* const titles[] = {"Kandydat", "Przedmiot", "Rodzaj", "Punkty (kand.)", "Punkty KREM"};
  const int widths[] = {210, 150, 90, 110, 120};
  const QStringList names = QStringLiteral("MERG_NAME,EXAM_NAME,EXAM_TYPE,POINTS,POINTS_KREM").split(u',');
  // names, titles and widths are matched by position. A column added to one must be added to the
  // other two at the same place.
  for (int i = 0; i < names.size(); ++i) {
    g->SetColTitle(names[i], QString::fromUtf8(titles[i]));
    g->SetColWidth(names[i], widths[i]);
  }
  if (reg) {
    // The left joins keep candidates who have no result rows; their result columns, P.ID included,
    // come out empty. The exam is matched by name, type and the candidate's own GCSE_TYPE, so a
    // result is not paired with the same exam of another GCSE type.
    g->SQL_Table = QStringLiteral("REG_CANDIDATE CAND LEFT JOIN REG_POINTS P  ON (CAND.REGNO = P.CAND_REGNO)   LEFT JOIN V_EXAMS E  ON "
                                  "(P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE AND E.CD_GCSE_TYPE = "
                                  "CAND.GCSE_TYPE) ");
    g->DefineSQL_Fields(QStringLiteral("CAND.NAME, CAND.FORENAME, CAND.REGNO, E.EXAM_NAME, E.EXAM_TYPE_NAME, P.POINTS, P.POINTS_KREM, "
                                       "P.ID, CAND.GCSE_TYPE"),
                        QStringLiteral("NAME,FORENAME,REGNO,EXAM_NAME,EXAM_TYPE,POINTS,POINTS_KREM,ID,GCSE_TYPE"));
  } else {
    g->SQL_Table = QStringLiteral("E_STUDENTS S  LEFT JOIN ENR_POINTS P  ON (S.ID = P.ENR_CAND_ID)   LEFT JOIN V_EXAMS E  ON "
                                  "(P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE AND E.CD_GCSE_TYPE = "
                                  "S.GCSE_TYPE) ");
    // The second list names the fields of the first by position, so both must change together.
    g->DefineSQL_Fields(QStringLiteral("S.NAME, S.FORENAME, S.ID, E.CD_EXAM_TYPE, E.EXAM_TYPE_NAME, P.POINTS, P.POINTS_KREM, P.ID, "
                                       "S.GCSE_TYPE, E.EXAM_NAME"),
                        QStringLiteral("NAME,FORENAME,REGNO,CD_EXAM_TYPE,EXAM_TYPE,POINTS,POINTS_KREM,ID,GCSE_TYPE,EXAM_NAME"));
  }
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_NAME"), QStringLiteral("NAME,FORENAME,REGNO"), QStringLiteral("| | (|)"), cmmNormal);
  g->SetColumnDataType(QStringLiteral("POINTS"), cdtFloat, 10, 1);
  g->SetColumnDataType(QStringLiteral("POINTS_KREM"), cdtFloat, 10, 1);
  const QString p = reg ? QStringLiteral("CAND.") : QStringLiteral("S.");
  g->SortSchemeList()->Clear();
  // The number is compared as text for registrations but as an integer for the enrolled, where it
  // is S.ID. As text "10" would come before "9". The exam name comes last, which keeps one
  // candidate's results together.
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg nazwiska, imienia"), {"NAME", "FORENAME", "REGNO", "EXAM_NAME"},
                                 {p + "NAME", p + "FORENAME", reg ? QStringLiteral("CAND.REGNO") : QStringLiteral("S.ID"),
                                  QStringLiteral("E.EXAM_NAME")},
                                 {" ", " ", "0", " "}, {dtString, dtString, reg ? dtString : dtInteger, dtString},
                                 {sdAsc, sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // A starting filter on the number -1. ApplyFilter puts the real one in its place when the form
  // is shown.
  g->SetSQL_Filter(reg ? QStringLiteral("CAND.REGNO = '-1'") : QStringLiteral("S.ID = -1"));
  // The table and filter are read from the grid at the time of the call, so the count follows each
  // change made by ApplyFilter.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("P.ID"), gPoints->SQL_Table, gPoints->SQL_Filter);
  };
  g->OnCurrentRowChange = [this](TObject*) { ShowCurrent(); };
  chbAllCandidates->SetVisible(reg);
  Navigator->SetLigGrid(g);
}

// Builds the filter anew from Where and the boxes. The tick for all candidates counts only while
// its box is visible, and Prepare hides it outside cpmReg. The details are filled after the
// refresh, because the current row may be another one or gone.
void TfrmCheckPointsKREM::ApplyFilter() {
  gPoints->SetSQL_Filter(KremCheckFilter(Where, chbShowAll->Checked(), chbNonZero->Checked(),
                                         chbAllCandidates->Visible() && chbAllCandidates->Checked()));
  gPoints->Refresh();
  ShowCurrent();
}

// Copies the current row into the labels and the two edit boxes, overwriting anything typed there
// and not saved. With no rows the labels go back to dashes and the boxes are emptied, so no values
// of an earlier row remain.
void TfrmCheckPointsKREM::ShowCurrent() {
  TLigGrid* g = gPoints;
  if (g->CachedRowsCurrent() <= 0) {
    for (TLigLabel* l : {dsCand, dsExam, dsGroup}) l->SetCaption(QStringLiteral("- - -"));
    ePoints->SetText(QString());
    ePointsKREM->SetText(QString());
    return;
  }
  const auto shown = [](const QString& AText) { return AText.trimmed().isEmpty() ? QStringLiteral("- - -") : AText.trimmed(); };
  dsCand->SetCaption(shown(g->GetCurrentRowCellDisplayText(QStringLiteral("MERG_NAME"))));
  dsExam->SetCaption(shown(g->GetCurrentRowCell(QStringLiteral("EXAM_NAME"))));
  dsGroup->SetCaption(shown(g->GetCurrentRowCell(QStringLiteral("EXAM_TYPE"))));
  const QString points = RegClean(g->GetCurrentRowCell(QStringLiteral("POINTS")));
  // A value that RegAmount reads as -100 is put into the box in that one plain form, however the
  // cell writes it.
  ePoints->SetText(RegAmount(points) == -100 ? QStringLiteral("-100") : points);
  ePointsKREM->SetText(RegClean(g->GetCurrentRowCell(QStringLiteral("POINTS_KREM"))));
}

// Saves both edit boxes to the current row's result; shared by the save button and the navigator's
// post. Returns false without a message when there is no row or its ID is no number, as for a
// candidate without results, whose P.ID is empty. When KremSavePoints refuses, the grid is not
// reloaded and the typed texts stay for correction.
bool TfrmCheckPointsKREM::SaveCurrent() {
  TLigGrid* g = gPoints;
  if (g->CachedRowsCurrent() <= 0) return false;
  bool ok = false;
  const int id = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt(&ok);
  if (!ok) return false;
  if (!KremSavePoints(ComparePointsMode, id, g->GetCurrentRowCell(QStringLiteral("REGNO")), ePoints->Text(), ePointsKREM->Text())) {
    MsgError(QStringLiteral("Błąd aktualizacji rekordu z punktami kandydata!"));
    return false;
  }
  // Reloading shows the values as stored. The saved row may no longer fit the filter, so the
  // details are read again from whatever row is now current.
  g->Refresh();
  ShowCurrent();
  return true;
}

void ShowCheckPointsKREM(const QString& AWhere, TComparePointsMode AMode) {
  auto* f = Make<TfrmCheckPointsKREM>(nullptr);
  f->Where = AWhere;
  f->ComparePointsMode = AMode;
  // Must follow the setting of ComparePointsMode and come before ShowModal, whose OnShow already
  // loads the grid Prepare has set up.
  f->Prepare();
  f->ShowModal();
  f->Free();
}
