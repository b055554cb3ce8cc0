// The students of a printing list with their study duration and latest
// semester, with their semester record of one semester, with one mean of
// each of two semesters, and with every semester record.

#include <QScopeGuard>
#include <QSet>
#include <array>
#include <map>
#include <vector>

#include "Components/controls/LigControls.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.MjrDef.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/StudyVector.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/engine/VariableOperations.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kGridGroup = QStringLiteral("VARGRP_LISTA_Z_GRIDA");
const QString kMeansGroup = QStringLiteral("VARGRP_LISTA_SREDNICH");
const QString kNoData = QStringLiteral("Brak danych do wydruku.");
const QString kReading = QStringLiteral("Wczytywanie danych studentów");

QString StoreValue(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue().trimmed() : QString();
}

// A cell's integer as QString::toInt reads it, the digits of a short one
// read by hand.
int CellInt(QStringView ACell) {
  if (ACell.isEmpty() || ACell.size() > 9) return ACell.toInt();
  int v = 0;
  for (const QChar c : ACell) {
    if (c < u'0' || c > u'9') return ACell.toInt();
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

// The printing list's query as the list window stored it.
struct TListQuery {
  QString Table = StoreValue("PRN_STUDENTS_TABLE");
  QString Where = StoreValue("PRN_STUDENTS_WHERE");
  QString Order = StoreValue("PRN_STUDENTS_ORDER");
  QString Prefix = StoreValue("PRN_STUDENTS_PREFIX");
  QString Sem = StoreValue("PRN_STUDENTS_SEM");
};

QString AppendOrder(const QString& AOrder, const QString& AItem) {
  if (AOrder.contains(AItem, Qt::CaseInsensitive)) return AOrder;
  return AOrder.isEmpty() ? AItem : AOrder + u',' + AItem;
}

QString AndWhere(const QString& AWhere, const QString& ACondition) {
  return AWhere.isEmpty() ? ACondition : AWhere + QStringLiteral(" and ") + ACondition;
}

// The semester record of one semester beside the student. The semester
// column is named with its alias: the student table has one of that name.
QString SemesterJoin(int ASemester) {
  return QStringLiteral(" LEFT JOIN D_STDSEM SEM on (S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and S.DEGNO=SEM.DEGNO "
                        "and SEM.SEM='%1')")
      .arg(ASemester);
}

const QString kPersonal = QStringLiteral(
    "S.ID,IDKEY,S.ALBUM,S.DEGNO,S.UNV,S.NAME,S.FORENAME,S.FORENAME2,MOTHER_FNAME,YEARNO,FATHER_FNAME,PREV_NAME,PESEL,"
    "NIP,BIRTH_DATE,BIRTH_PLACE,SEX,PA_PLACE,PA_ZIP,PA_STREET,PA_PHONE_NO,PA_CITIZEN_PL,PA_COMMUTING,PA_COUNTRY,"
    "STATUS,START_DATE,FINISH_DATE,REM,EMAIL,DISTANCE,MARKED,FINNO,FRM_CD,ZEROSEM,PASS,UNV_REGPOS,UNV_REGLAB,"
    "UNV_REGTS,FAC_REGPOS,FAC_REGLAB,FAC_REGTS");

QString VectorColumns(const QString& APrefix, const QString& ALast) {
  QStringList out;
  for (const char* c : {"FAC", "MJR", "SPC", "SPZ", "SSYS", "STYP", "BRANCH", "SEMNO"})
    out << APrefix + QString::fromLatin1(c);
  out << ALast;
  return out.join(u',');
}

// The common reading steps: S.ID closes the order, an empty result is
// reported. The rows stay as read (YearNumbers gives YEARNO its values).
std::unique_ptr<TDbTable> ReadStudents(const QString& ATable, const QString& AFields, const QString& AWhere,
                                       const QString& AOrder, const QString& ACaption) {
  std::unique_ptr<TDbTable> t;
  {
    const QString kept = DbTableLoaderCaption();
    auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = ACaption;
    t = SELECTToTable(QStringLiteral("ID00260010"), ATable, QStringLiteral("S.ID|") + AFields, AWhere,
                      AppendOrder(AOrder, QStringLiteral("S.ID")), tmSimple, 0, QString(), QString(), false,
                      drmNormal, 75);
  }
  if (!t) return nullptr;
  if (t->Count() == 0) {
    MsgInfo(kNoData);
    return nullptr;
  }
  return t;
}

// The table's columns as list variables of the group (and AAdded after
// them, the columns AGiven alone gives), each column's lines made when a
// template first reads it. AGiven, when given, may give a column's lines
// whole (true; false publishes the column as read); it keeps what it reads.
// With the alterations an empty or null value prints empty, in the register
// labels "0", and the register times lose their milliseconds; without, both
// print "---".
using TColumnValues = std::function<bool(int ACol, QStringList& ALines)>;
using TTable = std::shared_ptr<const TDbTable>;
void Publish(const TTable& ATable, const QString& AGroup, bool AAlter, TColumnValues AGiven = {},
             const QStringList& AAdded = {}) {
  const int unvLab = ATable->FieldIndexOf(QStringLiteral("UNV_REGLAB"));
  const int facLab = ATable->FieldIndexOf(QStringLiteral("FAC_REGLAB"));
  const int fields = ATable->FieldCount();
  PublishTableColumnLinesLater(
      ATable, AGroup,
      [table = ATable.get(), AAlter, given = std::move(AGiven), unvLab, facLab, fields](int ACol,
                                                                                       QStringList& ALines) {
        const QString empty = !AAlter                             ? QStringLiteral("---")
                              : ACol == unvLab || ACol == facLab ? QStringLiteral("0")
                                                                 : QString();
        if (given && given(ACol, ALines)) {
          for (QString& v : ALines)
            if (v.isEmpty() || IsNullText(v)) v = empty;
        } else if (ACol < fields) {
          AppendCellLines(*table, ACol, empty, ALines);
        } else {
          ALines.fill(empty, table->Count());
        }
      },
      AAdded, true);
  if (!AAlter) return;
  TVariableCUBE& store = VariableCUBE();
  store.AlterVariable(QStringLiteral("UNV_REGTS"), dbloCutMilisecSafe, QString());
  store.AlterVariable(QStringLiteral("FAC_REGTS"), dbloCutMilisecSafe, QString());
}

// YEARNO's lines: the year number follows the semester number, each
// distinct one's text made once. A table without either column publishes
// YEARNO as read.
TColumnValues YearNumbers(const TTable& ATable) {
  const int year = ATable->FieldIndexOf(QStringLiteral("YEARNO")),
            semno = ATable->FieldIndexOf(QStringLiteral("SEMNO"));
  return [table = ATable, year, semno](int ACol, QStringList& ALines) {
    if (ACol != year || year < 0 || semno < 0) return false;
    std::map<int, QString> texts;
    for (int r = 0; r < table->Count(); ++r) {
      const int y = (CellInt(table->GetCellView_SL(r, semno).trimmed()) + 1) / 2;
      auto known = texts.find(y);
      if (known == texts.end()) known = texts.emplace(y, QString::number(y)).first;
      ALines.append(known->second);
    }
    return true;
  };
}

void CopyList(const QString& AFrom, const QString& ATo) {
  TVariableCUBE& store = VariableCUBE();
  TStringList lines;
  if (const TVariable* v = store.FindVariable(AFrom); v && v->SL)
    for (int i = 0; i < v->SL->Count(); ++i) lines.Add((*v->SL)[i]);
  store.AddVariableDBList(ATo, lines, QString(), false);
}

// The latest semester of a listed student (S), read with him: the last of
// his semester records, none when he has none. One subquery a row in the
// list's own read: no request of its own, no rows to match to the list's.
const QString kLatestSemester = QStringLiteral(
    "(SELECT MAX(MXS.SEM) FROM D_STDSEM MXS WHERE MXS.UNV=S.UNV and MXS.ALBUM=S.ALBUM and MXS.DEGNO=S.DEGNO) AS "
    "MAX_STUDENT_SEM_CD");

}  // namespace

bool IsNullTextOfItsSize(QStringView AValue) {
  // The null text as the server sends it, compared whole; any other case of
  // it only when the first letter may be its.
  if (AValue.size() != NullValueText.size()) return false;
  if (AValue == NullValueText) return true;
  return (AValue[0] == u'n' || AValue[0] == u'N') && AValue.compare(NullValueText, Qt::CaseInsensitive) == 0;
}

namespace {

// Each column to publish with its variable's name: the name after "AS" or
// after the table's alias, "COUNT(*)" as COUNT; a name taken already, or
// none, is left out.
void ForEachPublishedColumn(const TDbTable& ATable, const QStringList& AAdded,
                            const std::function<void(int ACol, const QString& AName)>& AColumn) {
  QSet<QString> published;
  const int fields = ATable.FieldCount();
  for (int c = 0; c < fields + int(AAdded.size()); ++c) {
    QString name = c < fields ? ATable.GetFieldName(c).trimmed() : AAdded[c - fields];
    if (const qsizetype as = name.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive); as >= 0)
      name = name.mid(as + 4).trimmed();
    else if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
      name = name.mid(dot + 1).trimmed();
    if (name.compare(QLatin1String("COUNT(*)"), Qt::CaseInsensitive) == 0) name = QStringLiteral("COUNT");
    if (name.isEmpty() || published.contains(name.toUpper())) continue;
    published.insert(name.toUpper());
    AColumn(c, name);
  }
}

}  // namespace

void PublishTableColumnLines(const TDbTable& ATable, const QString& AGroup, const TColumnLines& ALines,
                             const QStringList& AAdded, bool ANullsEmptied) {
  const int rows = ATable.Count();
  ForEachPublishedColumn(ATable, AAdded, [&](int c, const QString& name) {
    QStringList lines;
    lines.reserve(rows);
    ALines(c, lines);
    VariableCUBE().AddVariableDBLines(name, std::move(lines), AGroup, ANullsEmptied);
  });
}

void PublishTableColumnLinesLater(const std::shared_ptr<const TDbTable>& ATable, const QString& AGroup,
                                  TColumnLines ALines, const QStringList& AAdded, bool ANullsEmptied) {
  const int rows = ATable->Count();
  // One maker shared by the columns; each column's keeps the table.
  const auto lines = std::make_shared<const TColumnLines>(std::move(ALines));
  ForEachPublishedColumn(*ATable, AAdded, [&](int c, const QString& name) {
    VariableCUBE().AddVariableDBLinesLater(
        name,
        [table = ATable, lines, c, rows] {
          QStringList out;
          out.reserve(rows);
          (*lines)(c, out);
          return out;
        },
        rows, AGroup, ANullsEmptied);
  });
}

void PublishTableColumns(const TDbTable& ATable, const QString& AGroup, const TCellText& AText,
                         const QStringList& AAdded) {
  const int fields = ATable.FieldCount(), rows = ATable.Count();
  PublishTableColumnLines(
      ATable, AGroup,
      [&](int ACol, QStringList& ALines) {
        for (int r = 0; r < rows; ++r)
          ALines.append(AText(r, ACol, ACol < fields ? ATable.GetCellView_SL(r, ACol) : QStringView()));
      },
      AAdded);
}

void AppendCellLines(const TDbTable& ATable, int ACol, const QString& AEmpty, QStringList& ALines) {
  const int rows = ATable.Count();
  if (rows <= 0) return;
  // The lines are written in place. A cell read as the one above it (as
  // most cells of a list's column are) takes that one's line without a look
  // at its text; any other becomes AEmpty or its own text.
  const qsizetype at = ALines.size();
  ALines.resize(at + rows);
  QString* out = ALines.data() + at;
  QStringView above;
  const QString* line = nullptr;
  for (int r = 0; r < rows; ++r) {
    const QStringView cell = ATable.GetCellView_SL(r, ACol);
    if (!line || !SameCellText(cell, above)) {
      above = cell;
      if (cell.isEmpty() || IsNullText(cell)) {
        line = &AEmpty;
      } else {
        out[r] = cell.toString();
        line = &out[r];
        continue;
      }
    }
    // A copy moved into the null line: no call (copy-assigning is one).
    out[r] = QString(*line);
  }
}

void PublishTableColumns(const TDbTable& ATable, const QString& AGroup, const QString& ANullText) {
  PublishTableColumns(ATable, AGroup,
                      [&](int, int, QStringView ACell) { return IsNullText(ACell) ? ANullText : ACell.toString(); });
}

QString ListaZGridaFields(const QString& APrefix) {
  return kPersonal + QStringLiteral(",MEAN_STIP,MEAN_DID,EMAIL1,TOWN,") +
         VectorColumns(APrefix, APrefix + QStringLiteral("ITS,") + APrefix + QStringLiteral("PROFILE"));
}

bool PrepareListaZGrida(TfrmMonitDid&) {
  const TListQuery list;
  // The table is published as read: its rows never become lists of texts;
  // the year number and the study durations of each student come beside it,
  // his latest semester ("0": none) from its own column.
  const TTable t = ReadStudents(list.Table, ListaZGridaFields(list.Prefix) + u',' + kLatestSemester, list.Where,
                                list.Order, kReading);
  if (!t) return false;
  const int rows = t->Count(), fields = t->FieldCount();
  QStringList years(rows, QStringLiteral("0")), sems(rows, QStringLiteral("0")), latest;
  const TTDic_MjrDef* defs = TTDictionary::GetTDicMajorsDef();
  const int latestAt = fields - 1;
  latest.reserve(rows);
  AppendCellLines(*t, latestAt, QStringLiteral("0"), latest);
  for (QString& l : latest) l = l.trimmed();
  // The columns of the study vector, found once; the duration of each
  // distinct vector looked up once.
  const char* const vector[] = {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE"};
  int at[9];
  for (int i = 0; i < 9; ++i) at[i] = t->FieldIndexOf(QString::fromLatin1(vector[i]));
  // A vector's texts of its study duration in years and in semesters.
  std::map<std::array<int, 9>, std::pair<QString, QString>> durations;
  // A row whose vector cells read as those of the row above has its vector.
  std::array<QStringView, 9> above;
  auto known = durations.end();
  for (int r = 0; r < rows; ++r) {
    std::array<QStringView, 9> raw;
    bool same = known != durations.end();
    for (int i = 0; i < 9; ++i) {
      raw[size_t(i)] = at[i] < 0 ? QStringView() : t->GetCellView_SL(r, at[i]);
      same = same && SameCellText(raw[size_t(i)], above[size_t(i)]);
    }
    above = raw;
    if (same) {
      years[r] = known->second.first;
      sems[r] = known->second.second;
      continue;
    }
    std::array<int, 9> key;
    for (int i = 0; i < 9; ++i) key[size_t(i)] = at[i] < 0 ? 0 : CellInt(raw[size_t(i)].trimmed());
    known = durations.find(key);
    if (known == durations.end()) {
      TStudyVector v;
      v.Clear();
      v.SetUniversity(key[0]);
      v.SetFaculty(key[1]);
      v.SetMajor(key[2]);
      v.SetSpeciality(key[3]);
      v.SetSpecialization(key[4]);
      v.FBranch = key[5];
      v.FStudyType = key[6];
      v.FStudySystem = key[7];
      v.FProfile = key[8];
      const int hi = defs ? defs->GetSemNoHi(v, false) : -1, lo = defs ? defs->GetSemNoLo(v) : -1;
      std::pair<QString, QString> texts{QStringLiteral("BŁĄD"), QStringLiteral("BŁĄD")};
      if (hi != -1 && lo != -1) texts = {FloatAsStr((hi - lo + 1) / 2.0, 1), QString::number(hi - lo + 1)};
      known = durations.emplace(key, std::move(texts)).first;
    }
    years[r] = known->second.first;
    sems[r] = known->second.second;
  }
  const QStringList added = {QStringLiteral("STUDY_DURATION_YEARS"), QStringLiteral("STUDY_DURATION_SEMS")};
  VariableCUBE().RemoveVariablesInGroup(kGridGroup);
  Publish(t, kGridGroup, true,
          [yearNumbers = YearNumbers(t), latest, years, sems, fields, latestAt](int ACol, QStringList& ALines) {
            if (ACol < fields && ACol != latestAt) return yearNumbers(ACol, ALines);
            ALines = ACol == latestAt ? latest : ACol == fields ? years : sems;
            return true;
          },
          added);
  return true;
}

bool PrepareListaSrednich(TfrmMonitDid&) {
  TListQuery list;
  QString sem = list.Sem;
  QString where = list.Where;
  if (sem.isEmpty() || sem == u"0") {
    TOOL_ChooseSemester(QString(), QStringLiteral("Wybierz semestr, dla którego chcesz wydrukować średnie:"),
                        QString(), false, QString(), sem);
    if (sem.trimmed().toInt() <= 0) return false;
    sem = QString::number(sem.trimmed().toInt());
    where = AndWhere(where, QStringLiteral("SEM.SEM='") + sem + u'\'');
  }
  SetHourglass(nullptr);
  auto cursor = qScopeGuard([] { RestoreCursor(nullptr); });
  QString table = list.Table;
  if (!table.contains(QLatin1String("D_STDSEM"), Qt::CaseInsensitive)) table += SemesterJoin(sem.toInt());
  const QString fields = kPersonal + QStringLiteral(",TOWN_SIZE,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,MEAN6,MEAN7,MEAN8,"
                                                    "MEAN_STIP,MEAN_DID,") +
                         VectorColumns(QStringLiteral("SEM."), QStringLiteral("SEM.ITS"));
  const TTable t = ReadStudents(table, fields, where, list.Order, kReading);
  if (!t) return false;
  VariableCUBE().RemoveVariablesInGroup(kMeansGroup);
  VariableCUBE().AddVariableString(QStringLiteral("SEM"), sem, kMeansGroup);
  Publish(t, kMeansGroup, true, YearNumbers(t));
  return true;
}

void PrepareMultiSemMeanPage(TfrmMonitDid& W) {
  if (WaitWindow()) WaitEnd();
  W.SetClientWidth(600);
  W.SetClientHeight(220);
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("pMultiSemMean"));
  p->SetParent(&W);
  auto* h = PlaceControl<TLigLabel>(&W, p, "lMultiSemMean", 10, 8, 580, 18);
  h->Font().SetStyle(fsBold);
  h->SetCaption(QStringLiteral("Proszę wybrać semestry i średnie, które mają znaleźć się na wydruku"));
  QStringList ids, names, shorts;
  DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
  const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  const char* const semNames[] = {"ocbSem1", "ocbSem2"};
  const char* const meanNames[] = {"ocbMean1", "ocbMean2"};
  for (int i = 0; i < 2; ++i) {
    const int top = 45 + i * 60;
    PlaceControl<TLigLabel>(&W, p, nullptr, 10, top + 3, 80, 16)->SetCaption(QStringLiteral("Semestr :"));
    auto* sem = PlaceControl<TLigComboBox>(&W, p, semNames[i], 90, top, 220, 22);
    for (int k = 0; k < ids.size(); ++k)
      if (ids[k].trimmed().toInt() != 0) sem->AddItem(names.value(k), ids[k].trimmed());
    sem->SetDropDownCount(12);
    sem->SelectItemByKey(current);
    PlaceControl<TLigLabel>(&W, p, nullptr, 330, top + 3, 70, 16)->SetCaption(QStringLiteral("Średnia :"));
    auto* mean = PlaceControl<TLigComboBox>(&W, p, meanNames[i], 400, top, 180, 22);
    for (int m = 1; m <= 5; ++m) mean->AddItem(QStringLiteral("Średnia %1").arg(m), QStringLiteral("MEAN%1").arg(m));
    mean->SetItemIndex(0);
  }
  W.ShowPage(p);
  W.btnOK->SetEnabled(true);
}

bool PrepareMultiSemMean(TfrmMonitDid& W) {
  const auto key = [&W](const char* AName) {
    auto* c = dynamic_cast<TLigComboBox*>(W.FindComponent(QString::fromLatin1(AName)));
    return c && c->ItemIndex() >= 0 ? c->SelectedKey().trimmed() : QString();
  };
  const QString sem1 = key("ocbSem1"), sem2 = key("ocbSem2"), mean1 = key("ocbMean1"), mean2 = key("ocbMean2");
  if (sem1.isEmpty() || sem2.isEmpty() || mean1.isEmpty() || mean2.isEmpty()) return false;
  // The mean keys become column names: only the combo's own keys pass.
  static const QStringList means = {"MEAN1", "MEAN2", "MEAN3", "MEAN4", "MEAN5"};
  if (!means.contains(mean1) || !means.contains(mean2)) return false;
  const TListQuery list;
  if (list.Table.contains(QLatin1String("D_STDSEM"), Qt::CaseInsensitive)) {
    MsgWarning(QStringLiteral("Wydruk ten należy wykonywać bez ustawionego filtra \"Semestr\""));
    return false;
  }
  const QString fields = kPersonal + QStringLiteral(",TOWN,") + mean1 + QStringLiteral(",MEAN_STIP,MEAN_DID,") +
                         VectorColumns(QStringLiteral("SEM."), QStringLiteral("SEM.ITS"));
  const TTable first = ReadStudents(list.Table + SemesterJoin(sem1.toInt()), fields, list.Where, list.Order,
                                    kReading + QStringLiteral(" (semestr 1)"));
  if (!first) return false;
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMeansGroup);
  store.AddVariableString(QStringLiteral("SEM1"), sem1, kMeansGroup);
  Publish(first, kMeansGroup, true, YearNumbers(first));
  CopyList(mean1, QStringLiteral("MEAN_SEM1"));
  const TTable second = ReadStudents(list.Table + SemesterJoin(sem2.toInt()), QStringLiteral("S.ID, ") + mean2,
                                     list.Where, list.Order, kReading + QStringLiteral(" (semestr 2)"));
  if (!second) return false;
  store.AddVariableString(QStringLiteral("SEM2"), sem2, kMeansGroup);
  Publish(second, kMeansGroup, false);
  CopyList(mean2, QStringLiteral("MEAN_SEM2"));
  return true;
}

bool PrepareSrednieZSemestrow(TfrmMonitDid&) {
  const TListQuery list;
  if (!list.Sem.isEmpty() && list.Sem != u"0") {
    MsgWarning(QStringLiteral("Ten wydruk może być wydrukowany tylko jeśli nie wybrano semestru akademickiego na "
                              "głownym filtrze!"));
    return false;
  }
  SetHourglass(nullptr);
  auto cursor = qScopeGuard([] { RestoreCursor(nullptr); });
  const QString table = QStringLiteral("D_STDSEM SEM LEFT JOIN E_STUDENTS S ON (S.UNV=SEM.UNV and "
                                       "S.ALBUM=SEM.ALBUM and S.DEGNO=SEM.DEGNO)");
  const QString fields = kPersonal + QStringLiteral(",USE_PA,TA_PLACE,TA_ZIP,TA_STREET,TA_POSTOFFICE,PA_POSTOFFICE,"
                                                    "TOWN,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,MEAN6,MEAN7,MEAN8,MEAN_STIP,"
                                                    "MEAN_DID,") +
                         VectorColumns(QStringLiteral("S."), QStringLiteral("SEM.SEM"));
  const TTable t =
      ReadStudents(table, fields, list.Where, AppendOrder(list.Order, QStringLiteral("SEM.SEM")), kReading);
  if (!t) return false;
  VariableCUBE().RemoveVariablesInGroup(kMeansGroup);
  Publish(t, kMeansGroup, true, YearNumbers(t));
  return true;
}

void InstallMonitDidListKinds() {
  const auto direct = [](TMonitDidType AType, bool (*ABuild)(TfrmMonitDid&)) {
    TMonitDidKind k;
    k.Build = ABuild;
    RegisterMonitDidKind(AType, k);
  };
  direct(mdtListaZGrida, PrepareListaZGrida);
  direct(mdtListaSrednich, PrepareListaSrednich);
  direct(mdtSrednieZSemestrow, PrepareSrednieZSemestrow);
  direct(mdtSiatkaGodzPlc, PrepareSiatkaGodzPlc);
  TMonitDidKind multi;
  multi.Dialog = true;
  multi.PreparePage = PrepareMultiSemMeanPage;
  multi.Build = PrepareMultiSemMean;
  RegisterMonitDidKind(mdtMultiSemMean, multi);
}
