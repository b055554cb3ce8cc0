// The pass record, the diploma supplement and the student register of the
// didactics printout window, and the window behind the MONIT_DID tag.

#include <QScopeGuard>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/Gateway.E.Dissertation.h"
#include "middletier/Gateway.E.Student.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ClassRegister.h"
#include "printouts/windows/Printouts.CourseLists.h"
#include "printouts/windows/Printouts.PlanOfClasses.h"
#include "printouts/windows/Printouts.GUI.CourseOrderer.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/Printouts.MarkStats.h"
#include "printouts/windows/Printouts.TeachingOrder.h"
#include "printouts/windows/Printouts.RegistryKinds.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/Printouts.StudentRegister.h"
#include "printouts/windows/Printouts.TeacherKinds.h"
#include "printouts/windows/Printouts.Suplement.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Group shared by the pass record and the supplement. PrepareProtokolZal empties it before filling
// it, so lists and dictionaries of an earlier print do not mix with the new ones.
const QString kProtZal = QStringLiteral("VARGRP_PROT_ZAL");

// A name the store lacks reads as empty text, which is why the callers test the student table's
// text for emptiness instead of looking the variable up themselves.
QString StoreText(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue() : QString();
}

// The order here is the order of the fields in the select. The names must stay in capitals:
// ProtokolZalFields looks them up, case-sensitively, in an upper-cased copy of StudentAllFields
// and leaves out those it does not find.
const QStringList& StudentColumns() {
  static const QStringList columns = QStringLiteral(
      "ALBUM,ID,NAME,FORENAME,FORENAME2,FAC,MJR,SPC,SPZ,SSYS,STYP,PROFILE,YEARNO,SEMNO,DEGNO,BRANCH,FINNO,"
      "FATHER_FNAME,REM,MOTHER_FNAME,BIRTH_DATE,BIRTH_PLACE,PA_STREET,PA_PLACE,PA_ZIP,PA_COUNTRY,TA_COUNTRY,EMAIL,"
      "SEX,STATUS,SS_NAME,SS_PLACE,PESEL,START_DATE,FINISH_DATE,UNV,ENR_ACCEPT_COND,QUALIF,REMARKS,MEAN6,MEAN_DID,"
      "VQZ_POINTS_EXAM1,VQZ_POINTS_EXAM2,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,FRM_CD,BHP_TRAINING")
                                           .split(u',');
  return columns;
}

// These columns may be read through the stored prefix instead of S. in the pass record. UNV is not
// among them, so the university comes from S. whatever the prefix.
bool IsVectorColumn(const QString& AName) {
  static const QStringList v = QStringLiteral("BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,PROFILE,SEMNO").split(u',');
  return v.contains(AName);
}

// One column of the student table; a column the read lacks is empty.
QString Col(const TDbTable& ATable, const QString& AName) {
  return ATable.FieldIndexOf(AName) < 0 ? QString() : ATable.GetAsString(AName).trimmed();
}
// Empty or non-numeric text gives 0, so an absent column and a stored 0 look alike. The fallbacks
// to defaults in StudentFromRecord, which test for values not above 0, rest on this.
int ColInt(const TDbTable& ATable, const QString& AName) { return Col(ATable, AName).toInt(); }
double ColFloat(const TDbTable& ATable, const QString& AName) {
  return Col(ATable, AName).replace(u',', u'.').toDouble();
}
// The converter gets -1.0 as its fallback, so a column the read lacks arrives there as empty text
// with a date that stands apart from real ones.
TDateTime ColDate(const TDbTable& ATable, const QString& AName) {
  return DBStrToDateDef(Col(ATable, AName), TDateTime(-1.0));
}

// The students are read keyed by S.ID, which the table reader wants in the
// order too: it closes a list's order that lacks it.
QString WithKeyLast(const QString& AOrder) {
  // Just the first word of an item is compared, so a direction after the key does no harm:
  // "S.NAME, s.id DESC" is returned as it came, "S.NAME" becomes "S.NAME,S.ID", and an empty order
  // becomes "S.ID".
  for (const QString& item : AOrder.split(u','))
    if (item.trimmed().section(u' ', 0, 0).compare(QStringLiteral("S.ID"), Qt::CaseInsensitive) == 0) return AOrder;
  return AOrder.trimmed().isEmpty() ? QStringLiteral("S.ID") : AOrder + QStringLiteral(",S.ID");
}

}  // namespace

// The student of the current row.
std::unique_ptr<TStudent> StudentFromRecord(const TDbTable& T) {
  // Reads whatever row the table stands on and does not move it; the caller steps through the rows
  // and owns the result. Because the column helpers turn absent columns into empty values, the
  // same code serves both field lists that ProtokolZalFields can build.
  auto s = std::make_unique<TStudent>();
  TStudentBasicData& b = s->BasicData;
  b.ID = ColInt(T, QStringLiteral("ID"));
  b.Album = ColInt(T, QStringLiteral("ALBUM"));
  b.Degno = ColInt(T, QStringLiteral("DEGNO"));
  b.Name = Col(T, QStringLiteral("NAME"));
  b.Forename = Col(T, QStringLiteral("FORENAME"));
  b.Forename2 = Col(T, QStringLiteral("FORENAME2"));
  b.Email = Col(T, QStringLiteral("EMAIL"));
  b.Pesel = Col(T, QStringLiteral("PESEL"));
  b.Semno = ColInt(T, QStringLiteral("SEMNO"));
  // The year is worked out from the semester, two semesters to a year, and the YEARNO column is
  // not consulted: semesters 5 and 6 both give (5+1)/2 = 3 and (6+1)/2 = 3, and semester 0 gives
  // 0.
  b.Yearno = (b.Semno + 1) / 2;
  b.Finno = Col(T, QStringLiteral("FINNO"));
  b.Sex = SexFromChar(Col(T, QStringLiteral("SEX")));
  b.BirthDate = ColDate(T, QStringLiteral("BIRTH_DATE"));
  b.RegistrationDate = ColDate(T, QStringLiteral("START_DATE_STUDY"));
  b.StudyStartDate = ColDate(T, QStringLiteral("START_DATE"));
  b.FinishDate = ColDate(T, QStringLiteral("FINISH_DATE"));
  b.BHPTraining = Char2Bool(Col(T, QStringLiteral("BHP_TRAINING")));
  b.BirthPlace = Col(T, QStringLiteral("BIRTH_PLACE"));
  s->FatherForeame = Col(T, QStringLiteral("FATHER_FNAME"));
  s->MotherForeame = Col(T, QStringLiteral("MOTHER_FNAME"));
  s->Remarks = Col(T, QStringLiteral("REM"));
  s->BirthPlace = b.BirthPlace;
  s->Didacticdata.SembegStatus = ColInt(T, QStringLiteral("SEMBEG_STATUS"));
  s->Didacticdata.SemStatus = ColInt(T, QStringLiteral("SEM_STATUS"));
  s->Didacticdata.SemendStatus = ColInt(T, QStringLiteral("SEMEND_STATUS"));
  s->Didacticdata.FrameCode = Col(T, QStringLiteral("FRM_CD"));
  s->Didacticdata.Status = ColInt(T, QStringLiteral("STATUS"));
  s->Didacticdata.Semno = b.Semno;
  s->Didacticdata.Mean.Mean6 = ColFloat(T, QStringLiteral("MEAN6"));
  s->Didacticdata.Mean.MeanDid = ColFloat(T, QStringLiteral("MEAN_DID"));
  // Status, like the semester number, is held in both the basic and the didactic data. It can be
  // copied only after the didactic value has been read; a change to one copy must be made to the
  // other too.
  b.Status = s->Didacticdata.Status;
  s->PermanentData.Street = Col(T, QStringLiteral("PA_STREET"));
  s->PermanentData.Place = Col(T, QStringLiteral("PA_PLACE"));
  s->PermanentData.PostalCode = Col(T, QStringLiteral("PA_ZIP"));
  s->PermanentData.Country = Col(T, QStringLiteral("PA_COUNTRY"));
  s->TemporaryData.Country = Col(T, QStringLiteral("TA_COUNTRY"));
  s->SecondarySchool.Name = Col(T, QStringLiteral("SS_NAME"));
  s->SecondarySchool.Place = Col(T, QStringLiteral("SS_PLACE"));
  s->AcceptConditions = ColInt(T, QStringLiteral("ENR_ACCEPT_COND"));
  // QUALIFIC is the alias ProtokolZalFields gives to S.QUALIF. If the alias changed there alone,
  // this would read 0 without any error.
  s->Qualific = ColInt(T, QStringLiteral("QUALIFIC"));
  // With the major's defaults read beside them.
  if (s->AcceptConditions <= 0 && T.FieldIndexOf(QStringLiteral("MJ_DEF_ACC_COND")) >= 0)
    s->AcceptConditions = ColInt(T, QStringLiteral("MJ_DEF_ACC_COND"));
  // The default counts only if the major's table was joined and the student's own value is not
  // positive: own 0 with default 4 gives 4, own 3 stays 3. A student whose major has no row there
  // gets an empty default, hence 0.
  if (s->Qualific <= 0 && T.FieldIndexOf(QStringLiteral("MJ_DEF_QUALIF")) >= 0)
    s->Qualific = ColInt(T, QStringLiteral("MJ_DEF_QUALIF"));
  // MEAN_STIP is the student's own column, not the major's, but it is selected together with the
  // major's defaults. Without that option a mean of 0 stays 0.
  if (s->Didacticdata.Mean.MeanDid <= 0 && T.FieldIndexOf(QStringLiteral("MEAN_STIP")) >= 0)
    s->Didacticdata.Mean.MeanDid = ColFloat(T, QStringLiteral("MEAN_STIP"));
  s->CustomFields.VqzPoinsExam1 = ColFloat(T, QStringLiteral("VQZ_POINTS_EXAM1"));
  s->CustomFields.VqzPoinsExam2 = ColFloat(T, QStringLiteral("VQZ_POINTS_EXAM2"));
  // A reference into the student, so the setters below write straight into the object that is
  // returned.
  TStudyVector& v = b.StudentVector;
  v.Clear();
  v.SetUniversity(ColInt(T, QStringLiteral("UNV")));
  v.SetFaculty(ColInt(T, QStringLiteral("FAC")));
  v.SetMajor(ColInt(T, QStringLiteral("MJR")));
  v.SetSpeciality(ColInt(T, QStringLiteral("SPC")));
  v.SetSpecialization(ColInt(T, QStringLiteral("SPZ")));
  v.FBranch = ColInt(T, QStringLiteral("BRANCH"));
  v.FStudyType = ColInt(T, QStringLiteral("STYP"));
  v.FStudySystem = ColInt(T, QStringLiteral("SSYS"));
  v.FProfile = ColInt(T, QStringLiteral("PROFILE"));
  return s;
}

// The field list of the pass record and the supplement.
QString ProtokolZalFields(bool ASuplement, const QString& APrefix, bool AUseMajorDefaults, QString& ATable) {
  // ATable is changed as well as read: with major defaults on, the join is appended to it. The
  // caller must therefore call this before the select and pass the same string on, or the MJ
  // fields would name a table the query lacks.
  const QStringList present = StudentAllFields.toUpper().split(u',', Qt::SkipEmptyParts);
  QStringList fields;
  for (const QString& c : StudentColumns()) {
    // ENR_ACCEPT_COND and MEAN_DID are left out here because both branches below append them;
    // taking them here too would select them twice.
    if (!present.contains(c) || c == u"ENR_ACCEPT_COND" || c == u"QUALIFIC" || c == u"MEAN_DID") continue;
    // The prefix is glued on as it stands, so it has to bring its own dot, as "S." does. The
    // supplement ignores it and reads every column from S.
    fields << (!ASuplement && IsVectorColumn(c) && !APrefix.isEmpty() ? APrefix : QStringLiteral("S.")) + c;
  }
  if (AUseMajorDefaults) {
    // The university belongs to the major's key: without it a student of a
    // university whose faculty and major codes another university shares
    // would be read twice.
    ATable += QStringLiteral(" LEFT JOIN D_MAJORS MJ on (S.UNV=MJ.UNV and S.FAC=MJ.FAC and S.MJR=MJ.MJR and "
                             "S.SPC=MJ.SPC and S.SPZ=MJ.SPZ and MJ.ARC='") +
              DBCharFalse() + QStringLiteral("') ");
    // The major's defaults beside the student's own values; the student
    // object takes the student's value when positive, else the default.
    fields << QStringLiteral("S.ENR_ACCEPT_COND") << QStringLiteral("S.QUALIF AS QUALIFIC")
           << QStringLiteral("S.MEAN_DID") << QStringLiteral("S.MEAN_STIP")
           << QStringLiteral("MJ.DEF_ACC_COND AS MJ_DEF_ACC_COND") << QStringLiteral("MJ.DEF_QUALIF AS MJ_DEF_QUALIF");
  } else {
    // No default columns are selected here, so StudentFromRecord finds no MJ_DEF_ fields and keeps
    // the student's own values, zeros included.
    fields << QStringLiteral("S.ENR_ACCEPT_COND") << QStringLiteral("S.QUALIF AS QUALIFIC")
           << QStringLiteral("S.MEAN_DID");
  }
  return fields.join(u',');
}

// One routine for two prints: ASuplement chooses the supplement, otherwise the pass record is
// built. It reads the students named by the PRN_STUDENTS_ variables, loads and thins out their
// courses, and turns those who keep some into variables. Each failure return comes before the
// variable group is emptied, so a failed run leaves the former variables in place.
bool PrepareProtokolZal(TfrmMonitDid& W, bool ASuplement) {
  TCoursesParams courseParams;
  W.ReadCoursesParams(courseParams);
  TSuplementParams params;
  W.ReadSuplementParams(params);
  W.ReadCourseDetailParams();
  QString table = StoreText("PRN_STUDENTS_TABLE").trimmed();
  const QString where = StoreText("PRN_STUDENTS_WHERE").trimmed();
  QString order = StoreText("PRN_STUDENTS_ORDER").trimmed();
  const QString prefix = StoreText("PRN_STUDENTS_PREFIX").trimmed();
  // The pass record has its own fixed order by name; the order stored with the student list counts
  // only for the supplement.
  if (!ASuplement) order = QStringLiteral("S.NAME,S.FORENAME,S.ALBUM,S.DEGNO,S.UNV,S.ID");
  order = WithKeyLast(order);
  if (table.isEmpty()) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return false;
  }
  const QString fields = ProtokolZalFields(ASuplement, prefix, params.UseExtendedData, table);

  // Semesters, blocks, owners.
  int active = -1;
  QString semWhere, blockWhere, ownerWhere;
  QStringList chosen;
  // The page's filters apply to the pass record in any case, but to the supplement only when it
  // asks for semesters. Otherwise the supplement takes all semesters, blocks and owners.
  const bool withPage = !ASuplement || params.AskForSems;
  if (ASuplement && params.AskForSems) {
    W.PreparePassRecordPage();
    if (WaitWindow()) WaitEnd();  // it would cover the page
    ProgressHide();
    // The qualified call runs the base form's ShowModal, not an override in TfrmMonitDid, so
    // showing the page does not start the window's own handling again from inside this build.
    W.TLigForm::ShowModal();
    ProgressShow();
  }
  if (withPage) {
    if (!W.AllSemesters()) {
      chosen = W.ChosenSemesters();
      if (!chosen.isEmpty()) {
        // The last chosen semester becomes the active one and bounds the read from above: choosing
        // 2 and 4 reads SEM <= 4, thus 1 and 3 too. The semesters not chosen are ruled out later,
        // student by student. With all semesters, active stays -1 and no bound is set.
        active = chosen.last().toInt();
        semWhere = QStringLiteral(" SEM <= ") + QString::number(active);
      }
    }
    if (!W.ocbPZOfrAll->Checked()) blockWhere = W.BlockCondition();
    if (!W.ocbPZOwnerAll->Checked()) ownerWhere = W.OwnerCondition();
  }

  TSuplement builder(params);
  std::unique_ptr<TDbTable> students;
  {
    // The caption is shared by all table reads, so it is kept here and put back after this one;
    // otherwise later reads would go on announcing students' data.
    const QString kept = DbTableLoaderCaption();
    DbTableLoaderCaption() = QStringLiteral("Wczytywanie danych studentów");
    // The field before the bar is the key of the table, which is why the order went through
    // WithKeyLast.
    students = SELECTToTable(QStringLiteral("ID00260008"), table, QStringLiteral("S.ID|") + fields, where, order,
                             tmSimple, 0, QString(), QString(), false, drmNormal, 150);
    DbTableLoaderCaption() = kept;
  }
  if (!students) return false;
  if (students->Count() == 0) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return false;
  }
  // The students' items, headers and groups read for the whole list at
  // once, not a read of each a student.
  {
    std::vector<std::pair<int, TStudentKey>> keys;
    students->First();
    for (int r = 0; r < students->Count(); ++r, students->NextRow())
      keys.emplace_back(ColInt(*students, QStringLiteral("ID")),
                        TStudentKey::Create(ColInt(*students, QStringLiteral("UNV")),
                                            ColInt(*students, QStringLiteral("ALBUM")),
                                            ColInt(*students, QStringLiteral("DEGNO"))));
    // Must stay the same condition as the one that guards the reads of schools, prizes and
    // dissertations in the loop below, so that what is read ahead matches what the loop asks for.
    const bool items = ASuplement || params.ExtendedData;
    TStudentGateway::Prefetch(keys, items, active);
    if (items) {
      std::vector<int> ids;
      for (const auto& k : keys) ids.push_back(k.first);
      TDissertationGateway::PrefetchStudents(ids);
    }
  }
  // Drops what was read ahead on every way out, early returns and exceptions included, so that a
  // later print does not meet this list's data. It stands at function level because the loop below
  // needs the data until its end.
  auto prefetched = qScopeGuard([] {
    TStudentGateway::ForgetPrefetched();
    TDissertationGateway::ForgetPrefetchedStudents();
  });
  ProgressStart(QStringLiteral("Pobieranie kursów studentów..."), false, students->Count());
  auto progress = qScopeGuard([] { ProgressFinish(); });
  students->First();
  for (int r = 0; r < students->Count(); ++r, students->NextRow()) {
    std::unique_ptr<TStudent> s = StudentFromRecord(*students);
    s->ActiveSemester = active;
    // Each student starts from a fresh copy of the page's settings, so changes made to p during
    // one student's read do not reach the next.
    TCoursesParams p = courseParams;
    p.SemWhere = semWhere;
    p.BlockWhere = blockWhere;
    p.OwnerWhere = ownerWhere;
    p.SemStatus = true;
    p.GetOnlyPositiveMark = ASuplement;
    p.AlwaysGetFramesData = !ASuplement;
    s->GetStudentCourses(p);
    s->GetGainedPoints();
    TStudentCourses* courses = s->Courses();
    if (courses) {
      // Three ways to thin out the courses: the supplement drops failed ones, a set course status
      // decides by status, and otherwise the chosen semesters decide. A null list stands for no
      // choice of semesters.
      if (ASuplement) courses->SkipFailedCourses();
      else if (TCourseDetailParams::CoursesStatus != 0) courses->InvalidateUnwantedCourses(active);
      else courses->InvalidateNotSelectedCourses(chosen.isEmpty() ? nullptr : &chosen);
    }
    // A student left with no valid course is not handed to the builder and is freed at the end of
    // this pass, so the printed list may be shorter than the one read.
    if (courses && courses->UndeletedCount() > 0) {
      if (ASuplement || params.ExtendedData) {
        s->GetOtherSchools();
        s->GetPrizes();
        s->GetAcademicCircles();
        s->GetDissertations();
        s->GetPractices();
        s->GetTeachingStandards();
        s->GetStudentEvents();
        if (params.FirstCourseTerm) courses->ChangeRepeatedCoursesSemestersToFirst();
        if (params.ChangeRepeatedSemesters) courses->ChangeRepeatedCoursesSemesters();
        if (params.ExtendedPractice) courses->SeparatePracticeFromCourses();
      }
      s->GetExtDidData();
      s->GetFrameData();
      s->GetGroupsets(active);
      if (W.MergeForms(ASuplement)) courses->MergeCoursesForms(params.MergeOnlyLastMark);
      // Fetched again after the merge of forms, so that sorting works on the list the student
      // holds now.
      courses = s->Courses();
      courses->SortCourses(courseParams.CourseSortType);
      // Has to follow SortCourses, which would otherwise undo the placing of the selected semester
      // first, and GetExtDidData, which supplies the map searched here.
      if (!ASuplement && TCourseDetailParams::SelectedSemFirst && s->ExtDidData()) {
        const auto it = s->ExtDidData()->find(active);
        if (it != s->ExtDidData()->end()) courses->SetCoursesFirst(it->second.SemSemno);
      }
      // The builder owns the student from here on; s is empty afterwards and must not be used.
      builder.Students().push_back(std::move(s));
    }
    ProgressStep();
  }
  // The guard is there for early exits. It is dismissed before the normal finish, or the progress
  // would be finished a second time at the end of the function.
  progress.dismiss();
  ProgressFinish();
  if (builder.Students().empty()) {
    MsgInfo(QStringLiteral("Brak danych do wydruku! Lista [b]%1[/b] jest pusta.").arg(QStringLiteral("kursów")));
    return false;
  }
  builder.NormalizeStudentsFacultyCourses();
  if (W.chbSetRowsOrder && W.chbSetRowsOrder->Checked()) {
    auto* orderer = Make<TfrmPrintoutsGUICourseOrderer>(&W);
    // The dialog gets a pointer to the builder's own list, so a new order set there carries over
    // into the cube built below.
    orderer->FStudents = &builder.Students();
    orderer->ShowList();
    orderer->ShowModal();
    orderer->Free();
  }
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kProtZal);
  const auto cube = builder.BuildVariableCube(ASuplement || params.ExtendedData);
  for (const auto& [name, lines] : *cube) {
    TStringList list;
    for (const QString& l : lines) list.Add(l);
    store.AddVariableDBList(name, list, kProtZal, false);
  }
  const auto dics = builder.BuildVariableCubeDictionaries(ASuplement);
  // Clashes are asked for after the dictionaries are built. The warning does not stop the print;
  // it names the students whose semester lists were left out.
  if (!builder.KeyClashes().isEmpty())
    MsgWarning(QStringLiteral("Studenci o tym samym kluczu list semestrów - listy tych studentów pominięto:||") +
               builder.KeyClashes().join(QStringLiteral("||")));
  // A key is split at its first underscore. "P1_SEM" has part "P1" and suffix "SEM", and yields
  // two dictionaries: P1_SEM coded by the P1_SEM lines, and P1_SEM_BYSEMNO coded by the P1_SEMNO
  // lines. "P1_FRAMESEMNO" is cut to "FRAME" and yields just P1_FRAMESEMNO_BYSEMNO, coded by its
  // own lines.
  for (const auto& [key, lines] : *dics) {
    const QString part = key.section(u'_', 0, 0);
    const QString suffix = key.section(u'_', 1).left(5);
    const QString names = lines.join(u'|');
    const auto codes = [&](const char* ASuffix) { return dics->count(part + QString::fromLatin1(ASuffix)) ? dics->at(part + QString::fromLatin1(ASuffix)).join(u'|') : QString(); };
    if (suffix != u"FRAME") {
      store.AddVariableDictionary(key, names, names, codes("_SEM"), kProtZal);
      store.AddVariableDictionary(key + QStringLiteral("_BYSEMNO"), names, names, codes("_SEMNO"), kProtZal);
    } else {
      store.AddVariableDictionary(key + QStringLiteral("_BYSEMNO"), names, names, codes("_FRAMESEMNO"), kProtZal);
    }
  }
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(kProtZal).split(u'\n'), QStringLiteral("VariableCubeSuplementum.csv"));
  return true;
}

// Prints one semester's marks as a grid of students and courses. The student table goes into the
// store as it was read, while the register collects the courses, settles the columns and gives the
// marks. As in PrepareProtokolZal, the variable group is emptied only after the last check that
// can fail.
bool PrepareDziennikStudenta(TfrmMonitDid& W) {
  QString table = StoreText("PRN_STUDENTS_TABLE").trimmed();
  const QString order = WithKeyLast(StoreText("PRN_STUDENTS_ORDER").trimmed());
  const QString where = StoreText("PRN_STUDENTS_WHERE").trimmed();
  const QString sem = W.ocbDzSt_Sem->SelectedKey().trimmed();
  const QString semWhere = QStringLiteral("SEM = ") + QString::number(sem.toInt());
  if (table.isEmpty()) {
    MsgWarning(QStringLiteral("Brak danych do wydruku"));
    return false;
  }
  // Counted before the semester join is added and before any student is read, so a list that is
  // too long is refused early. 500 students still print, 501 do not.
  if (SQL::Count(QStringLiteral("*"), table, where) > 500) {
    MsgWarning(QStringLiteral("Nie można drukować dziennika studenta dla więcej niż 500 osób"));
    return false;
  }
  // The fields below use the alias SEM, so a stored table text that already names D_STDSEM must
  // use that alias itself. The left join keeps students who have no row for the semester.
  if (!table.contains(QLatin1String("D_STDSEM"), Qt::CaseInsensitive))
    table += QStringLiteral(" LEFT JOIN D_STDSEM SEM ON (S.UNV = SEM.UNV AND S.DEGNO = SEM.DEGNO AND S.ALBUM = "
                            "SEM.ALBUM AND SEM.SEM = '") +
             QString::number(sem.toInt()) + QStringLiteral("')");
  auto students = SELECTToTable(
      QStringLiteral("ID00260009"), table,
      QStringLiteral("S.ID|S.NAME, S.FORENAME, S.UNV, S.ALBUM, S.DEGNO, S.BIRTH_DATE, S.MEAN_DID, S.MEAN6, S.MEAN7, "
                     "S.MEAN8, S.STATUS, S.FRM_CD, S.SEMNO, S.YEARNO, S.FAC, S.MJR, S.SPC, S.MEAN_STIP, SEM.MEAN1, "
                     "SEM.MEAN2, SEM.MEAN3, SEM.MEAN4, SEM.MEAN5, SEM.SEMBEG_STATUS, SEM.SEM_STATUS, SEM.SEMEND_STATUS"),
      where, order, tmSimple, 0, QString(), QString(), false, drmNormal, 250);
  if (!students || students->Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do wydruku"));
    return false;
  }
  TStudentRegister reg;
  reg.FSeparateExams = W.FSeparateExams;
  TCoursesParams params;
  params.SetDefaults();
  params.TitleFormat = W.FLongTitle ? 1 : 0;
  ProgressStart(QStringLiteral("Przygotowanie danych..."), false, students->Count());
  auto progress = qScopeGuard([] { ProgressFinish(); });
  reg.GetCoursesBlocks(W.pfLang->Text().trimmed(), W.pfFacul->Text().trimmed(), W.pfSport->Text().trimmed(),
                       W.pfDyplom->Text().trimmed());
  const TCourseBlockNames titles{{cbLanguage, W.llangBlock->Text().trimmed()},
                                 {cbFaculty, W.lFacultyBlock->Text().trimmed()},
                                 {cbPE, W.lPEBlock->Text().trimmed()},
                                 {cbDiploma, W.lDiplomaBlock->Text().trimmed()}};
  students->First();
  for (int r = 0; r < students->Count(); ++r, students->NextRow()) {
    params.Unv = students->GetAsInteger(QStringLiteral("UNV"));
    params.Album = students->GetAsInteger(QStringLiteral("ALBUM"));
    params.Degno = students->GetAsInteger(QStringLiteral("DEGNO"));
    params.SemWhere = semWhere;
    reg.GetStudentCourses(params);
    // Decides whose courses make the columns. With FUseAllCourses off they are settled right after
    // the first student, so that student's courses set the grid; with it on they are settled after
    // the loop, from the courses of all students.
    if (!W.FUseAllCourses && r == 0) reg.PreparePrintoutColumns(titles);
    ProgressStep();
  }
  if (W.FUseAllCourses) reg.PreparePrintoutColumns(titles);
  progress.dismiss();
  ProgressFinish();
  if (reg.ColumnsCount() < 3) {
    MsgWarning(QStringLiteral("Brak danych do wydruku"));
    return false;
  }
  // The dialog works on the register's own column lists. It has to close before the marks are set
  // and the column names, teachers and points are taken, so that all of them follow the same
  // order.
  if (W.cbDefineColOrder->Checked()) {
    auto* dialog = Make<TfrmReportsColOrderNew>(&W);
    dialog->FNormalColumn = &reg.NormalColumns();
    dialog->FExamColumn = &reg.ExamColumns();
    dialog->ShowList();
    dialog->ShowModal();
    dialog->Free();
  }
  reg.SetStudentCoursesMarks();
  QStringList widths;
  for (int i = 0; i < reg.ColumnsCount(); ++i) widths << QStringLiteral("12");
  QString colWidths = widths.join(u',');
  // Four fixed columns go before the courses and four after. Three course columns give
  // "9,35,15,18,12,12,12,12,9,9,9", where the fourth 12 already belongs to the closing columns.
  if (!W.FNoConstantRows) colWidths = QStringLiteral("9,35,15,18,") + colWidths + QStringLiteral(",12,9,9,9");
  const QString group = QStringLiteral("DZIENNIK");
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(group);
  AddDBListsFromDBTable(students.get(), QString(), group, QStringLiteral("---"), QString());
  store.AddVariableString(QStringLiteral("COL_WIDTHS"), colWidths, group);
  store.AddVariableDBList(QStringLiteral("UNIQ_OFR_CD"), reg.ColumnsOffersCodes(), group);
  store.AddVariableDBList(QStringLiteral("UNIQ_OFR_NME"), reg.ColumnsNames(), group);
  store.AddVariableDBList(QStringLiteral("UNIQ_OFR_TCH"), reg.ColumnsTeachers(), group);
  store.AddVariableDBList(QStringLiteral("UNIQ_OFR_FRM"), reg.ColumnsFormsCodes(), group);
  store.AddVariableDBList(QStringLiteral("UNIQ_OFR_CP"), reg.ColumnsCreditPoints(), group);
  // Works on the list that AddDBListsFromDBTable has just made from the student table, so it
  // cannot be moved above that call.
  store.AlterVariable(QStringLiteral("BIRTH_DATE"), dbloCutZeroTimeStr, QString());
  store.AddVariableString(QStringLiteral("NCOLS"), QString::number(reg.NormalColumns().Count()), group);
  store.AddVariableString(QStringLiteral("ECOLS"), QString::number(reg.ExamColumns().Count()), group);
  store.AddVariableString(QStringLiteral("SEM"), sem, group);
  store.AddVariableDBList(QStringLiteral("CPSUM"), reg.StudentsGainedCoursesPoints().join(QStringLiteral("\r\n")), group);
  const std::vector<QStringList> marks = reg.BuildStudentsMarksOutputForPrinting();
  // The lists are numbered from 1: marks[0] goes out as MARKS_1.
  for (size_t i = 0; i < marks.size(); ++i)
    store.AddVariableDBList(QStringLiteral("MARKS_%1").arg(i + 1), marks[i].join(QStringLiteral("\r\n")), group);
  return true;
}

// Registers the print kinds first and then the window that serves the tag. The pass record and the
// register bring a page to fill in; the supplement does not, since PrepareProtokolZal shows the
// page itself when semesters are to be asked for.
void InstallMonitDidWindow() {
  TMonitDidKind pass;
  pass.Dialog = true;
  pass.PreparePage = [](TfrmMonitDid& W) { W.PreparePassRecordPage(); };
  pass.Build = [](TfrmMonitDid& W) { return PrepareProtokolZal(W, false); };
  pass.StayOnFailure = true;
  RegisterMonitDidKind(mdtProtokolZal, pass);
  TMonitDidKind supplement;
  supplement.Build = [](TfrmMonitDid& W) { return PrepareProtokolZal(W, true); };
  RegisterMonitDidKind(mdtSuplement, supplement);
  TMonitDidKind reg;
  reg.Dialog = true;
  reg.PreparePage = [](TfrmMonitDid& W) { W.PrepareStudentRegisterPage(); };
  reg.Build = [](TfrmMonitDid& W) { return PrepareDziennikStudenta(W); };
  RegisterMonitDidKind(mdtDziennikStudenta, reg);
  InstallStudentPrintoutKinds();
  InstallRegistryPrintoutKinds();
  InstallTeacherPrintoutKinds();
  InstallMonitDidListKinds();
  InstallClassRegisterKinds();
  InstallCourseListKinds();
  InstallPlanOfClassesKinds();
  InstallStatPrintoutKinds();
  InstallTeachingOrderKind();
  RegisterMonitWindow(QStringLiteral("MONIT_DID"), [](TComponent* AOwner, const QStringList& AParams) {
    auto* w = Make<TfrmMonitDid>(AOwner);
    w->FMonitParams = AParams;
    // The result is taken before Free, as the window must not be touched afterwards. Anything but
    // mrOk is reported as a failed tag.
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  });
}

// Takes back the window tag alone; the print kinds registered above are not touched here.
void UninstallMonitDidWindow() { UnregisterMonitWindow(QStringLiteral("MONIT_DID")); }
