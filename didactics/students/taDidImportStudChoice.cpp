/*
 * Settles one import conflict in a modal window and gives the outcome back to the import through a
 * hook. AfterConstruction has to fill the combos before Load runs, because the grid takes its
 * branch, system and diploma texts from them. Load copies the conflict, and grid rows map onto
 * that copy: row 1 is the imported record, row n from 2 up is Similar[n - 2]. Two choices are kept
 * apart: clicked_Row is the row that filled the edit fields, the grid's focused row is the student
 * to overwrite. After a save or an added degree, ReadFields turns the edit fields into the record
 * while the form still exists.
 */
#include "didactics/students/taDidImportStudChoice.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/Graphics.h"
#include "shell/tools/taTools_Fillers.h"

namespace {

// Column numbers of the grid. Titles and Widths are indexed by them, so a new column needs an
// entry at the same place in both arrays, before cCount.
enum : int { cAlbum, cDegno, cName, cFName, cBranch, cFac, cMjr, cSpc, cSpz, cSemno, cSsys, cStyp, cBirth, cCount };
const char* const Titles[cCount] = {"Album", "Fakultet", "Nazwisko", "Imię",   "Filia",  "Wydz.",   "Kier.",
                                    "Spec.", "Spzcj",    "Sem.",     "System", "Dyplom", "Data ur."};
// Pixels per column; -1 leaves the grid's default width, since only positive values are applied.
const int Widths[cCount] = {60, 60, 120, -1, -1, 60, 55, 55, 55, 55, 60, 60, 80};

// The colour bytes run blue, green, red: kTargetRow 0xF0C8A0 is blue F0, green C8, red A0, the
// light blue that the help text mentions.
constexpr TColor kImportedRow = TColor(0xD8F0FF);
constexpr TColor kTargetRow = TColor(0xF0C8A0);

// A null date becomes an empty text, so a missing birth date shows as a blank cell or field.
QString ChoiceDateText(TDateTime ADate) {
  return ADate.IsNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
}

// The text of a combo's item of that key.
QString ChoiceItemOf(const TLigComboBox* ACombo, int AKey) {
  // Keys are held as text in a list parallel to the items, so the position found in one list is
  // read from the other. An unknown key gives an empty text.
  const int i = ACombo->KeyItems().IndexOf(QString::number(AKey));
  return i >= 0 ? ACombo->Items().Get(i).trimmed() : QString();
}

// The majors tree's short name of the vector cut at a level (1 faculty .. 4
// specialisation).
QString ChoiceMajorShort(const TStudyVector& AVector, int ALevel, bool ASimple) {
  // Without the majors dictionary the cell stays blank; the row is still shown.
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!dic) return QString();
  TStudyVector v;
  v.Clear();
  // A vector without a university is looked up under university 1, the same fallback that
  // FillFields and ReadFields use.
  v.FUniversity = AVector.FUniversity > 0 ? AVector.FUniversity : 1;
  v.FFaculty = AVector.FFaculty;
  // The levels below ALevel stay cleared, so the lookup asks for the entry of that level itself
  // and not for a deeper one. With faculty 3, major 12 and speciality 5, level 2 searches for 3/12
  // only.
  if (ALevel >= 2) v.FMajor = AVector.FMajor;
  if (ALevel >= 3) v.FSpeciality = AVector.FSpeciality;
  if (ALevel >= 4) v.FSpecialization = AVector.FSpecialization;
  const int own = ALevel == 1 ? v.FFaculty : ALevel == 2 ? v.FMajor : ALevel == 3 ? v.FSpeciality : v.FSpecialization;
  // A level the student does not have gives a blank; without this test the lookup would run with a
  // zero at the level asked for.
  if (own <= 0) return QString();
  const TMajorsEntry* e = dic->GetByStudyVector(v);
  if (!e || e->ID <= 0) return QString();
  // The simple short name is used only where it is filled in; otherwise the ordinary short name
  // stands in.
  return (ASimple && !e->SimpleShort.trimmed().isEmpty() ? e->SimpleShort : e->Short).trimmed();
}

// A surname written as surnames are: first letters up, the rest down.
QString ChoiceAsName(const QString& AText) {
  // Each letter that follows a non-letter starts a new part: "KOWALSKA-NOWAK" is lowered, K is
  // raised, the hyphen sets start again and N is raised, giving "Kowalska-Nowak".
  QString s = AText.toLower();
  bool start = true;
  for (QChar& c : s) {
    if (start && c.isLetter()) c = c.toUpper();
    start = !c.isLetter();
  }
  return s;
}

}  // namespace

// Builds the controls in code, then the lists, then the cascade. The cascade comes last because
// its wrappers need the combos to exist.
void TfrmDidImportStud_Choice::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidImportStud_Choice"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Wykaz konfliktów przy przenoszeniu"));
  SetWidth(900);
  SetHeight(560);

  TLigPanel* top = MakeChild<TLigPanel>(this, this, "pTop", alTop);
  top->SetHeight(30);
  labProgress = MakeChild<TLigLabel>(this, top, "labProgress");
  labProgress->SetBounds(8, 7, 110, 16);
  pProgress = MakeChild<TLigPanel>(this, top, "pProgress");
  pProgress->SetBounds(120, 6, ClientWidth() - 130, 18);
  pProgress->SetColor(clWindow);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(92);
  const auto legend = [&](const char* AName, const char* AText, int ATop, bool ABold) {
    TLigLabel* l = MakeChild<TLigLabel>(this, bottom, AName);
    l->SetBounds(8, ATop, 520, 16);
    l->SetCaption(QString::fromUtf8(AText));
    if (ABold) l->Font().SetStyle(fsBold);
  };
  legend("lLegend", "Sposób wpisania danych studenta", 4, true);
  legend("lLegendSave", "Zapisz - wartości z powyższych pól zapisz do wybranego z powyższej listy studenta", 22, false);
  legend("lLegendAdd", "Dodaj fakultet - dodanie studenta wg podanych powyżej danych", 40, false);
  legend("lLegendSkip",
         "Ignoruj - student nie jest importowany ani zapisywany na zajęcia (przeskocz do kolejnego)", 58, false);
  // Takes the member pointer by reference, so the created button is stored in the form's own
  // field.
  const auto button = [&](TLigBitBtn*& AButton, const char* AName, const char* ACaption, int ALeft, int ATop) {
    AButton = MakeChild<TLigBitBtn>(this, bottom, AName);
    AButton->SetBounds(ALeft, ATop, 120, 28);
    AButton->SetCaption(QString::fromUtf8(ACaption));
  };
  button(btnOverwrite, "btnOverwrite", "&Zapisz", 640, 4);
  button(btnNewDegNO, "btnNewDegNO", "&Dodaj fakultet", 766, 4);
  button(btnSkip, "btnSkip", "&Ignoruj", 640, 36);
  button(btnAbortAll, "btnAbortAll", "&Przerwij import", 766, 36);
  button(btnHelp, "btnHelp", "Pomoc", 540, 20);
  btnHelp->SetWidth(80);
  btnAbortAll->SetHint(QStringLiteral("Przerwanie procesu przenoszenia kandydatów"));
  // Saving has to pass checks first, so this button gets a handler and no modal result;
  // btnOverwriteClick sets the result itself. The three other decisions close the window directly
  // through theirs.
  btnOverwrite->OnClick = [this](TObject*) { btnOverwriteClick(); };
  btnNewDegNO->ModalResult = icrAddDegree;
  btnSkip->ModalResult = mrIgnore;
  btnAbortAll->ModalResult = mrAbort;

  gbxDetails = MakeChild<TLigGroupBox>(this, this, "gbxDetails", alBottom);
  gbxDetails->SetHeight(150);
  const auto edit = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    AEdit = PlaceControl<TLigEdit>(this, gbxDetails, AName, ALeft, ATop, AWidth, 21);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
  };
  const auto combo = [&](TLigComboBox*& ACombo, const char* AName, const char* ACaption, int ALeft, int ATop) {
    ACombo = PlaceControl<TLigComboBox>(this, gbxDetails, AName, ALeft, ATop, 190, 21);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
    // Every combo made here shares the cascade handler, also the branch, diploma and system
    // combos, which are not levels of the cascade.
    ACombo->OnChange = [this](TObject*) { CombosChange(); };
  };
  edit(eName, "eName", "Nazwisko :", 100, 20, 190);
  edit(eFName, "eFName", "Imię :", 100, 44, 190);
  edit(eAlbum, "eAlbum", "Album :", 100, 68, 190);
  edit(eDegno, "eDegno", "Fakultet :", 100, 92, 190);
  edit(eBirthDate, "eBirthDate", "Data urodzenia :", 100, 116, 190);
  eDegno->SetMaxLength(1);
  eName->SetCharCase(ecUpperCase);
  eFName->SetCharCase(ecUpperCase);
  combo(ocbUNV, "ocbUNV", "Uczelnia :", 390, 20);
  // Hidden, yet still needed: it is the top level of the cascade, and ReadFields takes the
  // university from it. It shares its place with ocbFAC, so showing it would cover that combo.
  ocbUNV->SetVisible(false);
  combo(ocbFAC, "ocbFAC", "Wydział :", 390, 20);
  combo(ocbBranch, "ocbBranch", "Filia :", 390, 44);
  combo(ocbSTYP, "ocbSTYP", "Dyplom :", 390, 68);
  combo(ocbSSYS, "ocbSSYS", "System st. :", 390, 92);
  edit(eUnvRegPos, "eUnvRegPos", "Pozycja zapisowa (ucz.) :", 390, 116, 190);
  combo(ocbMJR, "ocbMJR", "Kierunek :", 680, 20);
  combo(ocbSPC, "ocbSPC", "Specjalność :", 680, 44);
  combo(ocbSPZ, "ocbSPZ", "Specjalizacja :", 680, 68);
  edit(eSemno, "eSemno", "Semestr :", 680, 92, 190);
  eSemno->SetMaxLength(2);

  sgSimilar = MakeChild<TLigStringGrid>(this, this, "sgSimilar", alClient);
  sgSimilar->SetColCount(cCount);
  sgSimilar->SetRowCount(2);
  // The titles and the imported row are both fixed. Students to overwrite therefore begin at row
  // 2, the bound that the target checks use.
  sgSimilar->SetFixedRows(2);
  sgSimilar->SetFixedCols(0);
  sgSimilar->SetShowHint(true);
  for (int c = 0; c < cCount; ++c) {
    sgSimilar->SetCells(c, 0, QString::fromUtf8(Titles[c]));
    if (Widths[c] > 0) sgSimilar->SetColWidths(c, Widths[c]);
  }
  sgSimilar->SetRowHeights(0, 30);
  // The right button picks the source of the edit fields. A click on the titles or outside the
  // rows gives a warning and leaves the fields as they were.
  sgSimilar->OnMouseUp = [this](TObject*, TMouseButton AButton, TShiftState, int X, int Y) {
    if (AButton != mbRight) return;
    int col = -1, row = -1;
    sgSimilar->MouseToCell(X, Y, col, row);
    if (row < 1 || row >= sgSimilar->RowCount()) {
      MsgWarning(QStringLiteral("Wybierz studenta z listy."));
      return;
    }
    SetSourceRow(row);
  };
  // The hint depends on the row under the pointer and on both current choices, so it is worked out
  // again at each move.
  sgSimilar->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
    int col = -1, row = -1;
    sgSimilar->MouseToCell(X, Y, col, row);
    sgSimilar->SetHint(RowHint(row));
  };
  // Paints the whole cell: background, text, then the source mark. The order matters, as each step
  // draws over the one before.
  sgSimilar->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState AState) {
    TCanvas& c = sgSimilar->Canvas();
    if (ARow == 0) {
      // A vertical gradient from white to grey.
      const int h = std::max(1, R.Bottom - R.Top);
      for (int y = R.Top; y < R.Bottom; ++y) {
        // Runs from 0xFF at the top towards 0xD0. In a cell 30 pixels high, y = 0 gives 255, y =
        // 15 gives 255 - 47 * 15 / 30 = 232 and y = 29 gives 210.
        const int g = 0xFF - (0xFF - 0xD0) * (y - R.Top) / h;
        // The same value goes into all three colour bytes, which makes it a pure grey.
        c.Pen().SetColor(TColor(g | (g << 8) | (g << 16)));
        c.MoveTo(R.Left, y);
        c.LineTo(R.Right, y);
      }
    } else {
      TColor back = sgSimilar->Color();
      if (ARow == 1) back = kImportedRow;
      // The target is whatever row the grid has focused; no field of the form stores it.
      if (ARow >= 2 && ARow == sgSimilar->Row()) back = kTargetRow;
      c.Brush().SetColor(back);
      c.FillRect(R);
    }
    c.Font().Assign(sgSimilar->Font());
    if (ARow == 0) c.Font().SetStyle(fsBold);
    // A clear brush lets the text be drawn without wiping the background or gradient just painted.
    // It is made solid again for the cells that follow.
    c.Brush().SetStyle(bsClear);
    c.TextRect(R, R.Left + 3, R.Top + (ARow == 0 ? 8 : 2), sgSimilar->Cells(ACol, ARow));
    c.Brush().SetStyle(bsSolid);
    // The red frame marks the source row in the album column. Pen width and brush style are put
    // back afterwards, because the same canvas draws the next cells.
    if (ACol == cAlbum && ARow == clicked_Row) {
      c.Pen().SetColor(clRed);
      c.Pen().SetWidth(2);
      c.Brush().SetStyle(bsClear);
      c.Rectangle(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
      c.Brush().SetStyle(bsSolid);
      c.Pen().SetWidth(1);
    }
    (void)AState;
  };
  // Moving the focus changes the colour of two complete rows, not just two cells, so the whole
  // grid is redrawn.
  sgSimilar->OnFocusCell = [this](TObject*, int, int) { sgSimilar->Invalidate(); };

  // Covers the whole client area when shown. It is not aligned, so it takes no space from the
  // other controls while hidden.
  pHelp = MakeChild<TLigPanel>(this, this, "pHelp", alNone);
  pHelp->SetBounds(0, 0, ClientWidth(), ClientHeight());
  pHelp->SetColor(clInfoBk);
  pHelp->SetVisible(false);
  const char* const help[] = {
      "1. Pierwszy wiersz to importowany student, kolejne rekordy to studenci w Tarvo z takimi samymi nr albumu. ",
      "2. Dane podświetlonego na niebiesko studenta zostaną zastąpione danymi z pól edycyjnych pod listą.",
      "3. Kliknięcie na wiersz PRAWYM przyciskiem myszy wypełnia danymi pola edycyjne.",
      "4. Kliknięcie na wiersz LEWYM przyciskiem myszy wybiera rekord do nadpisania z bazy Tarvo.",
      "5. Czerwona ramka wokół pola ALBUM wskazuje wiersz źródłowy - z którego wpisano dane do pól edycyjnych.",
  };
  for (int i = 0; i < 5; ++i) {
    TLigLabel* l = MakeChild<TLigLabel>(this, pHelp, QByteArray("lHelp" + QByteArray::number(i + 1)).constData());
    l->SetBounds(20, 30 + i * 26, ClientWidth() - 40, 18);
    l->SetCaption(QString::fromUtf8(help[i]));
  }
  btnHelpClose = MakeChild<TLigBitBtn>(this, pHelp, "btnHelpClose");
  btnHelpClose->SetBounds(ClientWidth() - 120, 200, 100, 28);
  btnHelpClose->SetCaption(QStringLiteral("Z&amknij"));
  btnHelpClose->OnClick = [this](TObject*) { pHelp->SetVisible(false); };
  btnHelp->OnClick = [this](TObject*) {
    pHelp->SetVisible(!pHelp->Visible());
    if (pHelp->Visible()) pHelp->BringToFront();
  };

  // The lists: every branch, study system and type without the zero entry;
  // the organisational levels with it, kept in step by the cascade.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    // Only the university and faculty lists are filled here. Major, speciality and specialisation
    // depend on the level above them and are left to the cascade.
    TOOL_FillCombo(ocbUNV, majors->UnvIDs(WithZero, AllEntries, 0), majors->UnvNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbFAC, majors->FacIDs(WithZero, AllEntries, 0), majors->FacNames(WithZero, AllEntries, 0), -1);
  }
  TOOL_FillComboFromDictionary(ocbBranch, QStringLiteral("DIC_BRANCH"), false, true, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSTYP, QStringLiteral("DIC_STYP"), false, true, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSSYS, QStringLiteral("DIC_SSYS"), false, true, false, QString(), QString(), -1);
  for (TLigComboBox* c : {ocbUNV, ocbFAC, ocbMJR, ocbSPC, ocbSPZ})
    FVectorCombos.push_back(std::make_unique<TLigVectorCombo>(c));
  // FCombos borrows these pointers from FVectorCombos, which owns the wrappers. The indices follow
  // the order of the combos in the loop above, so changing one means changing the other.
  FCombos.Unv = FVectorCombos[0].get();
  FCombos.Fac = FVectorCombos[1].get();
  FCombos.Mjr = FVectorCombos[2].get();
  FCombos.Spc = FVectorCombos[3].get();
  FCombos.Spz = FVectorCombos[4].get();
}

// FInternal stops the handler from entering itself when the cascade's changes to the combos raise
// OnChange again.
void TfrmDidImportStud_Choice::CombosChange() {
  if (FInternal) return;
  FInternal = true;
  TOOL_EwdVectorCombosChange(FCombos, FKeys, true, false);
  FInternal = false;
}

// Prepares the window for one conflict and must run before it is shown. The order counts: the rows
// have to exist before one can be focused, and the conflict must be copied before a row can serve
// as source.
void TfrmDidImportStud_Choice::Load(const TImportConflict& AConflict) {
  Conflict = AConflict;
  Position = AConflict.Position;
  Max = AConflict.Max;
  BuildGrid();
  labProgress->SetCaption(QStringLiteral("Linia %1 z %2").arg(Position).arg(Max));
  // The bar is found by its name, so a second Load resizes the existing one and does not add
  // another.
  TLigPanel* bar = dynamic_cast<TLigPanel*>(FindComponent(QStringLiteral("pProgressBar")));
  if (!bar) {
    bar = MakeChild<TLigPanel>(this, pProgress, "pProgressBar");
    bar->SetColor(TColor(0xC08040));
  }
  // Width in proportion to the position: in a panel of 700 pixels, row 5 of 20 gives 175. A Max of
  // zero gives an empty bar and avoids the division.
  bar->SetBounds(0, 0, Max > 0 ? int(std::lround(double(pProgress->Width()) * Position / Max)) : 0,
                 pProgress->Height());
  // The first similar student is the default target, and the imported row the default source.
  if (sgSimilar->RowCount() > 2) sgSimilar->SetRow(2);
  SetSourceRow(1);
}

void TfrmDidImportStud_Choice::BuildGrid() {
  // Two rows come before the students: with three similar students there are five rows, the
  // students on rows 2 to 4.
  sgSimilar->SetRowCount(2 + int(Conflict.Similar.size()));
  // Imported and stored records share this code. They differ in the major names: stored students
  // prefer the simple short name, the imported row shows the ordinary one.
  const auto fill = [this](int ARow, const TStudentCSVImport& R, bool AImported) {
    const TStudentBasicData& b = R.BasicData;
    const TStudyVector& v = b.StudentVector;
    sgSimilar->SetCells(cAlbum, ARow, QString::number(b.Album));
    sgSimilar->SetCells(cDegno, ARow, QString::number(b.Degno));
    sgSimilar->SetCells(cName, ARow, ChoiceAsName(b.Name));
    sgSimilar->SetCells(cFName, ARow, ChoiceAsName(b.Forename));
    sgSimilar->SetCells(cBranch, ARow, ChoiceItemOf(ocbBranch, v.FBranch));
    sgSimilar->SetCells(cFac, ARow, ChoiceMajorShort(v, 1, !AImported));
    sgSimilar->SetCells(cMjr, ARow, ChoiceMajorShort(v, 2, !AImported));
    sgSimilar->SetCells(cSpc, ARow, ChoiceMajorShort(v, 3, !AImported));
    sgSimilar->SetCells(cSpz, ARow, ChoiceMajorShort(v, 4, !AImported));
    sgSimilar->SetCells(cSemno, ARow, QString::number(b.Semno));
    sgSimilar->SetCells(cSsys, ARow, ChoiceItemOf(ocbSSYS, v.FStudySystem).toLower());
    sgSimilar->SetCells(cStyp, ARow, ChoiceItemOf(ocbSTYP, v.FStudyType).toLower());
    sgSimilar->SetCells(cBirth, ARow, ChoiceDateText(b.BirthDate));
  };
  fill(1, Conflict.Row, true);
  for (size_t i = 0; i < Conflict.Similar.size(); ++i) fill(2 + int(i), Conflict.Similar[i], false);
}

// The one place that turns a grid row into a record. The pointer leads into Conflict and holds
// until the next Load; the title row and rows out of range give null.
const TStudentCSVImport* TfrmDidImportStud_Choice::RecordOfRow(int ARow) const {
  if (ARow == 1) return &Conflict.Row;
  if (ARow >= 2 && ARow - 2 < int(Conflict.Similar.size())) return &Conflict.Similar[size_t(ARow - 2)];
  return nullptr;
}

void TfrmDidImportStud_Choice::FillFields(const TStudentCSVImport& R) {
  const TStudentBasicData& b = R.BasicData;
  const TStudyVector& v = b.StudentVector;
  eName->SetText(b.Name);
  eFName->SetText(b.Forename);
  eAlbum->SetText(QString::number(b.Album));
  eDegno->SetText(QString::number(b.Degno));
  eSemno->SetText(QString::number(b.Semno));
  // Fifteen digits keep long positions readable: with Qt's default of six, 1234567 would appear as
  // 1.23457e+06.
  eUnvRegPos->SetText(QString::number(R.RegisterData.RegisterPosition, 'g', 15));
  // A similar student without a birth date leaves the date already in the field, while the
  // imported row may also clear it. Comparing addresses works because RecordOfRow hands out
  // Conflict.Row itself, not a copy.
  if (!b.BirthDate.IsNull() || &R == &Conflict.Row) eBirthDate->SetText(ChoiceDateText(b.BirthDate));
  ocbBranch->SelectItemByKey(v.FBranch);
  ocbSTYP->SelectItemByKey(v.FStudyType);
  ocbSSYS->SelectItemByKey(v.FStudySystem);
  // The cascade level by level from the university down.
  const auto step = [this](TLigComboBox* ACombo, int AKey) {
    ACombo->SelectItemByKey(AKey);
    FInternal = true;
    TOOL_EwdVectorCombosChange(FCombos, FKeys, true, false);
    FInternal = false;
  };
  step(ocbUNV, v.FUniversity > 0 ? v.FUniversity : 1);
  step(ocbFAC, v.FFaculty);
  step(ocbMJR, v.FMajor);
  step(ocbSPC, v.FSpeciality);
  step(ocbSPZ, v.FSpecialization);
}

void TfrmDidImportStud_Choice::SetSourceRow(int ARow) {
  const TStudentCSVImport* r = RecordOfRow(ARow);
  if (!r) return;
  clicked_Row = ARow;
  // Going back to the imported row also drops a student chosen earlier; using a similar student as
  // source leaves Selected_ID alone.
  if (ARow == 1) Selected_ID = -1;
  FillFields(*r);
  sgSimilar->Invalidate();
}

void TfrmDidImportStud_Choice::SetTargetRow(int ARow) {
  if (ARow >= 2 && ARow < sgSimilar->RowCount()) sgSimilar->SetRow(ARow);
  sgSimilar->Invalidate();
}

QString TfrmDidImportStud_Choice::RowHint(int ARow) const {
  if (ARow < 1 || ARow >= sgSimilar->RowCount()) return QString();
  // The imported row can be a source but not a target. The case of both is tested first, since
  // either single test would hide it.
  const bool source = ARow == clicked_Row, target = ARow >= 2 && ARow == sgSimilar->Row();
  if (source && target) return QStringLiteral("Źródło i rekord docelowy takie same!!!!");
  if (source) return QStringLiteral("Wiersz źródłowy");
  if (target) return QStringLiteral("Rekord do nadpisania");
  return QString();
}

// Writes only what the window edits, so the other members of ARecord keep the values the caller
// gave. Text that is not a number is read as 0.
void TfrmDidImportStud_Choice::ReadFields(TStudentCSVImport& ARecord) const {
  TStudentBasicData& b = ARecord.BasicData;
  TStudyVector& v = b.StudentVector;
  b.Degno = eDegno->Text().trimmed().toInt();
  b.Album = eAlbum->Text().trimmed().toInt();
  b.Name = eName->Text().trimmed().toUpper();
  b.Forename = eFName->Text().trimmed().toUpper();
  v.SetUniversity(ocbUNV->iKey() > 0 ? ocbUNV->iKey() : 1);
  v.SetFaculty(ocbFAC->iKey());
  // A negative key is stored as 0, the value for a level that is not set.
  v.SetMajor(std::max(0, ocbMJR->iKey()));
  v.SetSpeciality(std::max(0, ocbSPC->iKey()));
  v.SetSpecialization(std::max(0, ocbSPZ->iKey()));
  b.Semno = eSemno->Text().trimmed().toInt();
  // Two semesters make a year: semesters 1 and 2 give year 1, semester 3 gives 2 and semester 7
  // gives 4.
  b.Yearno = (b.Semno + 1) / 2;
  v.FBranch = ocbBranch->iKey();
  v.FStudyType = ocbSTYP->iKey();
  v.FStudySystem = ocbSSYS->iKey();
  const QString birth = eBirthDate->Text().trimmed();
  TDateTime d;
  // An empty field, the word NULL in either case and a text that does not parse all give a null
  // date. A time of day, if typed, is cut off.
  b.BirthDate = !birth.isEmpty() && birth.compare(u"NULL", Qt::CaseInsensitive) != 0 && TryStrToDateTime(birth, d)
                    ? DateOf(d)
                    : TDateTime();
  // RecordOfRow answers for the imported row too, so the test for row 2 keeps that row from
  // counting as a target.
  if (const TStudentCSVImport* target = RecordOfRow(sgSimilar->Row()); target && sgSimilar->Row() >= 2)
    ARecord.SetRegisterPosition(target->RegisterData.RegisterPosition);
}

void TfrmDidImportStud_Choice::btnOverwriteClick() {
  const int similar = int(Conflict.Similar.size());
  const int target = sgSimilar->Row();
  // Both choices are needed. With three similar students the source may be row 1 to 4 and the
  // target row 2 to 4; a wrong target would index outside Similar below.
  if (clicked_Row < 1 || clicked_Row > similar + 1 || target < 2 || target > similar + 1) {
    MsgWarning(QStringLiteral("Wybierz studenta z listy."));
    return;
  }
  Selected_ID = Conflict.Similar[size_t(target - 2)].BasicData.ID;
  const int album = eAlbum->Text().trimmed().toInt(), degno = eDegno->Text().trimmed().toInt();
  // The target itself is left out of the count, so keeping its own album and degree number is
  // accepted; only another student holding the pair blocks the save.
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                 QStringLiteral("ID<>%1 and ALBUM=%2 and DEGNO=%3 and UNV=1").arg(Selected_ID).arg(album).arg(degno)) >
      0) {
    MsgWarning(QStringLiteral("Wpisana kombinacja ALBUM, FAKULTET jest już zajęta."));
    eDegno->SetFocus();
    return;
  }
  // Reached only after both checks, so mrOk tells the hook that the target row is valid and the
  // number pair was free.
  SetModalResult(mrOk);
}

void InstallImportConflictWindow() {
  // The import calls this hook for a conflict and so needs no knowledge of the form class.
  SetImportConflictHook([](TComponent* AOwner, const TImportConflict& AConflict, TStudentCSVImport& ARecord,
                           int& ASelectedID) {
    // The guard frees the form when the hook returns, so everything needed from it must be read
    // before then.
    TFreeOnExit<TfrmDidImportStud_Choice> guard(Make<TfrmDidImportStud_Choice>(AOwner));
    guard.Form->Load(AConflict);
    const int result = guard.Form->ShowModal();
    // Skipping, aborting or closing the window leaves ARecord and ASelectedID as the caller passed
    // them.
    if (result == mrOk || result == icrAddDegree) {
      guard.Form->ReadFields(ARecord);
      ASelectedID = guard.Form->Selected_ID;
    }
    // Only mrOk is translated, to icrSave; the other results already are the codes handed to the
    // import.
    return result == mrOk ? int(icrSave) : result;
  });
}
