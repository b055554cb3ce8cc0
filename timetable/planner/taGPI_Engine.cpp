/*
 * Turns rows of clock-time blocks into pixel positions for a timetable and builds the units, terms
 * and rectangles placed on it. Select takes one grid's rows out of the loaded tables, FirstPrepare
 * lays out its days, and Prepare makes the block lists, the time limits and the hour axis, in that
 * order. The pixel methods read those lists through ActiveDayIndx and leave side results in
 * FLastMeanLen and FLastBlock. UnitFromModel fills a planner unit from a model unit, and AddUDI
 * lists a drawn item in the cells its term covers. Units own terms and TListOfUDI owns items; the
 * selection and cell lists hold bare pointers.
 */
#include "timetable/planner/taGPI_Engine.h"

#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/edits/LigEdit.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "timetable/planner/taGPI_Grid.h"

namespace {

// Message() already gives a QString, while the text of a plain std::exception is bytes and is
// decoded as UTF-8, so the exact type is tried first.
QString ErrorText(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

// Minutes of a block time already checked ("HH:MM"); -1 silently otherwise.
int Min(const QString& S) {
  // No message box here, because the layout and paint loops call this for many blocks. "08:30"
  // gives 510.
  if (S.size() != 5 || S[2] != u':') return -1;
  bool a = false, b = false;
  const int h = S.left(2).toInt(&a), m = S.mid(3, 2).toInt(&b);
  return a && b ? h * 60 + m : -1;
}

// The text of a row's column, trimmed.
QString Cell(const TDbTable& T, int ARow, const char* AField) {
  return T.GetField(ARow, QString::fromLatin1(AField)).trimmed();
}

}  // namespace

// ------------------------------------------------------------- time texts

QString PadHour(const QString& S) {
  // "8:15" becomes "08:15". The leading zero matters because block times are sorted and compared
  // as texts; a text of another shape is returned unchanged.
  if (S.size() == 4 && S[1] == u':') return u'0' + S;
  return S;
}

int HourStr2Min(const QString& S) {
  const QString s = PadHour(S.trimmed());
  bool okH = false, okM = false;
  int h = -1, m = -1;
  if (s.size() == 5 && s[2] == u':') {
    h = s.left(2).toInt(&okH);
    m = s.mid(3, 2).toInt(&okM);
  }
  // A text of the wrong shape leaves both flags false, so bad shape and bad digits end in the same
  // message. The message shows S as it was passed, before trimming and padding.
  if (!okH || !okM) {
    MsgError(QStringLiteral("(HourStr2Min) Zła godzina: ") + S);
    return -1;
  }
  return h * 60 + m;
}

// 510 gives "08:30". The hours are not wrapped at midnight, so 1440 gives "24:00".
QString MinutesToHourStr(int M) {
  return QStringLiteral("%1:%2").arg(M / 60, 2, 10, QLatin1Char('0')).arg(M % 60, 2, 10, QLatin1Char('0'));
}

QString GPIDayName(int ADay) {
  static const char* const names[] = {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"};
  return ADay >= 1 && ADay <= 7 ? QString::fromUtf8(names[ADay - 1]) : QString();
}

// Only the day is trimmed here; Prepare trims the date and both times when it reads the block.
TGPITimeGridDef::TGPITimeGridDef(const QString& ADOW, const QString& ATmFrom, const QString& ATmTo,
                                 const QString& AUDate)
    : DOW(ADOW.trimmed()), TMFROM(ATmFrom), TMTO(ATmTo), UDATE(AUDate) {}

// -------------------------------------------------------------- time grid

TGPITimeGrid::TGPITimeGrid(TGPIGrid* AOwner, bool AReadTables) : GPIGrid(AOwner) {
  FDBTabTG = std::make_unique<TDbTable>(QStringLiteral("G_TIMEGRID"), QStringLiteral("ID,NAME,KIND"),
                                        QStringLiteral("ID"), QString(), QStringLiteral("NAME,ID"));
  FDBTabTGDef = std::make_unique<TDbTable>(QStringLiteral("G_TIMEGRID_DEF"),
                                           QStringLiteral("ID,TMGRID_ID,DOW,TMFROM,TMTO,UDATE"), QStringLiteral("ID"),
                                           QString(), QStringLiteral("TMGRID_ID,UDATE,DOW,TMFROM,ID"));
  FDBTabTGSchemes = std::make_unique<TDbTable>(QStringLiteral("G_TIMEGRID_SCHEMES"),
                                               QStringLiteral("ID,NAME,KIND,TMGRID_ID,DEF_STR"), QStringLiteral("ID"),
                                               QString(), QStringLiteral("NAME,ID"));
  // Without reading there is no row to select, so Loaded stays false and the block lists stay
  // empty until a later Select succeeds.
  if (!AReadTables) return;
  WaitStart(QStringLiteral("Wczytanie pomocniczych danych..."));
  FDBTabTG->ReadFromTable();
  FDBTabTGDef->ReadFromTable();
  FDBTabTGSchemes->ReadFromTable();
  if (GPIGrid && GPIGrid->FDBTabGrpSets) GPIGrid->FDBTabGrpSets->ReadFromTable();
  WaitEnd();
  if (FDBTabTG->Count() > 0) Select(Cell(*FDBTabTG, 0, "ID"));
}

// Defined here because the header only forward-declares TDbTable, and the unique_ptr members need
// the complete type to delete it.
TGPITimeGrid::~TGPITimeGrid() = default;

void TGPITimeGrid::FreeItems() { FItems.clear(); }

void TGPITimeGrid::FreeHoursLists() {
  slTmFrom.clear();
  slTmTo.clear();
}

// An index out of range gives one shared empty list, so callers can hold the reference and loop
// over it without a check of their own.
const QStringList& TGPITimeGrid::ListAt(const std::vector<QStringList>& AList, int AIndex) {
  static const QStringList empty;
  return AIndex >= 0 && AIndex < int(AList.size()) ? AList[size_t(AIndex)] : empty;
}

// indexOf gives -1 for an absent day, which the + 1 turns into 0. Index 0 of the block lists is
// the merged list, so callers must tell "absent" from "merged" themselves.
int TGPITimeGrid::DayPos(const QString& ADay) const { return int(slDays.indexOf(ADay)) + 1; }

// Choosing the grid already selected returns at once, so changed table rows are not picked up that
// way unless SelectedID is reset first.
void TGPITimeGrid::Select(const QString& sID) {
  if (sID == SelectedID) return;
  try {
    int row = -1;
    for (int i = 0; i < FDBTabTG->Count(); ++i)
      if (Cell(*FDBTabTG, i, "ID") == sID.trimmed()) {
        row = i;
        break;
      }
    // An unknown grid leaves the one loaded as it is.
    if (row < 0) {
      MsgError(QStringLiteral("Nie znaleziono siatki czasowej o ID=") + sID);
      return;
    }
    // The old blocks go only after the new row has been found; otherwise a bad ID would empty the
    // grid on display.
    FreeItems();
    Name = Cell(*FDBTabTG, row, "NAME");
    Kind = Cell(*FDBTabTG, row, "KIND") == QLatin1String("1") ? tgtConvent : tgtWeek;
    if (GPIGrid) {
      // Week tabs stand in one row that ends at pixel 22, date tabs in two rows that end at 35,
      // hence the two heights.
      GPIGrid->TabsHeight = Kind == tgtWeek ? 24 : 38;
      if (GPIGrid->PaintBoxTabs) GPIGrid->PaintBoxTabs->SetHeight(GPIGrid->TabsHeight);
    }
    for (int i = 0; i < FDBTabTGDef->Count(); ++i)
      if (Cell(*FDBTabTGDef, i, "TMGRID_ID") == sID.trimmed())
        FItems.push_back(std::make_unique<TGPITimeGridDef>(
            FDBTabTGDef->GetField(i, QStringLiteral("DOW")), FDBTabTGDef->GetField(i, QStringLiteral("TMFROM")),
            FDBTabTGDef->GetField(i, QStringLiteral("TMTO")), FDBTabTGDef->GetField(i, QStringLiteral("UDATE"))));
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TGPITimeGrid.Select) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
  }
  // FirstPrepare has to fill slDays before Prepare, which finds the list of each block by its
  // day's position there. Both also run after a caught error, with the blocks collected so far.
  FirstPrepare();
  Prepare();
  if (GPIGrid) GPIGrid->PrepareAxisX();
  ChooseActiveDay();
  SelectedID = sID;
  Loaded = true;
}

void TGPITimeGrid::FirstPrepare() {
  try {
    slDays.clear();
    if (Kind == tgtWeek) {
      // Day 8 is no weekday: Prepare names it "Do ustalenia" and gives it no column.
      for (int d = 1; d <= 8; ++d) slDays << QString::number(d);
    } else {
      for (const auto& item : FItems) {
        const QString date = item->UDATE.trimmed();
        if (date.isEmpty()) continue;
        if (date.size() != 10) {
          MsgWarning(QStringLiteral("W wybranej siatce godzinowej jest błędna data: ") + date);
          continue;
        }
        if (!slDays.contains(date)) slDays << date;
      }
      // The sort is by text, which is date order for dates written with the year first. It must
      // precede the tab layout, since the position in slDays is the day's index from here on.
      slDays.sort();
    }
    QStringList quoted;
    if (Kind == tgtConvent)
      for (const QString& d : slDays) quoted << QuotedStr(d);
    // For a week grid this is an empty text; for a date grid it is the quoted dates joined by
    // commas.
    FFilterUDate = quoted.join(u',');
    const size_t n = size_t(slDays.size());
    ExistingDays.assign(n, false);
    LoadedDays.assign(n, false);
    FCanScrollDays = false;
    const int w = GPIGrid && GPIGrid->PaintBoxTabs ? GPIGrid->PaintBoxTabs->Width() : 0;
    FScrollDaysX2 = w - 3;
    if (GPIGrid) {
      GPIGrid->TabRects.assign(n, TRect());
      GPIGrid->TabMouseOver.assign(n, false);
      GPIGrid->TabMouseOverIdx = -1;
      GPIGrid->ScrollDayPos = 0;
      for (int i = 0; i < int(n); ++i) {
        TRect& r = GPIGrid->TabRects[size_t(i)];
        if (Kind == tgtWeek) {
          // One row of tabs 85 wide with 5 between them: the tab at i = 1 spans 126 to 211.
          r = Rect(36 + 90 * i, 1, 121 + 90 * i, 22);
        } else {
          // Dates fill columns of two, top then bottom. For i = 3 the column is 1 and the row 1,
          // which gives left 116, top 19, right 192, bottom 35.
          r = Rect(36 + 80 * (i / 2), 1 + 18 * (i % 2), 112 + 80 * (i / 2), 17 + 18 * (i % 2));
          if (r.Right > w - 4 && !FCanScrollDays) {
            // The first tab past the right edge switches scrolling on for the whole strip.
            // FScrollDaysX2 then drops from w - 3 to w - 38, so that it ends left of the second
            // button, which starts at w - 36.
            FCanScrollDays = true;
            FScrollDayRect1 = Rect(3, 3, 33, 33);
            FScrollDayRect2 = Rect(w - 36, 3, w - 3, 33);
            FScrollDaysX2 = w - 38;
          }
        }
      }
    }
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(FirstPrepare) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
  }
}

// Starts and ends are sorted apart from each other. They stay paired by index as long as, within a
// list, a later start also has a later end.
void TGPITimeGrid::SortHoursLists() {
  for (auto& l : slTmFrom) l.sort();
  for (auto& l : slTmTo) l.sort();
}

void TGPITimeGrid::Prepare() {
  if (!GPIGrid) return;
  try {
    try {
      FreeHoursLists();
    } catch (const std::exception& e) {
      MsgError(QStringLiteral("(FreeHoursLists) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
    }
    const int n = DayCount();
    // One list more than there are days, because index 0 is the merged list and day c sits at
    // index c. ExistingDays has no such extra entry, so day c is at c - 1.
    slTmFrom.assign(size_t(n + 1), QStringList());
    slTmTo.assign(size_t(n + 1), QStringList());
    ExistingDays.assign(size_t(n), false);
    // The limits start the wrong way round so that the first block replaces both. If no block
    // counts they stay so, and the FMinHour <= FMaxHour test below skips the corrections.
    FMinHour = 1440;
    FMaxHour = 0;
    // The usable blocks: day position, start and end.
    struct TBlock {
      int Day, From, To;
      QString TmFrom, TmTo;
    };
    std::vector<TBlock> blocks;
    int lo = 1440, hi = 0;
    for (const auto& item : FItems) {
      int c = 0;
      if (Kind == tgtWeek) {
        const QString d = item->DOW.trimmed();
        if (d.size() != 1 || d[0] < u'1' || d[0] > u'8') continue;
        c = DayPos(d);
      } else {
        const QString d = item->UDATE.trimmed();
        if (d.size() != 10) continue;
        c = DayPos(d);
      }
      // Position 0 must not go on: it would write the block into the merged list as a day's own
      // and index ExistingDays at -1.
      if (c <= 0) continue;
      const QString from = PadHour(item->TMFROM.trimmed()), to = PadHour(item->TMTO.trimmed());
      const int f = HourStr2Min(from), t = HourStr2Min(to);
      if (f < 0 || t < 0) continue;
      // The merged list holds the union of all days.
      if (t <= lo || f >= hi) {
        // A block wholly before or after the span lo..hi is taken whole. The first block always
        // lands here, since lo starts at 1440 and hi at 0.
        slTmFrom[0] << from;
        slTmTo[0] << to;
        lo = std::min(lo, f);
        hi = std::max(hi, t);
      } else if (t > hi) {
        // Only the part past hi is added. With 08:00-09:30 merged, a 09:00-10:30 block of another
        // day adds 09:30-10:30 and moves hi to 630. A block that overlaps the span and ends by hi
        // adds nothing.
        slTmFrom[0] << MinutesToHourStr(hi);
        slTmTo[0] << to;
        hi = t;
      }
      ExistingDays[size_t(c - 1)] = true;
      slTmFrom[size_t(c)] << from;
      slTmTo[size_t(c)] << to;
      blocks.push_back({c, f, t, from, to});
    }
    // A week without blocks returns early, before the engine's day names and the hour axis are
    // rebuilt. A date grid without blocks goes on without this warning.
    if (Kind == tgtWeek && std::none_of(ExistingDays.begin(), ExistingDays.end(), [](bool b) { return b; })) {
      MsgWarning(QStringLiteral("W wybranej siatce godzinowej nie znaleziono żadnych bloków godzinowych w dniach "
                                "od poniedziałku do niedzieli!"));
      return;
    }
    // The active day first (it moves to the first day with blocks), so that
    // the limits are those of the day shown.
    ChooseActiveDay();
    // These point into blocks, which must not grow after this point or they would dangle.
    const TBlock* minBlock = nullptr;
    const TBlock* maxBlock = nullptr;
    for (const TBlock& b : blocks) {
      // With ActiveDayIndx 0 the merged list is shown, so the blocks of every day count towards
      // the limits.
      if (b.Day != ActiveDayIndx && ActiveDayIndx != 0) continue;
      if (b.From < FMinHour) {
        FMinHour = b.From;
        minBlock = &b;
      }
      if (b.To > FMaxHour) {
        FMaxHour = b.To;
        maxBlock = &b;
      }
    }
    GPIGrid->SLDayNames.clear();
    GPIGrid->SLDayNamesExist.clear();
    GPIGrid->ColumnDays.clear();
    for (int i = 0; i < n; ++i) {
      const QString& day = slDays[i];
      if (Kind == tgtConvent) {
        GPIGrid->SLDayNames << day;
        GPIGrid->SLDayNamesExist << day;
        GPIGrid->ColumnDays.push_back(i + 1);
      } else if (day == QLatin1String("8")) {
        GPIGrid->SLDayNames << QStringLiteral("Do ustalenia");
      } else {
        const QString name = GPIDayName(day.toInt());
        GPIGrid->SLDayNames << name;
        // SLDayNames takes every day, but SLDayNamesExist and ColumnDays only days with blocks.
        // Those two grow together, so the same index gives a column's name and its position in
        // slDays.
        if (ExistingDays[size_t(i)]) {
          GPIGrid->SLDayNamesExist << name;
          GPIGrid->ColumnDays.push_back(i + 1);
        }
      }
    }
    // Must come before the corrections, which take first() and last() as the earliest and latest
    // blocks.
    SortHoursLists();
    CorrBeg = CorrEnd = 0;
    QStringList& mf = slTmFrom[0];
    QStringList& mt = slTmTo[0];
    if (!mf.isEmpty() && FMinHour <= FMaxHour) {
      const int f0 = Min(mf.first()), t0 = Min(mt.first());
      const int fn = Min(mf.last()), tn = Min(mt.last());
      // Pixels for the time the merged list misses at its start, at the scale of its first block.
      // With 08:00-09:30 first and another day starting at 07:45, 15 / 90 * 67 gives 11.
      // BlockTopYOf and BlockBottomYOf apply both corrections only when ActiveDayIndx is 0.
      CorrBeg = t0 > f0 ? int(Round(double(f0 - FMinHour) / double(t0 - f0) * GPIBlockHeight)) : 0;
      CorrEnd = tn > fn ? int(Round(double(FMaxHour - tn) / double(tn - fn) * GPIBlockHeight)) : 0;
      // A difference of up to 4 minutes gets no row of its own. Beyond that a row is added from
      // the earliest start to the end of the block that has it, for example 07:45-09:15.
      if (f0 - FMinHour > 4 && minBlock) {
        mf.prepend(MinutesToHourStr(FMinHour));
        mt.prepend(minBlock->TmTo);
      }
      if (FMaxHour - tn > 4 && maxBlock) {
        mf.append(maxBlock->TmFrom);
        mt.append(MinutesToHourStr(FMaxHour));
      }
    }
    ChooseActiveDay();
    if (!DontDraw && GPIGrid->PaintBoxTabs) GPIGrid->PaintBoxTabs->Invalidate();
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TGPITimeGrid.Prepare) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
  }
  RefreshHourAxis();
}

void TGPITimeGrid::ChooseActiveDay() {
  // In this layout all days are shown at once, so the active day is fixed at "0" and the merged
  // list is used.
  if (GPIGrid && GPIGrid->FLayout == gplDOW_UDATE) {
    FActiveDay = QStringLiteral("0");
    ActiveDayIndx = 0;
    return;
  }
  ActiveDayIndx = DayPos(FActiveDay);
  // A day missing from slDays falls back to the first one, for instance after a change from a week
  // grid to a date grid.
  if (ActiveDayIndx == 0 && !slDays.isEmpty()) {
    FActiveDay = slDays.first();
    ActiveDayIndx = 1;
  }
  // A day without blocks gives way to the first day that has some: the day
  // and its position move together.
  if (ActiveDayIndx > 0 && ActiveDayIndx <= int(ExistingDays.size()) && !ExistingDays[size_t(ActiveDayIndx - 1)]) {
    // If no day has blocks the loop finds nothing and the chosen day stays.
    for (int i = 0; i < int(ExistingDays.size()); ++i)
      if (ExistingDays[size_t(i)]) {
        ActiveDayIndx = i + 1;
        FActiveDay = slDays[i];
        break;
      }
  }
}

// Every block of 30 minutes or more has the same height; only shorter ones are scaled against
// AMean. 15 minutes at a mean of 90 gives 11 pixels. A missing or malformed time counts as length
// 0.
int TGPITimeGrid::BlockHeight(int AIndex, int n, double AMean) const {
  const int f = Min(FromAt(AIndex).value(n)), t = Min(ToAt(AIndex).value(n));
  const int len = f >= 0 && t >= 0 ? t - f : 0;
  if (len >= 30) return GPIBlockHeight;
  return int(Round(double(len) / AMean * GPIBlockHeight));
}

// Adds up the blocks and gaps above block n. With 08:00-09:30, 09:45-11:15 and 11:15-12:45 the top
// of block 2 is 67 + 7 + 67 = 141, as only the first pair leaves a gap. The mean for block k
// covers the blocks before it, with 90 for the first.
int TGPITimeGrid::BlockTopYOf(int AIndex, int n) {
  const QStringList& from = FromAt(AIndex);
  const QStringList& to = ToAt(AIndex);
  int y = 0;
  long long sum = 0;
  for (int k = 0; k < n && k < from.size(); ++k) {
    const double mean = k == 0 ? 90.0 : double(sum) / k;
    y += BlockHeight(AIndex, k, mean);
    const int end = Min(to.value(k));
    sum += end - Min(from[k]);
    if (k + 1 < from.size() && end < Min(from[k + 1])) y += GPIGapHeight;
  }
  // The first block keeps its top at 0; CorrBeg moves only the blocks below it.
  if (ActiveDayIndx == 0 && n > 0) y += CorrBeg;
  // Side result: the mean length before block n, which BlockBottomYOf and HourStr2Y pass to
  // BlockHeight straight after this call. It is kept above 0 because BlockHeight divides by it.
  FLastMeanLen = n > 0 ? int(sum / n) : 90;
  if (FLastMeanLen <= 0) FLastMeanLen = 90;
  return y;
}

int TGPITimeGrid::BlockBottomYOf(int AIndex, int n) {
  // Has to run before BlockHeight below, as it sets FLastMeanLen for this very block.
  int y = BlockTopYOf(AIndex, n);
  const QStringList& from = FromAt(AIndex);
  if (n < 0 || n >= from.size()) return y;
  y += BlockHeight(AIndex, n, FLastMeanLen);
  if (ActiveDayIndx == 0 && n == from.size() - 1) y += CorrEnd;
  return y;
}

int TGPITimeGrid::BlockTopY(int n) { return BlockTopYOf(ActiveDayIndx, n); }
int TGPITimeGrid::BlockBottomY(int n) { return BlockBottomYOf(ActiveDayIndx, n); }

// Gives the pixel for a clock time on the active day's scale and leaves the time's 10-minute cell
// in FLastBlock. FLastBlock stays -1 when the text can't be read.
int TGPITimeGrid::HourStr2Y(QString s, bool AOneMinutCorr) {
  FLastBlock = -1;
  s = PadHour(s.trimmed());
  if (s.size() != 5 || s[2] != u':') {
    MsgError(QStringLiteral("(HourStr2Y) Błędna godzina: ") + s + QStringLiteral("||Wymagany format: \"HH:MM\""));
    return -1;
  }
  bool okH = false, okM = false;
  const int h = s.left(2).toInt(&okH), mm = s.mid(3, 2).toInt(&okM);
  if (!okH || !okM) return -1;
  int m = h * 60 + mm;
  // A time outside the day's limits is moved to the nearer limit, so it lands on the edge of the
  // grid.
  m = std::max(m, FMinHour);
  m = std::min(m, FMaxHour);
  s = MinutesToHourStr(m);
  // Cells count from FMinHour. With a day from 08:00, 09:30 is cell 9; with AOneMinutCorr it is
  // (90 - 6) / 10 = 8, so a span ending on that border does not take the cell after it.
  FLastBlock = std::max(0, AOneMinutCorr ? (m - FMinHour - 6) / 10 : (m - FMinHour) / 10);
  const QStringList& from = ActiveFrom();
  const QStringList& to = ActiveTo();
  // Block borders are matched first, as texts, so a time on a border gets exactly the pixel the
  // axis line is drawn at.
  for (int i = 0; i < from.size(); ++i) {
    if (s == from[i]) return BlockTopY(i);
    if (s == to.value(i)) return BlockBottomY(i);
  }
  int result = 0;
  bool found = false;
  for (int i = 0; i < from.size(); ++i) {
    const int f = Min(from[i]), t = Min(to.value(i));
    if (f <= m && m <= t && t > f) {
      // Interpolated over the block's own height (67 for an ordinary block).
      const int top = BlockTopY(i);
      const int height = BlockHeight(ActiveDayIndx, i, FLastMeanLen);
      result = top + int(Round(double(m - f) * height / double(t - f)));
      found = true;
    }
  }
  if (found) return result;
  // The time lies between two blocks and is spread over the 7 gap pixels: with a gap 09:30-09:45,
  // 09:35 is 2 pixels below the upper block.
  for (int i = 0; i + 1 < from.size(); ++i) {
    const int e = Min(to.value(i)), next = Min(from[i + 1]);
    if (e < m && m < next) return BlockBottomY(i) + int(Round(double(m - e) * GPIGapHeight / double(next - e)));
  }
  MsgWarning(QStringLiteral("Błąd przy obliczaniu współrzędnej Y dla godziny: ") + s);
  return (GPIGrid && GPIGrid->PaintBox ? GPIGrid->PaintBox->Height() : 0) - 40;
}

void TGPITimeGrid::RefreshHourAxis() {
  if (DontDraw || !GPIGrid) return;
  try {
    const int blocks = int(ActiveFrom().size());
    // One pixel more than the last bottom, so the closing line fits in the bitmap; 100 stands in
    // for a day without blocks. The paint box and the hour image get the same height, which keeps
    // the axis level with the grid.
    const int h = blocks > 0 ? BlockBottomY(blocks - 1) + 1 : 100;
    if (GPIGrid->PaintBox) GPIGrid->PaintBox->SetHeight(h);
    if (GPIGrid->ImageHours) {
      GPIGrid->ImageHours->SetHeight(h);
      TBitmap& b = GPIGrid->ImageHours->Picture();
      b.SetPixelFormat(pf24bit);
      b.SetSize(std::max(1, GPIGrid->ImageHours->Width()), h);
    }
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(RefreshHourAxis) Nieznany błąd!||||Komunikat: ") + ErrorText(e));
  }
  DrawHourAxis();
}

void TGPITimeGrid::DrawHourAxis() {
  if (DontDraw || !GPIGrid || !GPIGrid->ImageHours) return;
  TBitmap& b = GPIGrid->ImageHours->Picture();
  if (b.Empty()) return;
  TCanvas& c = b.Canvas();
  const TRect all = Rect(0, 0, b.Width(), b.Height());
  DrawGradientFromEdges(c, all, FHRColEdge, FHRColCenter, 0);
  c.Brush().SetColor(clBlack);
  c.FrameRect(all);
  c.Brush().SetStyle(bsClear);
  // SetFont replaces the whole font, so size and colour have to be set after it.
  if (GPIGrid->PaintBox) c.SetFont(GPIGrid->PaintBox->Font());
  c.Font().SetSize(8);
  c.Font().SetColor(clBlack);
  c.Pen().SetColor(clBlack);
  const QStringList& from = ActiveFrom();
  const QStringList& to = ActiveTo();
  for (int i = 0; i < from.size(); ++i) {
    const int top = BlockTopY(i), bottom = BlockBottomY(i);
    c.MoveTo(0, bottom);
    c.LineTo(b.Width(), bottom);
    // Where the next block starts at another time than this one ends, a second line marks the far
    // side of the gap.
    if (i + 1 < from.size() && from[i + 1] != to.value(i)) {
      c.MoveTo(0, bottom + GPIGapHeight);
      c.LineTo(b.Width(), bottom + GPIGapHeight);
    }
    c.TextOut(4, top, from[i]);
    // Each start is labelled, but an end only on the last block or on one that does not begin
    // where the previous block ended.
    if (i == from.size() - 1 || (i > 0 && from[i] != to.value(i - 1))) c.TextOut(4, bottom - 14, to.value(i));
  }
  GPIGrid->ImageHours->Invalidate();
}

void TGPITimeGrid::SetActiveDay(const QString& AValue) {
  if (!GPIGrid || AValue.isEmpty() || AValue == FActiveDay) return;
  // Kept in a local because Prepare calls ChooseActiveDay, which replaces an unlisted day; the
  // warning below must still report the day that was asked for.
  const int pos = DayPos(AValue);
  ActiveDayIndx = pos;
  FActiveDay = AValue;
  Prepare();
  if (pos == 0)
    MsgWarning(QStringLiteral("Wybrano dzień spoza listy dozwolonych dni. Dzień: ") + AValue +
               QStringLiteral("||Lista: ") + slDays.join(u','));
  GPIGrid->SetOperation(opSelect);
  // Reading comes after the reset of the loaded days and before drawing, so that the picture shows
  // the units of the new day.
  GPIGrid->ResetLoadedDays();
  GPIGrid->ReadUnits();
  if (!DontDraw) GPIGrid->Draw(-1, -1, -1);
}

// ------------------------------------------------------------ model objects

TGPIUnitDay::~TGPIUnitDay() {
  if (GPIUnit && GPIUnit->GPIGrid) GPIUnit->GPIGrid->ForgetUnitDay(this);
}

// The terms go while the unit is still whole, because each term's destructor reaches the grid
// through its GPIUnit.
TGPIUnit::~TGPIUnit() { ClearDays(); }

void TGPIUnit::ClearDays() {
  while (!UtsDay.empty()) UtsDay.pop_back();
}

// The unit owns the term. The pointer stays valid when more terms are added, since the vector
// moves only the unique_ptrs, and ends with ClearDays.
TGPIUnitDay* TGPIUnit::AddDay() {
  UtsDay.push_back(std::make_unique<TGPIUnitDay>(this));
  return UtsDay.back().get();
}

void TGPIUnit::Copy(const TGPIUnitDay* ACopiedUD) {
  if (!ACopiedUD || !GPIGrid || !GPIGrid->ClipboardUnit) return;
  TGPIUnit& c = *GPIGrid->ClipboardUnit;
  // Copying the clipboard unit onto itself would delete its terms first, possibly with ACopiedUD
  // among them.
  if (&c == this) return;
  c.ClearDays();
  c.ID = ID;
  c.SEM = SEM;
  c.CODE = CODE;
  c.DUNV = DUNV;
  c.DFAC = DFAC;
  c.DINS = DINS;
  c.OFR_CD = OFR_CD;
  c.FRM_CD = FRM_CD;
  c.CLOSING = CLOSING;
  c.KIND = KIND;
  c.LOCK = LOCK;
  c.SEX = SEX;
  c.NSTUD = NSTUD;
  c.NMIN = NMIN;
  c.NMAX = NMAX;
  c.NASS = NASS;
  c.MAXASS = MAXASS;
  c.MJRSET_DEST = MJRSET_DEST;
  c.MJRSET_REST = MJRSET_REST;
  c.GRPSET_DEST = GRPSET_DEST;
  c.GRPSET_REST = GRPSET_REST;
  c.UNV_LINE = UNV_LINE;
  c.SHT_TITLE = SHT_TITLE;
  c.HR = HR;
  c.TCHRS = TCHRS;
  c.DAYS = DAYS;
  c.REM = REM;
  c.FORM_CODE = FORM_CODE;
  c.OFR_FULL = OFR_FULL;
  c.OFR_TITLE = OFR_TITLE;
  c.TEACHERS = TEACHERS;
  c.Color = Color;
  // The clipboard's term belongs to no engine list.
  c.UtsDay.push_back(std::make_unique<TGPIUnitDay>(nullptr));
  TGPIUnitDay& d = *c.UtsDay.back();
  d.UDATE = ACopiedUD->UDATE;
  d.DOW = ACopiedUD->DOW;
  d.PARITY = ACopiedUD->PARITY;
  d.TMFROM = ACopiedUD->TMFROM;
  d.TMTO = ACopiedUD->TMTO;
  d.OBJ_CD = ACopiedUD->OBJ_CD;
  d.PLC_CD = ACopiedUD->PLC_CD;
  d.PLACE = ACopiedUD->PLACE;
  d.DEGREE = ACopiedUD->DEGREE;
  d.TEACHERS = ACopiedUD->TEACHERS;
  d.TeacherCodes = ACopiedUD->TeacherCodes;
  d.GPIUnit = &c;
}

TTimeRect::~TTimeRect() { FreeTimeEdits(); }

// The rectangle holds its own copy of the term's vertical position and times. This discards the
// copy's changes, and SyncToUD writes them back to the term; the column and X1..X2 belong to the
// item alone.
void TTimeRect::SyncFromUD() {
  if (!OwnerUDI || !OwnerUDI->UD) return;
  Y1 = OwnerUDI->UD->Y1;
  Y2 = OwnerUDI->UD->Y2;
  TMFROM = OwnerUDI->UD->TMFROM;
  TMTO = OwnerUDI->UD->TMTO;
}

void TTimeRect::SyncToUD() {
  if (!OwnerUDI || !OwnerUDI->UD) return;
  OwnerUDI->UD->Y1 = Y1;
  OwnerUDI->UD->Y2 = Y2;
  OwnerUDI->UD->TMFROM = TMFROM;
  OwnerUDI->UD->TMTO = TMTO;
}

// Must run while TMFROM still holds the old start, since the length is taken from it. 08:00-09:30
// moved to 10:15 gives 615 + 570 - 480 = 705, so TMTO becomes 11:45. An unreadable time leaves
// TMTO as it was.
void TTimeRect::CountEnding(const QString& ANewTmFrom) {
  const int oldFrom = HourStr2Min(TMFROM), oldTo = HourStr2Min(TMTO), newFrom = HourStr2Min(ANewTmFrom);
  if (oldFrom < 0 || oldTo < 0 || newFrom < 0) return;
  TMTO = MinutesToHourStr(newFrom + oldTo - oldFrom);
}

TUDI::TUDI(TGPIUnitDay* AUnitDay) : TTimeRect(AUnitDay && AUnitDay->GPIUnit ? AUnitDay->GPIUnit->GPIGrid : nullptr),
                                    UD(AUnitDay) {
  OwnerUDI = this;
}

TUDI::~TUDI() {
  // The selection and the running operation refer to the item by bare pointer, so both are cleared
  // here to keep them from dangling.
  if (GPIGrid) {
    auto& s = GPIGrid->SelectedUDIs;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    if (GPIGrid->FOperationUDI == this) GPIGrid->FOperationUDI = nullptr;
  }
  FSelected = false;
}

TGPISelectBlock::TGPISelectBlock(TGPIGrid* AOwner) : TTimeRect(AOwner) {
  OwnerSB = this;
  CreateTimeEdits();
}

int TListOfBLEM::DrawnUDI() const {
  for (int i = 0; i < int(Items.size()); ++i)
    if (Items[size_t(i)]->Drawn) return i;
  return -1;
}

// Column and the term's Y_BlockBeg and Y_BlockEnd must be set before the call. An item without a
// term or with a column out of range is still owned by the list but appears in no cell.
void TListOfUDI::AddUDI(std::unique_ptr<TUDI> AUDI) {
  TUDI* u = AUDI.get();
  Items.push_back(std::move(AUDI));
  if (!GPIGrid || !u->UD) return;
  const int col = u->Column;
  if (col < 1 || col > GPIGrid->FColumns || col > int(GPIGrid->FBlocks.size())) return;
  auto& cells = GPIGrid->FBlocks[size_t(col - 1)];
  // Both ends are included: cells 3 to 5 make three entries for the same item. Cells beyond the
  // column's range are skipped.
  for (int cell = u->UD->Y_BlockBeg; cell <= u->UD->Y_BlockEnd; ++cell)
    if (cell >= 0 && cell < int(cells.size())) cells[size_t(cell)].Items.push_back(u);
}

// ------------------------------------------------------- model conversion

bool UnitFromModel(TGPIUnit& U, const TUnit& M) {
  try {
    U.ID = QString::number(M.ID);
    U.SEM = M.Semester;
    U.CODE = M.Code;
    U.DUNV = M.DidUnitVector.FUniversity;
    U.DFAC = M.DidUnitVector.FFaculty;
    U.DINS = M.DidUnitVector.FInstitute;
    U.OFR_CD = M.OfferCode;
    U.FRM_CD = M.FormCode;
    U.CLOSING = M.Closing;
    U.KIND = M.Kind;
    U.LOCK = M.Lock;
    U.SEX = M.Sex;
    U.NSTUD = M.StudentsCount;
    U.NMIN = M.StudentsMin;
    U.NMAX = M.StudentsMax;
    U.NASS = M.FemaleCount;
    U.MAXASS = M.FemaleMax;
    U.MJRSET_DEST = M.DestinationMajors;
    U.MJRSET_REST = M.RestrictionMajors;
    U.GRPSET_DEST = M.DestinationGroups;
    U.GRPSET_REST = M.RestrictionGroups;
    U.UNV_LINE = M.UseDepartmentLine;
    U.SHT_TITLE = M.NameShortcut;
    U.HR = int(Round(M.Hours));
    U.TCHRS = M.GetTeachersList(QString(), QString());
    U.DAYS = M.GetUnitDaysList();
    U.REM = M.GetUnitRemarks();
    U.FORM_CODE = M.CodeFormatted();
    QStringList codes;
    for (const auto& t : M.Teachers) codes << t.first.trimmed();
    for (const TUnitDaySimple& s : M.UnitDays) {
      TGPIUnitDay* d = U.AddDay();
      d->UDATE = s.Udate;
      // Written as a text to match the day texts "1" to "8" in slDays.
      d->DOW = QString::number(s.DayOfWeek);
      d->PARITY = s.Parity;
      // Two-digit hours, because the grid compares these times as texts and Min accepts only five
      // characters.
      d->TMFROM = s.TimeFrom.toString(QStringLiteral("hh:mm"));
      d->TMTO = s.TimeTo.toString(QStringLiteral("hh:mm"));
      d->OBJ_CD = s.ObjectID;
      d->PLC_CD = s.PlaceID;
      d->REM = s.Remarks;
      d->TEACHERS = U.TCHRS;
      d->TeacherCodes = codes;
      // A dated meeting is known by its date on a date grid.
      if (d->DOW == QLatin1String("0")) {
        // Day 0 marks a dated meeting: DOW then holds the date, the same kind of text as slDays on
        // a date grid. Weekly terms lose their date instead, so UDATE is filled only for dated
        // ones.
        d->PARITY = 5;
        d->DOW = d->UDATE.trimmed().left(10);
      } else {
        d->UDATE.clear();
      }
    }
    return true;
  } catch (const std::exception&) {
    // The unit may be half filled at this point, so on false the caller should discard or clear
    // it.
    return false;
  }
}

std::unique_ptr<TGPIUnit> UnitFromModel(TGPIGrid* AGrid, const TUnit& AModel, bool ASkipDuplicateCode) {
  // The code is checked before any work is done, so a duplicate costs no conversion. The new unit
  // is handed to the caller and not entered in the grid here.
  if (ASkipDuplicateCode && AGrid && AGrid->HasUnitCode(AModel.Code)) return nullptr;
  auto u = std::make_unique<TGPIUnit>(AGrid);
  if (!UnitFromModel(*u, AModel)) return nullptr;
  return u;
}
