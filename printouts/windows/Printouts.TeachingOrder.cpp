// The teaching-hours order printout.

#include "printouts/windows/Printouts.TeachingOrder.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <map>

#include "Components/controls/LigControls.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_DutyReport.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Builds the teaching-hours order, one row per teacher, semester and class, and publishes it as
// lists of one variable group. InitZlecenieGodz reads the assignments of the teachers in a single
// query, then walks teachers and semesters, fetches the classes of each pair and fills a
// name-to-value map per class from the class, its commission, the teacher's data and the
// destination programmes. Columns fixes the order in which that map goes into the result table.
// The table becomes variables only after the whole walk has succeeded, so an early false return
// leaves the previous group untouched.
const QString kGroup = QStringLiteral("VARGRP_ZLEC_GODZ");

// The fields of the result table. The same list names the table's columns and drives the loop that
// writes a row, so the two cannot drift apart; a name added here without a matching entry in the
// value map gives a column of NULL.
const QStringList& Columns() {
  static const QStringList c = QStringLiteral(
      "ID,TCH_CD,NAME,FORENAME,DEGREE,ENG,DUTY,DUTY_CX,DUTY_LOW,DUTY_COR,CONSULT,MJRSET_DEST_LONG,SSYS,STYP,SSYS_STYP,"
      "CODE,CLOSING,OFR_CD,UTSDAY,UTSDAY_REM,SEM,FRM_CD,OFR_TITLE,OFR_NAME,HR,KIND,LOCK,SEX,NSTUD,NMIN,NMAX,NASS,"
      "MAXASS,MJRSET_DEST,MJRSET_REST,GRPSET_DEST,GRPSET_REST,UNV_LINE,DUNV,DFAC,DINS,TCH_FULL_NAME,FORM_UTS_CD,"
      "TCH_HOURS,GR,STUDEN,COMM_HR,UTSDAY_PLACE")
                                  .split(u',');
  return c;
}

// Makes an SQL text literal by doubling the quotes inside: A'B becomes 'A''B'.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// A multi-line text of a class as one line of a list: its lines joined by
// "{@}".
QString OneLine(const QString& AText) {
  // Blank lines vanish because empty parts are skipped: "Mon", an empty line and "Tue" give
  // "Mon{@}Tue".
  QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
  return lines.join(QStringLiteral("{@}"));
}

// The short names of a dictionary by code.
std::map<int, QString> Shorts(const char* ADictionary) {
  QStringList ids, names, shorts;
  DictionaryColumns(QString::fromLatin1(ADictionary), ids, names, shorts);
  std::map<int, QString> r;
  // An id that is not a number lands under key 0, and of two equal ids the later one wins.
  for (int i = 0; i < ids.size(); ++i) r[ids[i].trimmed().toInt()] = shorts.value(i).trimmed();
  return r;
}

// Finds the short name at one level of the programme hierarchy, from 0 for the university to 4 for
// the specialization. Only the parts down to that level are set and the rest stay cleared, so
// level 1 asks for the university and faculty alone. A missing dictionary or entry gives an empty
// text.
QString MajorShort(int AUnv, int AFac, int AMjr, int ASpc, int ASpz, int ALevel) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return QString();
  TStudyVector v;
  v.Clear();
  v.SetUniversity(AUnv);
  if (ALevel > 0) v.SetFaculty(AFac);
  if (ALevel > 1) v.SetMajor(AMjr);
  if (ALevel > 2) v.SetSpeciality(ASpc);
  if (ALevel > 3) v.SetSpecialization(ASpz);
  const TMajorsEntry* e = majors->GetByStudyVector(v);
  return e ? e->Short.trimmed() : QString();
}

// The destination programmes of a major set: MJRSET_DEST_LONG, SSYS_STYP,
// SSYS and STYP, the items of each joined by "{@}".
struct TProgrammes {
  // Sys and Type collect the numeric codes, while Long and SysType collect texts made from the
  // formats of the printout.
  QString Long, SysType, Sys, Type;
};

// The short names of the study systems, types and branches, read once a run.
struct TProgrammeNames {
  // The default initialisers do the reading, so constructing the object loads the three
  // dictionaries. One object is then passed by reference for all classes.
  std::map<int, QString> Systems = Shorts("DIC_SSYS"), Types = Shorts("DIC_STYP"), Branches = Shorts("DIC_BRANCH");
};

// Appends one item per row of the major set ASet to each field of AOut. Nothing is cleared first,
// so the caller must pass a fresh object. False means that the read failed; a set without rows
// returns true with empty texts.
bool ReadProgrammes(const QString& ASet, const QString& ALongFormat, const QString& ASysFormat,
                    const TProgrammeNames& ANames, TProgrammes& AOut) {
  auto rows = SELECTToTable(QStringLiteral("ID00260014"), QStringLiteral("D_MJRSETDEF"),
                            QStringLiteral("UNV,FAC,MJR,SSYS,STYP,SPC,SPZ,BRANCH,SEMNO_LO,SEMNO_HI|SSYS"),
                            QStringLiteral("MJRSET_CD = ") + Quoted(ASet), QString(), tmSimple, 0, QString(),
                            QString(), false, drmNormal, 250);
  if (!rows) return false;
  const auto& ssys = ANames.Systems;
  const auto& styp = ANames.Types;
  const auto& branch = ANames.Branches;
  // A code that is not in the dictionary gives an empty text. The maps are const, so operator[]
  // could not be used here.
  const auto shortOf = [](const std::map<int, QString>& AMap, int AKey) {
    const auto it = AMap.find(AKey);
    return it == AMap.end() ? QString() : it->second;
  };
  const auto add = [](QString& ATo, const QString& AItem) {
    if (!ATo.isEmpty()) ATo += QStringLiteral("{@}");
    ATo += AItem;
  };
  rows->First();
  // GetAsString takes no row number and reads the current row, so the cursor must move in step
  // with r.
  for (int r = 0; r < rows->Count(); ++r, rows->NextRow()) {
    // An empty cell or one that is not a number becomes 0.
    const auto v = [&](const char* AName) { return rows->GetAsString(QString::fromLatin1(AName)).trimmed().toInt(); };
    const int unv = v("UNV"), fac = v("FAC"), mjr = v("MJR"), spc = v("SPC"), spz = v("SPZ");
    const int sys = v("SSYS"), type = v("STYP"), br = v("BRANCH"), lo = v("SEMNO_LO"), hi = v("SEMNO_HI");
    const QString typeShort = shortOf(styp, type);
    QString text = ALongFormat;
    // The order counts, because SEMNO is the beginning of SEMNO_LO and SEMNO_HI and must be
    // replaced last. Replaced first, with semesters 1 to 7, it would turn SEMNO_LO into "1-7_LO".
    // Branch 1 is written as nothing, whatever its short name.
    const std::pair<const char*, QString> parts[] = {
        {"UNV", MajorShort(unv, fac, mjr, spc, spz, 0)},
        {"FAC", MajorShort(unv, fac, mjr, spc, spz, 1)},
        {"MJR", MajorShort(unv, fac, mjr, spc, spz, 2)},
        {"SSYS", shortOf(ssys, sys)},
        {"STYP", typeShort},
        {"SPC", MajorShort(unv, fac, mjr, spc, spz, 3)},
        {"SPZ", MajorShort(unv, fac, mjr, spc, spz, 4)},
        {"BRANCH", br == 1 ? QString() : shortOf(branch, br)},
        {"SEMNO_LO", QString::number(lo)},
        {"SEMNO_HI", QString::number(hi)},
        {"SEMNO", ProgrammeSemesters(lo, hi)}};
    for (const auto& [name, value] : parts) text.replace(QLatin1String(name), value, Qt::CaseSensitive);
    add(AOut.Long, text);
    QString sysType = ASysFormat;
    sysType.replace(QLatin1String("SSYS"), shortOf(ssys, sys));
    sysType.replace(QLatin1String("STYP"), typeShort);
    sysType.replace(QLatin1String("JXQ_MODE"), StudyModeText(sys, typeShort));
    add(AOut.SysType, sysType);
    add(AOut.Sys, QString::number(sys));
    add(AOut.Type, QString::number(type));
  }
  return true;
}

}  // namespace

// Writes a semester range: 1 and 7 give "1-7", 3 and 3 give "3". A 0 is an open end and is left
// blank, so 0 and 6 give "-6", 5 and 0 give "5-", and two zeros give an empty text.
QString ProgrammeSemesters(int ALow, int AHigh) {
  const auto text = [](int AValue) { return AValue == 0 ? QString() : QString::number(AValue); };
  if (ALow == AHigh) return text(ALow);
  return text(ALow) + u'-' + text(AHigh);
}

// Joins the study system and type into one text. The type is lower-cased and attached directly,
// except USM, which keeps its capitals after a blank: system 2 with "MGR" gives "STNmgr", system 1
// with "USM" gives "STS USM". A system other than 1 to 3 yields the type part alone.
QString StudyModeText(int AStudySystem, const QString& AStudyTypeShort) {
  const QString mode = AStudyTypeShort.trimmed() == u"USM" ? QStringLiteral(" USM") : LowerCasePL(AStudyTypeShort.trimmed());
  switch (AStudySystem) {
    case 1: return QStringLiteral("STS") + mode;
    case 2: return QStringLiteral("STN") + mode;
    case 3: return QStringLiteral("Wiecz. ") + mode;
    default: return mode;
  }
}

// Brings a code to exactly eight characters: "AB12" gets four trailing blanks, a longer code is
// cut. Assignment keys are both stored and looked up through this function, so a trimmed code
// meets one that the table returns padded.
QString PaddedTeacherCode(const QString& ACode) { return ACode.leftJustified(8, u' ', true); }

// Runs the printout from the options to the stored lists. The cursor, the loader caption and the
// progress display are put back by scope guards, so a return may be added at any point without its
// own clean-up.
bool InitZlecenieGodz(TfrmMonitDid& W) {
  // The options.
  QStringList chosen;
  bool recount = true;
  if (!AskTeachingOrderOptions(chosen, recount)) return false;
  // The hook is needed only for a recount; without one, DUTY comes from the teacher's record.
  // Testing it here stops the run before any table is read.
  if (recount && !DutySingleHook) {
    MsgError(QStringLiteral("Przeliczanie pensum jest niedostępne: nie załadowano modułu prowadzących."));
    return false;
  }
  SetHourglass(nullptr);
  const auto restore = qScopeGuard([] { RestoreCursor(nullptr); });

  // The teachers of CODE.
  QStringList codes;
  if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("CODE"))) codes = v->Lines();
  for (QString& c : codes) c = c.trimmed();
  // Blank entries would put an empty literal into the IN list below, and with no codes left that
  // list would be invalid SQL.
  codes.removeAll(QString());
  if (codes.isEmpty()) {
    MsgWarning(QStringLiteral("Nie ma żadnych zajęć do wydrukowania."));
    return false;
  }
  const QString kept = DbTableLoaderCaption();
  const auto restoreCaption = qScopeGuard([kept] { DbTableLoaderCaption() = kept; });

  // The places, when the tag asks for them.
  const bool placeInfo = W.ParamDBCharTrue(QStringLiteral("PLACE_INFO"));
  std::unique_ptr<TDbTable> places;
  if (placeInfo) {
    DbTableLoaderCaption() = QStringLiteral("Odczyt danych miejsc prowadzenia zajęć");
    places = SELECTToTable(QString(), QStringLiteral("D_PLACES"),
                           QStringLiteral("ID|ID, OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX, REM, ARC, DIDACTIC"),
                           QString(), QStringLiteral("ID"), tmFullTable);
    if (!places) return false;
  }
  // Finds a place by its object and place codes, both trimmed as in the lookup below. The pointers
  // belong to the places table, which is declared earlier and therefore outlives this map.
  std::map<std::pair<QString, QString>, TDbRecord*> placeOf;
  if (places)
    for (int r = 0; r < places->Count(); ++r)
      if (TDbRecord* rec = places->GetRecordByNumber(r))
        placeOf[{rec->GetValue(QStringLiteral("OBJ_CD")).trimmed(), rec->GetValue(QStringLiteral("CODE")).trimmed()}] = rec;

  // The assignments.
  QStringList quoted;
  for (const QString& c : codes) quoted << Quoted(c);
  DbTableLoaderCaption() = QStringLiteral("Odczyt danych prowadzących");
  // The condition on UT.SEM undoes the left join for teachers without assignments: their SEM is
  // NULL and never matches the IN list. Each row is thus one teacher's assignment to one class in
  // a chosen semester.
  auto assignments = SELECTToTable(
      QString(), QStringLiteral("E_TEACHERS T left join D_UTSTCH UT on UT.TCH_CD=T.CODE "),
      QStringLiteral("T.CODE, UT.SEM, UT.UTS_CD|T.CODE, T.NAME, T.FORENAME, T.DEGREE, T.DUNV, T.DFAC, T.DINS, T.ENG, "
                     "T.DUTY, T.DUTY_CX,T.DUTY_LOW, T.DUTY_COR, T.CONSULT, UT.SEM, UT.UTS_CD, UT.HR"),
      QStringLiteral("T.CODE in (%1) and UT.SEM IN (%2)").arg(quoted.join(u','), chosen.join(u',')),
      QStringLiteral("T.CODE, UT.SEM, UT.UTS_CD"), tmSimple, 0, QString(), QString(), false, drmNormal, 150);
  if (!assignments) return false;
  if (assignments->Count() == 0) {
    MsgWarning(QStringLiteral("Nie ma żadnych zajęć do wydrukowania."));
    return false;
  }
  std::map<QString, int> assignmentRow;
  for (int r = 0; r < assignments->Count(); ++r) {
    const QStringList& row = *assignments->GetRecord_SL(r);
    const auto cell = [&](const char* AName) { return row.value(assignments->FieldIndexOf(QString::fromLatin1(AName))); };
    // The key is the padded teacher code, the semester and the class code, and the lookup in the
    // class loop must compose it in the same way. If a key repeats, emplace keeps the first row.
    assignmentRow.emplace(PaddedTeacherCode(cell("CODE")) + APTokens::Field + cell("SEM").trimmed() + APTokens::Field +
                              cell("UTS_CD").trimmed(),
                          r);
  }

  TDbTable result(QStringLiteral("UNIT_TEACHER"), Columns().join(u','), QStringLiteral("ID"), QString(), QString());
  result.SetTableMode(tmSimple);
  ProgressStart(QStringLiteral("Wydruk zajęć prowadzących"), false, assignments->Count());
  const auto finish = qScopeGuard([] { ProgressFinish(); });
  const QString longFormat = W.ParamText(QStringLiteral("PRZEZ_ZAJEC_FORMAT"));
  const QString sysFormat = W.ParamText(QStringLiteral("SSYS_STYP_FORMAT"));
  const TProgrammeNames programmeNames;
  // Numbers the rows from 1 across all teachers and semesters, as ID is the key of the result
  // table.
  int id = 0;
  for (const QString& code : codes) {
    for (const QString& semester : chosen) {
      TUnitsParams p;
      p.RowsLimit = 0;
      p.FetchStrategy = QStringLiteral("1");
      p.Destination = QStringLiteral("1");
      p.Semester = semester.toInt();
      // The teacher goes in as a bracketed list of one quoted code, such as ('AB12').
      p.UnitTeacher = QStringLiteral("(") + Quoted(code) + u')';
      auto units = TFunctions::GetUnits(p, QStringLiteral("Odczyt zajęć"), false);
      // A null list counts as no classes, and the run goes on with the next semester.
      for (int i = 0; units && i < units->Count(); ++i) {
        // The list is this run's own: the meetings in unknown places go.
        TUnit& u = const_cast<TUnit&>(units->Item(i));
        if (placeInfo) {
          QList<TUnitDaySimple> kept;
          // Each meeting is copied, because its place is loaded into the copy; u.UnitDays stays
          // unchanged while it is being walked.
          for (TUnitDaySimple d : u.UnitDays) {
            const auto it = placeOf.find({d.ObjectID.trimmed(), d.PlaceID.trimmed()});
            if (it == placeOf.end()) continue;
            d.Place.LoadFromRecord(*it->second);
            kept << d;
          }
          // The reduced list must be in place before the day, remark and place texts are taken
          // from u below.
          u.UnitDays = kept;
        }
        // A new map for each class, so that a value not set for this class cannot be carried over
        // from the one before.
        std::map<QString, QString> v;
        // The commission of the class.
        if (QUICK_Select(QStringLiteral("dc.ID, dc.STUD, dc.GR, dc.HR"),
                         QStringLiteral("D_COMMISIONS dc LEFT JOIN D_OFRFRM off  ON dc.OFRFRM_ID = off.ID"),
                         QStringLiteral("off.OFR_CD = %1 AND off.CODE = %2 AND dc.SEMCD = %3 AND MJRSET_ID = %4")
                             .arg(Quoted(u.OfferCode.trimmed()))
                             .arg(u.FormCode)
                             .arg(semester, Quoted(u.DestinationMajors.trimmed())))) {
          // Columns count from 1 and dc.ID is the first, so STUD is 2, GR is 3 and HR is 4.
          v["STUDEN"] = QUICK_AsString(2);
          v["GR"] = QUICK_AsString(3);
          v["COMM_HR"] = QUICK_AsString(4);
        }
        v["CODE"] = u.Code.trimmed();
        v["CLOSING"] = QString::number(u.Closing);
        v["OFR_CD"] = u.OfferCode.trimmed();
        v["SEM"] = QString::number(u.Semester);
        v["FRM_CD"] = QString::number(u.FormCode);
        v["OFR_TITLE"] = u.NameShortcut;
        v["OFR_NAME"] = u.Name;
        v["KIND"] = QString::number(u.Kind);
        v["SEX"] = QString::number(u.Sex);
        v["NSTUD"] = QString::number(u.StudentsCount);
        v["NMIN"] = QString::number(u.StudentsMin);
        v["NMAX"] = QString::number(u.StudentsMax);
        v["NASS"] = QString::number(u.FemaleCount);
        v["MAXASS"] = QString::number(u.FemaleMax);
        v["LOCK"] = Bool2Char(u.Lock);
        v["UNV_LINE"] = Bool2Char(u.UseDepartmentLine);
        v["MJRSET_DEST"] = u.DestinationMajors.trimmed();
        v["MJRSET_REST"] = u.RestrictionMajors.trimmed();
        v["GRPSET_DEST"] = u.DestinationGroups.trimmed();
        v["GRPSET_REST"] = u.RestrictionGroups.trimmed();
        v["UTSDAY"] = OneLine(u.GetUnitDaysList());
        v["UTSDAY_REM"] = OneLine(u.GetUnitRemarks());
        v["UTSDAY_PLACE"] = OneLine(u.GetUnitPlacesList());
        v["TCH_FULL_NAME"] =
            u.GetTeachersList(QStringLiteral("$DEGREE $FORENAME $NAME"), QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(u',');
        v["FORM_UTS_CD"] = u.CodeFormatted();
        // Every item is closed by {$}, the last one too: lines "30" and "15" give "30{$}15{$}".
        // With no hours a lone {$} remains, so this column is not written as NULL.
        v["TCH_HOURS"] = u.GetAssignedHoursList().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QStringLiteral("{$}")) +
                         QStringLiteral("{$}");
        // The assignment of the teacher.
        const auto row = assignmentRow.find(PaddedTeacherCode(code) + APTokens::Field + semester + APTokens::Field +
                                            u.Code.trimmed());
        // One class without an assignment row ends the whole run, and the rows gathered so far are
        // dropped with the local table.
        if (row == assignmentRow.end()) {
          // The progress display is closed before the message appears; the scope guard calls
          // ProgressFinish once more on return.
          ProgressFinish();
          MsgError(QStringLiteral("(TfrmMonitDid.InitZlecenieGodz) Nie odnaleziono danych prowadzącego o kodzie %1!")
                       .arg(code));
          return false;
        }
        const QStringList& a = *assignments->GetRecord_SL(row->second);
        const auto cell = [&](const char* AName) {
          return a.value(assignments->FieldIndexOf(QString::fromLatin1(AName))).trimmed();
        };
        const auto history = TFunctions::GetTeacherHistory(code, semester.toInt(), TDateTime(0));
        v["TCH_CD"] = code;
        v["FORENAME"] = cell("FORENAME");
        v["HR"] = cell("HR");
        v["CONSULT"] = cell("CONSULT");
        // The history for this semester takes precedence over the teacher's present record for the
        // name, degree, engagement, unit and duty adjustments. FORENAME, HR and CONSULT come from
        // the assignment row in either case.
        if (history && !history->IsNull()) {
          v["NAME"] = history->Name;
          v["DEGREE"] = QString::number(history->Degree);
          v["ENG"] = QString::number(history->Engagement);
          v["DUNV"] = QString::number(history->DidUnitVector.FUniversity);
          v["DFAC"] = QString::number(history->DidUnitVector.FFaculty);
          v["DINS"] = QString::number(history->DidUnitVector.FInstitute);
          v["DUTY_CX"] = QString::number(history->Duty.CX);
          v["DUTY_LOW"] = QString::number(history->Duty.Lowering);
          v["DUTY_COR"] = QString::number(history->Duty.Correction);
        } else {
          // No history row: the teacher's own record.
          for (const char* c : {"NAME", "DEGREE", "ENG", "DUNV", "DFAC", "DINS"}) v[c] = cell(c);
          v["DUTY_CX"] = cell("DUTY_CX");
          v["DUTY_LOW"] = cell("DUTY_LOW");
          v["DUTY_COR"] = cell("DUTY_COR");
        }
        // A recount asks the hook for this teacher and semester again for each class. Otherwise
        // the stored DUTY is used, even where a history row was found.
        v["DUTY"] = recount ? QString::number(double(DutySingleHook(semester.toInt(), code))) : cell("DUTY");
        // A class without a destination set leaves the four programme columns as NULL.
        if (!u.DestinationMajors.trimmed().isEmpty()) {
          TProgrammes programmes;
          if (!ReadProgrammes(u.DestinationMajors.trimmed(), longFormat, sysFormat, programmeNames, programmes)) return false;
          v["MJRSET_DEST_LONG"] = programmes.Long;
          v["SSYS_STYP"] = programmes.SysType;
          v["SSYS"] = programmes.Sys;
          v["STYP"] = programmes.Type;
        }
        v["ID"] = QString::number(++id);
        QStringList values;
        for (const QString& c : Columns()) {
          // Looking up a name that was not set yields an empty text, which is written as the word
          // NULL like any other empty value.
          const QString value = v[c];
          values << (value.isEmpty() ? QStringLiteral("NULL") : value);
        }
        // The added separator closes the last field like the ones before it.
        result.AddRec(values.join(APTokens::Field) + APTokens::Field);
      }
      ProgressStep();
    }
  }
  TVariableCUBE& store = VariableCUBE();
  // Cleared only now that all rows are ready. SEMS belongs to the same group and so has to be
  // added after this.
  store.RemoveVariablesInGroup(kGroup);
  QStringList names;
  for (const QString& s : chosen) names << TOOL_SemNameBySemCode(s);
  store.AddVariableString(QStringLiteral("SEMS"), names.join(QStringLiteral(", ")), kGroup);
  AddDBListsFromDBTable(&result, QStringLiteral("ID"), kGroup, QStringLiteral("---"), QString());
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(kGroup).split(u'\n'), QStringLiteral("godziny_new.csv"));
  return true;
}

// Sets only Build: the options are asked inside InitZlecenieGodz, so this kind brings no page of
// its own.
void InstallTeachingOrderKind() {
  TMonitDidKind k;
  k.Build = InitZlecenieGodz;
  RegisterMonitDidKind(mdtZlecenieGodz, k);
}
