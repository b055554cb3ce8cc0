/*
 * Lets the user pick courses of one student record in a modal window and hands back their IDs.
 * GetParams builds the form, shows it and reads the selection before freeing it. AfterConstruction
 * describes the grid's columns, key and dictionaries, but the rows come from ReadCourses,
 * installed as the grid's reader, which asks the middle tier for the courses of FKey and packs
 * them into one text. ChosenIDs then turns the grid's selected keys back into integers.
 */
#include "students/dialogs/Student.GUI.ChooseCourses.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.D.StudentCourse.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"

namespace {

// The order is a contract with ReadCourses, which writes its values by position. A field added,
// removed or moved here needs the same change in the row built there, or values land under the
// wrong columns.
const QString CourseFieldNames = QStringLiteral(
    "ID,DEL,SEM,REPOFR_CD,UTS_CD,OFR_CD,FRM_CD,SNAME,HR,CP,SEMNO,COURSES,EXAMS,NOT_PASSED,NOT_CHARGED,CLOSING");

// Turns text with CR LF line ends into lines parted by LF alone, without empty lines at the end: a
// CR LF b CR LF becomes a LF b. Empty lines in the middle stay, so the entries after them keep
// their position in the parallel lists of codes and names.
QString CrLfLines(const QString& AText) {
  QStringList out = AText.split(QStringLiteral("\r\n"));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out.join(u'\n');
}

}  // namespace

TfrmChooseCourses::TfrmChooseCourses(TComponent* AOwner, const TStudentKey& AKey)
    : TfrmStudentParamsDialog(AOwner), FKey(AKey) {}

void TfrmChooseCourses::AfterConstruction() {
  // The base class creates pMain, the parent of the panels and grid below, so it has to run first;
  // the bounds it sets are replaced here.
  TfrmStudentParamsDialog::AfterConstruction();
  SetName(QStringLiteral("frmChooseCourses"));
  SetCaption(QStringLiteral("Przepisywanie dorobku"));
  SetBounds(0, 0, 900, 520);
  auto* header = PlaceControl<TLigPanel>(this, pMain, "pHeader", 0, 0, 900, 28);
  header->SetAlign(alTop);
  header->SetCaption(QStringLiteral("Proszę wybrać kursy do przepisania"));
  auto* nav = PlaceControl<TLigPanel>(this, pMain, "pNavigator", 0, 440, 900, 40);
  nav->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, nav, "LigNav", 4, 4, 300, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbRefresh));
  gCourses = PlaceControl<TLigGrid>(this, pMain, "gCourses", 0, 28, 900, 412);
  gCourses->SetAlign(alClient);
  TLigGrid* g = gCourses;
  // DEL marks the disabled rows: a grid column (the grid accepts no other)
  // that the user cannot show.
  g->SetGridColumns(
      QStringLiteral("REPOFR_CD,UTS_CD,OFR_CD,FRM_CD,SNAME,COURSES,HR,CP,SEMNO,EXAMS,NOT_PASSED,NOT_CHARGED,CLOSING,DEL"),
      QStringLiteral("ID,SEM"), QString());
  const struct {
    const char* Column;
    const char* Title;
    int Width;
  } columns[] = {{"REPOFR_CD", "Kurs powtórkowy", 70}, {"UTS_CD", "Zajęcia", 80},  {"OFR_CD", "Kod kursu", 100},
                 {"FRM_CD", "Forma kursu", 20},       {"SNAME", "Tytuł kursu", 120}, {"COURSES", "Zaliczenia", 50},
                 {"HR", "L. godz.", 25},              {"CP", "P. kred.", 50},       {"SEMNO", "Sem. zal.", 50},
                 {"EXAMS", "Egzaminy", 50},           {"NOT_PASSED", "Niezaliczony", 20},
                 {"NOT_CHARGED", "Nieopłacony", 20},  {"CLOSING", "Zakończenie", 60}, {"DEL", "Skasowany", 20}};
  for (const auto& c : columns) {
    g->SetColTitle(QString::fromLatin1(c.Column), QString::fromUtf8(c.Title));
    g->SetColWidth(QString::fromLatin1(c.Column), c.Width);
  }
  QStringList fields;
  // SNAME is qualified with O, every other field with C: ID becomes C.ID. The bare names go along
  // as the second list in the same order.
  for (const QString& f : CourseFieldNames.split(u','))
    fields << (f == QLatin1String("SNAME") ? QStringLiteral("O.SNAME") : QStringLiteral("C.") + f);
  g->DefineSQL_Fields(fields.join(u','), CourseFieldNames);
  g->SQL_Table = QStringLiteral("D_COURSES C");
  g->SQL_Distinct = sdNever;
  // ChosenIDs parses each selected key as one integer, which works only while the key is the ID
  // alone.
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Chronologicznie"), {QStringLiteral("SEM"), QStringLiteral("ID")},
                                 {QStringLiteral("C.SEM"), QStringLiteral("C.ID")},
                                 {QStringLiteral("0"), QStringLiteral("0")}, {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // ReadCourses delivers the whole record in one call and ChosenIDs walks the cached rows, so the
  // cache must have room for all of a student's courses.
  g->SetCachedRows(5000);
  g->SetColumnDataType(QStringLiteral("HR"), cdtFloat, 5, 1);
  g->SetColumnDataType(QStringLiteral("CP"), cdtFloat, 6, 2);
  for (const char* b : {"DEL", "NOT_PASSED", "NOT_CHARGED"})
    g->SetColumnDataTypeBool(QString::fromLatin1(b), bdGlyphs, etClickChangeBool, QString(), QString());
  // An exception in one lookup also skips the dictionaries after it, while the setup below the
  // block still runs. A missing dictionary is simply passed over and the next one is tried.
  try {
    if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM")); sem && !sem->IsEmpty())
      g->SetColumnDataTypeDictionary(QStringLiteral("SEM"), CrLfLines(sem->IDs(WithZero, AllEntries)),
                                     CrLfLines(sem->Names(WithZero, AllEntries, false)),
                                     CrLfLines(sem->Names(WithZero, AllEntries, false)), dcdShowPickListItems);
    for (const auto& [column, name] : {std::pair{"FRM_CD", "DIC_CRSFRM"}, std::pair{"CLOSING", "DIC_CRSCLOSE"}})
      if (const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(name)); d && !d->IsEmpty())
        g->SetColumnDataTypeDictionary(QString::fromLatin1(column), CrLfLines(d->IDs(WithZero, AllEntries)),
                                       CrLfLines(d->Shortcuts(WithZero, AllEntries, false)),
                                       CrLfLines(d->Names(WithZero, AllEntries, false)), dcdShowPickListItems);
    if (const auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")))
      g->SetColumnDataTypeDictionary(QStringLiteral("SEMNO"), CrLfLines(semno->GetFieldsZero(QStringLiteral("cd"), true)),
                                     CrLfLines(semno->GetFieldsZero(QStringLiteral("sht"), true)),
                                     CrLfLines(semno->GetFieldsZero(QStringLiteral("nme"), true)), dcdShowPickListItems);
  } catch (const std::exception&) {
    // The codes show as they are.
  }
  // Deleted courses can be chosen, not erased; each semester starts with a
  // spacer row.
  g->SetColBlockedVis(QStringLiteral("DEL"), true);
  g->SetDisabledRowsColName(QStringLiteral("DEL"));
  // ReadCourses writes DEL with the same Bool2Char, so the comparison matches whatever characters
  // that function uses.
  g->SetDisabledRowsColValue(Bool2Char(true));
  g->SetDisabledRowsEnabled(true);
  g->DisabledRowErasable = false;
  g->SetSpacerRowsGenCol(QStringLiteral("SEM"));
  g->SetSpacerRowsEnabled(true);
  g->SetRowColoringCol(QStringLiteral("SNAME"));
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& AReturned, bool& AEndOfList, int, TQueryOptions,
                                   const QString& AStartCondition) {
    ReadCourses(AGrid, AReturned, AEndOfList, AStartCondition);
  };
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
}

void TfrmChooseCourses::ReadCourses(TLigGrid* AGrid, int& AReturned, bool& AEndOfList, const QString& AStartCondition) {
  // Set before any return, so that a repeated read or a missing result leaves a valid answer: no
  // rows and the end of the list.
  AReturned = 0;
  AEndOfList = true;
  AGrid->FReadData_RESULT.clear();
  // Everything came with the first read.
  if (!AStartCondition.trimmed().isEmpty()) return;
  TCoursesParams params;
  // Defaults come first, as they could overwrite the key and flags set after them.
  params.SetDefaults();
  params.Unv = FKey.University;
  params.Album = FKey.Album;
  params.Degno = FKey.Degno;
  params.DeletedCourses = false;
  params.SkipFailedSemesters = false;
  params.TitleFormat = TSettings::IntDef(QStringLiteral("COURSES_LIST_OFR_TITLE"), 0);
  params.LongTeacherName = false;
  params.DefTeacher = false;
  params.SemStatus = false;
  const std::unique_ptr<TStudentCourses> courses = TFunctions::GetStudyCourses(params);
  if (!courses) return;
  courses->SortCourses(csChronoSemReverse);
  // A slash in the marks becomes three spaces, so 3/4 turns into 3 and 4 set apart.
  const auto noSlash = [](QString AText) { return AText.replace(u'/', QStringLiteral("   ")); };
  QString text;
  for (TBaseStudentCourse* c : courses->Courses()) {
    // The Polish title is preferred, then the first one in the map's order, then an empty text;
    // begin() is reached only when the map has an entry.
    const QString name = c->Name.count(TLanguage::Polish) ? c->Name.at(TLanguage::Polish)
                         : c->Name.empty()                 ? QString()
                                                           : c->Name.begin()->second;
    const QStringList row{QString::number(c->ID),
                          Bool2Char(c->Deleted),
                          QString::number(c->Semester),
                          c->RepeatedOfferCode,
                          c->UnitCode,
                          c->OfferCode,
                          QString::number(c->FormCode),
                          name,
                          QString::number(c->Hours),
                          QString::number(c->CreditPoints),
                          QString::number(c->Semno),
                          noSlash(c->Marks),
                          noSlash(c->ExamMarks),
                          Bool2Char(c->Failed),
                          Bool2Char(c->Unpaid),
                          QString::number(c->Closing)};
    // Each value is followed by {#}, the last one included, and the row ends with {|}: values a
    // and b would give a{#}b{#}{|}. AReturned counts the same rows.
    text += row.join(QStringLiteral("{#}")) + QStringLiteral("{#}{|}");
    ++AReturned;
  }
  AGrid->FReadData_RESULT = text;
}

QList<int> TfrmChooseCourses::ChosenIDs() const {
  QList<int> out;
  TLigGrid* g = gCourses;
  QStringList keys;
  for (int i = 0; i < g->SelectedRows->Count(); ++i) keys << (*g->SelectedRows)[i].trimmed();
  // The meaning of SelectedRows flips here: with AllRowsSelected it lists the rows taken out of
  // the selection. For cached IDs 11, 12, 13 and the key 12, the result is 11 and 13; without the
  // flag it is 12.
  if (g->AllRowsSelected) {
    // Data rows start below the fixed ones: with one fixed and three cached rows r runs from 1 to
    // 3. A row whose ID cell holds no whole number is skipped.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
      const QString id = g->GetCell(QStringLiteral("ID"), r).trimmed();
      bool ok = false;
      const int value = id.toInt(&ok);
      if (ok && !keys.contains(id)) out << value;
    }
    return out;
  }
  for (const QString& k : keys) {
    bool ok = false;
    const int value = k.toInt(&ok);
    if (ok) out << value;
  }
  return out;
}

// The result is never null. It is also empty after OK with nothing selected, so the list alone
// does not tell that from a cancel. ChosenIDs reads the grid, hence its call before Free.
std::unique_ptr<QList<int>> TfrmChooseCourses::GetParams(const TStudentKey& AKey) {
  auto* form = Make<TfrmChooseCourses>(nullptr, AKey);
  const int result = form->ShowModal();
  auto chosen = std::make_unique<QList<int>>();
  // A cancelled choice carries nothing over.
  if (result == mrOk) *chosen = form->ChosenIDs();
  form->Free();
  return chosen;
}
