// Registry events, registry operations and the short study history of the
// didactics printout window.

#include "printouts/windows/Printouts.RegistryKinds.h"

#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/Printouts.StudyCourse.h"

#include <QRegularExpression>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Group that both registry kinds refill with the columns they read. The events kind keeps its
// caption here as well, while the operations kind puts its caption, operation name and date lists
// in VARGRP_EWD_ACTIONS.
const QString kEvents = QStringLiteral("VARGRP_EWD_EVENTS");

// Null when the window has no component of that name or it is of another type, so callers test the
// result before use.
template <class T>
T* Control(TfrmMonitDid& W, const char* AName) {
  return dynamic_cast<T*>(W.FindComponent(QString::fromLatin1(AName)));
}

// The rows of the page's kind into the store; false with the kind's message.
bool PrepareRegistry(TfrmMonitDid& W, bool AActions) {
  const char* routine = AActions ? "PrepareEwdActions" : "PrepareEwdEvents";
  try {
    // Both controls are found by the names PrepareEwdEventsPage gave them; renaming one there
    // without changing it here makes the lookup return null.
    auto* kind = Control<TLigComboBox>(W, "ocbEwdEventKind");
    auto* header = Control<TLigEdit>(W, "eEwdEventsHeader");
    const QString code = kind ? kind->SelectedKey().trimmed() : QString();
    // The code is pasted into SQL text below, at times without quotes, so only digits with an
    // optional minus get through: "12" and "-3" pass, "" and "12a" end the run without a message.
    if (code.isEmpty() || !QRegularExpression(QStringLiteral("^-?\\d+$")).match(code).hasMatch()) return false;
    // The EV columns must stay ahead of the student columns: the date lookup further down tells
    // the two START_DATE columns apart by their order alone.
    const QString columns =
        (AActions ? QStringLiteral("EV.ACTION_CD,EV.ORDINAL_NO, EV.START_DATE, EV.END_DATE, EV.REASON_TXT, "
                                   "EV.STUDY_PLACE, EV.TRANSF_SSYS, EV.TRANSF_STYP,EV.NOTES_TXT, EV.NOTES_DIC, "
                                   "EV.REASON_DIC, EV.DEGREE_MARK, EV.UNV_TXT, EV.FAC_TXT, EV.MJR_TXT, "
                                   "EV.TRANSF_BRANCH,EV.TRANSF_YEAR, EV.TRANSF_SEM, EV.TRANSF_FAC, EV.TRANSF_MJR, "
                                   "EV.TRANSF_SPC, EV.TRANSF_SPZ, EV.ACTION_SEM, EV.ACTION_YEAR,")
                  : QStringLiteral("EV.SUBKIND,EV.DATE1,EV.DESCR1,EV.DESCR2,")) +
        PrefixFields(QStringLiteral("S"), RegistryStudentColumns());
    // The two registry tables name their student key differently, STUDENT_ID for operations and
    // STUD_ID for events. The registry record leads the join, so a student with three matching
    // records gives three rows.
    const QString table = ReplaceStudentTable(
        PrintStoreText("PRN_STUDENTS_TABLE"),
        AActions ? QStringLiteral("E_STUDY_COURSE EV LEFT JOIN E_STUDENTS S ON EV.STUDENT_ID=S.ID ")
                 : QStringLiteral("E_STUDENT_INFO EV LEFT JOIN E_STUDENTS S ON EV.STUD_ID=S.ID "));
    // Each branch builds its whole condition, as + binds tighter than ?:. Code 7 gives " and
    // EV.ACTION_CD = '7'" for operations and " and EV.KIND=4 and EV.SUBKIND=7" for events.
    const QString where = AddWhereCondition(
        PrintStoreText("PRN_STUDENTS_WHERE"), AActions ? QStringLiteral(" and EV.ACTION_CD = '") + code + u'\''
                                                  : QStringLiteral(" and EV.KIND=4 and EV.SUBKIND=") + code);
    // The loader caption is shared state, so it is copied here and put back right after the read,
    // before the result is tested; the early returns below then leave the old caption in place.
    const QString kept = DbTableLoaderCaption();
    DbTableLoaderCaption() = QStringLiteral("Wczytywanie danych studentów...");
    auto read = SELECTToTable(QString(), table, QStringLiteral("S.ID|") + columns, where, OrderWithStudentKey(PrintStoreText("PRN_STUDENTS_ORDER")));
    DbTableLoaderCaption() = kept;
    if (!read) return false;
    // An empty result is told to the user here, whereas a null one just returns false.
    if (read->Count() == 0) {
      MsgInfo(QStringLiteral("Brak danych do wydruku."));
      return false;
    }
    // The default serves only when the control is missing; a heading the user has cleared stays
    // empty.
    const QString caption = header ? header->Text() : QStringLiteral("Lista studentów");
    TVariableCUBE& store = VariableCUBE();
    // The old groups are removed only once there are rows to replace them, so a failed or empty
    // read leaves the store as it was.
    store.RemoveVariablesInGroup(QStringLiteral("VARGRP_EWD_STUDENTS"));
    store.RemoveVariablesInGroup(kEvents);
    if (!AActions) {
      AddDBListsFromDBTable(read.get(), QString(), kEvents, QStringLiteral("---"), QString());
      // DATE1 has to be in the store before it can be altered, hence after the lists are added.
      store.AlterVariable(QStringLiteral("DATE1"), dbloCutZeroTimeStr, QString());
      store.AddVariableString(QStringLiteral("EWD_EVENTS_CAPTION"), caption, kEvents);
      return true;
    }
    AddDBListsFromDBTable(read.get(), QStringLiteral("START_DATE,END_DATE"), kEvents, QStringLiteral("---"), QString());
    // A group apart from the events one, because the study's dates are stored at the end under the
    // plain names START_DATE and END_DATE.
    const QString actions = QStringLiteral("VARGRP_EWD_ACTIONS");
    store.RemoveVariablesInGroup(actions);
    QString name;
    // The name stays empty when the definition has no row. QUICK_AsString reads from the select
    // just made, so no other quick select may come between them.
    if (QUICK_Select(QStringLiteral("NME"), QStringLiteral("E_ACTIONS_DEF"), QStringLiteral("CD = ") + code))
      name = QUICK_AsString(1).trimmed();
    store.AddVariableString(QStringLiteral("EWD_ACTION_NAME"), name, actions);
    store.AddVariableString(QStringLiteral("EWD_EVENTS_CAPTION"), caption, actions);
    // The operation's dates, and the study's start and finish; both START_DATE
    // columns read alike, the operation's first.
    QStringList evEnd, evStart, sEnd, sStart;
    // The columns of a name in read order (the operation's come first).
    const auto columnsNamed = [&](const char* AName) {
      // Compares only the part after the last dot, ignoring case, so EV.START_DATE and
      // S.START_DATE both match START_DATE while S.START_DATE_STUDY does not.
      QList<int> out;
      for (int c = 0; c < read->FieldCount(); ++c)
        if (read->GetFieldName(c).section(u'.', -1).compare(QLatin1String(AName), Qt::CaseInsensitive) == 0) out << c;
      return out;
    };
    const QList<int> starts = columnsNamed("START_DATE");
    // The first match is the operation's start and the second the study's. A column that is absent
    // becomes -1, which cell turns into empty text.
    const int evStartCol = starts.value(0, -1), sStartCol = starts.value(1, -1);
    const auto cell = [&](int ARow, int ACol) {
      if (ACol < 0) return QString();
      const QString v = read->GetCellView_SL(ARow, ACol).toString().trimmed();
      return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : RemoveZeroTime(v);
    };
    // One match is enough for these two: END_DATE comes only from the operation's columns and
    // FINISH_DATE only from the student's.
    const int evEndCol = columnsNamed("END_DATE").value(0, -1);
    const int finishCol = columnsNamed("FINISH_DATE").value(0, -1);
    // Every row adds one line to each of the four lists, empty ones included, so line r of each
    // list belongs to row r of the read.
    for (int r = 0; r < read->Count(); ++r) {
      evEnd << cell(r, evEndCol);
      evStart << cell(r, evStartCol);
      sEnd << cell(r, finishCol);
      sStart << cell(r, sStartCol);
    }
    const auto list = [&](const char* AName, const QStringList& ALines) {
      StorePrintList(QString::fromLatin1(AName), ALines, actions);
    };
    // The EWD_ names carry the operation's dates and the plain names the study's, so END_DATE is
    // filled from FINISH_DATE, not from the column called END_DATE.
    list("EWD_END_DATE", evEnd);
    list("EWD_START_DATE", evStart);
    list("END_DATE", sEnd);
    list("START_DATE", sStart);
    return true;
  } catch (const std::exception& e) {
    // The three values go into one arg call, which fills all places in a single pass; a "%1"
    // inside the error text is therefore left as it is.
    MsgError(QStringLiteral("(%1) Błąd przygotowywania danych do wydruku %2.||%3")
                 .arg(QString::fromLatin1(routine),
                      AActions ? QStringLiteral("operacji ewidencyjnych") : QStringLiteral("zdarzeń ewidencyjnych"),
                      QString::fromUtf8(e.what())));
    return false;
  }
}

}  // namespace

// Names without a prefix; PrepareRegistry adds "S" through PrefixFields. START_DATE and
// FINISH_DATE must stay in the list, since the operations kind looks them up by name and would
// otherwise store empty study dates.
const QString& RegistryStudentColumns() {
  static const QString columns = QStringLiteral(
      "FAC, MJR, SPC, SPZ, STYP, SSYS, BRANCH, PROFILE, SEMNO, ITS,SEMBEG_STATUS, SEM_STATUS, SEMEND_STATUS, ID, "
      "ALBUM, DEGNO, NAME, FORENAME, UNV, YEARNO, STATUS, SEX, PESEL, FORENAME2, MOTHER_FNAME, FATHER_FNAME, "
      "BIRTH_DATE, BIRTH_PLACE, PREV_NAME, START_DATE, START_DATE_STUDY, FINISH_DATE, IMMATR_YEAR, PA_PLACE, PA_ZIP, "
      "PA_STREET, PA_POSTOFFICE, TA_PLACE, TA_ZIP, TA_STREET, TA_POSTOFFICE, USE_PA, CA_PLACE, CA_ZIP, CA_STREET, "
      "CA_POSTOFFICE, USE_CA, PA_POWIAT, PA_COMMUNE, ILLS_TREASURY, DISTANCE, TOWN_SIZE, DORM, DORM_CD, DORM_ROOM, "
      "PA_COMMUTING, PA_CITIZEN_PL, PA_COUNTRY,TA_COUNTRY, TA_PROVINCE, TA_POWIAT, TA_COMMUNE, PA_PROVINCE,CA_COUNTRY, "
      "CA_PROVINCE, CA_POWIAT, CA_COMMUNE, CA_EMAIL,CITIZENSHIPS, NATIONALITY, NATIONALITY_PL, TA_PHONE_NO, "
      "PA_PHONE_NO, CA_PHONE_NO, MOBILE_PHONE_NO, EMAIL, EMAIL1, MS_NO, MS_WKU_PLACE, MS_SPECIAL_NO, MS_WKU_STA, "
      "MS_MOBILIZATION, MS_DATE, MS_WKU_ID, MS_WKU_STA_ID, MS_RELATION, MS_RANK, MS_CATEGORY, GCSE_RELEASE, GCSE_NO, "
      "GCSE_FC, GCSE_TYPE, GCSE_DATE, EDUCATION, SS_TYPE, SS_PROFILE, SS_ENDYEAR, SS_REGON, SS_NAME, SS_PLACE, "
      "SS_PROVINCE, SS_STREET, SS_ZIP, SS_SWIAD_NR, PROFESSION, PROF_TITLE_TXT, PROF_TITLE, QUALIF, SS_MEAN, "
      "SS_COUNTRY, PREV_STUDY, PREV_ALBUM, PREV_STUDY_UNV_NAME, PREV_STUDY_ENDYEAR, PREV_STUDY_PLACE, "
      "PREV_STUDY_PROVINCE, PREV_STUDY_ZIP, PREV_STUDY_STREET, PREV_STUDY_DIPLOMA_NR, PREV_STUDY_DIPLOMA_RELEASE, "
      "PREV_STUDY_DIPLOMA_PLACE, PREV_STUDY_DIPLOMA_DATE, PREV_STUDY_MJR_NAME, PREV_STUDY_SPC_NAME, PREV_STUDY_MARK, "
      "PREV_STUDY_MEAN, PREV_STUDY_SEMS, PREV_STUDY2, PREV_STUDY2_UNV_NAME, PREV_STUDY2_MJR_NAME, "
      "PREV_STUDY2_ENDYEAR, PREV_STUDY2_PLACE, FRM_CD, PROMOTOR, ZEROSEM, MEAN_STIP, MEAN_DID, MEAN6, MEAN7, MEAN8, "
      "MJR_NUMBER, INCOME, FINNO, PRIM_SOURCE_EX_ID, PAY_PLACE, TD_CONTRACT_DATE, TD_CONTRACT_NO, REM, ALB_SIG_DIF, "
      "ALB_SIGNIN, ID_CARD_TYPE, ID_CARD_NO, PHOTO_ID,ID_CARD_ISSUED, AUDITING_STUDENT, DISABILITY, OBIEGOWKA, "
      "EXAMINATION_VALID_TO, ELS_APPLICATION, ELS_APPDATE, ELS_ISSUED, ELS_ISSDATE, CONTRACT_DATE,UNV_REGPOS, "
      "UNV_REGLAB, UNV_REGTS, FAC_REGPOS, FAC_REGLAB, FAC_REGTS, ACCOUNT_ACTIVE, FOREIGN_STUDY_RULES, ENR_ACCEPTED, "
      "ENR_RESIGN, ENR_RECR, ENR_SEM, ENR_CAND_NO, ENR_FOLDER_NO, ENR_MJR, ENR_SCORE_TOTAL,ENR_LANG_1, ENR_LANG_2, "
      "ENR_LANG_1_LEV, ENR_LANG_2_LEV");
  return columns;
}

// Builds the one page that serves both events and operations. Nothing is read back here: the
// chosen code and the heading are fetched by PrepareRegistry when the printout is built.
void PrepareEwdEventsPage(TfrmMonitDid& W) {
  W.SetClientWidth(310);
  // The button panel takes its height from the client area, so it is added on top of the page's
  // own 200.
  W.SetClientHeight(200 + (W.pButtons ? W.pButtons->Height() : 0));
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("pEwdEvents"));
  p->SetParent(&W);
  // Labels of the whole page width, the note on two lines.
  const auto label = [&](const char* AName, const QString& ACaption, int ATop, int AHeight = 16) {
    // Automatic sizing is turned off before the caption is set, and the size is set again after
    // it, so the label keeps the full width. Only a label taller than 16 wraps, which here is the
    // note of 32.
    auto* l = PlaceControl<TLigLabel>(&W, p, AName, 10, ATop, 290, AHeight);
    l->SetAutoSize(false);
    l->SetWordWrap(AHeight > 16);
    l->SetCaption(ACaption);
    l->SetWidth(290);
    l->SetHeight(AHeight);
  };
  label("lEwdEventsNote", QStringLiteral("Wydruk listy studentów z wpisanym zdarzeniem ewidencyjnym"), 4, 32);
  label("lEwdEventKind", QStringLiteral("Proszę wybrać rodzaj zdarzenia ewidencyjnego:"), 40);
  auto* kind = PlaceControl<TLigComboBox>(&W, p, "ocbEwdEventKind", 10, 58, 290, 22);
  // Only definitions not marked as migrated and with a positive code are offered.
  auto kinds = SELECTToTable(QString(), QStringLiteral("E_ACTIONS_DEF"), QStringLiteral("CD|NME"),
                             QStringLiteral("MIGRATED = '") + TDatabase::Driver().Bool2Char(false) +
                                 QStringLiteral("' AND CD > 0"),
                             QStringLiteral("CD"), tmSimple, 2, QString(), QString(), false, drmNormal, 250);
  // If the read fails the list stays empty and the page still opens; with no key selected,
  // PrepareRegistry then returns false.
  if (kinds)
    for (int r = 0; r < kinds->Count(); ++r)
      kind->AddItem(kinds->GetField(r, QStringLiteral("NME")).trimmed(), kinds->GetField(r, QStringLiteral("CD")).trimmed());
  // The first kind is selected before OnChange is attached, so this initial choice does not call
  // UpdateActions.
  if (kind->Items().Count() > 0) kind->SetItemIndex(0);
  kind->OnChange = [&W](TObject*) { W.UpdateActions(); };
  label("lEwdEventsHeader", QStringLiteral("Nagłówek wydruku:"), 100);
  auto* header = PlaceControl<TLigEdit>(&W, p, "eEwdEventsHeader", 10, 118, 290, 22);
  const QString caption = W.ParamText(QStringLiteral("caption"));
  // A blank "caption" parameter gives the default heading; any other is taken as it stands, outer
  // spaces included.
  header->SetText(caption.trimmed().isEmpty() ? QStringLiteral("Lista studentów") : caption);
  W.ShowPage(p);
}

bool PrepareEwdEvents(TfrmMonitDid& W) { return PrepareRegistry(W, false); }
bool PrepareEwdActions(TfrmMonitDid& W) { return PrepareRegistry(W, true); }

// Replaces the first semester term only and returns a text without one unchanged. "SEM.SEM =
// '2023' and S.FAC=1" becomes "1=1 and S.FAC=1"; the filler keeps the neighbouring "and" valid.
QString WithoutSemesterTerm(const QString& AWhere) {
  // The value may hold doubled quotes, so 'a''b' is taken whole. SEM.SEM_STATUS='1' does not
  // match, because only spaces may stand between SEM.SEM and the equals sign.
  static const QRegularExpression term(QStringLiteral("SEM\\.SEM\\s*=\\s*'(?:[^']|'')*'"));
  QString out = AWhere;
  const QRegularExpressionMatch m = term.match(out);
  if (m.hasMatch()) out.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("1=1"));
  return out;
}

// Reads the semester records under the list's stored condition, adds each removed student's
// removal data and stores it all as parallel lists. The window is not used, hence the unnamed
// parameter.
bool PrepareSemHeaders(TfrmMonitDid&) {
  const QString where = WithoutSemesterTerm(PrintStoreText("PRN_STUDENTS_WHERE"));
  // The aliases SEM and S must stay, as the stored condition is written against them. Semester
  // records have no student ID to join on here, so album, university and degree number together
  // find the student.
  const QString table = QStringLiteral("%1 SEM left join %2 S on (S.ALBUM=SEM.ALBUM and S.UNV=SEM.UNV and "
                                       "S.DEGNO=SEM.DEGNO) left join %3 DISS on (S.ID = DISS.STUD_ID)")
                            .arg(QStringLiteral("D_STDSEM"), QStringLiteral("E_STUDENTS"), QStringLiteral("E_DISSERTATION"));
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = QStringLiteral("Odczyt wpisów na zajęcia");
  auto read = SELECTToTable(
      QString(), table,
      QStringLiteral("S.ID|S.SEX, S.NAME,S.FORENAME,S.ALBUM,S.UNV,S.FAC,S.MJR,S.SPC,S.SPZ,S.BIRTH_DATE,S.BIRTH_PLACE,"
                     "PA_COUNTRY,TA_COUNTRY,USE_PA,S.SSYS,S.STYP,S.START_DATE, SEM.SEMNO, SEM.SEM, SEM.SEM_STATUS,"
                     "SEM.SEMBEG_STATUS,SEM.SEMEND_STATUS,SEM.ENDDATE, SEM.REGDATE,S.FOREIGN_STUDY_RULES, "
                     "S.NATIONALITY_PL, S.STATUS, DISS.DIPLOMA_NO, DISS.EXAM_DATE_CACHE"),
      where, QStringLiteral("S.ID,S.NAME,SEM.SEM,SEM.SEMNO"));
  DbTableLoaderCaption() = kept;
  if (!read) return false;
  if (read->Count() == 0) {
    MsgInfo(QStringLiteral("Nie znaleziono żadnych danych do wydruku!"));
    return false;
  }
  // The removal of each removed student, read once per student.
  QHash<QString, QPair<QString, QString>> removals;
  QStringList reasons, dates;
  // Each row adds exactly one reason and one date, empty for students not removed, to keep both
  // lists level with the columns stored below.
  for (int r = 0; r < read->Count(); ++r) {
    const QString id = read->GetField(r, QStringLiteral("ID")).trimmed();
    QPair<QString, QString> removal;
    if (read->GetField(r, QStringLiteral("STATUS")).trimmed() == u"5") {
      // A student has a row per semester, so the removal is looked up at the first one and reused
      // for the rest.
      const auto it = removals.constFind(id);
      if (it != removals.constEnd()) removal = *it;
      else {
        // The ID goes through toInt, so the condition gets a plain number, 0 if the text is not
        // numeric. Rows are ordered by ID and only the first is used, so with several removals the
        // one with the lowest ID counts.
        auto rows = SELECTToTable(QString(), QStringLiteral("E_STUDY_COURSE"), QStringLiteral("ID|REASON_TXT, START_DATE"),
                                  QStringLiteral("STUDENT_ID='") + QString::number(id.toInt()) +
                                      QStringLiteral("' AND ACTION_CD = '4'"),
                                  QStringLiteral("ID"), tmSimple, 2);
        if (rows && rows->Count() > 0) {
          const auto cell = [&](const char* AName) {
            const QString v = rows->GetField(0, QString::fromLatin1(AName)).trimmed();
            return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
          };
          removal = {cell("REASON_TXT"), cell("START_DATE")};
        }
        // Stored even when no removal was found, so that an empty answer is not queried again for
        // the student's next semester.
        removals.insert(id, removal);
      }
    }
    reasons << removal.first;
    dates << removal.second;
  }
  const QString group = QStringLiteral("VARGRP_EWD_SEM_HEADERS");
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(group);
  // Each name must also be in the field list of the read above. STATUS is read but not stored, as
  // it serves only to pick out removed students.
  for (const char* c : {"ID", "SEX", "NAME", "FORENAME", "ALBUM", "UNV", "FAC", "MJR", "SPC", "SPZ", "BIRTH_DATE",
                        "BIRTH_PLACE", "SSYS", "STYP", "START_DATE", "SEMNO", "PA_COUNTRY", "TA_COUNTRY", "USE_PA",
                        "FOREIGN_STUDY_RULES", "NATIONALITY_PL", "SEM_STATUS", "SEMBEG_STATUS", "SEMEND_STATUS",
                        "ENDDATE", "REGDATE", "DIPLOMA_NO", "SEM"})
    store.AddVariableDBList(QString::fromLatin1(c), read->ColLikeDic(QString::fromLatin1(c)), group);
  store.AddVariableDBList(QStringLiteral("DIPLOMA_EXAM_DATE"), read->ColLikeDic(QStringLiteral("EXAM_DATE_CACHE")), group);
  const auto list = [&](const char* AName, const QStringList& ALines) {
    StorePrintList(QString::fromLatin1(AName), ALines, group);
  };
  list("REMOVAL_REASON", reasons);
  list("REMOVAL_DATE", dates);
  // Runs after all lists are stored, because REMOVAL_DATE comes from the list built here and not
  // from the read.
  for (const char* c : {"ENDDATE", "BIRTH_DATE", "START_DATE", "REGDATE", "REMOVAL_DATE"})
    store.AlterVariable(QString::fromLatin1(c), dbloCutTime, QString());
  return true;
}

void InstallRegistryPrintoutKinds() {
  // Events and operations share the page and differ only in the Build function, which fixes the
  // flag passed to PrepareRegistry.
  for (const TMonitDidType t : {mdtEwdEvents, mdtEwdActions}) {
    TMonitDidKind kind;
    kind.Dialog = true;
    kind.PreparePage = [](TfrmMonitDid& W) { PrepareEwdEventsPage(W); };
    kind.Build = t == mdtEwdEvents ? PrepareEwdEvents : PrepareEwdActions;
    RegisterMonitDidKind(t, kind);
  }
  // The study course and the semester history set only Build: they have no page of their own and
  // leave the other settings at their defaults.
  TMonitDidKind course;
  course.Build = PrepareStudyCourse;
  RegisterMonitDidKind(mdtStudyCourse, course);
  TMonitDidKind history;
  history.Build = PrepareSemHeaders;
  RegisterMonitDidKind(mdtSemHeaders, history);
}
