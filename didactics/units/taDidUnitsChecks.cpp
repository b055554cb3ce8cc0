// The group operations and checks of the units list's menu over the selected
// classes: the linked classes' enrolment, the removal of teachers, the
// conflict search and the classes without marks.
#include <QStringList>
#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "Components/monit/Tools.Notify.h"
#include "didactics/units/taDidCheckPlan.h"
#include "didactics/units/taDidUnitDialogs.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/settings/taSettings.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "didactics/units/taDidUnitsList.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/units/taDidUnitsOps.h"
#include "didactics/units/taDidUnitsRows.h"
#include "didactics/units/taPickListUnit.h"
#include "Components/controls/LigPanel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/edits/LigLabel.h"
#include "shell/tools/taTools_Didactic.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Grid.h"

namespace unitschecks {

// Turns the stored codes into their displayed form for messages. Database calls here keep the
// stored form, so the result must not be fed back into a condition.
QString Listed(const QStringList& ACodes) {
  QStringList shown;
  for (const QString& c : ACodes) shown << UnitCodeFromDB(c);
  return shown.join(QStringLiteral(", "));
}

}  // namespace unitschecks

using namespace unitschecks;

// Asks for the direction, then lets the server handle the selected classes one at a time. A
// refusal does not stop the run: the refused codes are collected and named in one message after
// the list is refreshed.
void EnrollLinkedUnits(TFrameUnitsList* AFrame) {
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("[b]Proszę wybrać rodzaj operacji:[/b]"),
                      QStringLiteral("Zapis studentów na zajęcia powiązane"),
                      QStringLiteral("Wypis studentów z zajęć powiązanych")))
    return;
  // The index follows the order of the two option texts above, so swapping those texts would turn
  // enrolment into removal.
  const bool enrol = choice == 0;
  const std::unique_ptr<TUnitCodeDataList> units = AFrame->ExtractSelectedUnitCodesData();
  const int templ = CurrentUser().VerTempl_CD.toInt();
  QStringList refused;
  ProgressStart(enrol ? QStringLiteral("Zapis na zajęcia powiązane...") : QStringLiteral("Wypis z zajęć powiązanych..."),
                true, double(units->GetCount()));
  for (int i = 0; i < units->GetCount(); ++i) {
    // Aborting only skips the classes not yet reached. Those already processed are not undone
    // here, which is why the refresh and the refusal message still follow.
    if (ProgressAborted()) break;
    const TUnitCodeData& u = units->GetItem(i);
    QString reply;
    if (!SQLSubUnitsEnroll(templ, QString::number(u.Semester), u.UnitCode, enrol, reply)) refused << u.UnitCode;
    ProgressStep();
  }
  ProgressFinish();
  AFrame->gUnits->Refresh();
  if (!refused.isEmpty())
    MsgWarning(QStringLiteral("Serwer odmówił wykonania operacji dla zajęć: <b>%1</b>").arg(Listed(refused)));
}

// Works on a whole semester picked in the dialog, so the frame and its selection are not used.
void GenerateVirtualUnits(TFrameUnitsList*) {
  // The semesters of the dictionary, archival ones too, without the zero entry.
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  // Names and keys are paired by line index further down. Both calls must therefore ask for the
  // same entries (no zero entry, all others), or a name would be shown beside another semester's
  // key.
  const QStringList names = DictionaryText::Lines(dic->Names(WithoutZero, AllEntries, false));
  const QStringList keys = DictionaryText::Lines(dic->IDs(WithoutZero, AllEntries));
  std::vector<std::pair<int, QString>> choices;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    bool ok = false;
    const int key = keys[i].trimmed().toInt(&ok);
    // A key that is not a number is left out of the choices. If there are fewer names than keys,
    // the key itself serves as the label.
    if (ok) choices.emplace_back(key, names.value(i, keys[i]));
  }
  // The current semester from the settings is only the dialog's starting value. It is 0 when there
  // are no settings or their text is not a number.
  int semester = TASettings() ? TASettings()->CurSem.trimmed().toInt() : 0;
  bool exclRewritten = true, exclWithMarks = true;
  if (!AskVirtualUnitsParams(choices, semester, exclRewritten, exclWithMarks)) return;
  ShowWaitWindow(QStringLiteral("Generowanie zajęć wirtualnych"));
  const TGenVirtualUnitStats stats = TFunctions::SQLGenerateVirtualUnits(semester, exclRewritten, exclWithMarks);
  HideWaitWindow();
  // A negative count of new classes marks failure. Zero is a valid result and is reported as 0
  // added classes.
  if (stats.new_units < 0) {
    MsgError(QStringLiteral("Błąd podczas generowania zajęć wirtualnych"));
    return;
  }
  MsgInfo(QStringLiteral("Wygenerowano wirtualne zajęcia (%1 dodanych zajęć, %2 zaktualizowanych wpisów studenta)")
              .arg(stats.new_units)
              .arg(stats.updated_courses));
}

// Deletes rows of D_UTSTCH for the selected classes, either all teachers or one picked teacher.
// Rights are checked class by class first, then a single delete covers all the granted classes.
void RemoveUnitTeachers(TFrameUnitsList* AFrame) {
  const QString operation = QStringLiteral("Grupowe usuwanie prowadzących z zajęć");
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("[b]Czy usunąć prowadzących z zajęć?[/b]||"),
                      QStringLiteral("Usuń wszystkich prowadzących"), QStringLiteral("Wybierz prowadzącego do usunięcia")))
    return;
  const std::unique_ptr<TUnitCodeDataList> units = AFrame->ExtractSelectedUnitCodesData();
  if (units->GetCount() == 0) return;
  QString teacher;
  if (choice == 1) {
    QStringList picked;
    const auto& pick = UnitsListPicks().Teacher;
    // An unset pick list, a cancelled one and an empty choice all end the operation without a
    // message. Only the first picked teacher is used.
    if (!pick || !pick(picked) || picked.isEmpty()) return;
    teacher = picked.first().trimmed();
    // An empty teacher code means "all teachers" when the condition is built below, so a blank
    // pick has to stop here or it would remove everyone.
    if (teacher.isEmpty()) return;
  }
  // Each class by the user's right to delete it: the granted ones lose
  // their teachers, the refused ones are named.
  const int semester = AFrame->Semester();
  QStringList granted, refused;
  for (int i = 0; i < units->GetCount(); ++i) {
    const TUnitCodeData& u = units->GetItem(i);
    const QString key = QStringLiteral("SEM='%1' and CODE=%2").arg(u.Semester).arg(QuotedStr(u.UnitCode));
    // The delete below names one semester for all the codes, so a class of another semester counts
    // as refused. Otherwise its code could match a different class in the frame's semester.
    if (u.Semester == semester &&
        DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_UNITS"), key, false))
      granted << u.UnitCode;
    else
      refused << u.UnitCode;
  }
  bool done = true;
  if (!granted.isEmpty()) {
    QString in;
    TOOL_MakeInCondition(QStringLiteral("UTS_CD"), granted, QStringLiteral("'"), in);
    QString where = QStringLiteral("SEM=%1 and %2").arg(semester).arg(in);
    // Narrows the delete to the picked teacher. Without this part the condition covers every
    // teacher row of the granted classes.
    if (!teacher.isEmpty()) where += QStringLiteral(" and TCH_CD =%1").arg(QuotedStr(teacher));
    done = SQL::Delete_Ign(QStringLiteral("D_UTSTCH"), where);
  }
  if (!refused.isEmpty())
    MsgWarning(QStringLiteral("Brak uprawnień do usunięcia prowadzących z zajęć: <b>%1</b>").arg(Listed(refused)));
  if (done)
    MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(operation));
  else
    MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(operation));
}

// Checks the classes one after another and appends each successful check's text to AFound. Returns
// false only when the user stops the search, by aborting the progress or by answering yes after an
// error; AFound then holds the texts gathered so far. Every way out has to finish the progress
// window.
bool SearchConflictsOfUnits(const TUnitList& AUnits, bool ARooms, bool ATeachers, QStringList& AFound) {
  ProgressStart(QStringLiteral("Wyszukiwanie konfliktów"), true, double(AUnits.Count()));
  for (int i = 0; i < AUnits.Count(); ++i) {
    if (ProgressAborted()) {
      ProgressFinish();
      return false;
    }
    const TUnit& u = AUnits.Item(i);
    QString text;
    // False means that the check itself failed, not that conflicts were found. The text is
    // appended as it comes, and the caller leaves it to the report window to tell whether there is
    // anything to show.
    if (CheckUnitConflicts(QString::number(u.Semester), u.Code, ARooms, ATeachers, text)) {
      AFound << text;
    } else {
      // The progress window is hidden while the question is asked and shown again before the
      // answer is acted on. Answering no goes on with the next class, and the failed one leaves
      // nothing in AFound.
      ProgressHide();
      const bool stop =
          MsgQuestion(QStringLiteral("Błąd podczas sprawdzania konfliktów dla zajęć <b>%1</b>!||Przerwać operację?").arg(u.Code));
      ProgressShow();
      if (stop) {
        ProgressFinish();
        return false;
      }
    }
    ProgressStep();
  }
  ProgressFinish();
  return true;
}

// Asks which kinds of conflict to look for, reads the selected classes in full and hands them to
// SearchConflictsOfUnits. A search stopped by the user shows no report, even if some conflicts had
// already been found.
void SearchUnitConflicts(TFrameUnitsList* AFrame) {
  const int kinds = ChooseConflictKinds();
  if (kinds == ckCancelled) return;
  const bool rooms = kinds == ckRooms || kinds == ckBoth, teachers = kinds == ckTeachers || kinds == ckBoth;
  std::unique_ptr<TUnitList> units;
  {
    // The bypass of data rights lasts only to the end of this block, so it covers the reading of
    // the classes and not the conflict checks or the report that follow.
    TBypassDataRightsScope noRights;
    units = AFrame->ReadSelectedUnits();
  }
  if (!units) return;
  QStringList found;
  if (!SearchConflictsOfUnits(*units, rooms, teachers, found)) return;
  if (!ShowConflictReport(QString::number(AFrame->Semester()), found))
    MsgInfo(QStringLiteral("Nie znaleziono żadnych konfliktów wśród zaznaczonych zajęć."));
}

// Builds a condition from the selected codes, asks for the report's options and has the server
// check the entries of those classes. An empty report means nothing was found; any other text goes
// to the log viewer.
void FindUnitsWithoutMarks(TFrameUnitsList* AFrame) {
  const QString operation = QStringLiteral("Znajdź zajęcia bez ocen");
  TNotify::StatusBar(QStringLiteral("Proszę czekać, trwa tworzenie listy kodów..."));
  const std::unique_ptr<TUnitCodeDataList> units = AFrame->ExtractSelectedUnitCodesData();
  TNotify::Clear();
  QStringList codes;
  for (int i = 0; i < units->GetCount(); ++i) codes << units->GetItem(i).UnitCode;
  QString in;
  TOOL_MakeInCondition(QStringLiteral("UTS_CD"), codes, QStringLiteral("'"), in);
  // The parameter dialog is called through a variable that may be unset, and then the operation
  // ends silently.
  if (!GetPluginParamValues) return;
  QString shown, values;
  // Lines inside one field are parted by CR LF and fields by "||". The same keys serve all three
  // boxes, so for the report format 0 stands for "Tekst" and 1 for "CVS".
  const QString yesNo = QStringLiteral("Nie\r\nTak"), keys = QStringLiteral("0\r\n1");
  if (!GetPluginParamValues(
          QStringLiteral("Parametry szukania wpisów z brakami na semestr ") + AFrame->cbSemester->Text(),
          QStringLiteral("Pokaż informacje szczegółowe||Pokaż tylko błędy||Format raportu"),
          QStringLiteral("COMBO||COMBO||COMBO"), QStringLiteral("0||0||0"), QStringLiteral("||||"),
          yesNo + QStringLiteral("||") + yesNo + QStringLiteral("||Tekst\r\nCVS"),
          keys + QStringLiteral("||") + keys + QStringLiteral("||") + keys, QStringLiteral("||||"), shown, values))
    return;
  // The answers come back in the order of the captions, so adding or moving a parameter means
  // changing these indexes too. A missing answer reads as an empty text and so as false.
  const QStringList answers = values.split(QStringLiteral("||"));
  TCheckClosingParams p;
  p.DetailedInfo = answers.value(0).trimmed() == QLatin1String("1");
  p.ShowOnlyErrors = answers.value(1).trimmed() == QLatin1String("1");
  p.CVSFormat = answers.value(2).trimmed() == QLatin1String("1");
  p.Semester = AFrame->Semester();
  p.WhereKind = 2;
  p.Where = in;
  TNotify::StatusBar(QStringLiteral("Proszę czekać, trwa sprawdzanie wpisów..."));
  QString report;
  {
    // As in the conflict search, the bypass of data rights is kept to this block and ends before
    // the report is shown.
    TBypassDataRightsScope noRights;
    report = TFunctions::CheckClosing(p);
  }
  TNotify::Clear();
  if (report.trimmed().isEmpty()) {
    MsgInfo(QStringLiteral("Nie znaleziono błędnych wpisów."));
    return;
  }
  ShowLogViewer(QStringLiteral("Raport z funkcji %1").arg(operation), report, p.CVSFormat ? 1 : 0);
}

// Copies enrolments: the students entered in the classes selected in the list are enrolled in each
// class picked in a second units list. All questions and checks come before the first enrolment,
// so leaving at any of them changes nothing.
void EnrollStudentsOfSelectedUnits(TFrameUnitsList* AFrame) {
  std::unique_ptr<TUnitCodeDataList> targets;
  {
    auto* pick = Make<TfrmPickListUnit>(AFrame);
    pick->pHeader->Show();
    pick->lHeader->SetCaption(QStringLiteral("Lista wyboru zajęć na które mają być zapisani studenci."));
    pick->FrameUnitsList->ChangeActualSemeser(AFrame->Semester());
    pick->FrameUnitsList->ApplyFilter();
    pick->ShowModal(true);
    // The selection lives in the pick window's list, so it has to be taken before the window is
    // freed. When nothing was chosen, targets stays null and the operation ends.
    if (pick->Choosen) targets = pick->GetSelectedUnitData();
    pick->Free();
    if (!targets) return;
  }
  if (targets->GetCount() == 0) {
    MsgWarning(QStringLiteral("Nie odczytano żadnych zajęć.||Koniec operacji."));
    return;
  }
  const std::unique_ptr<TUnitCodeDataList> sources = AFrame->ExtractSelectedUnitCodesData();
  // Source and target sets must not share a class, compared by code and semester. One common class
  // ends the whole operation rather than being skipped.
  for (int i = 0; i < targets->GetCount(); ++i)
    if (sources->Contains(targets->GetItem(i))) {
      MsgWarning(QStringLiteral("W dwóch zbiorach zaznaczonych zajęć występuje duplikat!||Semestr: <bb>%1</bb>, kod "
                                "zajęć: <bb>%2</bb>||Operacja zostaje przerwana")
                     .arg(targets->GetItem(i).Semester)
                     .arg(targets->GetItem(i).UnitCode));
      return;
    }
  // An empty source set would leave "in ()" in the condition below, which is not valid SQL.
  if (sources->GetCount() == 0) return;
  bool ok = false;
  // Only the university, album and degree numbers are read, and distinct, so a student entered in
  // two of the source classes appears once. Entries marked as deleted do not count.
  const std::vector<QStringList> students =
      UnitOpsRows(QStringLiteral("D_COURSES C"), QStringLiteral("C.UNV,C.ALBUM,C.DEGNO"),
                  QStringLiteral("C.UNV,C.ALBUM,C.DEGNO"),
                  QStringLiteral("C.SEM='%1' and C.UTS_CD in (%2) and C.DEL='%3'")
                      .arg(AFrame->Semester())
                      .arg(sources->GetCodes(QStringLiteral("'")), Bool2Char(false)),
                  QStringLiteral("C.ALBUM,C.DEGNO,C.UNV"), ok, QStringLiteral("Odczyt wpisów na zajęcia"), drmDistinct);
  if (!ok) return;
  if (students.empty()) {
    MsgWarning(QStringLiteral("Brak zapisanych studentów."));
    return;
  }
  QString options = GetEnrollOptions(AFrame, QStringLiteral("1"), false);
  // The text "NULL" is the dialog's sign that the user gave up; any other text is passed on as the
  // enrolment options.
  if (options == QLatin1String("NULL")) return;
  if (!MsgQuestion(QStringLiteral("Kontynuować zapis <bb>%1</bb> studentów(-ta) na <bb>%2</bb> zajęć(-cie)?")
                       .arg(students.size())
                       .arg(targets->GetCount())))
    return;
  const QString templ = CurrentUser().VerTempl_CD;
  const bool manyStudents = students.size() > 1, manyUnits = targets->GetCount() > 1;
  bool complete = true;
  // One step is one student in one class: 3 students and 4 classes make 12 steps.
  ProgressStart(QStringLiteral("Zapisywanie studentów"), true, double(students.size()) * targets->GetCount());
  for (const QStringList& st : students) {
    bool stop = false;
    for (int t = 0; t < targets->GetCount(); ++t) {
      if (ProgressAborted()) {
        stop = true;
        break;
      }
      const TUnitCodeData& u = targets->GetItem(t);
      const int outcome = TOOL_RunCourseEnrollment(AFrame, false, templ, options, manyUnits, manyStudents,
                                                   {st.value(0).trimmed(), st.value(1).trimmed(), st.value(2).trimmed(),
                                                    QString::number(u.Semester), u.UnitCode, QString()});
      // Outcome 4 ends the run for everybody, while outcome 3 below drops only this student's
      // remaining classes and moves on to the next student. With 4 classes, a 3 on the second
      // leaves two untried, and their steps are not counted in the progress.
      if (outcome == 4) {
        stop = true;
        break;
      }
      ProgressStep();
      if (outcome == 3) break;
    }
    if (stop) {
      complete = false;
      break;
    }
  }
  ProgressFinish();
  // Shown only when the loop was neither aborted nor ended by outcome 4. After an early end there
  // is no closing message, and the enrolments already made are not taken back here.
  if (complete) MsgInfo(QStringLiteral("Wpis studentów z zaznaczonych zajęć został zakończony sukcesem."));
}
