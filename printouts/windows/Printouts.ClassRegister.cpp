// The class registers of a unit list, one row a course entry with the
// entry's marks, the teachers of the units and their destination sets.

#include "printouts/windows/Printouts.ClassRegister.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <map>
#include <set>

#include "Components/controls/LigControls.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "middletier/DataModel.D.GroupSet.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/Gateway.D.GroupSet.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/engine/VariableOperations.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_DidPick.h"

namespace {

const QString kGroup = QStringLiteral("VARGRP_DZIENN_ZAJ");

QString StoreValue(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue() : QString();
}

// Several lines of one value as one line of the parallel lists.
QString OneLine(const QString& AText) {
  return AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QStringLiteral("{@}"));
}

// The short name of a faculty of the majors tree.
QString FacultyShort(int AUnv, int AFac, bool ASimple = false) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return QString();
  TStudyVector v;
  v.Clear();
  v.SetUniversity(AUnv);
  v.SetFaculty(AFac);
  v.SetMajor(0);
  v.SetSpeciality(0);
  v.SetSpecialization(0);
  const TMajorsEntry* e = majors->GetByStudyVector(v);
  return e && e->ID >= 0 ? (ASimple ? e->SimpleShort : e->Short) : QString();
}

QString Stamp(TDateTime AValue, const char* AFormat) {
  return AValue.IsNull() ? QString() : FormatDateTime(QString::fromLatin1(AFormat), AValue);
}

// The semester's name (its academic year and half) from the semester
// dictionary; "???" for a code the dictionary lacks.
QString SemesterName(int ACode) {
  const QString named = TOOL_GetSemesterName(ACode);
  if (named != u"???") return named;
  const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"));
  return dic && dic->ContainsKey(ACode) ? dic->GetByID(ACode)->Name : named;
}

QString OwnerText(const TUnit& U, bool AWithFaculty) {
  const TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits();
  if (!units) return QString();
  const int unv = U.DidUnitVector.FUniversity, fac = U.DidUnitVector.FFaculty, ins = U.DidUnitVector.FInstitute;
  const QString institute = ins != 0 ? units->GetNameByLevels(unv, fac, ins) : QString();
  if (!AWithFaculty) return ins != 0 ? institute : units->GetNameByLevels(unv, fac, 0);
  QString text = units->GetNameByLevels(unv, fac, 0);
  if (ins != 0) text += QStringLiteral(", ") + institute;
  return text;
}

// Table reads show their caption in the progress window.
std::unique_ptr<TDbTable> Read(const QString& AID, const QString& ATable, const QString& AFields,
                               const QString& AWhere, const QString& AOrder, int ARowBuffer,
                               const QString& ACaption) {
  const QString kept = DbTableLoaderCaption();
  auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
  DbTableLoaderCaption() = ACaption;
  return SELECTToTable(AID, ATable, AFields, AWhere, AOrder, tmSimple, 0, QString(), QString(), false, drmNormal,
                       ARowBuffer);
}

// The marks of the entries, read for all of them at once (the entries'
// IDs in lists of at most 500), by entry in the order of their numbers.
struct TMark {
  int Kind = 0, Mark = 0, MarkNo = 0;
  QString Date;
};
bool ReadMarks(const QStringList& AEntryIDs, std::map<int, std::vector<TMark>>& AMarks) {
  for (qsizetype from = 0; from < AEntryIDs.size(); from += 500) {
    const QString ids = AEntryIDs.mid(from, 500).join(u',');
    auto t = Read(QStringLiteral("ID00260017"), QStringLiteral("D_CRSMRK"),
                  QStringLiteral("ID|CRS_ID, KIND, MARK, MARK_NO, PDATE, ID"),
                  QStringLiteral("CRS_ID in (%1) and DEL='%2'").arg(ids, DBCharFalse()),
                  QStringLiteral("CRS_ID, MARK_NO, ID"), 150, QStringLiteral("Odczyt ocen"));
    if (!t) return false;
    const int cEntry = t->FieldIndexOf(QStringLiteral("CRS_ID")), cKind = t->FieldIndexOf(QStringLiteral("KIND")),
              cMark = t->FieldIndexOf(QStringLiteral("MARK")), cNo = t->FieldIndexOf(QStringLiteral("MARK_NO")),
              cDate = t->FieldIndexOf(QStringLiteral("PDATE"));
    for (int r = 0; r < t->Count(); ++r) {
      const QStringList& row = *t->GetRecord_SL(r);
      TMark m;
      m.Kind = row.value(cKind).trimmed().toInt();
      m.Mark = row.value(cMark).trimmed().toInt();
      m.MarkNo = row.value(cNo).trimmed().toInt();
      m.Date = IsEmptyOrNULL(row.value(cDate)) ? QString() : row.value(cDate).trimmed();
      AMarks[row.value(cEntry).trimmed().toInt()].push_back(m);
    }
  }
  return true;
}

const QStringList kAdded = {"NAME_FORENAME", "FAC_YEAR", "TEACHER", "CLOSING", "OWNER", "TIME_PLC", "SNAME",
                            "NAME_SHORT", "UTS_CD_TXT", "MARKS_FROM", "MARKS_TO", "MARKS_END", "MARKS_FROM_DATE",
                            "MARKS_TO_DATE", "MARKS_END_DATE", "MARKS_FROM_TIME", "MARKS_TO_TIME", "MARKS_END_TIME",
                            "ZAL", "ZAL_ID", "ZAL_MARKNO", "ZAL_PDATE", "EGZ", "EGZ_ID", "EGZ_MARKNO", "EGZ_PDATE",
                            "PDATE"};

// The class's own columns of a register row, by column index: worked out
// once a class and put into each of its rows.
using TUnitCells = std::vector<std::pair<int, QString>>;
TUnitCells UnitColumns(const TDbTable& T, const TUnit& U, const QString& ATeachers, bool AOwnerWithFaculty) {
  TUnitCells cells;
  const auto set = [&](const char* AName, const QString& AValue) {
    const int c = T.FieldIndexOf(QString::fromLatin1(AName));
    if (c >= 0) cells.emplace_back(c, AValue);
  };
  set("TEACHER", ATeachers);
  set("CLOSING", QString::number(U.Closing));
  set("OWNER", OwnerText(U, AOwnerWithFaculty));
  set("TIME_PLC", OneLine(U.GetUnitDaysList()));
  set("SNAME", U.Name);
  set("NAME_SHORT", U.NameShortcut);
  set("UTS_CD_TXT", U.CodeFormatted());
  const std::pair<const char*, TDateTime> periods[] = {
      {"MARKS_FROM", U.MarksFrom}, {"MARKS_TO", U.MarksTo}, {"MARKS_END", U.MarksEnd}};
  for (const auto& [name, value] : periods) {
    const QString n = QString::fromLatin1(name);
    set(n.toLatin1().constData(), Stamp(value, "yyyy-mm-dd hh:nn"));
    set((n + QStringLiteral("_DATE")).toLatin1().constData(), Stamp(value, "yyyy-mm-dd"));
    set((n + QStringLiteral("_TIME")).toLatin1().constData(), Stamp(value, "hh:nn"));
  }
  return cells;
}

void PutCells(QStringList& ARow, const TUnitCells& ACells) {
  for (const auto& [c, v] : ACells) ARow[c] = v;
}

QString TeacherFormat(const TfrmMonitDid& W) {
  QString format = W.ParamText(QStringLiteral("TEACHER_FORMAT"));
  if (format.isEmpty())
    format = W.FAltTeacherFormat ? QStringLiteral("$DEGREE $FORENAME $NAME")
                                 : QStringLiteral("$CODE $DEGREE_SHORT $NAME $FORENAME");
  return format;
}

// The register's columns as the store's lists: empty values print empty,
// line breaks within a value become "{@}".
void StoreColumn(const TDbTable& T, const QString& AColumn, const QString& AName) {
  const int c = T.FieldIndexOf(AColumn);
  TStringList lines;
  for (int r = 0; r < T.Count(); ++r) {
    QString v = c < 0 ? QString() : T.GetRecord_SL(r)->value(c);
    if (IsNULL(v)) v.clear();
    while (v.endsWith(u' ')) v.chop(1);
    lines.Add(OneLine(v));
  }
  VariableCUBE().AddVariableDBList(AName, lines, kGroup, false);
}

void StoreRegister(const TDbTable& T, bool AUnitList) {
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kGroup);
  const QStringList teachers =
      QStringLiteral("NAME_FORENAME,FAC_YEAR,FAC,MJR,SPC,YEARNO,SEMNO,SSYS,ALBUM=C.ALBUM,DEGNO=C.DEGNO,PA_ZIP,"
                     "PA_PLACE,PA_STREET,BIRTH_DATE,BIRTH_PLACE,CP=C.CP,UTS_CD=UTS_CD_TXT,OFR_CD=C.OFR_CD,"
                     "FRM_CD=C.FRM_CD,SNAME,SEM=C.SEM,TEACHER,CLOSING,TCH_CD=C.TCH_CD,TIME_PLC,OWNER,ZAL,EGZ")
          .split(u',');
  const QStringList units = QStringLiteral(
      "NAME_FORENAME,NAME,FORENAME,FORENAME2,FAC_YEAR,FAC,MJR,SPC,YEARNO,SEMNO,SSYS,ALBUM=C.ALBUM,DEGNO=C.DEGNO,"
      "PROFILE,PESEL,FINNO=S.FINNO,PA_ZIP,PA_PLACE,PA_STREET,BIRTH_DATE,BIRTH_PLACE,CP=C.CP,HR=C.HR,"
      "UTS_CD=UTS_CD_TXT,OFR_CD=C.OFR_CD,FRM_CD=C.FRM_CD,SNAME,NAME_SHORT,SEM=C.SEM,TEACHER,CLOSING,"
      "TCH_CD=C.TCH_CD,TIME_PLC,OWNER,MARKS_FROM,MARKS_TO,MARKS_END,MARKS_FROM_DATE,MARKS_TO_DATE,MARKS_END_DATE,"
      "MARKS_FROM_TIME,MARKS_TO_TIME,MARKS_END_TIME,ZAL,ZAL_ID,ZAL_MARKNO,ZAL_PDATE,EGZ,EGZ_ID,EGZ_MARKNO,"
      "EGZ_PDATE,PDATE")
                                .split(u',');
  for (const QString& item : AUnitList ? units : teachers) {
    const QString name = item.section(u'=', 0, 0);
    QString column = item.contains(u'=') ? item.section(u'=', 1) : name;
    // A student column the register reads with its alias.
    if (!item.contains(u'=') && T.FieldIndexOf(column) < 0) column = QStringLiteral("S.") + name;
    StoreColumn(T, column, name);
  }
  store.AlterVariable(QStringLiteral("BIRTH_DATE"), dbloCutTimeSafe, QString());
  if (AUnitList)
    for (const char* v : {"PDATE", "ZAL_PDATE", "EGZ_PDATE"})
      store.AlterVariable(QString::fromLatin1(v), dbloCutTimeSafe, QString());
}

// The unit list of the request; null when the server gave none.
std::unique_ptr<TUnitList> Units(TUnitsParams& AParams, const QString& ACaption, bool AHideEmpty) {
  AParams.RowsLimit = 0;
  return TFunctions::GetUnits(AParams, ACaption, AHideEmpty);
}

}  // namespace

TUnitsParams UnitListParams(const char* AWhereVariable) {
  TUnitsParams p;
  p.RowsLimit = 0;
  p.Semester = StoreValue("SEM").trimmed().toInt();
  p.FetchStrategy = StoreValue("STRATEGY");
  p.Where = StoreValue(AWhereVariable);
  p.Destination = StoreValue("DESTINATION");
  p.UnitTeacher = StoreValue("UTSTCH");
  p.UnitDay = StoreValue("UTSDAY");
  p.OfferBlock = StoreValue("OFRBLK");
  p.Groups = StoreValue("GRPSETDEF");
  p.MajorSet = StoreValue("MJRSETDEF");
  return p;
}

QString DictionaryShort(const char* ADictionary, int AID) {
  const auto dic = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(ADictionary));
  return dic && dic->ContainsKey(AID) ? dic->GetByID(AID)->Short : QString();
}

QString CourseText(const QString& AText) {
  QString t = IsNULL(AText) ? QString() : AText;
  t.replace(QStringLiteral("{@}"), QStringLiteral("\n")).remove(u'\r');
  qsizetype i = 0;
  while (i < t.size() && (t[i] == u'\n' || t[i] == u' ')) ++i;
  return t.mid(i).replace(u'\n', QStringLiteral("{@}"));
}

std::unique_ptr<TDbTable> PrepareDzienniczekZaj(TfrmMonitDid& W, const TUnitList& AUnits, int ASemester) {
  try {
    const QString semName = SemesterName(ASemester);
    const QString codes = AUnits.Fields(TUnitList::Code, QStringLiteral(","), QStringLiteral("'"));
    const QString format = TeacherFormat(W);
    const QString engagements = W.ParamText(QStringLiteral("SHOW_ENGAGEMENT"));
    auto t = Read(QStringLiteral("ID00260018"),
                  QStringLiteral("D_COURSES C left join E_STUDENTS S on S.UNV=C.UNV and S.ALBUM=C.ALBUM and "
                                 "S.DEGNO=C.DEGNO "),
                  QStringLiteral("C.ID|C.ID,C.SEM,C.UTS_CD,C.UNV,C.ALBUM,C.DEGNO,C.CP,C.OFR_CD,C.FRM_CD,C.TCH_CD,"
                                 "C.MARKS,C.LAST_ZAL,C.LAST_EGZ,C.HR,S.NAME, S.FORENAME2, S.FORENAME, S.FAC, S.MJR, "
                                 "S.SPC, S.YEARNO, S.SEMNO, S.SSYS, S.PA_ZIP, S.PROFILE,S.PA_PLACE, S.PA_STREET, "
                                 "S.BIRTH_DATE, S.BIRTH_PLACE, S.PESEL, S.FINNO"),
                  QStringLiteral("C.SEM=%1 and C.UTS_CD in (%2) and C.DEL='%3'")
                      .arg(QString::number(ASemester), codes.isEmpty() ? QStringLiteral("''") : codes, DBCharFalse()),
                  QStringLiteral("C.UTS_CD,S.NAME,S.FORENAME,C.ID"), 150, QStringLiteral("Odczyt wpisów na zajęcia"));
    if (!t) return nullptr;
    const int width = t->FieldCount();
    for (const QString& c : kAdded) t->AddCol(c, QString());
    const auto col = [&](const char* AName) { return t->FieldIndexOf(QString::fromLatin1(AName)); };
    const int cId = col("C.ID"), cSem = col("C.SEM"), cUts = col("C.UTS_CD"), cZal = col("C.LAST_ZAL"),
              cEgz = col("C.LAST_EGZ");
    // The marks of the entries that have any.
    QStringList marked;
    for (int r = 0; r < t->Count(); ++r) {
      const QStringList& row = *t->GetRecord_SL(r);
      if (!IsEmptyOrNULL(row.value(cZal)) || !IsEmptyOrNULL(row.value(cEgz))) marked << row.value(cId).trimmed();
    }
    std::map<int, std::vector<TMark>> marks;
    if (!marked.isEmpty() && !ReadMarks(marked, marks)) return nullptr;
    const int cName = col("S.NAME"), cForename = col("S.FORENAME"), cUnv = col("C.UNV"), cFac = col("S.FAC"),
              cYear = col("S.YEARNO"), cNameForename = col("NAME_FORENAME"), cFacYear = col("FAC_YEAR");
    const char* const markColumns[] = {"ZAL", "ZAL_ID", "ZAL_MARKNO", "ZAL_PDATE", "EGZ",
                                       "EGZ_ID", "EGZ_MARKNO", "EGZ_PDATE", "PDATE"};
    int markCells[9];
    for (int i = 0; i < 9; ++i) markCells[i] = col(markColumns[i]);
    std::map<QString, TUnitCells> classCells;
    std::set<QString> withEntries;
    for (int r = 0; r < t->Count(); ++r) {
      QStringList& row = *t->GetRecord_SL(r);
      const QString code = row.value(cUts).trimmed();
      const TUnit& u = AUnits.GetByKey(QString::number(ASemester) + u'_' + code);
      if (&u == &NullUnit() || u.ID < 0) {
        MsgError(QStringLiteral("(TfrmMonitDid.PrepareDzienniczekZaj) Nie znaleziono zajęć odpowiadających wpisowi"));
        return nullptr;
      }
      withEntries.insert(code);
      row[cSem] = semName;
      row[cNameForename] = row.value(cName).trimmed() + u' ' + row.value(cForename).trimmed();
      row[cFacYear] = FacultyShort(row.value(cUnv).trimmed().toInt(), row.value(cFac).trimmed().toInt()) +
                      QStringLiteral(" / ") + (IsNULL(row.value(cYear)) ? QString() : row.value(cYear).trimmed());
      auto cells = classCells.find(code);
      if (cells == classCells.end())
        cells = classCells.emplace(code, UnitColumns(*t, u, OneLine(u.GetTeachersList(format, engagements)), true)).first;
      PutCells(row, cells->second);
      QString zal, zalId, zalNo, zalDate, egz, egzId, egzNo, egzDate, dates;
      if (const auto it = marks.find(row.value(cId).trimmed().toInt()); it != marks.end())
        for (const TMark& m : it->second) {
          const bool pass = m.Kind == 1 || m.Kind == 3;
          (pass ? zal : egz) += u' ' + DictionaryShort("DIC_MARK", m.Mark);
          (pass ? zalId : egzId) += u' ' + QString::number(m.Mark);
          (pass ? zalNo : egzNo) += u' ' + QString::number(m.MarkNo);
          (pass ? zalDate : egzDate) += u' ' + m.Date;
          dates += u' ' + m.Date;
        }
      const QString* const texts[] = {&zal, &zalId, &zalNo, &zalDate, &egz, &egzId, &egzNo, &egzDate, &dates};
      for (int i = 0; i < 9; ++i) row[markCells[i]] = *texts[i];
    }
    // A class without entries prints as one row of its own.
    for (int i = 0; i < AUnits.Count(); ++i) {
      const TUnit& u = AUnits.Item(i);
      if (withEntries.count(u.Code.trimmed())) continue;
      QStringList row;
      for (int c = 0; c < t->FieldCount(); ++c) row << QString();
      row[cId] = u'x' + QString::number(t->Count());
      row[cSem] = semName;
      row[cUts] = u.Code.trimmed();
      row[col("C.OFR_CD")] = u.OfferCode;
      PutCells(row, UnitColumns(*t, u, OneLine(u.GetTeachersList(format, QString())), false));
      // A closing separator: the reader drops one, which would take an
      // empty last column with it.
      t->AddRec(row.join(QStringLiteral("{#}")) + QStringLiteral("{#}"));
    }
    Q_UNUSED(width);
    return t;
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(PrepareDzienniczekZaj) Błąd ogólny przygotowywania danych do wydruku!||") +
             QString::fromUtf8(e.what()));
    return nullptr;
  }
}

TTeacherOrder ReadTeacherOrder() {
  const auto order = [](const char* ATable) {
    std::map<int, int> out;
    auto t = SELECTToTable(QStringLiteral("ID00260019"), QString::fromLatin1(ATable), QStringLiteral("CD|CD,IDX"),
                           QString(), QStringLiteral("CD"));
    if (t)
      for (int r = 0; r < t->Count(); ++r)
        out[t->GetRecord_SL(r)->value(0).trimmed().toInt()] = t->GetRecord_SL(r)->value(1).trimmed().toInt();
    return out;
  };
  return {order("DIC_DEGREE"), order("DIC_TCHENG")};
}

QString GetTeachers(const TUnitList& AUnits, const TTeacherOrder& AOrder, const QString& AFormat, bool AShowGroups,
                    bool AReversedDegreeEng, const QString& AEngagements) {
  std::map<QString, std::unique_ptr<TTeacher>> teachers;
  for (int i = 0; i < AUnits.Count(); ++i) {
    const TUnit& u = AUnits.Item(i);
    for (const auto& [code, teacher] : u.Teachers) {
      if (!teacher || IsNullTeacher(teacher.get())) continue;
      auto& held = teachers[teacher->Code.trimmed()];
      if (!held) held = std::make_unique<TTeacher>(*teacher);
      held->Groups.insert(u.CodeFormatted(), QString());
    }
  }
  std::vector<const TTeacher*> sorted;
  for (const auto& [code, t] : teachers) sorted.push_back(t.get());
  if (!sorted.empty()) {
    const std::map<int, int>& degrees = AOrder.Degrees;
    const std::map<int, int>& engagements = AOrder.Engagements;
    const auto idx = [](const std::map<int, int>& AOrder, int ACode) {
      const auto it = AOrder.find(ACode);
      return it == AOrder.end() ? 0 : it->second;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TTeacher* A, const TTeacher* B) {
      const int da = idx(degrees, A->Degree), db = idx(degrees, B->Degree);
      if (da != db) return AReversedDegreeEng ? da > db : da < db;
      const int ea = idx(engagements, A->Engagement), eb = idx(engagements, B->Engagement);
      if (ea != eb) return AReversedDegreeEng ? ea > eb : ea < eb;
      if (const int c = A->Name.compare(B->Name); c != 0) return c < 0;
      return A->Forename.compare(B->Forename) < 0;
    });
  }
  QStringList engagementList;
  for (const QString& e : AEngagements.split(u',', Qt::SkipEmptyParts)) engagementList << e.trimmed();
  // A comma text with strict delimiting: an item holding a comma or a
  // quote is quoted; then the commas become the list separator.
  QStringList items;
  for (const TTeacher* t : sorted) {
    QString text = t->GetTeacherFormatted(AFormat, &engagementList, AShowGroups);
    if (text.contains(u',') || text.contains(u'"'))
      text = u'"' + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
    items << text;
  }
  return items.join(u',').replace(u',', QStringLiteral("{@}")).replace(u'|', QStringLiteral(", "));
}

void StoreDestinationSets(const TUnitList& AUnits) {
  std::vector<std::unique_ptr<TGroupSet>> groupSets;
  std::vector<std::unique_ptr<TMajorSet>> majorSets;
  std::set<QString> seenGroups, seenMajors;
  const auto gateway = TGroupSetGatewayFactory::GetGateway();
  for (int i = 0; gateway && i < AUnits.Count(); ++i) {
    const TUnit& u = AUnits.Item(i);
    const QString g = u.DestinationGroups.trimmed(), m = u.DestinationMajors.trimmed();
    if (!g.isEmpty() && !IsNULL(g) && seenGroups.insert(g).second)
      if (auto set = gateway->GetGroupSet(g)) groupSets.push_back(std::move(set));
    if (!m.isEmpty() && !IsNULL(m) && seenMajors.insert(m).second)
      if (auto set = gateway->GetMajorSet(m)) majorSets.push_back(std::move(set));
  }
  TVariableCUBE& store = VariableCUBE();
  const auto publish = [&store](const char* APrefix, const QStringList& AIds, const QStringList& ACodes,
                                const QStringList& ANames) {
    const QString p = QString::fromLatin1(APrefix);
    const std::pair<QString, const QStringList*> lists[] = {
        {p + QStringLiteral("_ID"), &AIds}, {p + QStringLiteral("_CODE"), &ACodes}, {p + QStringLiteral("_NAME"), &ANames}};
    for (const auto& [name, items] : lists) {
      TStringList l;
      for (const QString& s : *items) l.Add(s);
      store.AddVariableDBList(name, l, QString(), false);
    }
  };
  QStringList ids, codes, names;
  if (groupSets.empty()) {
    ids << QStringLiteral("-2");
    codes << QString();
    names << QString();
  }
  for (const auto& set : groupSets) {
    ids << QStringLiteral("-1");
    codes << set->Code();
    names << set->Name();
    for (const auto& g : set->Groups()) {
      ids << QStringLiteral("0");
      codes << g->Code();
      names << g->Name();
    }
  }
  publish("DEST_GROUP", ids, codes, names);
  ids.clear();
  codes.clear();
  names.clear();
  if (majorSets.empty()) {
    ids << QStringLiteral("-2");
    codes << QString();
    names << QString();
  }
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  const auto star = [](const QString& AText) { return AText.trimmed().isEmpty() ? QStringLiteral("*") : AText.trimmed(); };
  for (const auto& set : majorSets) {
    ids << QStringLiteral("-1");
    codes << set->Code();
    names << set->Name();
    for (const auto& m : set->Majors()) {
      // The simple short names of the major's levels, then its study
      // system and type.
      const auto level = [&](int AMjr, int ASpc, int ASpz, int ALevel) -> const TMajorsEntry* {
        if (!majors) return nullptr;
        TStudyVector v;
        v.Clear();
        v.SetUniversity(m->University());
        v.SetFaculty(ALevel >= 1 ? m->Faculty() : 0);
        v.SetMajor(AMjr);
        v.SetSpeciality(ASpc);
        v.SetSpecialization(ASpz);
        const TMajorsEntry* e = majors->GetByStudyVector(v);
        return e && e->ID >= 0 ? e : nullptr;
      };
      const TMajorsEntry* entries[] = {level(0, 0, 0, 0), level(0, 0, 0, 1), level(m->Major(), 0, 0, 2),
                                       level(m->Major(), m->Speciality(), 0, 3),
                                       level(m->Major(), m->Speciality(), m->Specialization(), 4)};
      QStringList parts;
      for (const TMajorsEntry* e : entries) parts << star(e ? e->SimpleShort : QString());
      parts << star(DictionaryShort("DIC_SSYS", m->StudiesSystem())) << star(DictionaryShort("DIC_STYP", m->StudiesType()));
      ids << QStringLiteral("0");
      codes << parts.join(u'-');
      const TMajorsEntry* own = entries[4] ? entries[4] : entries[3] ? entries[3] : entries[2];
      names << (own ? own->Name : QString());
    }
  }
  publish("DEST_MAJOR", ids, codes, names);
}

bool PrintDzienniczekZaj(TfrmMonitDid& W) {
  W.FAltTeacherFormat = W.ParamDBCharTrue(QStringLiteral("ALT_TEACHER_FORMAT"));
  W.FLongTitle = W.ParamDBCharTrue(QStringLiteral("LONG_TITLE"));
  W.FHideEmptyUnits = W.ParamDBCharTrue(QStringLiteral("HIDE_EMPTY_UNITS"));
  auto reset = qScopeGuard([&W] {
    W.FHideEmptyUnits = false;
    RestoreCursor(nullptr);
  });
  const QString subtype = StoreValue("SUBTYPE").trimmed();
  std::unique_ptr<TUnitList> units;
  int sem = 0;
  if (subtype == u"6") {
    QString answer;
    TOOL_ChooseSemester(QString(), QStringLiteral("Wybierz semestr, dla którego chcesz wydrukować dzienniczki zajęć:"),
                        QString(), false, QString(), answer);
    sem = answer.trimmed().toInt();
    if (sem <= 0) return false;
    SetHourglass(nullptr);
    QStringList codes;
    // The teacher list's codes, one a line.
    QStringList lines;
    if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("CODE"))) lines = v->Lines();
    for (const QString& c : lines)
      if (!c.trimmed().isEmpty()) codes << u'\'' + QString(c.trimmed()).replace(u'\'', QLatin1String("''")) + u'\'';
    if (codes.isEmpty()) return false;
    TUnitsParams p;
    p.Semester = sem;
    p.FetchStrategy = QStringLiteral("1");
    p.Destination = QStringLiteral("1");
    p.UnitTeacher = u'(' + codes.join(u',') + u')';
    units = Units(p, QStringLiteral("Odczyt zajęć"), false);
  } else if (subtype == u"7") {
    SetHourglass(nullptr);
    TUnitsParams p = UnitListParams("WHERE");
    sem = p.Semester;
    units = Units(p, QStringLiteral("Odczyt zajęć"), W.FHideEmptyUnits);
  } else {
    return false;
  }
  if (InfoIf(!units || units->IsEmpty(), QStringLiteral("Brak danych do wydruku."))) return false;
  if (subtype == u"7") StoreDestinationSets(*units);
  auto table = PrepareDzienniczekZaj(W, *units, sem);
  if (!table) return false;
  StoreRegister(*table, subtype == u"7");
  if (subtype == u"7") {
    const QString format = W.ParamText(QStringLiteral("TEACHER_FORMAT"));
    const bool reversed = Char2Bool(W.ParamText(QStringLiteral("REVERSE_DEGREE_AND_ENG")));
    const QString engagements = W.ParamText(QStringLiteral("SHOW_ENGAGEMENT"));
    const TTeacherOrder order = ReadTeacherOrder();
    TVariableCUBE& store = VariableCUBE();
    store.AddVariableString(QStringLiteral("TEACHERS"), GetTeachers(*units, order, format, false, reversed, engagements),
                            kGroup);
    if (Char2Bool(W.ParamText(QStringLiteral("SHOW_TEACHER_GROUPS"))))
      store.AddVariableString(QStringLiteral("TEACHERS_WITH_GROUPS"),
                              GetTeachers(*units, order, format, true, reversed, engagements), kGroup);
    if (TDebug::Instance().Debug)
      TDebug::Instance().SaveToFile(store.SerializeToString(kGroup).split(u'\n'), QStringLiteral("var.csv"));
  }
  return true;
}

void InstallClassRegisterKinds() {
  TMonitDidKind k;
  k.Build = PrintDzienniczekZaj;
  RegisterMonitDidKind(mdtDzienniczekZaj, k);
}
