// The course list of the offer with its forms summed up and its first frame
// row, the students enrolled in the listed courses in one semester, and the
// students enrolled in given classes.

#include "printouts/windows/Printouts.CourseLists.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/LigControls.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ClassRegister.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "printouts/windows/taReportsMonitEnr.h"
#include "shell/tools/taSelectRows.h"

namespace {

// Builds the data of three printouts from database rows and leaves it in the variable store as
// parallel lists, where one position in the filled lists of a group belongs to one printed row. A
// build function returns false when there is nothing to print, a read fails or the input is
// refused, and true once its lists are stored. The option page and the course list builder share
// only the window: the builder finds the controls again by name. Conditions and code lists taken
// from the store are rewritten or parsed before they become part of an SQL condition.
const QString kCourses = QStringLiteral("VARGRP_COURSES");
const QString kNoRows = QStringLiteral("Nie znaleziono żadnych danych do wydruku!");

// A variable the store lacks reads as empty text, so callers cannot tell it from one stored empty;
// a numeric reader such as the semester of PrepareUczestnicyZajec then gets 0.
QString StoreValue(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue() : QString();
}

void PutList(const QString& AName, const QStringList& AItems, const QString& AGroup) {
  TStringList l;
  for (const QString& i : AItems) l.Add(i);
  VariableCUBE().AddVariableDBList(AName, l, AGroup, false);
}

QString NoNull(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

QString WithoutLineBreaks(QString AText) {
  // The "{@}" marker goes as well as real line breaks, and nothing takes its place: "Algebra{@}I"
  // becomes "AlgebraI".
  return NoNull(AText).remove(QStringLiteral("{@}")).remove(u'\r').remove(u'\n');
}

// Surrounding blanks and every leading and trailing comma removed.
QString TrimCommas(QString AText) {
  // One comma goes per pass and the blanks are trimmed again before the next, because a comma can
  // hide blanks behind it. "W:30h:2pk,  " loses its blanks, then its comma, and the third step
  // returns "W:30h:2pk". Commas inside the text stay.
  for (;;) {
    const QString t = AText.trimmed();
    if (t.startsWith(u',')) AText = t.mid(1);
    else if (t.endsWith(u',')) AText = t.left(t.size() - 1);
    else return t;
  }
}

// A control that is absent or of another type counts as not ticked. The answer is text because it
// is both compared here and stored for the template as it stands.
QString Checked(const TfrmMonitDid& W, const char* AName) {
  const auto* c = dynamic_cast<const TLigCheckBox*>(W.FindComponent(QString::fromLatin1(AName)));
  return c && c->Checked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// A strict scanner: each round demands one literal, then either the end of the text or a comma. An
// empty text and a trailing comma both give nullopt, since after a comma another opening quote
// must follow.
std::optional<QStringList> QuotedLiterals(const QString& AList) {
  QStringList items;
  qsizetype i = 0;
  const auto blanks = [&] {
    while (i < AList.size() && AList[i].isSpace()) ++i;
  };
  for (;;) {
    blanks();
    if (i >= AList.size() || AList[i] != u'\'') return std::nullopt;
    QString item;
    // The loop stops with i on the closing quote, which is why i moves once more after the item is
    // stored. Text that ends before that quote is refused.
    for (++i;; ++i) {
      if (i >= AList.size()) return std::nullopt;
      if (AList[i] == u'\'') {
        // A doubled quote is stepped over once, so the append below adds a single one: 'B''s'
        // gives B's.
        if (i + 1 < AList.size() && AList[i + 1] == u'\'') ++i;
        else break;
      }
      item += AList[i];
    }
    items << item;
    ++i;
    blanks();
    if (i >= AList.size()) return items;
    if (AList[i] != u',') return std::nullopt;
    ++i;
  }
}

// One pass from left to right. The new column goes straight to the output and is not scanned
// again, so the CODE inside "O.CODE" is not replaced a second time.
QString ReplaceCodeWord(const QString& ACondition, const QString& AColumn) {
  QString out;
  out.reserve(ACondition.size() + 16);
  // The dot belongs to a word, so a name already qualified, such as X.CODE, is compared whole and
  // stays as it is.
  const auto identifier = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.'; };
  for (qsizetype i = 0; i < ACondition.size();) {
    const QChar c = ACondition[i];
    if (c == u'\'' || c == u'"') {
      // A literal or a quoted name stays as it is (a doubled quote inside).
      qsizetype j = i + 1;
      for (; j < ACondition.size(); ++j)
        if (ACondition[j] == c) {
          if (j + 1 < ACondition.size() && ACondition[j + 1] == c) ++j;
          else break;
        }
      // With no closing quote j stops at the end of the text; mid then takes what is left and the
      // outer loop ends.
      out += ACondition.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (identifier(c)) {
      qsizetype j = i;
      while (j < ACondition.size() && identifier(ACondition[j])) ++j;
      // The whole word is taken before comparing: "code in ('CODE')" with the column O.CODE
      // becomes "O.CODE in ('CODE')", while OFR_CODE passes unchanged.
      const QString word = ACondition.mid(i, j - i);
      out += word.compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0 ? AColumn : word;
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

void PrepareListaKursowPage(TfrmMonitDid& W) {
  if (WaitWindow()) WaitEnd();
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("caption")));
  // The frame choice and its sort are kept on the window, because PrepareListaKursow reads them
  // later when it builds the lists. Anything but T, a missing parameter included, leaves the frame
  // columns out.
  W.FAddFrame = W.ParamText(QStringLiteral("ADD_FRAME")).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
  W.FFramesSort = W.ParamText(QStringLiteral("FRAMES_SORT")).trimmed();
  if (W.FFramesSort.isEmpty()) W.FFramesSort = QStringLiteral("CREATE_TIME desc");
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("opListaKursow"));
  p->SetParent(&W);
  PlaceControl<TLigLabel>(&W, p, "lCrsName", 10, 12, 100, 16)->SetCaption(QStringLiteral("Nazwa kursu:"));
  auto* full = PlaceControl<TLigRadioButton>(&W, p, "rbFullname", 110, 10, 90, 20);
  full->SetCaption(QStringLiteral("Pełna"));
  // The builder looks only at this button; the other one of the pair matters just by unticking it.
  full->SetChecked(true);
  PlaceControl<TLigRadioButton>(&W, p, "rbShortname", 210, 10, 100, 20)->SetCaption(QStringLiteral("Skrócona"));
  // These names are the keys Checked searches for, so renaming a box here without changing
  // PrepareListaKursow would make it read as never ticked.
  const std::pair<const char*, const char*> boxes[] = {{"chbCoursesREM", "Uwagi do kursu"},
                                                       {"chbCoursesDESCR", "Treść kursu"},
                                                       {"chbCoursesAPX", "Piśmiennictwo do kursu"}};
  int top = 45;
  for (const auto& [name, caption] : boxes) {
    PlaceControl<TLigCheckBox>(&W, p, name, 10, top, 300, 20)->SetCaption(QString::fromUtf8(caption));
    top += 28;
  }
  W.ShowPage(p);
  W.SetWidth(410);
  W.SetHeight(270);
  W.FitButtons();
  W.btnOK->SetEnabled(true);
}

// Reads one row a form, sorted by course, and folds the forms of a course into one item a list.
// The form texts grow row by row and are written out at the last form of the course.
bool PrepareListaKursow(TfrmMonitDid& W) {
  const QString condition = ReplaceCodeWord(StoreValue("DID_OFFER_SELECTION_WHERE"), QStringLiteral("O.CODE"));
  const QString rem = Checked(W, "chbCoursesREM"), descr = Checked(W, "chbCoursesDESCR"),
                apx = Checked(W, "chbCoursesAPX");
  QString table = QStringLiteral("D_OFRFRM F left join D_OFFER O on (O.CODE=F.OFR_CD) ");
  // The block table is joined only when the condition names its column, because the join returns a
  // form once for each block row of its course and would repeat it in the summed texts.
  if (condition.contains(QLatin1String("BLK_CD"), Qt::CaseInsensitive))
    table = QStringLiteral("D_OFRFRM F left join D_OFFER O on (O.CODE=F.OFR_CD) left join D_OFRBLK B on "
                           "(O.CODE=B.OFR_CD)");
  QString fields = QStringLiteral("F.OFR_CD, F.CODE, F.CP, F.HR, F.CLOSING, O.DUNV, O.DFAC, O.DINS, O.SEMKIND, "
                                  "O.SNAME, O.NAME, ENG_SNAME, ENG_NAME, O.COST, F.MIN_GROUP, GER_SNAME, GER_NAME, "
                                  "FRA_SNAME, FRA_NAME");
  // The long texts are read only when ticked. Later reads of these columns must depend on the same
  // flags.
  if (rem == u"1") fields += QStringLiteral(", O.REM");
  if (descr == u"1") fields += QStringLiteral(", O.DESCR");
  if (apx == u"1") fields += QStringLiteral(", O.APX");
  std::unique_ptr<TDbTable> t;
  {
    const QString kept = DbTableLoaderCaption();
    // The loader caption is shared, so the guard puts the former one back however the block is
    // left.
    auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = QStringLiteral("Wczytywanie danych kursów...");
    // The forms' own ID keys the read: one course has a row a form.
    t = SELECTToTable(QStringLiteral("ID00260020"), table, QStringLiteral("F.ID|F.ID, ") + fields, condition,
                      QStringLiteral("F.OFR_CD, F.CODE, F.ID"), tmSimple, 0, QString(), QString(), false, drmNormal,
                      15);
  }
  if (!t) return false;
  if (InfoIf(t->Count() == 0, QStringLiteral("Brak danych do wydruku."))) return false;
  const auto cell = [&](int ARow, const char* AName) {
    const int c = t->FieldIndexOf(QString::fromLatin1(AName));
    return c < 0 ? QString() : NoNull(t->GetRecord_SL(ARow)->value(c));
  };
  // lists[i] belongs to names[i], and the final loop stores them in pairs; the two arrays must
  // keep the same length.
  QStringList lists[30];
  static const char* const names[30] = {
      "OFR_CD",  "SNAME", "NAME", "ENG_SNAME", "ENG_NAME", "GER_SNAME", "GER_NAME", "FRA_SNAME", "FRA_NAME", "ALL_CP_HR",
      "REM",     "DESCR", "APX",  "ALL_HR",    "ALL_CP",   "DUNV",      "DFAC",     "DINS",      "ALL_MG",   "ALL_FRMCLS",
      "FAC",     "MJR",   "SPC",  "SPZ",       "BRANCH",   "STYP",      "SSYS",     "SEMNO_LO",  "SEMNO_HI", "SEMNO_LAST"};
  // An unknown name falls back to the OFR_CD list and would put an extra item there, shifting it
  // against the others. Each name used below must therefore stand in the table above.
  const auto list = [&](const char* AName) -> QStringList& {
    for (int i = 0; i < 30; ++i)
      if (qstrcmp(names[i], AName) == 0) return lists[i];
    return lists[0];
  };
  QString cpHr, hr, cp, mg, frmCls;
  for (int r = 0; r < t->Count(); ++r) {
    const QString form = DictionaryShort("DIC_CRSFRM", cell(r, "F.CODE").trimmed().toInt()).trimmed();
    const QString closing = DictionaryShort("DIC_CRSCLOSE", cell(r, "F.CLOSING").trimmed().toInt()).trimmed();
    const QString hours = DBFloatStr(cell(r, "F.HR"), 0), points = DBFloatStr(cell(r, "F.CP"), 0);
    // A form W with 30 hours and 2 points adds "W:30h:2pk,  "; the separator after the last form
    // is taken off by TrimCommas.
    cpHr += form + u':' + hours + QStringLiteral("h:") + points + QStringLiteral("pk,  ");
    hr += form + u':' + hours + QStringLiteral("  ");
    cp += form + u':' + points + QStringLiteral("  ");
    mg += form + u':' + cell(r, "F.MIN_GROUP").trimmed() + QStringLiteral("  ");
    frmCls += form + u':' + closing + QStringLiteral("  ");
    const QString code = cell(r, "F.OFR_CD").trimmed();
    // Looking one row ahead finds the end of a course, which works only because the read is
    // ordered by F.OFR_CD. For the rows A, A, B the first is skipped and the second and third each
    // write a course.
    if (r + 1 < t->Count() && cell(r + 1, "F.OFR_CD").trimmed() == code) continue;
    // The course's row from its last form.
    QStringList frame;
    if (W.FAddFrame) {
      // The ID added to the sort decides between frame rows that are equal in the chosen order, so
      // the same row comes first on each print.
      const QString order = SafeOrderBy(W.FFramesSort, QStringLiteral("CREATE_TIME desc"));
      if (QUICK_Select(QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO_LO,SEMNO_HI,SEMNO_LAST,HRVALUE,"
                                      "HRCOST,NVALUE,NCOST,CPVALUE,CPCOST,MEAN1,MEAN2,MEAN3,MEAN4,MEAN6,MEAN7,MEAN8,"
                                      "CPX,CPSUM,PRE,REPFEE,REPCRS,SUBS"),
                       QStringLiteral("D_FRAMES"),
                       QStringLiteral("OFR_CD='") + QString(code).replace(u'\'', QLatin1String("''")) + u'\'',
                       order + QStringLiteral(",ID")) &&
          QUICK_RowCount > 0)
        for (const char* c : {"FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "SEMNO_LAST"})
          frame << QUICK_AsStringByName(QString::fromLatin1(c));
      while (frame.size() < 10) frame << QString();
      int k = 0;
      // The values are matched by position, so this order of names must equal the one used to fill
      // the frame. A course without a frame row still adds ten empty items, which keeps the lists
      // aligned.
      for (const char* c : {"FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "SEMNO_LAST"})
        list(c) << frame.value(k++);
    }
    // The course columns can come from any of its form rows, as they are joined by the course code
    // and are alike on all of them.
    list("OFR_CD") << code;
    list("SNAME") << cell(r, "O.SNAME");
    for (const char* c : {"ENG_SNAME", "GER_SNAME", "FRA_SNAME"}) list(c) << cell(r, c);
    list("DUNV") << cell(r, "O.DUNV");
    list("DFAC") << cell(r, "O.DFAC");
    list("DINS") << cell(r, "O.DINS");
    list("NAME") << WithoutLineBreaks(cell(r, "O.NAME"));
    for (const char* c : {"ENG_NAME", "GER_NAME", "FRA_NAME"}) list(c) << WithoutLineBreaks(cell(r, c));
    list("ALL_CP_HR") << TrimCommas(cpHr);
    list("ALL_MG") << TrimCommas(mg);
    list("ALL_HR") << hr;
    list("ALL_CP") << cp;
    list("ALL_FRMCLS") << frmCls;
    // The "?" stands for a text that was not asked for, apart from one that was read and is empty,
    // and keeps the list as long as the others.
    list("REM") << (rem == u"1" ? CourseText(cell(r, "O.REM")) : QStringLiteral("?"));
    list("DESCR") << (descr == u"1" ? CourseText(cell(r, "O.DESCR")) : QStringLiteral("?"));
    list("APX") << (apx == u"1" ? CourseText(cell(r, "O.APX")) : QStringLiteral("?"));
    // Without this the next course would begin with the forms of this one.
    cpHr.clear();
    hr.clear();
    cp.clear();
    mg.clear();
    frmCls.clear();
  }
  TVariableCUBE& store = VariableCUBE();
  // The old group goes only after the read has given rows, so a print that stops earlier leaves
  // the stored lists untouched.
  store.RemoveVariablesInGroup(kCourses);
  const auto* full = dynamic_cast<const TLigRadioButton*>(W.FindComponent(QStringLiteral("rbFullname")));
  store.AddVariableString(QStringLiteral("CRS_NAMEKIND"), full && full->Checked() ? QStringLiteral("1") : QStringLiteral("0"),
                          kCourses);
  store.AddVariableString(QStringLiteral("CRS_REM"), rem, kCourses);
  store.AddVariableString(QStringLiteral("CRS_DESCR"), descr, kCourses);
  store.AddVariableString(QStringLiteral("CRS_APX"), apx, kCourses);
  // With frames switched off the ten frame lists are stored empty, not with one item a course.
  for (int i = 0; i < 30; ++i) PutList(QString::fromLatin1(names[i]), lists[i], kCourses);
  return true;
}

bool PrepareUczestnicyKursu(TfrmMonitDid&) {
  // The condition written for the offer's CODE is turned to the course code of the enrolment rows,
  // the table this query starts from.
  const QString offer = ReplaceCodeWord(StoreValue("DID_OFFER_SELECTION_WHERE"), QStringLiteral("c.ofr_cd"));
  QString values, shown;
  if (!TfrmReportMonits::GetPluginParamValues(QStringLiteral("Podaj parametry wydruku"),
                                               QStringLiteral("Semestr;Drukuj stan z dnia"),
                                               QStringLiteral("DB_COMBO;DATE"), QStringLiteral("0; "),
                                               QStringLiteral("DIC_SEM; "), QStringLiteral("NME; "),
                                               QStringLiteral("CD; "), QString(), values, shown))
    return false;
  // The answers come one a line in the order of the prompts: the semester, then the date.
  const QStringList answer = values.split(u'\n');
  const QString sem = answer.value(0).trimmed();
  QString date = answer.value(1).trimmed();
  // The semester and the date become literals of the condition: only a
  // semester code and a date pass.
  if (sem.isEmpty() || sem.toInt() <= 0) return false;
  // Text that does not begin with a year of at least 1900 counts as no date and drops the date
  // condition. Something like 2024/01/15 passes this step and is refused by the pattern below,
  // which ends the print.
  if (IsNULL(date) || date.left(4).toInt() < 1900) date.clear();
  if (!date.isEmpty() && !QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( [0-9:.]+)?$")).match(date).hasMatch())
    return false;
  SetHourglass(nullptr);
  auto cursor = qScopeGuard([] { RestoreCursor(nullptr); });
  // The semester goes through a number and back, so only digits reach the condition.
  QStringList parts = {QStringLiteral("c.del='") + DBCharFalse() + u'\'', QStringLiteral("c.sem=") + QString::number(sem.toInt())};
  if (!date.isEmpty()) parts << QStringLiteral("C.CREATE_TIME<='") + date + u'\'';
  if (!offer.trimmed().isEmpty()) parts << offer;
  TRows rows;
  if (!TOOL_SelectRows(date.isEmpty() ? QStringLiteral("ID00260015") : QStringLiteral("ID00260016"),
                       QStringLiteral("c.unv,c.album,c.degno, s.name,s.forename, c.fac,c.yearno"),
                       QStringLiteral("D_COURSES c LEFT JOIN E_STUDENTS s ON c.unv=s.unv AND c.album=s.album AND "
                                      "c.degno=s.degno LEFT JOIN D_OFFER o ON c.ofr_cd=o.code"),
                       parts.join(QStringLiteral(" AND ")), QStringLiteral("S.NAME, S.FORENAME"), rows))
    return false;
  if (InfoIf(rows.isEmpty(), kNoRows)) return false;
  const QString group = QStringLiteral("VARGRP_UCZESTNICY_KURSU");
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(group);
  store.AddVariableString(QStringLiteral("SEM"), QString::number(sem.toInt()), group);
  // The names follow the order of the selected columns, since column i of a row is stored under
  // names[i]; change both together.
  const char* const names[] = {"UNV", "ALBUM", "DEGNO", "NAME", "FORENAME", "FAC", "YEARNO"};
  for (int i = 0; i < 7; ++i) {
    QStringList items;
    for (const QStringList& r : rows) items << r.value(i).trimmed();
    PutList(QString::fromLatin1(names[i]), items, group);
  }
  return true;
}

// The classes come from the stored UTS_CODE when it is filled, otherwise from a unit query. Both
// ways end in one comma list of quoted codes for the IN condition.
bool PrepareUczestnicyZajec(TfrmMonitDid&) {
  const int sem = StoreValue("SEM").trimmed().toInt();
  QString codes;
  if (const QString given = StoreValue("UTS_CODE").trimmed(); !given.isEmpty()) {
    // The template's list becomes a literal list of the condition: only
    // quoted codes pass, and each is quoted again.
    const std::optional<QStringList> items = QuotedLiterals(given);
    if (ErrorIf(!items, QStringLiteral("Niepoprawna lista kodów zajęć: ") + given)) return false;
    QStringList quoted;
    // The parsed code has single quotes inside, so they are doubled again: B's returns as 'B''s'.
    for (const QString& c : *items) quoted << u'\'' + QString(c).replace(u'\'', QLatin1String("''")) + u'\'';
    codes = quoted.join(u',');
  } else {
    TUnitsParams p;
    p.RowsLimit = 0;
    auto units = TFunctions::GetUnits(p, QStringLiteral("Odczyt zajęć"), false);
    if (InfoIf(!units || units->IsEmpty(), kNoRows)) return false;
    codes = units->Fields(TUnitList::Code, QStringLiteral(","), QStringLiteral("'"));
  }
  // SQL does not accept an empty IN (), so an empty list becomes one empty literal.
  if (codes.isEmpty()) codes = QStringLiteral("''");
  std::unique_ptr<TDbTable> t;
  {
    const QString kept = DbTableLoaderCaption();
    auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = QStringLiteral("Odczyt wpisów na zajęcia");
    t = SELECTToTable(QStringLiteral("ID00260021"),
                      QStringLiteral("D_COURSES C left join E_STUDENTS S on (S.UNV=C.UNV and S.ALBUM=C.ALBUM and "
                                     "S.DEGNO=C.DEGNO)"),
                      QStringLiteral("S.ID|S.ID,S.NAME,S.FORENAME,S.ALBUM,S.FAC,C.YEARNO"),
                      QStringLiteral("C.SEM=%1 and C.UTS_CD in (%2) and C.DEL='%3'").arg(QString::number(sem), codes, DBCharFalse()),
                      QStringLiteral("S.NAME,S.FORENAME,S.ID"), tmSimple, 0);
  }
  if (!t) return false;
  if (InfoIf(t->Count() == 0, kNoRows)) return false;
  const QString group = QStringLiteral("VARGRP_UTS");
  for (const char* c : {"NAME", "FORENAME", "ALBUM", "FAC", "YEARNO"}) {
    // YEARNO comes from the enrolment and the other columns from the student, and the reply is
    // searched by the qualified name.
    const int col = t->FieldIndexOf((qstrcmp(c, "YEARNO") == 0 ? QStringLiteral("C.") : QStringLiteral("S.")) +
                                    QString::fromLatin1(c));
    QStringList items;
    for (int r = 0; r < t->Count(); ++r) items << NoNull(t->GetRecord_SL(r)->value(col)).trimmed();
    PutList(QString::fromLatin1(c), items, group);
  }
  return true;
}

// Only the course list has a page of its own before the build; the students of a course are asked
// for by a parameter dialog inside their build function, and the class students need no question.
void InstallCourseListKinds() {
  TMonitDidKind courses;
  courses.Dialog = true;
  courses.PreparePage = PrepareListaKursowPage;
  courses.Build = PrepareListaKursow;
  RegisterMonitDidKind(mdtListaKursow, courses);
  TMonitDidKind participants;
  participants.Build = PrepareUczestnicyKursu;
  RegisterMonitDidKind(mdtListaUczestnikowKursu, participants);
  TMonitDidKind classes;
  classes.Build = PrepareUczestnicyZajec;
  RegisterMonitDidKind(mdtUnitsParticipantList, classes);
}
