/*
 * Collects registration days, group shares and laboratories in three editable grids and codes them
 * as one text with a flag. Each grid is read through Rows, as cell texts in column order, so the
 * checks, the coded texts and the parameter file depend on the order of the column lists below.
 * ShowGenRegTimeAndPlc runs the dialog modally and takes the flag and the texts only after OK has
 * passed its checks. The coding methods don't check again, so bbOKClick has to come before them.
 * Saving and loading work on the raw cells and skip those checks.
 */
#include "marks/taGenRegTimeAndPlc.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/students/taDidSemBatch.h"
#include "foundation/link/DbAP.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"

namespace {

// The position in these lists is the cell index used later: in a date row 0 is the day, 1 the
// start and 2 the end. Reordering the names would also change how saved parameter files are read.
const QStringList kDateCols = {QStringLiteral("DAY"), QStringLiteral("FROM"), QStringLiteral("TO")};
const QStringList kGroupCols = {QStringLiteral("PART"), QStringLiteral("DELTA")};
const QStringList kLabCols = {QStringLiteral("LAB"), QStringLiteral("NKOMP")};

// A day "yyyy-MM-dd", a time "hh:mm" (one-digit hours too).
QDate DayOf(const QString& AText) { return QDate::fromString(AText.trimmed(), QStringLiteral("yyyy-MM-dd")); }
// The pattern admits one or two hour digits, and the padding then gives the two digits that "hh"
// expects: "8:05" becomes "08:05". A text such as "25:00" fits the pattern but still gives an
// invalid time, because fromString checks the range.
QTime TimeOf(const QString& AText) {
  static const QRegularExpression form(QStringLiteral("^\\d{1,2}:\\d{2}$"));
  const QString t = AText.trimmed();
  return form.match(t).hasMatch() ? QTime::fromString(t.rightJustified(5, u'0'), QStringLiteral("hh:mm")) : QTime();
}

// A share read with "." or ","; 0 when it is no number.
double ShareOf(const QString& AText) {
  bool ok = false;
  const double v = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok ? v : 0.0;
}

// The integer part: cut before the first "," and then before the first ".".
QString IntegerPart(const QString& AText) { return AText.section(u',', 0, 0).section(u'.', 0, 0).trimmed(); }

}  // namespace

// BatchDialogButtons has to run before bbOK is used, and the parameter buttons are put on the
// panel that holds bbOK. The grids come next, since the column rules and widths refer to their
// columns by name.
void TfrmGenRegTimeAndPlc::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmGenRegTimeAndPlc", QStringLiteral("Generowanie terminu i miejsca zapisów"), 790, 500);
  BatchDialogButtons(this, bbOK, "bbOK", bbCancel, "bbCancel");
  // With no modal result of its own the button can't close the dialog; only bbOKClick does, once
  // its checks and the question have passed.
  bbOK->ModalResult = mrNone;
  // Enter ends a cell's edit in the grids; it must not run OK's checks.
  bbOK->SetDefault(false);
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };
  TWinControl* bottom = bbOK->Parent();
  btnSaveParams = SemBatchPut<TLigBitBtn>(this, bottom, "btnSaveParams", 10, 6, 130, 31, QStringLiteral("Zapisz parametry"));
  btnSaveParams->OnClick = [this](TObject*) { btnSaveParamsClick(); };
  btnLoadParams = SemBatchPut<TLigBitBtn>(this, bottom, "btnLoadParams", 146, 6, 130, 31, QStringLiteral("Wczytaj parametry"));
  btnLoadParams->OnClick = [this](TObject*) { btnLoadParamsClick(); };
  TLigPanel* main = BatchDialogMain(this);
  const auto box = [this, main](const char* AName, const QString& ACaption, int ALeft, int AWidth) {
    return SemBatchPut<TLigGroupBox>(this, main, AName, ALeft, 8, AWidth, 330, ACaption);
  };
  TLigGroupBox* dates = box("gbDates", QStringLiteral("Terminy zapisów"), 8, 290);
  ogDates = BuildGrid(dates, "ogDates", "navDates", navDates, kDateCols,
                      {QStringLiteral("Dzień"), QStringLiteral("Od"), QStringLiteral("Do")});
  TLigGroupBox* groups = box("gbGroups", QStringLiteral("Podział na grupy"), 304, 190);
  ogGroups = BuildGrid(groups, "ogGroups", "navGroups", navGroups, kGroupCols,
                       {QStringLiteral("Część (0-100%)"), QStringLiteral("Ziarno [min]")});
  TLigGroupBox* labs = box("gbLabs", QStringLiteral("Laboratoria zapisowe"), 500, 272);
  ogLabs = BuildGrid(labs, "ogLabs", "navLabs", navLabs, kLabCols,
                     {QStringLiteral("Laboratorium"), QStringLiteral("Liczba stanowisk")});
  ogDates->SetColumnDataTypeAllowedChars(QStringLiteral("DAY"), QStringLiteral("0123456789-"), 10);
  for (const char* c : {"FROM", "TO"})
    ogDates->SetColumnDataTypeAllowedChars(QString::fromLatin1(c), QStringLiteral("0123456789:"), 5);
  // Shares and grains are typed as at most three digits, so a typed share is a whole number up to
  // 999; the total is checked in bbOKClick.
  for (const QString& c : kGroupCols) ogGroups->SetColumnDataTypeAllowedChars(c, QStringLiteral("0123456789"), 3);
  ogLabs->SetColumnDataTypeAllowedChars(QStringLiteral("NKOMP"), QStringLiteral("0123456789"), 5);
  // The laboratories by name, stored by code.
  QStringList codes, names;
  // The two lists are filled in step, so an index means the same laboratory in both. Without the
  // dictionary they stay empty, and so does the pick list.
  if (TTDic_Labs* d = TTDictionary::GetTDicLabs())
    for (int r = 0; r < d->Count(); ++r) {
      codes << d->GetField(r, QStringLiteral("CODE")).trimmed();
      names << d->GetField(r, QStringLiteral("NAME")).trimmed();
    }
  ogLabs->SetColumnDataTypeDictionary(QStringLiteral("LAB"), codes.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                      dcdShowPickListItems);
  ogDates->SetColWidth(QStringLiteral("DAY"), 100);
  for (const char* c : {"FROM", "TO"}) ogDates->SetColWidth(QString::fromLatin1(c), 70);
  ogGroups->SetColWidth(QStringLiteral("PART"), 85);
  ogGroups->SetColWidth(QStringLiteral("DELTA"), 62);
  ogLabs->SetColWidth(QStringLiteral("LAB"), 140);
  ogLabs->SetColWidth(QStringLiteral("NKOMP"), 95);
  auto* kind = SemBatchPut<TLigGroupBox>(this, main, "gbKind", 8, 344, 420, 50,
                                         QStringLiteral("Operacja dotyczy zapisów:"));
  rbFac = SemBatchPut<TLigRadioButton>(this, kind, "rbFac", 16, 22, 150, 19, QStringLiteral("wydziałowych"));
  rbUnv = SemBatchPut<TLigRadioButton>(this, kind, "rbUnv", 190, 22, 200, 19, QStringLiteral("ogólnouczelnianych"));
  // University-wide registration is the preset, so Flag gives the true character unless the user
  // switches.
  rbUnv->SetChecked(true);
}

// Puts a grid and its navigator bar into a group box and ties them together in both directions.
// The navigator comes back through ANav, which is the caller's member, while the grid is the
// return value.
TLigGrid* TfrmGenRegTimeAndPlc::BuildGrid(TWinControl* AParent, const char* AGridName, const char* ANavName,
                                          TLigNav*& ANav, const QStringList& ANames, const QStringList& ATitles) {
  auto* bar = MakeChild<TLigPanel>(this, AParent, (QByteArray(ANavName) + "Bar").constData(), alBottom);
  bar->SetHeight(34);
  bar->BevelOuter = bvNone;
  ANav = MakeChild<TLigNav>(this, bar, ANavName);
  ANav->SetBounds(2, 2, 130, 30);
  ANav->SetVisibleButtons(NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbInsert) | NavBit(onbDelete));
  auto* g = MakeChild<TLigGrid>(this, AParent, AGridName, alClient);
  g->SetSimpleMode(true);
  g->SetInplaceEditing(true);
  g->SetCachedRows(1000);
  g->SetLigNavigator(ANav);
  ANav->SetLigGrid(g);
  g->SetColCount(0);
  g->ColNames()->Clear();
  g->ColNamesEx()->Clear();
  g->ColTitles()->Clear();
  for (int i = 0; i < ANames.size(); ++i) g->AddColumn(ANames[i], ATitles[i], false);
  for (const QString& c : ANames) {
    g->SetColReadOnly(c, false);
    g->SetColWidth(c, 90);
  }
  // The grid starts with its fixed rows only and a data row count of zero; rows are then added
  // through AppendRow.
  g->SetRowCount(g->FixedRows());
  g->SetCachedRowsCurrent(0);
  // The grid is captured by value, so the one handler serves three navigators and each acts on its
  // own grid.
  ANav->OnButtonClick = [this, g](TObject*, TLigNavBtn AButton) { NavButtonClick(g, int(AButton)); };
  return g;
}

// An open cell editor is closed before rows are added or removed, so that it doesn't stay over a
// row that has moved or gone. Buttons other than insert and delete only cause a repaint here.
void TfrmGenRegTimeAndPlc::NavButtonClick(TLigGrid* AGrid, int AButton) {
  if (AGrid->EditorVisible()) AGrid->HideCellEditor(false);
  if (AButton == onbInsert) {
    AppendRow(AGrid, {});
    AGrid->GoToDataRow(AGrid->CachedRowsCurrent());
  } else if (AButton == onbDelete) {
    // Data rows count from 1 to CachedRowsCurrent; a current row outside that range, as in an
    // empty grid, deletes nothing.
    const int row = AGrid->CurrentRow();
    if (AGrid->CachedRowsCurrent() > 0 && row >= 1 && row <= AGrid->CachedRowsCurrent()) AGrid->DeleteRow(row);
  }
  AGrid->Invalidate();
}

// The outer list counts from 0 while the grid's data rows count from 1, so entry 0 is grid row 1.
// An empty grid gives an empty list.
QList<QStringList> TfrmGenRegTimeAndPlc::Rows(const TLigGrid* AGrid) const {
  auto* g = const_cast<TLigGrid*>(AGrid);
  QList<QStringList> out;
  for (int r = 1; r <= g->CachedRowsCurrent(); ++r) {
    QStringList cells;
    for (int c = 0; c < g->ColNames()->Count(); ++c) cells << g->GetCell(g->ColNames()->Strings(c), r);
    out << cells;
  }
  return out;
}

// The new row is the last one, so its number is the row count read after AddRow. Cells missing
// from ACells become empty, which is how the insert button gets a blank row from an empty list,
// and surplus ones are ignored.
void TfrmGenRegTimeAndPlc::AppendRow(TLigGrid* AGrid, const QStringList& ACells) {
  AGrid->AddRow();
  const int row = AGrid->CachedRowsCurrent();
  for (int c = 0; c < AGrid->ColNames()->Count(); ++c) AGrid->SetCell(AGrid->ColNames()->Strings(c), row, ACells.value(c));
  AGrid->UpdateAll4Rows();
}

// Open editors are closed first, so the checks read the grids with no edit under way. Each wrong
// day or time gets its own warning with its row number, and the method gives up only after all
// date rows have been seen.
bool TfrmGenRegTimeAndPlc::bbOKClick() {
  for (TLigGrid* g : {ogDates, ogGroups, ogLabs})
    if (g->EditorVisible()) g->HideCellEditor(false);
  bool right = true;
  const QList<QStringList> dates = Rows(ogDates);
  for (int i = 0; i < dates.size(); ++i) {
    const QString row = QString::number(i + 1);
    if (!DayOf(dates[i].value(0)).isValid()) {
      MsgWarning(QStringLiteral("Nieprawidłowa data: ") + dates[i].value(0) +
                 QStringLiteral(" w wierszu nr: %1||Wymagany format to RRRR-MM-DD").arg(row));
      right = false;
    }
    for (int c : {1, 2})
      if (!TimeOf(dates[i].value(c)).isValid()) {
        MsgWarning(QStringLiteral("Nieprawidłowa godzina: ") + dates[i].value(c) +
                   QStringLiteral(" w wierszu nr: %1||Wymagany format to HH:MM").arg(row));
        right = false;
      }
  }
  if (!right) return false;
  double sum = 0;
  for (const QStringList& r : Rows(ogGroups)) sum += ShareOf(r.value(0));
  // The total may miss 100 by 0.4, and the 1e-9 keeps floating-point error from rejecting a sum
  // right on the limit. Shares 33, 33 and 34 pass with 100; three times 33 gives 99 and is
  // refused, as is an empty grid with 0.
  if (sum < 99.6 - 1e-9 || sum > 100.4 + 1e-9) {
    MsgWarning(QStringLiteral("Suma liczb w kolumnie Część musi dawać 100%."));
    return false;
  }
  if (!MsgQuestion(QStringLiteral("Czy wszystko wpisane poprawnie?||<b>Kontynuować</b>?"), true)) return false;
  SetModalResult(mrOk);
  return true;
}

// Each row becomes its start and end, both with the day in front: hours "8:00" and "12:00" give
// "<day> 08:00:00^<day> 12:00:00".
QString TfrmGenRegTimeAndPlc::DatesText() const {
  QStringList texts;
  for (const QStringList& r : Rows(ogDates)) {
    const QString day = DayOf(r.value(0)).toString(QStringLiteral("yyyy-MM-dd"));
    const auto at = [&](int ACol) { return day + u' ' + TimeOf(r.value(ACol)).toString(QStringLiteral("hh:mm:ss")); };
    texts << at(1) + u'^' + at(2);
  }
  // Year-first days and zero-padded hours make the text order the time order. Sorting whole pairs
  // keeps each end beside its start, and identical rows are sent once.
  texts.sort();
  texts.removeDuplicates();
  return texts.join(u'^');
}

// Every value is added with "^" in front and mid(1) drops the first one. Rows 50/10 and 50/15 give
// "50^10^50^15"; no rows give an empty text.
QString TfrmGenRegTimeAndPlc::GroupsText() const {
  QString out;
  for (const QStringList& r : Rows(ogGroups)) out += u'^' + IntegerPart(r.value(0)) + u'^' + IntegerPart(r.value(1));
  return out.mid(1);
}

QString TfrmGenRegTimeAndPlc::LabsText() const {
  QString out;
  for (const QStringList& r : Rows(ogLabs)) out += u'^' + r.value(0).trimmed() + u'^' + r.value(1).trimmed();
  return out.mid(1);
}

// Both "{$}" separators are written even when a part is empty, so the parts keep their positions:
// dates, groups, laboratories.
QString TfrmGenRegTimeAndPlc::Params() const {
  return DatesText() + QStringLiteral("{$}") + GroupsText() + QStringLiteral("{$}") + LabsText();
}

QString TfrmGenRegTimeAndPlc::Flag() const {
  return rbFac->Checked() ? AP::Session().CharFalse() : AP::Session().CharTrue();
}

void TfrmGenRegTimeAndPlc::btnSaveParamsClick() {
  for (TLigGrid* g : {ogDates, ogGroups, ogLabs})
    if (g->EditorVisible()) g->HideCellEditor(false);
  QString text;
  // A row is written as marker, cells joined with "^", and a line end, for example "G: 50^10". The
  // markers are three characters long with the space, which is the length btnLoadParamsClick cuts
  // off.
  const auto lines = [&](const char* AMarker, const TLigGrid* AGrid) {
    for (const QStringList& r : Rows(AGrid)) text += QString::fromLatin1(AMarker) + r.join(u'^') + QStringLiteral("\r\n");
  };
  lines("D: ", ogDates);
  lines("G: ", ogGroups);
  lines("L: ", ogLabs);
  QFile f(ParamsFile);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ToAnsi(text)) < 0) {
    MsgError(QStringLiteral("Nie udało się zapisać pliku <b>%1</b>||%2").arg(ParamsFile, f.errorString()));
    return;
  }
  f.close();
  MsgInfo(QStringLiteral("Parametry zapisano do pliku <b>parametry.txt</b>"));
}

// The file is opened and read before the grids are touched, so a missing or unreadable one leaves
// the entered rows as they were. After that its rows replace the present ones.
void TfrmGenRegTimeAndPlc::btnLoadParamsClick() {
  QFile f(ParamsFile);
  if (!f.exists()) {
    MsgWarning(QStringLiteral("Brak pliku parametry.txt"));
    return;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Nie udało się odczytać pliku <b>%1</b>||%2").arg(ParamsFile, f.errorString()));
    return;
  }
  const QString text = FromAnsi(f.readAll());
  for (TLigGrid* g : {ogDates, ogGroups, ogLabs}) {
    if (g->EditorVisible()) g->HideCellEditor(true);
    while (g->CachedRowsCurrent() > 0) g->DeleteRow(-1);
  }
  for (QString line : text.split(u'\n')) {
    // Splitting at the line feed leaves the carriage return that saving writes; files with bare
    // line feeds are read too.
    if (line.endsWith(u'\r')) line.chop(1);
    TLigGrid* g = line.startsWith(QLatin1String("D:"))   ? ogDates
                  : line.startsWith(QLatin1String("G:")) ? ogGroups
                  : line.startsWith(QLatin1String("L:")) ? ogLabs
                                                         : nullptr;
    // Lines without a known marker are skipped, including the empty piece after the last line end.
    if (!g) continue;
    // Each cell but the last takes the part before the next "^" (none
    // left: empty); the last takes the rest.
    QString rest = line.mid(3).trimmed();
    const int count = g->ColNames()->Count();
    QStringList cells;
    // "50^10" in the two group columns gives "50" here and leaves "10" for the last cell.
    for (int c = 0; c < count - 1; ++c) {
      const int at = rest.indexOf(u'^');
      if (at < 0) {
        cells << QString();
        continue;
      }
      cells << rest.left(at).trimmed();
      rest = rest.mid(at + 1);
    }
    cells << rest.trimmed();
    AppendRow(g, cells);
  }
  for (TLigGrid* g : {ogDates, ogGroups, ogLabs}) g->Invalidate();
}

// Both outputs are emptied first, so a cancelled dialog can't leave earlier values with the
// caller. The flag and texts are read from the live controls, hence while the guard still holds
// the form.
bool ShowGenRegTimeAndPlc(QString& AFlag, QString& AParams) {
  AFlag.clear();
  AParams.clear();
  TFreeOnExit<TfrmGenRegTimeAndPlc> guard(Make<TfrmGenRegTimeAndPlc>(MainWindow()));
  if (guard.Form->ShowModal() != mrOk) return false;
  AFlag = guard.Form->Flag();
  AParams = guard.Form->Params();
  return true;
}
