/*
 * Holds the columns of the timetable grid, the units read for it and the items that show them.
 * Choosing a layout or a scheme sets the list of columns and drops what was loaded; ReadUnits then
 * fetches units, ProcessUnits stores them in GPIUnits, and PrepareUnits has each unit place its
 * days as items in the cells of FBlocks and settles which item shows where several overlap.
 * GPIUnits owns the units and ListOfUDI owns the items, while the cells and the selection hold
 * plain pointers to items, and items point to unit days. For that reason pointers have to be
 * dropped before the things they point to.
 */
#include "timetable/planner/taGPI_Grid.h"

#include <QSet>
#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Finance.h"

namespace {

QString ErrorText(const std::exception& E) {
  // The program's own exceptions carry their text in Message; the text of other exceptions is read
  // from what() as UTF-8.
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

// The column keys of a scheme: separated by ";", "|" or line breaks.
QStringList SchemeKeys(const QString& ADef) {
  QString t = ADef;
  // With one separator left, "A;B|C" gives A, B and C. Blank pieces are dropped below, so a line
  // break of two characters does not make an empty column.
  t.replace(u'|', u';').replace(u'\r', u';').replace(u'\n', u';');
  QStringList out;
  for (const QString& k : t.split(u';'))
    if (!k.trimmed().isEmpty()) out << k.trimmed();
  return out;
}

// "CODE in ('A','B')" of the codes of a definition split at ";" only, each
// code an SQL literal; empty when there is none.
QString CodeCondition(const QString& ADef) {
  QStringList quoted;
  for (const QString& k : ADef.split(u';'))
    if (!k.trimmed().isEmpty()) quoted << QuotedStr(k.trimmed());
  // Callers have to test for the empty text and skip the read, because "CODE in ()" is not valid
  // SQL.
  if (quoted.isEmpty()) return QString();
  return QStringLiteral("CODE in (") + quoted.join(u',') + u')';
}

// The row of a table whose column equals a value (trimmed), -1 when none.
int FindRow(const TDbTable& T, const QString& AField, const QString& AValue) {
  const QString v = AValue.trimmed();
  for (int i = 0; i < T.Count(); ++i)
    if (T.GetField(i, AField).trimmed() == v) return i;
  return -1;
}

// The text cut from its end until it is at most AWidth pixels wide; a cut
// text loses its dots at both ends and gets "...".
QString FitText(const TCanvas& C, const QString& AText, int AWidth) {
  if (C.TextWidth(AText) <= AWidth) return AText;
  // The added "..." is not part of the measured width. Taking the dots off first keeps them from
  // piling up: "Dr." left of a longer text ends as "Dr...", not with four dots.
  QString t = AText.left(C.TextFitLength(AText, AWidth));
  while (t.startsWith(u'.')) t.remove(0, 1);
  while (t.endsWith(u'.')) t.chop(1);
  return t + QStringLiteral("...");
}

}  // namespace

// Background colour of a unit by its DFAC number. Numbers outside 1 to 11, 0 among them, share the
// light blue of the default.
TColor FacultyColor(int ADFAC) {
  switch (ADFAC) {
    case 1: return RGB(255, 180, 240);
    case 2: return RGB(180, 255, 255);
    case 3: return RGB(225, 225, 225);
    case 4: return RGB(255, 210, 210);
    case 5: return RGB(210, 255, 210);
    case 6: return RGB(210, 210, 255);
    case 7: return RGB(255, 210, 160);
    case 8: return RGB(255, 160, 210);
    case 9: return RGB(210, 255, 160);
    case 10: return RGB(160, 255, 210);
    case 11: return RGB(255, 255, 180);
    default: return RGB(175, 225, 255);
  }
}

// ----------------------------------------------------------------- creation

TGPIGrid::TGPIGrid(TPaintBox* APaintBox, TPaintBox* APaintBoxTabs, TImage* AImageHead, TImage* AImageHours,
                   bool AReadTables)
    : PaintBox(APaintBox), PaintBoxTabs(APaintBoxTabs), ImageHead(AImageHead), ImageHours(AImageHours) {
  ListOfUDI.GPIGrid = this;
  ClipboardUnit = std::make_unique<TGPIUnit>(nullptr);
  ClipboardUnit->GPIGrid = this;
  FTimer = new TTimer(nullptr);
  // The timer is made idle; once enabled it calls TabHoverTimer every 100 ms.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject*) { TabHoverTimer(); };
  if (PaintBox) {
    // The handlers capture this grid, which does not own the paint boxes, so the destructor has to
    // take them off again.
    PaintBox->OnPaint = [this](TObject*) { DrawOn(PaintBox->Canvas(), -1, -1, -1); };
    PaintBox->OnClick = [this](TObject*) { GridClick(); };
    PaintBox->OnDblClick = [this](TObject*) { GridDblClick(); };
    PaintBox->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int X, int Y) { GridMouseDown(B, S, X, Y); };
    PaintBox->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState S, int X, int Y) { GridMouseUp(B, S, X, Y); };
    PaintBox->OnMouseMove = [this](TObject*, TShiftState S, int X, int Y) { GridMouseMove(S, X, Y); };
  }
  if (PaintBoxTabs) PaintBoxTabs->OnPaint = [this](TObject*) { PaintTabs(PaintBoxTabs->Canvas()); };
  const TColor back = BackColor();
  // Both shades are derived once from the background at creation; a later change of the paint
  // box's colour does not reach them here.
  Color1SelBlock = AdjustColor(back, 28);
  Color2SelBlock = AdjustColor(back, -28);
  FDBTabGrpSets = std::make_unique<TDbTable>(QStringLiteral("D_GRPSETDEF"), QStringLiteral("ID,GRPSET_CD,GRP_CD"),
                                             QStringLiteral("ID"), QString(), QString());
  TimeGrid = std::make_unique<TGPITimeGrid>(this, AReadTables);
}

TGPIGrid::~TGPIGrid() {
  // Comes first because dropping a selection can call Draw, which needs the rest of the grid still
  // in place.
  ClearUnits();
  ClipboardUnit.reset();
  ListOfSelectBlock.clear();
  if (PaintBox) {
    PaintBox->OnPaint = nullptr;
    PaintBox->OnClick = nullptr;
    PaintBox->OnDblClick = nullptr;
    PaintBox->OnMouseDown = nullptr;
    PaintBox->OnMouseUp = nullptr;
    PaintBox->OnMouseMove = nullptr;
  }
  if (PaintBoxTabs) PaintBoxTabs->OnPaint = nullptr;
  // The timer was made without an owner, so it has to be deleted here.
  delete FTimer;
}

TColor TGPIGrid::BackColor() const { return PaintBox ? ColorToRGB(PaintBox->Color()) : ColorToRGB(clBtnFace); }

QString TGPIGrid::SemesterName() const {
  bool ok = false;
  const int code = F15Sem.trimmed().toInt(&ok);
  const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"));
  // An F15Sem that is not a number, a missing dictionary and an unknown code all give an empty
  // name.
  return ok && dic && dic->ContainsKey(code) ? dic->GetByID(code)->Name : QString();
}

// ------------------------------------------------------------------ columns

void TGPIGrid::SetLayout(TGPILayout AValue) {
  if (AValue == FLayout) return;
  // The selection is dropped while the old layout still holds, since it belongs to items and
  // columns that are about to change.
  DeselectAllUnits();
  DeselectAllBlocks();
  FLayout = AValue;
  if (PaintBoxTabs) PaintBoxTabs->SetVisible(AValue != gplDOW_UDATE);
  if (AValue == gplGroups) {
    FDBGroups = std::make_unique<TDbTable>(QStringLiteral("D_GROUPS"), QStringLiteral("CODE,NAME"),
                                           QStringLiteral("CODE"), QString(), QString());
  } else if (AValue == gplTeachers) {
    FDBTeachers = std::make_unique<TDbTable>(QStringLiteral("E_TEACHERS"),
                                             QStringLiteral("CODE,DEGREE,NAME,FORENAME"), QStringLiteral("CODE"),
                                             QString(), QString());
  } else {
    // The places and day layouts release both tables. SchemeComboChange makes the one it needs
    // again when it finds it null.
    FDBGroups.reset();
    FDBTeachers.reset();
  }
  if (AValue == gplDOW_UDATE) {
    // The day layout shows all days together, marked by the active day "0". The day in use before
    // is remembered and put back on leaving: "3" becomes "0" and later "3" again.
    FPrevActiveDay = TimeGrid->FActiveDay;
    TimeGrid->FActiveDay = QStringLiteral("0");
  } else if (TimeGrid->FActiveDay == QLatin1String("0")) {
    TimeGrid->FActiveDay = FPrevActiveDay;
  }
  SetOperation(opSelect);
  // The loaded units were placed for the old columns, so they are thrown away and the days count
  // as unread.
  ResetLoadedDays();
  PrepareAxisX();
  try {
    TimeGrid->FirstPrepare();
    TimeGrid->Prepare();
  } catch (const std::exception& e) {
    MsgWarning(QStringLiteral("(TGPIGrid.SetLayout) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
  }
  TimeGrid->ChooseActiveDay();
}

void TGPIGrid::SetColumns(int AValue) {
  FColumns = AValue;
  RefreshAxisX();
  DrawTitleRow();
}

void TGPIGrid::Prepare() {
  if (PaintBoxTabs) PaintBoxTabs->SetVisible(FLayout != gplDOW_UDATE);
  TimeGrid->FirstPrepare();
  TimeGrid->Prepare();
  RefreshAxisX();
  DrawTitleRow();
}

void TGPIGrid::PrepareAxisX() {
  // SLColNames points to the grid's own list and is no copy. Changes to that list show through at
  // once, but FColumns follows its size after the next call of this method.
  switch (FLayout) {
    case gplPlaces: SLColNames = &SLPlaces; break;
    case gplDOW_UDATE: SLColNames = &SLDayNamesExist; break;
    case gplGroups: SLColNames = &SLGroups; break;
    case gplTeachers: SLColNames = &SLTeachers; break;
  }
  SetColumns(int(SLColNames->size()));
}

void TGPIGrid::RefreshAxisX() {
  // One pixel is added beyond the last column. The title picture and the paint box get the same
  // width, which keeps the titles above their columns.
  const int w = GPIColumnWidth * FColumns + 1;
  if (ImageHead) {
    ImageHead->SetWidth(w);
    ImageHead->Picture().SetPixelFormat(pf24bit);
    // A height of at least 1 keeps the picture from being set to an empty size.
    ImageHead->Picture().SetSize(w, std::max(1, ImageHead->Height()));
  }
  if (PaintBox) PaintBox->SetWidth(w);
}

int TGPIGrid::ColumnListIndex(int AColumn) const {
  // In the day layout a column has its own day, with columns counted from 1: if ColumnDays holds
  // 1, 3, 5, column 2 gives 3, and a column out of range gives 0. In the other layouts the columns
  // share the active day and AColumn is not looked at.
  if (FLayout == gplDOW_UDATE) {
    if (AColumn >= 1 && AColumn <= int(ColumnDays.size())) return ColumnDays[size_t(AColumn - 1)];
    return 0;
  }
  return TimeGrid->ActiveDayIndx;
}

int TGPIGrid::ColumnCells(int) const {
  if (TimeGrid->FMaxHour < TimeGrid->FMinHour) return 0;
  // A cell stands for a step of 10 and both ends count: from 10 to 80 there are 8 cells. A maximum
  // below the minimum means an empty grid, caught above.
  return (TimeGrid->FMaxHour - TimeGrid->FMinHour) / 10 + 1;
}

void TGPIGrid::PrepareSchemeCombo(QChar AKind, TLigComboBox* ACombo) {
  if (!ACombo) return;
  ACombo->Clear();
  const TDbTable& t = *TimeGrid->FDBTabTGSchemes;
  // The item's key is the scheme's ID, the value SchemeComboChange searches for. The kind is
  // compared without regard to case.
  for (int i = 0; i < t.Count(); ++i)
    if (t.GetField(i, QStringLiteral("KIND")).trimmed().compare(QString(AKind), Qt::CaseInsensitive) == 0)
      ACombo->AddItem(t.GetField(i, QStringLiteral("NAME")).trimmed(), t.GetField(i, QStringLiteral("ID")).trimmed());
  if (ACombo->Items().Count() > 0) ACombo->SetItemIndex(0);
}

void TGPIGrid::PrepareTimeGrids(TLigComboBox* AcbTimeGrid) {
  if (!AcbTimeGrid) return;
  AcbTimeGrid->Clear();
  const TDbTable& t = *TimeGrid->FDBTabTG;
  for (int i = 0; i < t.Count(); ++i)
    AcbTimeGrid->AddItem(t.GetField(i, QStringLiteral("NAME")).trimmed(), t.GetField(i, QStringLiteral("ID")).trimmed());
  if (AcbTimeGrid->Items().Count() > 0) AcbTimeGrid->SetItemIndex(0);
}

void TGPIGrid::SchemeComboChange(const QString& ASelectedKey, bool) {
  // Choosing the current scheme again changes nothing and so keeps the loaded units.
  if (ASelectedKey == SelectedSchemeID) return;
  SelectedSchemeID = ASelectedKey;
  const TDbTable& schemes = *TimeGrid->FDBTabTGSchemes;
  const int row = FindRow(schemes, QStringLiteral("ID"), ASelectedKey);
  if (row < 0) return;
  try {
    const QString kind = schemes.GetField(row, QStringLiteral("KIND")).trimmed().toUpper();
    const QString def = schemes.GetField(row, QStringLiteral("DEF_STR"));
    const QStringList keys = SchemeKeys(def);
    if (kind == QLatin1String("G")) {
      SLGroups = keys;
      SLColNamesExt.clear();
      if (!FDBGroups)
        FDBGroups = std::make_unique<TDbTable>(QStringLiteral("D_GROUPS"), QStringLiteral("CODE,NAME"),
                                               QStringLiteral("CODE"), QString(), QString());
      // An empty scheme skips the read below, so the rows of the scheme before must be removed
      // first.
      FDBGroups->ClearRows();
      const QString cond = CodeCondition(def);
      if (!cond.isEmpty()) FDBGroups->ReadWithCase(cond);
      for (const QString& g : SLGroups) {
        const int r = FindRow(*FDBGroups, QStringLiteral("CODE"), g);
        // SLColNamesExt runs parallel to SLGroups, in the order of the scheme and not of the
        // table. A code without a row stands in for its own name, so the indexes stay in step.
        SLColNamesExt << (r >= 0 ? FDBGroups->GetField(r, QStringLiteral("NAME")).trimmed() : g);
      }
    } else if (kind == QLatin1String("P")) {
      SLPlaces.clear();
      int removed = 0;
      for (const QString& key : keys) {
        // The key is split at its first slash: "A/101" gives OBJ_CD A and CODE 101. Without a
        // slash the place code is empty.
        const int slash = int(key.indexOf(u'/'));
        const QString obj = slash >= 0 ? key.left(slash).trimmed() : key.trimmed();
        const QString plc = slash >= 0 ? key.mid(slash + 1).trimmed() : QString();
        const QString where = QStringLiteral("OBJ_CD=") + QuotedStr(obj) + QStringLiteral(" and CODE=") + QuotedStr(plc);
        // A place becomes a column when it exists and the user may view it. A missing place is
        // named in a message of its own, while one refused by the access check is just counted for
        // the summary below.
        if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_PLACES"), where) > 0) {
          if (DBAccessCUBE().OperationGranted(TRecordOperationType::rotView, QStringLiteral("D_PLACES"), where, false))
            SLPlaces << key;
          else
            ++removed;
        } else {
          MsgWarning(QStringLiteral("<b>Uwaga:</b> Sala <bb>\"") + plc + QStringLiteral("\"</bb> w budynku <bb>\"") + obj +
                     QStringLiteral("\"</bb> nie istnieje w bazie danych!"));
          ++removed;
        }
      }
      if (removed > 0)
        MsgWarning(QStringLiteral("<big><b>UWAGA: </b>%1 sal zostało ukrytych z powodu niewystarczających uprawnień "
                                  "lub podania nieistniejących sal.</big>")
                       .arg(removed));
    } else if (kind == QLatin1String("T")) {
      SLTeachers = keys;
      SLDegrees.clear();
      SLColNamesExt.clear();
      if (!FDBTeachers)
        FDBTeachers = std::make_unique<TDbTable>(QStringLiteral("E_TEACHERS"),
                                                 QStringLiteral("CODE,DEGREE,NAME,FORENAME"), QStringLiteral("CODE"),
                                                 QString(), QString());
      FDBTeachers->ClearRows();
      const QString cond = CodeCondition(def);
      if (!cond.isEmpty()) FDBTeachers->ReadWithCase(cond);
      for (const QString& code : SLTeachers) {
        const int r = FindRow(*FDBTeachers, QStringLiteral("CODE"), code);
        if (r < 0) {
          // SLTeachers, SLDegrees and SLColNamesExt are matched by index, so an unknown code still
          // has to add an entry to both other lists.
          SLDegrees << QStringLiteral(".");
          SLColNamesExt << code;
          continue;
        }
        const QString degree = TOOL_GetDegreeName(FDBTeachers->GetField(r, QStringLiteral("DEGREE")).trimmed()).trimmed();
        SLDegrees << degree;
        const QString person = StrAsSurname(FDBTeachers->GetField(r, QStringLiteral("FORENAME")).trimmed() + u' ' +
                                            FDBTeachers->GetField(r, QStringLiteral("NAME")).trimmed());
        // The caption reads degree, person and code in brackets. The final trim removes the
        // leading blank left by an empty degree.
        SLColNamesExt << (degree + u' ' + person + QStringLiteral(" [") + code + u']').trimmed();
      }
    }
    TimeGrid->Select(schemes.GetField(row, QStringLiteral("TMGRID_ID")).trimmed());
    TimeGrid->ChooseActiveDay();
    // Has to follow the filling of the lists, because the column count is taken from the list's
    // size.
    PrepareAxisX();
    BlockDraw = true;
    ResetLoadedDays();
  } catch (const std::exception& e) {
    MsgError(ErrorText(e));
  }
}

// -------------------------------------------------------------------- units

void TGPIGrid::ResetLoadedDays() {
  // The flag stays set until ProcessUnits has placed the next units and clears it.
  BlockDraw = true;
  ClearUnits();
  std::fill(TimeGrid->LoadedDays.begin(), TimeGrid->LoadedDays.end(), false);
}

QString TGPIGrid::DayCondition() const {
  const TGPITimeGrid& tg = *TimeGrid;
  QString cond;
  // Index 0 means all days: the day numbers 1 to 8 in a week grid, the dates of FFilterUDate in a
  // date grid. ReadUnits turns back before this point when there are no dates, as an empty "in ()"
  // would not be valid SQL.
  if (tg.ActiveDayIndx == 0) {
    cond = tg.Kind == tgtWeek ? QStringLiteral("and (DOW in (1,2,3,4,5,6,7,8))")
                              : QStringLiteral("and (UDATE in (") + tg.FFilterUDate + QStringLiteral("))");
  } else {
    // One day is compared as a literal: the active day "3" of a week grid gives "and (DOW='3')".
    cond = (tg.Kind == tgtWeek ? QStringLiteral("and (DOW=") : QStringLiteral("and (UDATE=")) +
           QuotedStr(tg.FActiveDay) + u')';
  }
  // The filters' own condition stays as it is: every read adds the day anew.
  return AddWhereCondition(F15utsDay, cond);
}

int TGPIGrid::RowsLimit() const {
  // Allows 1.75 units for each column and time block: 10 columns and 8 blocks give 140. Without
  // columns or blocks the limit is 0, and ReadUnits then reads nothing.
  return int(Round(FColumns * 1.75 * double(TimeGrid->ActiveFrom().size())));
}

void TGPIGrid::ReadUnits() {
  TGPITimeGrid& tg = *TimeGrid;
  const bool week = tg.ActiveDayIndx == 0;
  if (!week) {
    const int i = tg.ActiveDayIndx - 1;
    // A single day is read once and then skipped until ResetLoadedDays clears its flag; day n has
    // its flag at n - 1. The view of all days has no flag and is read on every call.
    if (i < 0 || i >= int(tg.LoadedDays.size()) || tg.LoadedDays[size_t(i)]) return;
  }
  // A date grid without dates and an empty grid have nothing to read.
  if (tg.Kind == tgtConvent && week && tg.FFilterUDate.isEmpty()) return;
  const int limit = RowsLimit();
  if (limit <= 0) return;
  if (!tg.DontDraw) WaitStart(QStringLiteral("Odczyt zajęć..."));
  TUnitsParams p;
  p.RowsLimit = limit;
  bool ok = false;
  p.Semester = F15Sem.trimmed().toInt(&ok);
  if (!ok) p.Semester = 0;
  p.FetchStrategy = F15strategy;
  p.Where = F15MainFilter;
  p.Destination = F15destination;
  p.UnitTeacher = F15utsTch;
  p.UnitDay = DayCondition();
  p.OfferBlock = F15ofrBlk;
  p.Groups = F15groups;
  p.MajorSet = F15mjrSetDef;
  std::unique_ptr<TUnitList> list;
  try {
    list = TFunctions::GetUnits(p, QString(), false);
  } catch (...) {
    // The wait message is taken down before the error goes on to the caller. The day's flag is not
    // set yet, so the day can be read again.
    if (!tg.DontDraw) WaitEnd();
    throw;
  }
  // Fewer rows than the limit also prove the end of the data. With a limit of 140, 139 rows are
  // complete, while 140 without EndOfList lead to the warning below.
  const bool complete = list->EndOfList || list->Count() < limit;
  if (!week) tg.LoadedDays[size_t(tg.ActiveDayIndx - 1)] = true;
  ProcessUnits(*list);
  if (!tg.DontDraw) WaitEnd();
  if (!tg.DontDraw && !complete)
    MsgWarning(QStringLiteral("Pokazano tylko pierwsze %1 zajęć ale filtr obejmuje większą ilość zajęć.").arg(limit));
  Draw(-1, -1, -1);
}

bool TGPIGrid::HasUnitCode(const QString& ACode) const {
  // Both sides are trimmed, but case counts.
  const QString c = ACode.trimmed();
  return std::any_of(GPIUnits.begin(), GPIUnits.end(), [&](const auto& u) { return u->CODE.trimmed() == c; });
}

void TGPIGrid::ProcessUnits(const TUnitList& AUnitList) {
  const bool week = TimeGrid->FActiveDay == QLatin1String("0");
  // All days together replace what was loaded. A single day is added to the units of the days read
  // before it.
  if (week) {
    BlockDraw = true;
    ClearUnits();
  }
  for (int i = 0; i < AUnitList.Count(); ++i) {
    auto u = UnitFromModel(this, AUnitList.Item(i), !week);
    if (!u) {
      // A unit that cannot be made ends the filling for all days with an error, whereas for a
      // single day it is passed over and the rest still goes in.
      if (week) {
        MsgError(QStringLiteral("(TGPIGrid.ProcessUnits) Błąd podczas dodawania zajęć do siatki!"));
        break;
      }
      continue;
    }
    GPIUnits.push_back(std::move(u));
  }
  // Places the older units again along with the new ones, because it empties the cells before it
  // starts.
  PrepareUnits();
  BlockDraw = false;
}

// Derives the unit's texts and colour and adds an item for each column where one of its days
// shows. PrepareUnits calls it after emptying the cells and rebuilding FGrpSetPairs, which is read
// here.
void TGPIUnit::Prepare() {
  TGPIGrid* g = GPIGrid;
  if (!g) return;
  FORM_CODE = FORM_CODE.trimmed().remove(u' ');
  OFR_TITLE = SHT_TITLE.trimmed();
  QString form;
  if (const auto d = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_CRSFRM")))
    form = d->GetByID(FRM_CD)->Short.trimmed();
  OFR_FULL = OFR_CD.trimmed() + form;
  TEACHERS = TCHRS.trimmed();
  // GRPSET_DEST is looked up as one whole set code, so a text with a comma is reported and the
  // unit gets no items in the groups layout.
  if (g->FLayout == gplGroups && GRPSET_DEST.contains(u',')) {
    MsgWarning(QStringLiteral("UWAGA: Zajęcia ") + FORM_CODE +
               QStringLiteral(" zawierają przecinek w polu GRPSET_DEST!!||Proszę w bazie danych usunąć ten przecinek."));
    return;
  }
  TCanvas scratch;
  TCanvas& c = g->PaintBox ? g->PaintBox->Canvas() : scratch;
  if (!g->PaintBox) {
    // The scratch canvas gets the size and style that PrepareUnits gives the paint box's font, so
    // texts are measured alike with and without a paint box.
    c.Font().SetSize(8);
    c.Font().SetStyle(0);
  }
  OFR_TITLE = FitText(c, OFR_TITLE, 107);
  TEACHERS = FitText(c, TEACHERS, 107);
  Color = FacultyColor(DFAC);
  TGPITimeGrid& tg = *g->TimeGrid;
  const bool week = g->FLayout == gplDOW_UDATE;
  for (const auto& dp : UtsDay) {
    TGPIUnitDay& d = *dp;
    // Reset on each run, so a day hidden for the last active day can show again.
    d.Invalid = false;
    const QString obj = d.OBJ_CD.trimmed(), plc = d.PLC_CD.trimmed();
    // Built as "A/101", the form of the keys in SLPlaces, since the column is found by comparing
    // the whole text.
    d.PLACE = obj.isEmpty() && plc.isEmpty() ? QString() : obj + u'/' + plc;
    if (!week && d.DOW.trimmed().compare(tg.FActiveDay, Qt::CaseInsensitive) != 0) d.Invalid = true;
    int col = 0;
    bool perColumn = false;
    if (g->FLayout == gplPlaces) {
      // indexOf gives -1 for a place that is not a column; adding 1 turns that into 0, which means
      // no column.
      col = d.PLACE.isEmpty() ? 0 : int(g->SLPlaces.indexOf(d.PLACE)) + 1;
    } else if (week) {
      // The column of the day among the days that have blocks.
      const int pos = tg.DayPos(d.DOW.trimmed());
      const auto it = std::find(g->ColumnDays.begin(), g->ColumnDays.end(), pos);
      // With ColumnDays 1, 3, 5 a day at position 3 lands in column 2.
      col = pos > 0 && it != g->ColumnDays.end() ? int(it - g->ColumnDays.begin()) + 1 : 0;
    } else {
      perColumn = true;
    }
    // The groups and teachers layouts leave col at 0 and find their columns further down, so the
    // column test does not apply to them.
    if ((!perColumn && col <= 0) || d.TMFROM.trimmed().isEmpty() || d.TMTO.trimmed().isEmpty()) d.Invalid = true;
    if (d.Invalid) continue;
    d.Y1 = tg.HourStr2Y(d.TMFROM, false) + 1;
    // HourStr2Y leaves the block it found in FLastBlock, so the value has to be fetched before the
    // next call replaces it.
    d.Y_BlockBeg = tg.FLastBlock;
    d.Y2 = tg.HourStr2Y(d.TMTO, true);
    d.Y_BlockEnd = tg.FLastBlock;
    d.TempColumn = col;
    // One unit day can yield several items, one per matching group or teacher column. Column 3
    // spans from 2 to 3 times GPIColumnWidth. The item passes into the ownership of ListOfUDI.
    auto add = [&](int AColumn, const QString& AGroup, const QString& ATeacher) {
      auto item = std::make_unique<TUDI>(&d);
      item->SyncFromUD();
      item->Column = AColumn;
      item->GROUP_CD = AGroup;
      item->TCH_CD = ATeacher;
      item->X1 = GPIColumnWidth * (AColumn - 1);
      item->X2 = GPIColumnWidth * AColumn;
      g->ListOfUDI.AddUDI(std::move(item));
    };
    if (g->FLayout == gplGroups) {
      const QString set = GRPSET_DEST.trimmed();
      for (int k = 0; k < g->SLGroups.size(); ++k) {
        const QString group = g->SLGroups[k].trimmed();
        // A unit without a set shows in every group column. Otherwise set and group must be a
        // known pair; the 0x1F between them keeps "A" with "BC" apart from "AB" with "C".
        if (set.isEmpty() || g->FGrpSetPairs.contains(set + QChar(0x1F) + group)) add(k + 1, group, QString());
      }
    } else if (g->FLayout == gplTeachers) {
      for (int k = 0; k < g->SLTeachers.size(); ++k) {
        const QString code = g->SLTeachers[k].trimmed();
        if (d.TeacherCodes.contains(code, Qt::CaseInsensitive)) add(k + 1, QString(), code);
      }
    } else {
      add(col, QString(), QString());
    }
  }
}

void TGPIGrid::PrepareUnits() {
  TGPITimeGrid& tg = *TimeGrid;
  if (tg.FMaxHour < tg.FMinHour) return;
  try {
    // The selection points to items that are destroyed a few lines below, so it has to go first.
    DeselectAllUnits();
    for (auto& col : FBlocks)
      for (auto& cell : col) cell.Items.clear();
    ListOfUDI.Items.clear();
    // Sized anew, as the number of columns or hours may have changed. Columns are counted from 1
    // elsewhere, so column n lies at n - 1.
    FBlocks.assign(size_t(std::max(0, FColumns)), std::vector<TListOfBLEM>(size_t(ColumnCells(1))));
    FGrpSetPairs.clear();
    if (FLayout == gplGroups && FDBTabGrpSets)
      for (int i = 0; i < FDBTabGrpSets->Count(); ++i)
        FGrpSetPairs.insert(FDBTabGrpSets->GetField(i, QStringLiteral("GRPSET_CD")).trimmed() + QChar(0x1F) +
                            FDBTabGrpSets->GetField(i, QStringLiteral("GRP_CD")).trimmed());
    if (PaintBox) {
      // Set before the units are prepared, because they cut their texts by measuring with this
      // font.
      PaintBox->Canvas().Font().SetSize(8);
      PaintBox->Canvas().Font().SetStyle(0);
    }
    for (auto& u : GPIUnits) u->Prepare();
    for (auto& column : FBlocks) {
      TUDI* above = nullptr;
      for (int cell = 0; cell < int(column.size()); ++cell) {
        TListOfBLEM& l = column[size_t(cell)];
        // An empty cell breaks the run, so an item chosen further up is not carried across the
        // gap.
        if (l.IsEmpty()) {
          above = nullptr;
          continue;
        }
        // Picks the item that shows in this cell: first one already marked as on top, then one
        // that begins here, then the one chosen in the cell above if it reaches this far. Within a
        // step the first in the list wins. The other items of the cell are marked hidden.
        int chosen = -1;
        for (int i = 0; i < l.Count() && chosen < 0; ++i)
          if (l.Items[size_t(i)]->Multiple() == udmMultiOnTop) chosen = i;
        for (int i = 0; i < l.Count() && chosen < 0; ++i)
          if (l.Items[size_t(i)]->UD->Y_BlockBeg == cell) chosen = i;
        if (chosen < 0 && above) {
          const auto it = std::find(l.Items.begin(), l.Items.end(), above);
          if (it != l.Items.end()) chosen = int(it - l.Items.begin());
        }
        if (chosen < 0) {
          above = nullptr;
          continue;
        }
        for (int i = 0; i < l.Count(); ++i)
          l.Items[size_t(i)]->SetMultiple(i == chosen ? udmMultiOnTop : udmMultiHidden);
        l.VisibleBLEM_Indx = chosen;
        above = l.Items[size_t(chosen)];
      }
    }
    for (int col = 0; col < int(FBlocks.size()); ++col) {
      auto& column = FBlocks[size_t(col)];
      for (int cell = 0; cell < int(column.size()); ++cell) {
        TListOfBLEM& l = column[size_t(cell)];
        if (l.IsEmpty()) continue;
        int depth = -1;
        for (TUDI* u : l.Items) {
          // An item that covers several cells is met in each of them; a MultiCount other than 0
          // shows that it was dealt with at an earlier cell.
          if (u->MultiCount != 0) continue;
          // The depth is worked out at most once per cell, and not at all when its items are done
          // already.
          if (depth < 0) depth = OverlapDepth(col + 1, cell);
          u->MultiCount = depth;
          u->Layer = FreeLayer(l);
        }
      }
    }
  } catch (const std::exception& e) {
    MsgWarning(QStringLiteral("PrepareUnits: Błąd podczas przygotowania zajęć do wyświetlenia.||||Komunikat: <i>") +
               ErrorText(e) + QStringLiteral("</i>"));
  }
}

// Widens the range from ACell while overlapping items cross from one cell to the next; items
// marked udmSingle do not carry it on. With overlapping items on cells 2 to 4 and 4 to 6, a start
// at cell 4 gives 2 to 6. A column out of range leaves the range at ACell alone.
void TGPIGrid::OverlapRun(int AColumn, int ACell, int& AFirst, int& ALast) const {
  AFirst = ALast = ACell;
  if (AColumn < 1 || AColumn > int(FBlocks.size())) return;
  const auto& cells = FBlocks[size_t(AColumn - 1)];
  while (AFirst - 1 >= 0) {
    const TListOfBLEM& l = cells[size_t(AFirst - 1)];
    const int above = AFirst - 1;
    if (!std::any_of(l.Items.begin(), l.Items.end(),
                     [&](TUDI* u) { return u->Multiple() != udmSingle && u->UD->Y_BlockEnd > above; }))
      break;
    --AFirst;
  }
  while (ALast + 1 < int(cells.size())) {
    const TListOfBLEM& l = cells[size_t(ALast + 1)];
    const int below = ALast + 1;
    if (!std::any_of(l.Items.begin(), l.Items.end(),
                     [&](TUDI* u) { return u->Multiple() != udmSingle && u->UD->Y_BlockBeg < below; }))
      break;
    ++ALast;
  }
}

int TGPIGrid::OverlapDepth(int AColumn, int ACell) const {
  int first = 0, last = 0;
  OverlapRun(AColumn, ACell, first, last);
  if (AColumn < 1 || AColumn > int(FBlocks.size())) return 0;
  int depth = 0;
  // The depth is the largest number of items in one cell of the run. In a run of 2 to 6 where just
  // cell 4 holds two items, it is 2 for the whole run.
  for (int c = first; c <= last; ++c) depth = std::max(depth, FBlocks[size_t(AColumn - 1)][size_t(c)].Count());
  return depth;
}

int TGPIGrid::FreeLayer(const TListOfBLEM& ACell) {
  // Gives the lowest number not held in the cell: with 0 and 2 taken it is 1. When the numbers 0
  // to 99 are all taken the result is -1.
  for (int layer = 0; layer < 100; ++layer)
    if (std::none_of(ACell.Items.begin(), ACell.Items.end(), [&](TUDI* u) { return u->Layer == layer; }))
      return layer;
  return -1;
}

void TGPIGrid::ShowLayer(int ALayer, TListOfBLEM& ACell) {
  // If no item of the cell has this layer, the index stays at -1 and the items are all hidden.
  ACell.VisibleBLEM_Indx = -1;
  for (int i = 0; i < ACell.Count(); ++i) {
    TUDI* u = ACell.Items[size_t(i)];
    if (u->Layer == ALayer) {
      u->SetMultiple(udmMultiOnTop);
      ACell.VisibleBLEM_Indx = i;
    } else {
      u->SetMultiple(udmMultiHidden);
    }
  }
}

void TGPIGrid::ForgetUnitDay(TGPIUnitDay* AUD) {
  for (auto& col : FBlocks)
    for (auto& cell : col) {
      // Remembered by pointer because erasing shifts the positions: if item 0 goes, a visible item
      // at 2 is found again at 1. If the visible item itself goes, the index becomes -1.
      TUDI* visible = cell.VisibleUDI();
      auto& v = cell.Items;
      v.erase(std::remove_if(v.begin(), v.end(), [&](TUDI* u) { return u->UD == AUD; }), v.end());
      if (visible && visible->UD == AUD) cell.VisibleBLEM_Indx = -1;
      else if (visible) cell.VisibleBLEM_Indx = int(std::find(v.begin(), v.end(), visible) - v.begin());
    }
  // This destroys the items, so it must come after the cells, whose clean-up still reads UD
  // through its pointers.
  auto& items = ListOfUDI.Items;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& u) { return u->UD == AUD; }), items.end());
}

int TGPIGrid::SelectedCount() const { return int(SelectedUDIs.size()); }

void TGPIGrid::DeselectAllUnits() {
  // The loop runs over a copy with the real list already empty, so code called from FreeTimeEdits
  // or Draw finds nothing selected.
  const std::vector<TUDI*> selected = SelectedUDIs;
  SelectedUDIs.clear();
  for (TUDI* u : selected) {
    u->FSelected = false;
    u->FDragMode = false;
    u->FreeTimeEdits();
  }
  if (!selected.empty()) Draw(-1, -1, -1);
}

void TGPIGrid::DeselectAllBlocks() {
  if (ListOfSelectBlock.empty()) return;
  // Reset along with the list, so that it cannot go on naming a block that is gone.
  FOperationBlock = nullptr;
  ListOfSelectBlock.clear();
  Draw(-1, -1, -1);
}

void TGPIGrid::ClearUnits() {
  // The order matters: the selection and FOperationUDI first, then the cells, then the items and
  // last the units. Each step removes pointers to what a later one destroys, and the items point
  // to days held by the units.
  DeselectAllUnits();
  FOperationUDI = nullptr;
  for (auto& col : FBlocks)
    for (auto& cell : col) {
      cell.Items.clear();
      cell.VisibleBLEM_Indx = -1;
    }
  ListOfUDI.Items.clear();
  GPIUnits.clear();
}
