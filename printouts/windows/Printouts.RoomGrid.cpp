// The weekly hour grid of rooms: every meeting held in a room of the places
// list in one semester, with its class's data and its start, end and length
// on the grid's time axis; rooms without meetings print as one empty row.

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Components/controls/LigControls.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/engine/VariableOperations.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kGroup = QStringLiteral("VARGRP_SIATKA_GODZ");

std::unique_ptr<TDbTable> ReadWithCaption(const QString& ATable, const QString& AFields, const QString& AWhere,
                                          const QString& AOrder, int ARowBuffer, const QString& ACaption) {
  const QString kept = DbTableLoaderCaption();
  auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
  DbTableLoaderCaption() = ACaption;
  return SELECTToTable(QStringLiteral("ID00260012"), ATable, AFields, AWhere, AOrder, tmSimple, 0, QString(),
                       QString(), false, drmNormal, ARowBuffer);
}

// Several lines of one value as one line of the parallel lists.
QString OneLine(const QString& AText) {
  // A text of one line (most are) is its own line.
  if (!AText.contains(QLatin1String("\r\n"))) return AText;
  QStringList items = AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return items.join(QStringLiteral("{@}"));
}

QString Quoted(QString AText) { return u'\'' + AText.replace(u'\'', QLatin1String("''")) + u'\''; }

// The minutes of a meeting's time text, each distinct text converted once
// (a room's meetings mostly share their times).
class TMinutesOf {
public:
  int operator()(QStringView AText) {
    if (FKnown && AText == FLast) return FLastMinutes;
    auto it = FMinutes.constFind(AText.toString());
    if (it == FMinutes.constEnd()) it = FMinutes.insert(AText.toString(), TimeTextToMinutes(AText.toString()));
    FKnown = true;
    FLast = AText;
    FLastMinutes = *it;
    return FLastMinutes;
  }

private:
  QHash<QString, int> FMinutes;
  QStringView FLast;
  int FLastMinutes = 0;
  bool FKnown = false;
};

// The text of a grid position, each distinct number written once.
class TNumberTexts {
public:
  QString operator()(int AValue) {
    auto it = FTexts.constFind(AValue);
    if (it == FTexts.constEnd()) it = FTexts.insert(AValue, QString::number(AValue));
    return *it;
  }

private:
  QHash<int, QString> FTexts;
};

}  // namespace

int RoomGridUnits(int AMinutes) { return int(std::nearbyint(AMinutes / 5.01)); }

int RoomGridPosition(int AMinutes) {
  const int u = RoomGridUnits(AMinutes - 450);
  return u < 0 ? -200 : u + 16;
}

bool PrepareSiatkaGodzPlc(TfrmMonitDid&) {
  QString answer;
  TOOL_ChooseSemester(QStringLiteral("Wybierz semestr"), QString(), QString(), false, QString(), answer);
  const int sem = answer.trimmed().toInt();
  if (sem <= 0) return false;
  const TVariable* w = VariableCUBE().FindVariable(QStringLiteral("WHERE"));
  const QString where = w ? w->sValue().trimmed() : QString();
  QString condition = QStringLiteral(" UD.DOW in (1,2,3,4,5,6,7) and UD.PARITY in (1,2,3) and UD.SEM=") +
                      QString::number(sem);
  if (!where.isEmpty()) condition = where + QStringLiteral(" and ") + condition;
  auto meetings = ReadWithCaption(
      QStringLiteral("D_PLACES P left join D_UTSDAY UD on P.CODE=UD.PLC_CD and P.OBJ_CD=UD.OBJ_CD"),
      QStringLiteral("UD.ID|UD.ID,P.CODE,P.OBJ_CD,P.NAME,UD.PARITY,UD.DOW,UD.TMFROM,UD.TMTO,UD.UTS_CD"), condition,
      QStringLiteral("P.OBJ_CD,P.CODE,UD.TMFROM,UD.DOW,UD.PARITY,UD.ID"), 150,
      QStringLiteral("Odczyt terminów zajęć..."));
  if (!meetings) return false;
  auto places = ReadWithCaption(QStringLiteral("D_PLACES P"), QStringLiteral("P.CODE,P.OBJ_CD|P.CODE,P.OBJ_CD,P.NAME"),
                                where, QStringLiteral("P.OBJ_CD,P.CODE"), 200, QStringLiteral("Odczyt miejsc zajęć..."));
  if (!places) return false;
  if (WarningIf(meetings->Count() == 0, QStringLiteral("Brak zdefiniowanych terminów zajęć dla wybranych sal.")))
    return false;
  const int cId = meetings->FieldIndexOf(QStringLiteral("UD.ID")), cCode = meetings->FieldIndexOf(QStringLiteral("P.CODE")),
            cObj = meetings->FieldIndexOf(QStringLiteral("P.OBJ_CD")), cName = meetings->FieldIndexOf(QStringLiteral("P.NAME"));
  const int width = meetings->FieldCount();
  // The meetings' rows stay as read (never lists of texts): the rooms
  // without meetings are added after them and the class columns kept beside.
  const auto cell = [&](int ARow, int ACol) { return meetings->GetCellView_SL(ARow, ACol).trimmed(); };
  // Rooms without meetings, after the rooms that have them.
  // The meetings come room by room (their order): a room is noted once at
  // its first meeting.
  std::set<std::pair<QString, QString>> held;
  for (int r = 0; r < meetings->Count(); ++r)
    if (r == 0 || cell(r, cObj) != cell(r - 1, cObj) || cell(r, cCode) != cell(r - 1, cCode))
      held.emplace(cell(r, cObj).toString(), cell(r, cCode).toString());
  for (int r = 0; r < places->Count(); ++r) {
    const QString code = places->GetCellView_SL(r, 0).toString(), obj = places->GetCellView_SL(r, 1).toString(),
                  name = places->GetCellView_SL(r, 2).toString();
    if (held.count({obj.trimmed(), code.trimmed()})) continue;
    // Its other columns are empty: they print as "---".
    QStringList row;
    for (int c = 0; c < width; ++c) row << NullValueText;
    row[cId] = u'x' + QString::number(meetings->Count());
    row[cCode] = code;
    row[cObj] = obj;
    row[cName] = name;
    // A closing separator: the reader drops one, which would take an empty
    // last column with it.
    meetings->AddRec(row.join(QStringLiteral("{#}")) + QStringLiteral("{#}"));
  }
  // The classes of the meetings, read at once.
  const int cUts = meetings->FieldIndexOf(QStringLiteral("UD.UTS_CD"));
  QStringList codes;
  QSet<QString> seen;
  for (int r = 0; r < meetings->Count(); ++r) {
    const QStringView view = cell(r, cUts);
    if (view.isEmpty() || view.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) continue;
    const QString code = view.toString();
    if (seen.contains(code)) continue;
    seen.insert(code);
    codes << Quoted(code);
  }
  std::unique_ptr<TUnitList> units;
  if (!codes.isEmpty()) {
    TUnitsParams p;
    p.RowsLimit = 0;
    p.Semester = sem;
    p.FetchStrategy = QStringLiteral("0");
    p.Where = QStringLiteral("CODE in (") + codes.join(u',') + u')';
    p.Order = QStringLiteral("SEM,CODE");
    p.Destination = QStringLiteral("1");
    units = TFunctions::GetUnits(p, QStringLiteral("Przygotowywanie danych."), false);
  }
  const QStringList added = {"DUNV", "DFAC", "DINS", "OFR_CD", "FRM_CD", "HR", "CLOSING", "KIND", "SEX", "LOCK",
                             "NSTUD", "NMIN", "NMAX", "NASS", "MAXASS", "MJRSET_DEST", "MJRSET_REST", "GRPSET_DEST",
                             "GRPSET_REST", "UNV_LINE", "OFR_TITLE", "TCH_FULL_NAME", "UTSDAY", "UTSDAY_REM",
                             "FORM_UTS_CD", "TM_START_MIN", "TM_END_MIN", "TM_LENGTH"};
  const int cParity = meetings->FieldIndexOf(QStringLiteral("UD.PARITY")),
            cFrom = meetings->FieldIndexOf(QStringLiteral("UD.TMFROM")), cTo = meetings->FieldIndexOf(QStringLiteral("UD.TMTO"));
  // A class's own values, made once for all its meetings; each meeting's
  // class and its place on the grid (none: its added columns are empty).
  std::map<QString, QStringList> classValues;
  struct TPlaced {
    const QStringList* Class = nullptr;
    QString Start, End, Length;
  };
  std::vector<TPlaced> placed(size_t(meetings->Count()));
  TMinutesOf fromMinutes, toMinutes;
  TNumberTexts number;
  for (int r = 0; units && r < meetings->Count(); ++r) {
    const QString code = cell(r, cUts).toString();
    if (code.isEmpty()) continue;
    auto known = classValues.find(code);
    if (known == classValues.end()) {
      const TUnit& u = units->GetByKey(QString::number(sem) + u'_' + code);
      QStringList values;
      if (&u != &NullUnit() && u.ID >= 0)
        values = {QString::number(u.DidUnitVector.FUniversity),
                  QString::number(u.DidUnitVector.FFaculty),
                  QString::number(u.DidUnitVector.FInstitute),
                  u.OfferCode,
                  QString::number(u.FormCode),
                  QString::number(u.Hours, 'f', 1),
                  QString::number(u.Closing),
                  QString::number(u.Kind),
                  QString::number(u.Sex),
                  Bool2Char(u.Lock),
                  QString::number(u.StudentsCount),
                  QString::number(u.StudentsMin),
                  QString::number(u.StudentsMax),
                  QString::number(u.FemaleCount),
                  QString::number(u.FemaleMax),
                  u.DestinationMajors,
                  u.RestrictionMajors,
                  u.DestinationGroups,
                  u.RestrictionGroups,
                  Bool2Char(u.UseDepartmentLine),
                  u.NameShortcut,
                  OneLine(u.GetTeachersList(QStringLiteral("$DEGREE $FORENAME $NAME"), QString())),
                  OneLine(u.GetUnitDaysList()),
                  // The remark's "{$}" marks print as spaces.
                  OneLine(u.GetUnitRemarks()).replace(QLatin1String("{$}"), QLatin1String(" ")),
                  u.CodeFormatted()};
      known = classValues.emplace(code, values).first;
    }
    if (known->second.isEmpty()) continue;
    const int from = fromMinutes(cell(r, cFrom)), to = toMinutes(cell(r, cTo));
    const int parity = cell(r, cParity).toInt();
    int length = 0, start = 0, end = 0;
    if (parity == 2) {
      length = RoomGridUnits((to - from) / 2);
      end = RoomGridPosition(to);
      start = end - length;
    } else {
      length = RoomGridUnits(parity == 3 ? (to - from) / 2 : to - from);
      start = RoomGridPosition(from);
      end = start + length;
    }
    placed[size_t(r)] = {&known->second, number(start), number(end), number(length)};
  }
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kGroup);
  store.AddVariableString(QStringLiteral("SEM"), QString::number(sem), kGroup);
  // Empty and null values print as "---".
  const QString dashes = QStringLiteral("---");
  const int classColumns = int(added.size()) - 3;
  PublishTableColumnLines(
      *meetings, kGroup,
      [&](int ACol, QStringList& ALines) {
        if (ACol < width) return AppendCellLines(*meetings, ACol, dashes, ALines);
        const int i = ACol - width;
        for (const TPlaced& p : placed) {
          const QString v = !p.Class ? QString() : i < classColumns ? p.Class->value(i) : i == classColumns ? p.Start
                                                                    : i == classColumns + 1 ? p.End : p.Length;
          ALines.append(v.isEmpty() || IsNullText(v) ? dashes : v);
        }
      },
      added, true);
  return true;
}
