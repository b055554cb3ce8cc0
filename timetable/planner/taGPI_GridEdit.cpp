// The planner's editing operations on TGPIGrid: adding a unit in the
// selected free blocks, the unit editor, deleting terms, teachers or units,
// moving and copying a term, the unit clipboard, writing a dragged term,
// the room and teacher conflict checks (command "26") and the free-room
// search. After every write the unit is read back and redrawn.
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "shell/tools/taTools_Didactic.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_GridEdit.h"

namespace {

// ResolveGroupSet's answer for "stop the operation", which its callers compare before they write
// anything. An empty code is a different answer and means that there is no group set.
const QString kCancel = QStringLiteral("*cancel*");
const QString kSaving = QStringLiteral("Zapis zmian w zajęciach...");
const QString kRoomTitle = QStringLiteral("Konflikt sali z zajęciami:");
const QString kTeacherTitle = QStringLiteral("Konflikt prowadzącego z zajęciami:");

QString Q(const QString& S) { return QuotedStr(S); }

// The wait window for as long as it lives.
struct TWait {
  explicit TWait(const QString& AText) { ShowWaitWindow(AText); }
  // Runs on early returns and exceptions as well, so the functions holding a TWait need no hide
  // call on their own exits.
  ~TWait() { HideWaitWindow(); }
};

// An open transaction rolled back unless committed.
struct TTransaction {
  // Holds whether the transaction really started. Callers must test it before their first write,
  // because a false value means that nothing would be rolled back.
  bool Open = SQL::BeginTransaction();
  bool Commit() {
    if (!Open) return false;
    // Cleared before the commit is tried, so the destructor does not roll back a second time. A
    // failed commit is rolled back right here and reported as false.
    Open = false;
    if (SQL::Commit()) return true;
    SQL::RollBack();
    return false;
  }
  ~TTransaction() {
    if (Open) SQL::RollBack();
  }
};

// An empty reply counts as a failure, and so does one that IsResultOK rejects. ASet and AWhere go
// out as finished SQL text, so callers wrap every text value in Q first.
bool Updated(const QString& AErrorID, const QString& ATable, const QString& ASet, const QString& AWhere) {
  QString reply = SQLUpdate(AErrorID, ATable, ASet, AWhere);
  return !reply.isEmpty() && IsResultOK(reply);
}

// "building/room" split.
void SplitPlace(const QString& APlace, QString& AObj, QString& APlc) {
  // Cuts at the first slash only: "A/12" gives building "A" and room "12", while "A/1/2" gives "A"
  // and "1/2". Without a slash the whole text is the room and the building stays empty, which the
  // conflict checks take as "no room to check".
  const int at = int(APlace.indexOf(u'/'));
  AObj = at < 0 ? QString() : APlace.left(at).trimmed();
  APlc = at < 0 ? APlace.trimmed() : APlace.mid(at + 1).trimmed();
}

int Minutes(const QString& S) { return HourStr2Min(S); }

// Joins the seven fields in the fixed order that SQLCheckConflicts is given. Empty fields keep
// their separators: building A, room 12, parity 1, day 3, 08:00 to 09:30 and no date give
// "A{$}12{$}1{$}3{$}08:00{$}09:30{$}".
QString TermText(const QString& AObj, const QString& APlc, const QString& AParity, const QString& ADow,
                 const QString& AFrom, const QString& ATo, const QString& ADate) {
  const QString sep = QStringLiteral("{$}");
  return AObj + sep + APlc + sep + AParity + sep + ADow + sep + AFrom + sep + ATo + sep + ADate;
}

}  // namespace

// ------------------------------------------------------------------ hooks

std::function<TUnitEditorResult(TGPIGrid&, const TUnitEditorRequest&)>& UnitEditorHook() {
  // A function-local static exists from the first call on, so the hook can be set from any place
  // without depending on initialization order. While it is empty, OpenUnitEditor falls back to
  // DefaultUnitEditor.
  static std::function<TUnitEditorResult(TGPIGrid&, const TUnitEditorRequest&)> hook;
  return hook;
}

std::function<void(TGPIGrid&, const TFreePlacesRequest&)>& FreePlacesHook() {
  // Reached by reference in the same way as the editor hook. While it is empty, ShowFreePlaces
  // builds its request and then does nothing with it.
  static std::function<void(TGPIGrid&, const TFreePlacesRequest&)> hook;
  return hook;
}

// Without the didactics' unit editor: a new unit gets its code by the code
// prompt and the key change "07"; an existing one is left as it is.
TUnitEditorResult DefaultUnitEditor(TGPIGrid&, const TUnitEditorRequest& ARequest) {
  TUnitEditorResult r;
  if (ARequest.HiddenCode.isEmpty()) return r;
  QString code;
  TOOL_GetNewUnitCode(ARequest.Semester, code);
  // No code given means that the new unit is given up. AddUnit has already stored it under its
  // temporary code, so the row and what hangs on it are deleted by the key "semester{$}code".
  if (code.isEmpty()) {
    QString reply;
    SQLDeleteCascade(QStringLiteral("D_UNITS"), ARequest.Semester + QStringLiteral("{$}") + ARequest.HiddenCode, reply);
    return r;
  }
  QString reply;
  // Zero or less is a failure. The reply is shown first and only then reused for the delete, which
  // removes the unit so that it does not stay behind under its temporary code.
  if (SQLChangeCode(QStringLiteral("D_UNITS"), ARequest.Semester + QStringLiteral("{$}") + ARequest.HiddenCode,
                    ARequest.Semester + QStringLiteral("{$}") + code, reply) <= 0) {
    MsgError(QStringLiteral("Nie udało się nadać kodu nowym zajęciom.||") + reply);
    SQLDeleteCascade(QStringLiteral("D_UNITS"), ARequest.Semester + QStringLiteral("{$}") + ARequest.HiddenCode, reply);
    return r;
  }
  r.Ok = true;
  // The caller must go on with this code: after the key change the row can no longer be found
  // under the temporary one, and OpenUnitEditor reads the unit back by what is returned here.
  r.HiddenCode = code;
  return r;
}

// Builds the WHERE part that keeps only rooms free in the given term. An empty result has two
// meanings, told apart by AWarned: false when parity or a time is missing, true when the day could
// not be determined and the user has already been told.
QString FreePlacesCondition(const TFreePlacesRequest& ATerm, bool& AWarned) {
  AWarned = false;
  if (ATerm.Parity.trimmed().isEmpty() || ATerm.From.trimmed().isEmpty() || ATerm.To.trimmed().isEmpty())
    return {};
  bool ok = false;
  int p = ATerm.Parity.trimmed().toInt(&ok);
  // Parity text that is not a number is treated as 1, the value that sets no parity limit on the
  // meetings compared below.
  if (!ok) p = 1;
  const QString date = ATerm.Date.trimmed().left(10);
  const bool dated = date.size() == 10 && date.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
  QString day;
  // The date decides only for parity 5 or when no weekday is given. With parity 1 and weekday 3 a
  // date that is also present is ignored and the weekday is used.
  if (dated && (p == 5 || ATerm.Dow.trimmed().isEmpty() || ATerm.Dow.trimmed() == QLatin1String("0"))) {
    // A dated meeting: the meetings of that date.
    day = QStringLiteral("D.UDATE=%1").arg(Q(date));
  } else {
    // From here on a weekday of 1 to 7 and a parity of 1 to 3 are required. Parity 5 without a
    // usable date also ends in this branch and is turned down by the parity range.
    const int dow = ATerm.Dow.trimmed().toInt(&ok);
    if (!ok || dow < 1 || dow > 7 || p < 1 || p > 3) {
      MsgWarning(QStringLiteral("Data zajęć nie jest określona."));
      AWarned = true;
      return {};
    }
    // Parity 1 collides with every meeting of the weekday; 2 and 3 collide with their own kind and
    // with 1. Weekday 3 with parity 2 gives "D.DOW=3 and (D.PARITY=2 or D.PARITY=1)", so a meeting
    // of parity 3 leaves the room free.
    day = p == 1 ? QStringLiteral("D.DOW=%1").arg(dow)
                 : QStringLiteral("D.DOW=%1 and (D.PARITY=%2 or D.PARITY=1)").arg(dow).arg(p);
  }
  // Every room with a meeting of that day overlapping the term (touching
  // does not count) is left out, however many there are.
  return QStringLiteral("NOT EXISTS (SELECT 1 FROM D_UTSDAY D WHERE D.SEM=%1 and D.OBJ_CD=P.OBJ_CD and "
                        "D.PLC_CD=P.CODE and %2 and D.TMFROM<%3 and D.TMTO>%4)")
      .arg(Q(ATerm.Semester.trimmed()), day, Q(ATerm.To.trimmed()), Q(ATerm.From.trimmed()));
}

void InstallPlannerEditHooks() {
  // Connects the grid's hooks to the editing methods below. Each hook installed here must also be
  // cleared in RemovePlannerEditHooks.
  TGPIGridHooks::CommitTermDrag = [](TGPIGrid& G, TUDI& U) { G.CommitTermDrag(U); };

  // A selected free block is the target when there is one (0); otherwise the second selected item
  // is (1). CopyTerm below chooses in the same way.
  TGPIGridHooks::MoveTerm = [](TGPIGrid& G, TTimeRect&) { G.MoveTerm(G.ListOfSelectBlock.empty() ? 1 : 0); };
  TGPIGridHooks::CopyTerm = [](TGPIGrid& G, TTimeRect&) { G.CopyTerm(G.ListOfSelectBlock.empty() ? 1 : 0, 0); };
  TGPIGridHooks::ShowFreePlaces = [](TGPIGrid& G, TTimeRect&) { G.ShowFreePlaces(); };
  // The negative coordinates make OpenUnitEditor use the last mouse position. Both codes are empty
  // because the unit already exists.
  TGPIGridHooks::OpenUnitEditor = [](TGPIGrid& G, TGPIUnit& U) { G.OpenUnitEditor(-1, -1, QString(), QString(), &U); };
}

void RemovePlannerEditHooks() {
  TGPIGridHooks::CommitTermDrag = nullptr;
  TGPIGridHooks::MoveTerm = nullptr;
  TGPIGridHooks::CopyTerm = nullptr;
  TGPIGridHooks::ShowFreePlaces = nullptr;
  TGPIGridHooks::OpenUnitEditor = nullptr;
}

// ---------------------------------------------------------------- helpers

void TGPIGrid::ColumnContext(int AColumn, TGPISelectBlock& AOut) {
  // Only the column number goes in; SetBlockContext derives the rest. Callers use it to learn what
  // a column stands for, such as its place, day, group or teacher, when the target is a drawn item
  // or a dragged term and not a free block.
  AOut.Column = AColumn;
  SetBlockContext(&AOut);
}

// Compares trimmed codes, so padding blanks make no difference. The pointer still belongs to
// GPIUnits and must not be kept after the unit is erased from there; null means that the unit is
// not loaded.
TGPIUnit* TGPIGrid::FindUnitByCode(const QString& ACode) const {
  const QString c = ACode.trimmed();
  for (const auto& u : GPIUnits)
    if (u->CODE.trimmed() == c) return u.get();
  return nullptr;
}

// Reads one unit from the server into GPIUnits. A unit already loaded is refilled in place, so
// pointers to the unit stay good while pointers to its days do not; an unknown one is appended.
// Null means that it was not found or could not be built. Callers empty the selection first and
// then call PrepareUnits and Draw.
TGPIUnit* TGPIGrid::ReadUnit(const QString& ACondition) {
  TUnitsParams p;
  p.RowsLimit = 1;
  bool ok = false;
  p.Semester = F15Sem.trimmed().toInt(&ok);
  if (!ok) p.Semester = 0;
  p.Destination = F15destination;
  p.Where = ACondition;
  std::unique_ptr<TUnitList> list = TFunctions::GetUnits(p, QString(), false);
  if (!list || list->Count() < 1) return nullptr;
  const TUnit& model = list->Item(0);
  for (const auto& u : GPIUnits) {
    if (u->CODE.trimmed() != model.Code.trimmed()) continue;
    // The unit's items go: the pointer's item too when it is one of them.
    if (FOperationUDI && FOperationUDI->UD && FOperationUDI->UD->GPIUnit == u.get()) FOperationUDI = nullptr;
    // Has to come before ClearDays, while the day pointers are still valid, so that the grid can
    // let go of what refers to them.
    for (const auto& d : u->UtsDay) ForgetUnitDay(d.get());
    u->ClearDays();
    if (!UnitFromModel(*u, model)) return nullptr;
    return u.get();
  }
  auto made = UnitFromModel(this, model, true);
  if (!made) return nullptr;
  GPIUnits.push_back(std::move(made));
  return GPIUnits.back().get();
}

// Reads the item's unit again and redraws the plan. AItem must not be used afterwards, because the
// unit's items are replaced. With ASelect, whatever is then drawn where the item stood becomes the
// selection.
void TGPIGrid::RefreshUnit(TUDI* AItem, bool ASelect) {
  if (!AItem || !AItem->UD || !AItem->UD->GPIUnit) return;
  // Code and position are copied now because AItem may be gone after the read. The point lies 3
  // pixels inside the item: with a column width of 100, column 3 gives x = 100 * 2 + 3 = 203.
  const QString code = AItem->UD->GPIUnit->CODE;
  const int x = GPIColumnWidth * (AItem->Column - 1) + 3, y = AItem->UD->Y1 + 3;
  // The selection holds plain pointers to drawn items, so it is emptied before those items are
  // replaced.
  DeselectAllUnits();
  if (!ReadUnit(QStringLiteral("(CODE=%1)").arg(Q(code)))) return;
  PrepareUnits();
  Draw(-1, -1, -1);
  if (!ASelect) return;
  QString from, to;
  int column = 0, top = 0, bottom = 0;
  if (TUDI* hit = HitTest(x, y, from, to, column, top, bottom)) hit->SetSelected(true);
}

// ----------------------------------------------------------- conflicts

bool TGPIGrid::AskConflicts(const QString& AReply, const QString& ATitle, const QString& AOwnCode, int AMode) {
  // The result answers "may the operation go on?". A reply that does not begin with OK is reported
  // to the user and then also answered with true.
  if (!AReply.startsWith(QLatin1String("OK"))) {
    MsgWarning(QStringLiteral("Błąd podczas sprawdzania konfliktów!"));
    return true;
  }
  QString text = AReply.mid(2);
  // Lines come joined by "{@}" (a line break on the wire), "," or "{#}".
  text.replace(QStringLiteral("{#}"), QStringLiteral("\n"))
      .replace(QStringLiteral("{@}"), QStringLiteral("\n"))
      .replace(u',', u'\n')
      .replace(u'\r', u'\n');
  const QString own = AOwnCode.trimmed();
  // A line is the class's code (blanks allowed inside), a blank, the
  // semester and the meeting: the code is what stands before the semester.
  static const QRegularExpression lead(QStringLiteral("^(.*?)\\s+[0-9]{5}\\s"));
  QStringList lines;
  for (const QString& line : text.split(u'\n')) {
    // Lines shorter than 12 characters carry no unit; a line of the unit
    // itself (its whole code) is no conflict.
    if (line.trimmed().size() < 12) continue;
    // In "MAT 01 20241 Mon 08:00" the first five-digit block is 20241, so the code is "MAT 01".
    // That line is dropped when the own code is "MAT 01" but kept when it is just "MAT". Without a
    // semester in the line, its first word is taken as the code.
    const QRegularExpressionMatch m = lead.match(line.trimmed());
    const QString code = m.hasMatch() ? m.captured(1).trimmed() : line.trimmed().section(u' ', 0, 0);
    if (!own.isEmpty() && code == own) continue;
    lines << line.trimmed();
  }
  // Nothing left after the filtering means no conflict, and the user is not asked.
  if (lines.isEmpty()) return true;
  lines.sort();
  lines.removeDuplicates();
  // AMode changes only the closing question: 2 asks about entering the teacher, other values ask
  // whether to continue.
  return MsgQuestion(QStringLiteral("<big><b>UWAGA:</b> ") + ATitle + QStringLiteral("||") +
                     lines.join(QStringLiteral("||")) + QStringLiteral("||||<b>") +
                     (AMode == 2 ? QStringLiteral("Wpisać prowadzącego pomimo tego?")
                                 : QStringLiteral("Kontynuować pomimo tego?")) +
                     QStringLiteral("</b></big>"));
}

bool TGPIGrid::CheckRoomConflicts(const QString& AObjCD, const QString& APlcCD, const QString& AParity,
                                  const QString& ADow, const QString& ADate, const QString& AFrom, const QString& ATo,
                                  const QString& AOwnCode) {
  // True means "go on". With checking switched off, or without both a building and a room, there
  // is nothing to compare and the server is not asked.
  if (!CheckConflicts || AObjCD.trimmed().isEmpty() || APlcCD.trimmed().isEmpty()) return true;
  QString reply;
  // The flags true and false request the room check alone; CheckTeacherConflicts passes them the
  // other way round. The date is cut to its first ten characters, which drops a time part.
  SQLCheckConflicts(F15Sem.trimmed(), QString(), true, false,
                    TermText(AObjCD.trimmed(), APlcCD.trimmed(), AParity, ADow, AFrom, ATo, ADate.left(10)), QString(),
                    reply);
  return AskConflicts(reply, kRoomTitle, AOwnCode, 1);
}

bool TGPIGrid::CheckTeacherConflicts(const QString& ATeacherCD, const QString& AParity, const QString& ADow,
                                     const QString& ADate, const QString& AFrom, const QString& ATo,
                                     const QString& AOwnCode) {
  if (!CheckConflicts || ATeacherCD.trimmed().isEmpty()) return true;
  QString reply;
  // Building and room are sent as the word "null" because only the teacher and the time matter
  // here.
  SQLCheckConflicts(F15Sem.trimmed(), QString(), false, true,
                    TermText(QStringLiteral("null"), QStringLiteral("null"), AParity, ADow, AFrom, ATo, ADate.left(10)),
                    ATeacherCD.trimmed(), reply);
  return AskConflicts(reply, kTeacherTitle, AOwnCode, 2);
}

// Checks what the column of a new term decides: the room in the places layout and the teacher in
// the teachers layout. In the other layouts the block names neither, so the term passes. No own
// code is given, so every line the server returns counts as a conflict.
bool TGPIGrid::CheckNewTermConflicts(const TGPISelectBlock& B) {
  if (!CheckConflicts) return true;
  const bool week = TimeGrid->Kind == tgtWeek;
  // A week grid describes a term by parity 1 and a weekday, a dated grid by parity 5, weekday 0
  // and a date. AddUnit writes new terms by the same rule, so the check and the write describe the
  // same meeting.
  const QString parity = week ? QStringLiteral("1") : QStringLiteral("5");
  const QString dow = week ? B.Day : QStringLiteral("0");
  const QString date = week ? QString() : B.UDate;
  if (FLayout == gplPlaces) {
    QString obj, plc;
    SplitPlace(B.Place, obj, plc);
    if (obj.isEmpty() || plc.isEmpty()) return true;
    return CheckRoomConflicts(obj, plc, parity, dow, date, B.TMFROM, B.TMTO);
  }
  if (FLayout == gplTeachers && !B.TeacherCD.trimmed().isEmpty())
    return CheckTeacherConflicts(B.TeacherCD, parity, dow, date, B.TMFROM, B.TMTO);
  return true;
}

// ------------------------------------------------------------- group sets

QString TGPIGrid::ResolveGroupSet(TAddUnitType AMode, const QString& AGrpSetCD, QString& ACode,
                                  const QString& ANewGroup, const QString& AOldGroup) {
  // The code comes back both in ACode and as the return value. Outside the groups layout it is
  // empty and the user is not involved.
  ACode.clear();
  if (FLayout != gplGroups) return ACode;
  // A sorted set drops duplicates and makes the list independent of the order in which blocks or
  // items were selected.
  std::set<QString> groups;
  if (AMode == autBlue || AMode == autBoth)
    for (const auto& b : ListOfSelectBlock)
      if (!b->Group.trimmed().isEmpty()) groups.insert(b->Group.trimmed());
  if (AMode == autRed || AMode == autBoth)
    for (TUDI* u : SelectedUDIs)
      if (!u->GROUP_CD.trimmed().isEmpty()) groups.insert(u->GROUP_CD.trimmed());
  // These modes start from the groups stored for AGrpSetCD and not from the selection. With stored
  // groups A, B, C, old group B and new group D, autGrpSetChange looks for A, C, D and
  // autGrpSetDelete for A, C.
  if (AMode == autGrpSetDelete || AMode == autGrpSetChange) {
    TDbTable t(QStringLiteral("D_GRPSETDEF"), QStringLiteral("GRP_CD"), QStringLiteral("GRP_CD"),
               QStringLiteral("GRPSET_CD=%1").arg(Q(AGrpSetCD.trimmed())), QStringLiteral("GRP_CD"));
    t.SetRowBuffer(500);
    if (!t.ReadFromTable()) {
      // Without the stored groups the result would be a set lacking them, so a failed read is
      // answered like a cancel and the callers stop.
      ACode = kCancel;
      return ACode;
    }
    for (int i = 0; i < t.Count(); ++i) groups.insert(t.GetField(i, QStringLiteral("GRP_CD")).trimmed());
    groups.erase(AOldGroup.trimmed());
    if (AMode == autGrpSetChange && !ANewGroup.trimmed().isEmpty()) groups.insert(ANewGroup.trimmed());
  }
  const QStringList list(groups.begin(), groups.end());
  bool chosen = false;
  // Can itself return the cancel mark, which is why the code is compared with it below before the
  // table of sets is read again.
  TOOL_FindGroupSetForGroups(list, chosen, ACode);
  if (ACode != kCancel && !ACode.isEmpty()) {
    // A set just made joins the engine's table of sets.
    if (FDBTabGrpSets) FDBTabGrpSets->ReadFromTable();
  }
  return ACode;
}

// ------------------------------------------------------------------ adding

void TGPIGrid::AddUnit(TAddUnitType AType) {
  // Stores a unit under a temporary code, hangs the selected terms on it and then opens the
  // editor, which gives it its real code. The group set is settled first, so a cancel there leaves
  // nothing on the server.
  QString grpSet;
  ResolveGroupSet(AType, QString(), grpSet);
  if (grpSet == kCancel) return;
  const QString sem = F15Sem.trimmed();
  QString temp;
  {
    std::unique_ptr<TWait> wait;
    if (!TimeGrid->DontDraw) wait = std::make_unique<TWait>(QStringLiteral("Przygotowanie operacji..."));
    TOOL_GetFreeTempUnitCode(temp);
  }
  if (temp.isEmpty()) return;
  if (!TOOL_InsertNewUnit(sem, temp, grpSet)) return;
  const bool week = TimeGrid->Kind == tgtWeek;
  const QString parity = week ? QStringLiteral("1") : QStringLiteral("5");
  if (AutoNumbers) {
    // Kept so that the counter can be put back when no term gets stored or when the editor is left
    // without a change.
    PrevAutoNumber = AutoNumber;
    QString next;
    TOOL_GetNextUnitCode(sem, QString(), next);
    // The number starts after a three-character prefix: "ABC0042" gives "0042" and so 42.
    // OpenUnitEditor takes the number from the final code in the same way.
    AutoNumber = next.mid(3).toInt();
  }
  int idx = 1, added = 0, px = FMouseX, py = FMouseY;
  bool failed = false;
  // Days already copied. One day can be drawn as several items, for example one per group or
  // teacher, and must give the new unit only one term.
  std::set<const TGPIUnitDay*> handled;
  if (AType == autBlue || AType == autBoth) {
    for (const auto& b : ListOfSelectBlock) {
      // Declining a conflict leaves out this block alone; the remaining blocks are still tried.
      if (!CheckNewTermConflicts(*b)) continue;
      QString obj, plc;
      SplitPlace(b->Place, obj, plc);
      // A result of 1 is a failure and stops the adding. Only 0 counts as a stored term and moves
      // the index on; other results do neither.
      const int r = TOOL_AddUnitMeeting(sem, temp, QString::number(idx), obj, plc, parity,
                                        week ? b->Day : QStringLiteral("0"), b->TMFROM, b->TMTO,
                                        week ? QString() : b->UDate, QStringLiteral(" "));
      if (r == 1) {
        failed = true;
        break;
      }
      if (r == 0) {
        ++idx;
        ++added;
      }
      if (FLayout == gplTeachers && !b->TeacherCD.trimmed().isEmpty() &&
          TOOL_AddUnitTeacher(sem, temp, b->TeacherCD.trimmed(), QStringLiteral("30"), QStringLiteral("1")) == 1) {
        failed = true;
        break;
      }
      // Remembers a point near the block just handled. After the last block it is handed to the
      // editor call, which uses it to select the new item on the redrawn plan.
      px = GPIColumnWidth * b->Column - 121;
      py = b->Y1 + 3;
    }
  }
  if (!failed && (AType == autRed || AType == autBoth)) {
    for (TUDI* u : SelectedUDIs) {
      if (!u->UD || !handled.insert(u->UD).second) continue;
      // Here the item's own date decides, not the kind of grid: a date of at least ten characters
      // makes a term with parity 5 and weekday 0, otherwise the item's weekday is copied.
      const bool dated = u->UD->UDATE.trimmed().size() >= 10;
      QString obj, plc;
      // The room is taken over only in the places layout. In the other layouts the new term is
      // stored without one.
      if (FLayout == gplPlaces) {
        obj = u->UD->OBJ_CD;
        plc = u->UD->PLC_CD;
      }
      const int r = TOOL_AddUnitMeeting(sem, temp, QString::number(idx), obj, plc, dated ? QStringLiteral("5") : parity,
                                        dated ? QStringLiteral("0") : u->UD->DOW, u->UD->TMFROM, u->UD->TMTO,
                                        dated ? u->UD->UDATE.left(10) : QString(), QStringLiteral(" "));
      if (r == 1) break;
      if (r == 0) {
        ++idx;
        ++added;
      }
      if (FLayout == gplTeachers && !u->TCH_CD.trimmed().isEmpty())
        TOOL_AddUnitTeacher(sem, temp, u->TCH_CD.trimmed(), QStringLiteral("30"), QStringLiteral("1"));
    }
  }
  if (added == 0) {
    // No term: the temporary unit goes again (its code is one of fifty).
    QString reply;
    SQLDeleteCascade(QStringLiteral("D_UNITS"), sem + QStringLiteral("{$}") + temp, reply);
    if (AutoNumbers) AutoNumber = PrevAutoNumber;
    return;
  }
  FMouseX = px;
  FMouseY = py;
  OpenUnitEditor(px, py, AutoNumbers ? QString::number(AutoNumber) : QString(), temp, nullptr);
  ListOfSelectBlock.clear();
  Draw(-1, -1, -1);
}

// ------------------------------------------------------------------ editor

void TGPIGrid::EditSelUnit() {
  if (SelectedUDIs.empty()) {
    MsgInfo(QStringLiteral("Nie zaznaczono żadnych zajęć do edycji."));
    return;
  }
  if (SelectedUDIs.size() > 1) {
    MsgInfo(QStringLiteral("Proszę wybrać do edycji tylko <b>jedne</b> zajęcia."));
    return;
  }
  OpenUnitEditor(-1, -1, QString(), QString(), SelectedUDIs[0]->UD->GPIUnit);
}

void TGPIGrid::OpenUnitEditor(int X, int Y, const QString& AProposedCode, const QString& AHiddenCode,
                              TGPIUnit* AUnit) {
  // A negative coordinate stands for the last mouse position. The point is not used by the editor
  // but by the hit test at the end, which selects what is drawn there.
  if (X < 0) X = FMouseX;
  if (Y < 0) Y = FMouseY;
  // The info window is hidden only if it was visible, and it is shown again before any of the
  // returns below.
  const bool popup = UnitInfoForm && UnitInfoForm->Visible();
  if (popup) UnitInfoForm->Hide();
  TUnitEditorRequest req;
  req.Semester = F15Sem.trimmed();
  req.HiddenCode = AHiddenCode;
  req.ProposedCode = AProposedCode;
  req.UnitID = AUnit ? AUnit->ID : QString();
  req.CheckConflicts = CheckConflicts;
  const auto& hook = UnitEditorHook();
  const TUnitEditorResult r = hook ? hook(*this, req) : DefaultUnitEditor(*this, req);
  if (popup) UnitInfoForm->Show();
  // A change of relations alone is also a reason to read the unit again, even if the editor did
  // not report Ok.
  if (!(r.Ok || r.RelationsChanged)) {
    if (AutoNumbers) AutoNumber = PrevAutoNumber;
    return;
  }
  // An editor that returns no code for an existing unit has left the code alone, so the unit's own
  // is used.
  const QString code = r.HiddenCode.isEmpty() && AUnit ? AUnit->CODE : r.HiddenCode;
  if (AutoNumbers) AutoNumber = code.mid(3).toInt();
  DeselectAllUnits();
  // An existing unit is read by its ID, which does not depend on the code that the editor may have
  // changed. A new unit has only its code.
  const QString cond = AUnit && !AUnit->ID.isEmpty() ? QStringLiteral("(ID=%1)").arg(Q(AUnit->ID))
                                                     : QStringLiteral("(CODE=%1)").arg(Q(code));
  if (!ReadUnit(cond)) return;
  PrepareUnits();
  Draw(-1, -1, -1);
  QString from, to;
  int column = 0, top = 0, bottom = 0;
  if (TUDI* hit = HitTest(X, Y, from, to, column, top, bottom)) hit->SetSelected(true);
}

// ---------------------------------------------------------------- deleting

void TGPIGrid::RemoveSelUnits() {
  if (SelectedUDIs.empty()) {
    MsgInfo(QStringLiteral("Nie zaznaczono żadnych zajęć do usunięcia."));
    return;
  }
  // The layout decides what a selected item stands for: a group in the unit's group set, a teacher
  // row, or otherwise a meeting row. When it is the last of its kind, the whole unit is deleted.
  const bool teachers = FLayout == gplTeachers;
  if (!MsgQuestion(teachers ? QStringLiteral("<big><rb>UWAGA:</rb> <b>Operacja usunięcia zaznaczonych prowadzących z "
                                             "zajęć z bazy danych</b>||Skasowanie ostatniego prowadzącego w zajęciach "
                                             "powoduje usunięcie takich zajęć z bazy danych.||||Kontynuować?</big>")
                            : QStringLiteral("<big><rb>UWAGA:</rb> <b>Operacja usunięcia zaznaczonych terminów zajęć z "
                                             "bazy danych</b>||Skasowanie ostatniego terminu zajęć powoduje usunięcie "
                                             "takich zajęć z bazy danych.||||Kontynuować?</big>")))
    return;
  // The number of questions grows with the selection: one item needs one confirmation, 5 items
  // need two, and 12 items need three. A refusal at any of them leaves before the first delete.
  const int n = int(SelectedUDIs.size());
  if (n > 1 && !MsgQuestion(QStringLiteral("<big><rb>UWAGA:</rb> <b>Operacja usunięcia terminów/prowadzących w "
                                           "zajęciach z bazy danych dotyczy %1 rekordów.</b>||||Na pewno usunąć "
                                           "WSZYSTKIE zaznaczone terminy/prowadzących w zajęciach?</big>")
                                .arg(n)))
    return;
  if (n >= 10 && !MsgQuestion(QStringLiteral("<big><rb>UWAGA:</rb> <b>Kasujesz z bazy danych 10 lub więcej "
                                             "terminów/prowadzących w zajęciach!</b>||||Kontynuować?</big>")))
    return;
  const QString sem = F15Sem.trimmed();
  // Codes of units removed as a whole. Several selected items may belong to one unit, and once it
  // is gone its other items are skipped.
  std::set<QString> deleted;
  QStringList touched;
  const std::vector<TUDI*> items = SelectedUDIs;
  for (TUDI* u : items) {
    TGPIUnit* unit = u->UD->GPIUnit;
    const QString code = unit->CODE;
    if (deleted.count(code)) continue;
    bool whole = false;
    if (FLayout == gplGroups) {
      if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_GRPSETDEF"),
                     QStringLiteral("GRPSET_CD=%1").arg(Q(unit->GRPSET_DEST.trimmed()))) > 1) {
        QString set;
        ResolveGroupSet(autGrpSetDelete, unit->GRPSET_DEST, set, QString(), u->GROUP_CD);
        if (set == kCancel ||
            !Updated(QStringLiteral("ID01190003"), QStringLiteral("D_UNITS"), QStringLiteral("GRPSET_DEST=%1").arg(Q(set)),
                     QStringLiteral("SEM=%1 and CODE=%2").arg(Q(sem), Q(code))))
          return;
      } else {
        whole = true;
      }
    } else if (teachers) {
      // Counted on the server again for each item, so earlier deletes of this loop are included.
      // With three teachers, all selected, the counts are 3, 2 and 1: two rows are deleted one by
      // one and the third item removes the unit.
      if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSTCH"),
                     QStringLiteral("SEM=%1 and UTS_CD=%2").arg(Q(sem), Q(code))) > 1) {
        // A failed delete ends the loop but not the method, so the part below still brings the
        // screen in line with what was already deleted.
        if (!TOOL_DeleteUnitTeacher(sem, code, u->TCH_CD, false)) break;
      } else {
        whole = true;
      }
    } else {
      if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSDAY"),
                     QStringLiteral("SEM=%1 and UTS_CD=%2").arg(Q(sem), Q(code))) > 1) {
        QString id;
        // The item is matched to its row by weekday, date and times, and "-1" means that no row
        // fits. Only this item is then skipped.
        TOOL_FindUnitMeetingID(sem, code, u->UD->DOW, id, u->UD->UDATE.left(10), u->UD->TMFROM, u->UD->TMTO);
        if (id == QLatin1String("-1")) {
          MsgWarning(QStringLiteral("Nie udało się znaleźć ID kasowanego terminu!"));
          continue;
        }
        if (!TOOL_DeleteUnitMeeting(sem, code, id, false)) break;
      } else {
        whole = true;
      }
    }
    if (whole) {
      if (!TOOL_DeleteDidUnit(code, sem, false)) break;
      deleted.insert(code);
    } else {
      touched << code;
    }
  }
  // The screen follows the server: deleted units go, the others are read again.
  DeselectAllUnits();
  for (const QString& code : deleted) {
    auto it = std::find_if(GPIUnits.begin(), GPIUnits.end(), [&](const auto& x) { return x->CODE == code; });
    if (it == GPIUnits.end()) continue;
    // The pointer's item is dropped and the days are forgotten while the unit still exists. After
    // the erase these pointers would refer to freed memory.
    if (FOperationUDI && FOperationUDI->UD && FOperationUDI->UD->GPIUnit == it->get()) FOperationUDI = nullptr;
    for (const auto& d : (*it)->UtsDay) ForgetUnitDay(d.get());
    GPIUnits.erase(it);
  }
  touched.removeDuplicates();
  for (const QString& code : touched)
    if (!deleted.count(code)) ReadUnit(QStringLiteral("(CODE=%1)").arg(Q(code)));
  ListOfSelectBlock.clear();
  PrepareUnits();
  Draw(-1, -1, -1);
}

// ---------------------------------------------------------- moving, copying

namespace {

// Common precondition of moving, copying and the clipboard copy: exactly one selected item. It
// tells the user itself, so callers simply return on false.
bool OneSelectedItem(const TGPIGrid& G) {
  if (G.SelectedUDIs.empty()) {
    MsgInfo(QStringLiteral("Najpierw proszę zaznaczyć na planie jeden termin zajęć."));
    return false;
  }
  if (G.SelectedUDIs.size() > 1) {
    MsgInfo(QStringLiteral("Proszę zaznaczyć dokładnie jeden termin zajęć.||||Aby zaznaczyć tylko jeden termin zajęć "
                           "o wielu terminach trzeba go kliknąć trzymając równocześnie klawisz <b>ALT</b>."));
    return false;
  }
  return true;
}

}  // namespace

void TGPIGrid::MoveUtsDay() {
  if (!OneSelectedItem(*this)) return;
  if (ListOfSelectBlock.size() > 1) {
    MsgInfo(QStringLiteral("Zaznaczono więcej niż jeden wolny blok godzinowy."));
    return;
  }
  if (ListOfSelectBlock.size() == 1) {
    MoveTerm(0);
    return;
  }
  // Without a target nothing is written yet. The grid only switches to the operation in which the
  // user picks a place.
  SetOperation(opSelectPlaceMoveUts);
}

void TGPIGrid::CopyUtsDay() {
  if (!OneSelectedItem(*this)) return;
  if (ListOfSelectBlock.size() > 1) {
    MsgInfo(QStringLiteral("Zaznaczono więcej niż 1 wolny blok godzinowy."));
    return;
  }
  if (ListOfSelectBlock.size() == 1) {
    // Mode 0 copies the selected term as a new unit into the single free block, which is then no
    // longer free and so is cleared from the list.
    CopyTerm(0, 0);
    ListOfSelectBlock.clear();
    Draw(-1, -1, -1);
    return;
  }
  SetOperation(opSelectPlaceCopyUts);
}

// Moves the first selected item to the first free block (target 0) or to the place of the second
// selected item (target 1). The new values are first collected as SET texts, then the conflicts
// are asked about, and only then is anything written, in one transaction.
void TGPIGrid::MoveTerm(int ATarget) {
  if (SelectedUDIs.empty()) return;
  TUDI* src = SelectedUDIs[0];
  TGPIUnitDay* ud = src->UD;
  TGPIUnit* unit = ud->GPIUnit;
  const QString sem = F15Sem.trimmed(), code = unit->CODE;
  const bool week = TimeGrid->Kind == tgtWeek;
  // The move keeps the duration. A term of 08:00 to 09:30 lasts 90 minutes, so dropping it at
  // 10:15 makes it end at 11:45.
  const int length = Minutes(ud->TMTO) - Minutes(ud->TMFROM);
  TGPISelectBlock* block = ATarget == 0 && !ListOfSelectBlock.empty() ? ListOfSelectBlock[0].get() : nullptr;
  TUDI* item = ATarget == 1 && SelectedUDIs.size() > 1 ? SelectedUDIs[1] : nullptr;
  if (!block && !item) return;
  const QString from = block ? block->TMFROM : item->UD->TMFROM;
  const QString to = MinutesToHourStr(Minutes(from) + length);
  TGPISelectBlock ctx(this);
  ColumnContext(block ? block->Column : item->Column, ctx);
  // Starts from the stored place and day. The layout replaces only what its columns decide, and
  // the conflict check still gets a complete term.
  QString obj = ud->OBJ_CD, plc = ud->PLC_CD, dow = ud->DOW, date = ud->UDATE.left(10);
  QString termSet, unitSet, teacherSet, newTeacher;
  try {
    switch (FLayout) {
      case gplPlaces: {
        if (block) SplitPlace(block->Place, obj, plc);
        else {
          obj = item->UD->OBJ_CD;
          plc = item->UD->PLC_CD;
        }
        termSet = QStringLiteral("OBJ_CD=%1, PLC_CD=%2, TMFROM=%3, TMTO=%4").arg(Q(obj), Q(plc), Q(from), Q(to));
        break;
      }
      case gplDOW_UDATE:
        if (week) {
          dow = block ? block->Day : item->UD->DOW;
          termSet = QStringLiteral("DOW=%1, TMFROM=%2, TMTO=%3").arg(Q(dow), Q(from), Q(to));
        } else {
          date = (block ? block->UDate : item->UD->UDATE).left(10);
          termSet = QStringLiteral("UDATE=%1, TMFROM=%2, TMTO=%3").arg(Q(date), Q(from), Q(to));
        }
        break;
      case gplGroups: {
        QString set;
        // A block target takes the groups of the selected free blocks. An item target takes the
        // groups of all selected items, the moved one included.
        ResolveGroupSet(block ? autBlue : autRed, QString(), set);
        if (set == kCancel) return;
        unitSet = QStringLiteral("GRPSET_DEST=%1").arg(Q(set));
        termSet = QStringLiteral("TMFROM=%1, TMTO=%2").arg(Q(from), Q(to));
        break;
      }
      case gplTeachers: {
        newTeacher = block ? block->TeacherCD : ctx.TeacherCD;
        if (newTeacher.trimmed().isEmpty()) {
          MsgWarning(QStringLiteral("Przenoszenie zajęć do innego prowadzącego - Zła kolumna!"));
          return;
        }
        teacherSet = QStringLiteral("TCH_CD=%1").arg(Q(newTeacher.trimmed()));
        // With unchanged times the term text stays empty, and UpdateMeeting then counts as
        // successful without touching the meeting row.
        if (from != ud->TMFROM || to != ud->TMTO) {
          if (block) termSet = QStringLiteral("TMFROM=%1, TMTO=%2").arg(Q(from), Q(to));
          else if (week)
            termSet = QStringLiteral("DOW=%1, TMFROM=%2, TMTO=%3").arg(Q(TimeGrid->ActiveDay()), Q(from), Q(to));
          else
            termSet = QStringLiteral("UDATE=%1, TMFROM=%2, TMTO=%3").arg(Q(TimeGrid->ActiveDay()), Q(from), Q(to));
        }
        break;
      }
    }
    // The unit's own code goes along so that its stored meetings are not reported as conflicts
    // with itself. A refusal here comes before any write.
    if (!CheckRoomConflicts(obj, plc, QString::number(ud->PARITY), week ? dow : QStringLiteral("0"),
                            week ? QString() : date, from, to, code))
      return;
    // The teacher whose row is rewritten is the new one: his terms decide.
    if (FLayout == gplTeachers &&
        !CheckTeacherConflicts(newTeacher, QString::number(ud->PARITY), week ? dow : QStringLiteral("0"),
                               week ? QString() : date, from, to, code)) {
      RefreshUnit(src, false);
      return;
    }
    bool done = false;
    {
      TWait wait(kSaving);
      // The unit or teacher row and the term row change together or not at all.
      TTransaction tr;
      if (!tr.Open) return;
      bool ok = true;
      if (!unitSet.isEmpty())
        ok = Updated(QStringLiteral("ID01190006"), QStringLiteral("D_UNITS"), unitSet,
                     QStringLiteral("SEM=%1 and CODE=%2").arg(Q(sem), Q(code)));
      if (ok && !teacherSet.isEmpty())
        ok = Updated(QStringLiteral("ID01190007"), QStringLiteral("D_UTSTCH"), teacherSet,
                     QStringLiteral("SEM=%1 and UTS_CD=%2 and TCH_CD=%3").arg(Q(sem), Q(code), Q(src->TCH_CD)));
      // Depends on the selection still holding the moved item with its old day and times, because
      // UpdateMeeting finds the row by them. For that reason RefreshUnit follows only after the
      // commit.
      if (ok) ok = UpdateMeeting(termSet);
      done = ok && tr.Commit();
    }
    if (done) {
      RefreshUnit(src);
      ListOfSelectBlock.clear();
    }
    Draw(-1, -1, -1);
  } catch (const std::exception& e) {
    MsgWarning(QStringLiteral("Błąd podczas zmiany danych terminu||||Komunikat: <i>") + QString::fromUtf8(e.what()) +
               QStringLiteral("</i>"));
  }
}

bool TGPIGrid::UpdateMeeting(const QString& ASetText) {
  // No change to the meeting is a success, so a move that alters only the teacher can still be
  // committed.
  if (ASetText.isEmpty()) return true;
  if (SelectedUDIs.empty()) return false;
  const TGPIUnitDay* ud = SelectedUDIs[0]->UD;
  QString id;
  // Looks the row up by the values it has now. The selected day must therefore not have been
  // changed beforehand, or no row would fit and the answer would be "-1".
  TOOL_FindUnitMeetingID(F15Sem.trimmed(), ud->GPIUnit->CODE, ud->DOW, id, ud->UDATE.left(10), ud->TMFROM, ud->TMTO);
  if (id == QLatin1String("-1")) {
    MsgError(QStringLiteral("Błąd identyfikacji terminu podczas przenoszenia zajęć."));
    return false;
  }
  return Updated(QStringLiteral("ID01190005"), QStringLiteral("D_UTSDAY"), ASetText, QStringLiteral("ID=") + id);
}

// ------------------------------------------------------------ the drag

void TGPIGrid::CommitTermDrag(TUDI& AUDI) {
  TGPIUnitDay* ud = AUDI.UD;
  if (!ud || !ud->GPIUnit) return;
  TGPIUnit* unit = ud->GPIUnit;
  const QString sem = F15Sem.trimmed(), code = unit->CODE;
  const bool week = TimeGrid->Kind == tgtWeek;
  // The term's stored values (the drag rewrote the times): the drawn item
  // carries the new ones. A drag that changed nothing writes nothing.
  const QString oldFrom = FDragFrom.isEmpty() ? ud->TMFROM : FDragFrom;
  const QString oldTo = FDragTo.isEmpty() ? ud->TMTO : FDragTo;
  // Cleared as soon as they are read, so that none of the returns further down leaves them behind
  // for the next drag.
  FDragFrom.clear();
  FDragTo.clear();
  if (AUDI.TMFROM == oldFrom && AUDI.TMTO == oldTo && AUDI.Column == FDragColumn) return;
  // The old day and date stay separate from the new ones: they identify the meeting row at the
  // end, after the layout may have replaced dow or date.
  QString oldDow = ud->DOW, oldDate = ud->UDATE.left(10);
  QString obj = ud->OBJ_CD, plc = ud->PLC_CD, dow = oldDow, date = oldDate;
  const QString from = AUDI.TMFROM, to = AUDI.TMTO;
  TGPISelectBlock ctx(this);
  ColumnContext(AUDI.Column, ctx);
  QString termSet, unitSet, teacherSet;
  switch (FLayout) {
    case gplPlaces:
      SplitPlace(ctx.Place, obj, plc);
      termSet = QStringLiteral("OBJ_CD=%1, PLC_CD=%2, TMFROM=%3, TMTO=%4").arg(Q(obj), Q(plc), Q(from), Q(to));
      break;
    case gplDOW_UDATE:
      if (week) {
        dow = ctx.Day;
        termSet = QStringLiteral("DOW=%1, TMFROM=%2, TMTO=%3").arg(Q(dow), Q(from), Q(to));
      } else {
        date = ctx.UDate.left(10);
        termSet = QStringLiteral("UDATE=%1, TMFROM=%2, TMTO=%3").arg(Q(date), Q(from), Q(to));
      }
      break;
    case gplGroups: {
      if (ctx.Group.trimmed().isEmpty()) {
        MsgWarning(QStringLiteral("Przenoszenie zajęć do innej grupy - zła kolumna!"));
        RefreshUnit(&AUDI, false);
        return;
      }
      // The group set is touched only when the term lands in another group's column. The old group
      // is then exchanged for the new one and the set's other groups are kept.
      if (ctx.Group.trimmed() != AUDI.GROUP_CD.trimmed()) {
        QString set;
        ResolveGroupSet(autGrpSetChange, unit->GRPSET_DEST, set, ctx.Group, AUDI.GROUP_CD);
        if (set == kCancel) {
          RefreshUnit(&AUDI, false);
          return;
        }
        unitSet = QStringLiteral("GRPSET_DEST=%1").arg(Q(set));
      }
      // In the groups layout a changed start is confirmed separately. If the user says no, the
      // term text stays empty and only the group set, if it changed, is written.
      if (from != oldFrom &&
          MsgQuestion(QStringLiteral("Chcesz zmienić czas początku zajęć z <b>%1</b> na <b>%2</b>").arg(oldFrom, from)))
        termSet = QStringLiteral("TMFROM=%1, TMTO=%2").arg(Q(from), Q(to));
      break;
    }
    case gplTeachers:
      if (ctx.TeacherCD.trimmed().isEmpty()) {
        MsgWarning(QStringLiteral("Przenoszenie zajęć do innego prowadzącego - zła kolumna!"));
        RefreshUnit(&AUDI, false);
        return;
      }
      // A drag within the same teacher's column changes only the times, so neither the teacher
      // check nor the teacher update runs.
      if (ctx.TeacherCD.trimmed() != AUDI.TCH_CD.trimmed())
        teacherSet = QStringLiteral("TCH_CD=%1").arg(Q(ctx.TeacherCD.trimmed()));
      termSet = QStringLiteral("TMFROM=%1, TMTO=%2").arg(Q(from), Q(to));
      break;
  }
  bool done = false;
  {
    TWait wait(kSaving);
    if (!CheckRoomConflicts(obj, plc, QString::number(ud->PARITY), week ? dow : QStringLiteral("0"),
                            week ? QString() : date, from, to, code)) {
      // Declined: the screen shows the stored term again.
      RefreshUnit(&AUDI, false);
      return;
    }
    TTransaction tr;
    if (!tr.Open) {
      RefreshUnit(&AUDI, false);
      return;
    }
    bool ok = true;
    // The update is sent only if the teacher check passes. A refusal makes ok false, the later
    // updates are skipped, and the open transaction is rolled back when the block ends.
    if (!teacherSet.isEmpty())
      ok = CheckTeacherConflicts(ctx.TeacherCD, QString::number(ud->PARITY), week ? dow : QStringLiteral("0"),
                                 week ? QString() : date, from, to, code) &&
           Updated(QStringLiteral("ID01190011"), QStringLiteral("D_UTSTCH"), teacherSet,
                   QStringLiteral("SEM=%1 and UTS_CD=%2 and TCH_CD=%3").arg(Q(sem), Q(code), Q(AUDI.TCH_CD)));
    if (ok && !unitSet.isEmpty())
      ok = Updated(QStringLiteral("ID01190012"), QStringLiteral("D_UNITS"), unitSet,
                   QStringLiteral("SEM=%1 and CODE=%2").arg(Q(sem), Q(code)));
    if (ok && !termSet.isEmpty()) {
      QString id;
      // Searches with the times from before the drag, because the day object already carries the
      // new ones and the server still has the old.
      TOOL_FindUnitMeetingID(sem, code, oldDow, id, oldDate, oldFrom, oldTo);
      if (id == QLatin1String("-1")) {
        MsgError(QStringLiteral("Błąd identyfikacji terminu podczas przesuwania zajęć."));
        ok = false;
      } else {
        ok = Updated(QStringLiteral("ID01190013"), QStringLiteral("D_UTSDAY"), termSet, QStringLiteral("ID=") + id);
      }
    }
    done = ok && tr.Commit();
  }
  // Either way the screen shows what the server holds.
  RefreshUnit(&AUDI, done);
}

// --------------------------------------------------------- copy and paste

bool TGPIGrid::InsertUnitCopy(const QString& ACode, const TGPIUnit& U) {
  // The names here and the values below are matched by position, so a field added to one list
  // needs its value at the same place in the other. Only the unit's row is written; CopyTerm adds
  // the meeting and the teachers.
  const QString fields = QStringLiteral(
      "SEM, CODE, DUNV, DFAC, DINS, OFR_CD, FRM_CD, CLOSING, KIND, LOCK, SEX, NMIN, NMAX, MAXASS, MJRSET_DEST, "
      "MJRSET_REST, GRPSET_DEST, GRPSET_REST, UNV_LINE");
  // Empty set codes are stored as NULL without quotes, whereas an empty OFR_CD is stored as a
  // single blank.
  auto orNull = [](const QString& S) { return S.trimmed().isEmpty() ? QStringLiteral("NULL") : Q(S.trimmed()); };
  const QString values = QStringList{Q(F15Sem.trimmed()), Q(ACode), QString::number(U.DUNV), QString::number(U.DFAC),
                                     QString::number(U.DINS), Q(U.OFR_CD.isEmpty() ? QStringLiteral(" ") : U.OFR_CD),
                                     QString::number(U.FRM_CD), QString::number(U.CLOSING), QString::number(U.KIND),
                                     Q(U.LOCK ? DBCharTrue() : DBCharFalse()), QString::number(U.SEX),
                                     QString::number(U.NMIN), QString::number(U.NMAX), QString::number(U.MAXASS),
                                     orNull(U.MJRSET_DEST), orNull(U.MJRSET_REST), orNull(U.GRPSET_DEST),
                                     orNull(U.GRPSET_REST), Q(U.UNV_LINE ? DBCharTrue() : DBCharFalse())}
                             .join(QStringLiteral(", "));
  QString reply = SQLInsert(QStringLiteral("ID01190008"), QStringLiteral("D_UNITS"), fields, values);
  return !reply.isEmpty() && IsResultOK(reply);
}

bool TGPIGrid::DoCopyUnit() {
  if (!OneSelectedItem(*this)) return false;
  if (ListOfSelectBlock.size() > 10) {
    MsgInfo(QStringLiteral("Zaznaczono więcej niż 10 wolnych bloków godzinowych."));
    return false;
  }
  ClipboardUnit = std::make_unique<TGPIUnit>(this);
  // Nothing is written to the database here. The selected day is passed along with the unit, and a
  // later paste takes its term from the first day of ClipboardUnit.
  SelectedUDIs[0]->UD->GPIUnit->Copy(SelectedUDIs[0]->UD);
  return true;
}

void TGPIGrid::DoPasteUnit(int AType) {
  const int n = int(ListOfSelectBlock.size());
  if (n == 0) {
    MsgWarning(QStringLiteral("Proszę najpierw wybrać co najmniej jedno wolne miejsce na planie, do którego wkleić "
                              "zajęcia ze schowka."));
    return;
  }
  if (n > 10) {
    MsgWarning(QStringLiteral("Zaznaczono więcej niż 10 miejsc do których mają być wstawione zajęcia ze schowka."));
    return;
  }
  if (n > 3 && !MsgQuestion(QStringLiteral("Czy chcesz wstawić zajęcia ze schowka do więcej niż 3 wskazanych miejsc?")))
    return;
  // Works as the signal between the pastes: CopyTerm stores the target's code here and empties it
  // on a failure, which ends the loop below.
  FLastPasteUtsCD.clear();
  for (int i = 0; i < n; ++i) {
    // Only the first block decides on the unit; the others add terms to it. Three blocks with type
    // 1 run modes 2, 4, 4 and give one new unit with three terms, while other types run 3, 4, 4
    // and extend the unit that was copied.
    CopyTerm(i == 0 ? (AType == 1 ? 2 : 3) : 4, i);
    if (FLastPasteUtsCD.isEmpty()) break;
  }
  // Only cleared after the loop, since CopyTerm finds its block by index in this list.
  ListOfSelectBlock.clear();
  Draw(-1, -1, -1);
}

// Modes 0 and 1 copy the selected item, to a free block or to another selected item; 2 to 4 paste
// from the clipboard. Modes up to 2 create a new unit, 3 adds the term to the clipboard's own
// unit, and 4 adds it to the unit of the previous paste.
void TGPIGrid::CopyTerm(int AMode, int AIndex) {
  const bool week = TimeGrid->Kind == tgtWeek;
  const TGPIUnitDay* source = nullptr;
  const TGPIUnit* sourceUnit = nullptr;
  QString sourceTeacher;
  if (AMode >= 2) {
    if (!ClipboardUnit || ClipboardUnit->UtsDay.empty()) return;
    source = ClipboardUnit->UtsDay[0].get();
    sourceUnit = ClipboardUnit.get();
  } else {
    if (SelectedUDIs.empty()) return;
    source = SelectedUDIs[0]->UD;
    sourceUnit = source->GPIUnit;
    sourceTeacher = SelectedUDIs[0]->TCH_CD;
  }
  const QString sem = F15Sem.trimmed();
  const int length = Minutes(source->TMTO) - Minutes(source->TMFROM);
  QString sourceID;
  // The source must still be on the server with the same day and times. A clipboard term that was
  // moved or deleted in the meantime gives "-1", and the copy is refused.
  TOOL_FindUnitMeetingID(sem, sourceUnit->CODE, source->DOW, sourceID, source->UDATE.left(10), source->TMFROM,
                         source->TMTO);
  if (sourceID == QLatin1String("-1")) {
    MsgError(QStringLiteral("Błąd identyfikacji terminu podczas kopiowania zajęć."));
    FLastPasteUtsCD.clear();
    return;
  }
  QString target;
  if (AMode <= 2) {
    TOOL_GetNewUnitCode(sem, target);
    if (target.isEmpty()) {
      FLastPasteUtsCD.clear();
      return;
    }
  } else {
    target = AMode == 3 ? sourceUnit->CODE : FLastPasteUtsCD;
  }
  FLastPasteUtsCD = target;
  TGPISelectBlock* block = AMode != 1 && AIndex < int(ListOfSelectBlock.size()) ? ListOfSelectBlock[size_t(AIndex)].get()
                                                                                 : nullptr;
  // Item 0 is the source, so the target is counted from the one after it.
  TUDI* item = AMode == 1 && AIndex + 1 < int(SelectedUDIs.size()) ? SelectedUDIs[size_t(AIndex) + 1] : nullptr;
  if (!block && !item) return;
  const QString from = block ? block->TMFROM : item->UD->TMFROM;
  const QString to = MinutesToHourStr(Minutes(from) + length);
  TGPISelectBlock ctx(this);
  ColumnContext(block ? block->Column : item->Column, ctx);
  QString obj, plc, dow, date, set, newTeacher;
  // They tell whether the layout's column decided the place or the day. What it did not decide is
  // filled in from the source's row further down.
  bool placeGiven = false, dayGiven = false;
  if (FLayout == gplPlaces) {
    if (block) SplitPlace(block->Place, obj, plc);
    else {
      obj = item->UD->OBJ_CD;
      plc = item->UD->PLC_CD;
    }
    placeGiven = true;
  } else if (FLayout == gplDOW_UDATE) {
    dayGiven = true;
    if (week) dow = block ? block->Day : item->UD->DOW;
    else date = (block ? block->UDate : item->UD->UDATE).left(10);
  } else if (FLayout == gplGroups) {
    // For a free block, the groups of the blocks and of the selected items are combined. MoveTerm
    // takes the blocks alone in that case.
    ResolveGroupSet(block ? autBoth : autRed, QString(), set);
    if (set == kCancel) return;
  } else if (FLayout == gplTeachers) {
    newTeacher = block ? block->TeacherCD : ctx.TeacherCD;
    if (!block && newTeacher.trimmed().isEmpty()) {
      MsgWarning(QStringLiteral("Kopiowanie zajęć do innego prowadzącego - Zła kolumna!"));
      return;
    }
  }
  bool done = false;
  try {
    TWait wait(kSaving);
    // The unit row, group set, meeting and teachers are stored together. Every return before the
    // commit, a declined room conflict included, rolls them all back.
    TTransaction tr;
    if (!tr.Open) return;
    if (AMode <= 2 && !InsertUnitCopy(target, *sourceUnit)) {
      MsgWarning(QStringLiteral("Niepowodzenie podczas kopiowania zajęć."));
      return;
    }
    if (!set.isEmpty() && !Updated(QStringLiteral("ID01190009"), QStringLiteral("D_UNITS"),
                                   QStringLiteral("GRPSET_DEST=%1").arg(Q(set)),
                                   QStringLiteral("SEM=%1 and CODE=%2").arg(Q(sem), Q(target))))
      return;
    // Read again from the server because the copy also needs the row's parity, index and remark.
    TDbTable t(QStringLiteral("D_UTSDAY"),
               QStringLiteral("ID, OBJ_CD, PLC_CD, PARITY, DOW, TMFROM, TMTO, UDATE, IDX, REM"), QStringLiteral("ID"),
               QStringLiteral("ID=") + sourceID, QStringLiteral("ID"));
    if (!t.ReadFromTable() || t.Count() < 1) {
      MsgWarning(QStringLiteral("Nie odnaleziono terminów dla kopiowanych zajęć!"));
      return;
    }
    auto f = [&](const char* AName) { return t.GetField(0, QString::fromLatin1(AName)).trimmed(); };
    const QString parity = f("PARITY");
    if (!placeGiven) {
      obj = f("OBJ_CD");
      plc = f("PLC_CD");
    }
    // When the column decides the day, a week grid leaves the date empty and a dated grid leaves
    // the weekday empty. In the other layouts both come from the source row. A value already taken
    // from the target is not overwritten.
    if (!dayGiven || week) {
      if (dow.isEmpty()) dow = f("DOW");
    }
    if (!dayGiven || !week) {
      if (date.isEmpty()) date = f("UDATE").left(10);
    }
    if (!CheckRoomConflicts(obj, plc, parity, dow, date, from, to, target)) return;
    if (TOOL_AddUnitMeeting(sem, target, f("IDX"), obj, plc, parity, dow, from, to, date, f("REM")) == 1) {
      MsgError(QStringLiteral("Błąd podczas dodawania terminu do kopiowanych zajęć!"));
      return;
    }
    // A paste knows no source teacher, so there any teacher of the target column counts as a
    // different one.
    const bool otherTeacher = FLayout == gplTeachers && !newTeacher.trimmed().isEmpty() &&
                              newTeacher.trimmed() != sourceTeacher.trimmed();
    // A new unit needs its teachers in any case. A unit that already exists gets one only when the
    // term goes to another teacher's column.
    if (AMode <= 2 || otherTeacher) {
      QString where = QStringLiteral("SEM=%1 and UTS_CD=%2").arg(Q(sem), Q(sourceUnit->CODE));
      // In the teachers layout a selected item stands for one teacher, so only his row is copied;
      // otherwise all teachers of the source unit are.
      if (FLayout == gplTeachers && !sourceTeacher.trimmed().isEmpty())
        where += QStringLiteral(" and TCH_CD=%1").arg(Q(sourceTeacher.trimmed()));
      TDbTable tt(QStringLiteral("D_UTSTCH"), QStringLiteral("ID, SEM, UTS_CD, TCH_CD, MAIN, TEACHES, HR, CX"),
                  QStringLiteral("ID"), where, QStringLiteral("ID"));
      if (!tt.ReadFromTable()) return;
      for (int i = 0; i < tt.Count(); ++i) {
        QString tch = tt.GetField(i, QStringLiteral("TCH_CD")).trimmed();
        // The column's teacher replaces the source's only if there is exactly one row. With
        // several rows the teachers are copied as they are.
        if (tt.Count() == 1 && !newTeacher.trimmed().isEmpty()) tch = newTeacher.trimmed();
        // Declining the conflict leaves out this teacher, but the term and the other teachers are
        // still stored.
        if (!CheckTeacherConflicts(tch, parity, dow, date, from, to, target)) continue;
        if (TOOL_AddUnitTeacher(sem, target, tch, tt.GetField(i, QStringLiteral("HR")).trimmed(),
                                tt.GetField(i, QStringLiteral("CX")).trimmed()) == 1) {
          MsgError(QStringLiteral("Błąd podczas dodawania prowadzącego do kopiowanych zajęć!"));
          return;
        }
      }
    }
    done = tr.Commit();
  } catch (const std::exception& e) {
    MsgWarning(QStringLiteral("Błąd podczas kopiowania terminu/prowadzącego.||||Komunikat: <i>") +
               QString::fromUtf8(e.what()) + QStringLiteral("</i>"));
  }
  if (!done) {
    FLastPasteUtsCD.clear();
    Draw(-1, -1, -1);
    return;
  }
  DeselectAllUnits();
  // Adds the new unit to the plan, or refills the existing one when the term was added to it.
  ReadUnit(QStringLiteral("(CODE=%1)").arg(Q(target)));
  PrepareUnits();
  Draw(-1, -1, -1);
  if (block && AMode != 1) {
    QString f2, t2;
    int column = 0, top = 0, bottom = 0;
    // The copy is selected by looking just inside the block it was put into, since its drawn item
    // did not exist before PrepareUnits.
    if (TUDI* hit = HitTest(block->X1 + 5, block->Y1 + 5, f2, t2, column, top, bottom)) hit->SetSelected(true);
  }
}

// ------------------------------------------------------------- free rooms

void TGPIGrid::ShowFreePlaces() {
  if (SelectedUDIs.empty() && ListOfSelectBlock.empty()) {
    MsgInfo(QStringLiteral("Proszę wybrać jakiś termin dla operacji szukania sali."));
    // Without a term the user is first asked to pick one; no search is started now.
    SetOperation(opSelectPlaceFreePlaces);
    return;
  }
  if (ListOfSelectBlock.size() > 1) {
    MsgInfo(QStringLiteral("Zaznaczono więcej niż jeden wolny blok godzinowy."));
    return;
  }
  TFreePlacesRequest r;
  r.Semester = F15Sem.trimmed();
  r.Parity = QStringLiteral("1");
  // A selected free block takes precedence over a selected item, whose term is used only when no
  // block is marked.
  if (ListOfSelectBlock.size() == 1) {
    const TGPISelectBlock& b = *ListOfSelectBlock[0];
    const bool week = TimeGrid->Kind == tgtWeek;
    // In a dated grid the weekday stays empty, which makes FreePlacesCondition go by the date
    // although the parity is 1.
    r.Dow = week ? b.Day : QString();
    r.Date = week ? QString() : b.UDate;
    r.From = b.TMFROM;
    r.To = b.TMTO;
  } else {
    const TGPIUnitDay& d = *SelectedUDIs[0]->UD;
    r.Dow = d.DOW;
    r.Date = d.UDATE.left(10);
    r.From = d.TMFROM;
    r.To = d.TMTO;
  }
  if (FreePlacesHook()) FreePlacesHook()(*this, r);
}
