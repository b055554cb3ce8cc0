/*
 * Exports the students of a grid to text files from a modal window with two pages, one for a CSV
 * file and one for an electronic ID card file with optional photos. The opener hands the grid to
 * the form, and showing the form loads the stored choice of CSV columns and their dictionary
 * modes. Each export button asks for a file name and runs its export, which selects from the
 * grid's table under the grid's selection condition. Lines are collected in memory while a
 * progress window runs and are written in one go at the end, so an error in the loop leaves the
 * chosen file untouched. The CSV export depends on the lists filled at showing, while the ID card
 * export reads its own setting on each run.
 */
#include "students/exchange/taEwdDataExchange.h"

#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TADictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/Logger.Logger.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/Gateway.E.Dissertation.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_DBF.h"
#include "students/exchange/taEwdExportFields.h"
#include "students/exchange/taEwdLegitExport.h"
#include "students/numbering/Tools.Common.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

// The dot is left out on purpose: QualifyRecKind tests it separately, and only in front of a name.
bool IsNameChar(QChar C) { return C.isLetterOrNumber() || C == u'_' || C == u'$'; }

// The text is compared untrimmed, so "null" counts as NULL but " NULL" does not.
bool IsNullValue(const QString& AValue) { return AValue.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }
QString NoNull(const QString& AValue) { return IsNullValue(AValue) ? QString() : AValue; }

// The catalogue rows whose values lose their time part.
bool IsDateRow(int ARow) { return ARow == 25 || ARow == 62 || ARow == 63; }

// The students whose blocks one request reads: the export's row buffer.
constexpr int kBatchRows = 20;

// The register school's columns and the student's own, in that order.
const int SchoolRows[] = {49, 52, 53, 54, 55, 56};
const char* const OwnSchoolColumns[] = {"SS_TYPE", "SS_NAME", "SS_PLACE", "SS_ZIP", "SS_STREET", "SS_PROFILE"};

// Any level other than the four tested is taken as a specialization. Without the majors dictionary
// the result is null, while a code the tree lacks gives the null entry, so callers test for both.
const TBaseDictionaryEntry* MajorsLevelEntry(const QString& ALevel, int ACode) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return nullptr;
  if (ALevel == u"UNV") return majors->GetUniversityOfLevel(ACode);
  if (ALevel == u"FAC") return majors->GetFacultyOfLevel(ACode);
  if (ALevel == u"MJR") return majors->GetMajorOfLevel(ACode);
  if (ALevel == u"SPC") return majors->GetSpecialityOfLevel(ACode);
  return majors->GetSpecializationOfLevel(ACode);
}

// The rows of a SELECT over a batch of students by the first field, the
// student's ID; each student's first row in AOrder, without that field.
QMap<QString, QStringList> FirstRowsByStudent(const QString& AStatementID, const QString& ATable, const QString& AFields,
                                              const QString& AWhere, const QString& AOrder,
                                              bool ABypassRights = false) {
  // A failed SELECT gives an empty map, which the caller sees as no student having a row. Dropping
  // the ID shifts the fields: value(0) of an entry is the second field of the SELECT. Keeping just
  // the first row per student makes AOrder decide which one counts, for example the latest when a
  // date is sorted descending.
  QMap<QString, QStringList> out;
  TRows rows;
  if (!TOOL_SelectRows(AStatementID, AFields, ATable, AWhere, AOrder, rows, ABypassRights)) return out;
  for (const QStringList& row : rows) {
    const QString id = row.value(0).trimmed();
    if (!out.contains(id)) out.insert(id, row.mid(1));
  }
  return out;
}

// A code that is not a number, a missing dictionary and an unknown code give an empty name, so the
// export column stays blank instead of showing the raw code.
QString RemovalReasonName(const QString& ACode) {
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  if (!ok) return QString();
  const TGenericDicPtr dic = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_REMOVEREASON"));
  const TDicEntry* e = dic ? dic->GetByCD(code) : nullptr;
  return e ? e->Name() : QString();
}

// The bytes are built before the file is opened, because opening truncates what was there. A
// failed open and a short write both end in the same message and false.
bool SaveLines(const QString& AFileName, const QStringList& ALines) {
  QByteArray bytes;
  for (const QString& l : ALines) bytes += ToAnsi(l) + "\r\n";
  QFile f(AFileName);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) return true;
  MsgError(QStringLiteral("Błąd przy zapisie pliku: ") + AFileName);
  return false;
}

// The end of an export: after an abort the lines are saved when the user
// agrees to AQuestion; otherwise they are saved and AInfo follows (a failed
// save reported first).
void SaveExportLines(const QString& AFileName, const QStringList& ALines, bool AAborted, const QString& AQuestion,
                     const QString& AInfo) {
  if (AAborted) {
    if (MsgQuestion(AQuestion)) SaveLines(AFileName, ALines);
    return;
  }
  SaveLines(AFileName, ALines);
  MsgInfo(AInfo);
}

// The short name of a dictionary entry by its code; empty for an unknown one.
QString DictionaryShort(const QString& ADictionary, const QString& ACode) {
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  if (!ok) return QString();
  const auto dic = TDicLibrary::Instance().GetDictionary(ADictionary);
  return dic && dic->ContainsKey(code) ? dic->GetByID(code)->Short : QString();
}

// Both signs of an unknown code, null and the tree's null entry, become an empty text here.
QString MajorsShort(const QString& ALevel, const QString& ACode) {
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  if (!ok) return QString();
  const TBaseDictionaryEntry* e = MajorsLevelEntry(ALevel, code);
  return e && e != TMajorsDictionary::NullEntry() ? e->Short : QString();
}

// A code that is not a number, or a missing dictionary, gives 0, which does not match the degree 3
// that ExportLegit tests for.
int StudyTypeDegree(const QString& ACode) {
  bool ok = false;
  const int code = ACode.trimmed().toInt(&ok);
  const auto dic = ok ? TStudyTypeDictionary::GetCastedDictionary(QStringLiteral("DIC_STYP")) : nullptr;
  return dic ? dic->GetByID(code)->Degree : 0;
}

}  // namespace

// Puts "S." before each bare REC_KIND of a WHERE text, since the CSV export joins further tables
// and an unqualified name could become ambiguous. For example, REC_KIND=1 AND X.REC_KIND=2 AND
// A='REC_KIND' changes only in its first name: the second has a qualifier and the third is inside
// a literal. The spelling found in the text is kept.
QString QualifyRecKind(const QString& AWhere) {
  static const QString Name = QStringLiteral("REC_KIND");
  QString out;
  out.reserve(AWhere.size() + 16);
  bool quoted = false;
  for (qsizetype i = 0; i < AWhere.size();) {
    const QChar c = AWhere[i];
    // A doubled quote inside a literal flips the flag twice, so the scan is still inside the
    // literal after it.
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    // The name must stand alone: a name character on either side makes it part of a longer name,
    // such as OLD_REC_KIND or REC_KIND2, and a dot before it means it is already qualified. The
    // tests on i and the size keep the neighbour look-ups inside the text.
    if (!quoted && AWhere.mid(i, Name.size()).compare(Name, Qt::CaseInsensitive) == 0 &&
        (i == 0 || (AWhere[i - 1] != u'.' && !IsNameChar(AWhere[i - 1]))) &&
        (i + Name.size() >= AWhere.size() || !IsNameChar(AWhere[i + Name.size()]))) {
      out += QStringLiteral("S.") + AWhere.mid(i, Name.size());
      i += Name.size();
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Quotes a value only when it holds a separator, a quote or a line break, and doubles the inner
// quotes: a"b;c becomes "a""b;c". Other values, empty ones included, pass unchanged.
QString CsvField(const QString& AValue) {
  if (!AValue.contains(u';') && !AValue.contains(u'"') && !AValue.contains(u'\n') && !AValue.contains(u'\r'))
    return AValue;
  return u'"' + QString(AValue).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

TfrmEwdDataExchange::TfrmEwdDataExchange(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEwdDataExchange::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdDataExchange"));
  SetCaption(QStringLiteral("Eksport danych studentów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 470, 330);
  lblHeader = PlaceControl<TLigLabel>(this, this, "lblHeader", 12, 8, 440, 20);
  lblHeader->SetCaption(QStringLiteral("Eksport danych studentów"));
  pcPages = PlaceControl<TPageControl>(this, this, "pcPages", 8, 32, 450, 220);
  tsExcel = Make<TTabSheet>(this);
  tsExcel->SetName(QStringLiteral("tsExcel"));
  tsExcel->SetCaption(QStringLiteral("Eksport do Excel'a"));
  tsExcel->SetPageControl(pcPages);
  // The check boxes are children of tsExcel, so the sheet has to exist before this helper is used.
  // The captions hold Polish letters and arrive as char pointers, hence the UTF-8 conversion.
  const auto check = [this](const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigCheckBox>(this, tsExcel, AName, 12, ATop, 400, 20);
    c->SetCaption(QString::fromUtf8(ACaption));
    return c;
  };
  cbDiploma = check("cbDiploma", "Dołączaj informacje o dyplomie", 14);
  cbRemoval = check("cbRemoval", "Dołączaj informacje o skreśleniu", 40);
  cbPractice = check("cbPractice", "Dołączaj informację o ostatniej praktyce", 66);
  btnExportCSV = PlaceControl<TLigBitBtn>(this, tsExcel, "btnExportCSV", 12, 110, 200, 31);
  btnExportCSV->SetCaption(QStringLiteral("Eksport do pliku CSV"));
  btnExportCSV->OnClick = [this](TObject*) { btnExportCSVClick(); };
  BuildLegitPage();
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 358, 262, 100, 31);
  btnClose->SetCaption(QStringLiteral("&Zamknij"));
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  OnShow = [this](TObject*) { FormShow(); };
}

// Runs on each showing and starts from cleared lists and unchecked boxes. When no configuration is
// stored, the lists stay empty after the message, and ExportCSV then finds no column and returns
// without writing.
void TfrmEwdDataExchange::FormShow() {
  slExportCSV.clear();
  slExportCSV_typ.clear();
  for (TLigCheckBox* c : {cbDiploma, cbRemoval, cbPractice}) c->SetChecked(false);
  const QString stored = TSettings::GetStr(EwdExcelExpFldsSetting);
  if (stored.isEmpty()) {
    MsgError(QStringLiteral("Brak zapisanej konfiguracji eksportu danych.||Skonfiguruj ustawienia eksportu danych z "
                            "poziomu okna konfiguracji modułu ewidencji."));
    return;
  }
  // The two lists are filled in step, so one index, the catalogue row, finds both the export flag
  // and the dictionary mode.
  for (const QString& item : EwdExportItems(stored)) {
    QString flag, mode;
    if (!SplitEwdExportItem(item, flag, mode)) continue;
    slExportCSV << flag;
    slExportCSV_typ << mode;
  }
}

// Turns a raw code into the text the row's mode asks for: mode 1 gives the entry's full name, mode
// 2 its short one. With any other mode, no dictionary on the row, or a value that is not a number
// from 0 up, the raw value is returned.
QString TfrmEwdDataExchange::DecodeValue(int ARow, const QString& AValue) const {
  const QString& dictionary = EwdExportField(ARow).Dictionary;
  const QString mode = slExportCSV_typ.value(ARow);
  if (dictionary.isEmpty() || (mode != u"1" && mode != u"2")) return AValue;
  bool ok = false;
  const int code = AValue.trimmed().toInt(&ok);
  if (!ok || code < 0) return AValue;
  const TMissingCodesSilence silence;
  try {
    if (dictionary == u"UNV" || dictionary == u"FAC" || dictionary == u"MJR" || dictionary == u"SPC" ||
        dictionary == u"SPZ") {
      // A code the tree lacks gives the null entry: an empty value.
      const TBaseDictionaryEntry* e = MajorsLevelEntry(dictionary, code);
      // The dictionaries differ on unknown codes: the five levels of the majors tree give an empty
      // text, while the others below give back the raw code.
      if (!e || e == TMajorsDictionary::NullEntry()) return QString();
      return mode == u"1" ? e->Name : e->Short;
    }
    const auto dic = TDicLibrary::Instance().GetDictionary(dictionary);
    if (!dic || !dic->ContainsKey(code)) return AValue;
    const TBaseDictionaryEntry* e = dic->GetByID(code);
    return mode == u"1" ? e->Name : e->Short;
  } catch (const Exception&) {
    // An exception from a look-up costs just the decoding of this value, not the whole export.
    return AValue;
  }
}

void TfrmEwdDataExchange::btnExportCSVClick() {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = QStringLiteral("CSV");
  dialog.Filter = QStringLiteral("Pliki CSV|*.CSV|Wszystkie pliki (*.*)|*.*");
  dialog.Title = QStringLiteral("Zapisz dane kandydatów w pliku CSV");
  if (dialog.Execute()) ExportCSV(dialog.FileName);
}

// Writes one header line and one line per student. The header and the student lines are built by
// separate passes over the same choices, so a column added to one must be added to the other at
// the same place.
void TfrmEwdDataExchange::ExportCSV(const QString& AFileName) {
  QStringList columns;
  QList<int> rows;
  QString header;
  // Row 0 is not exported, whatever its flag. The two bounds let a stored list be shorter than the
  // catalogue, leaving the remaining rows out, or longer, with the surplus ignored.
  for (int n = 1; n < slExportCSV.size() && n < EwdExportFieldCount; ++n) {
    if (slExportCSV[n] != u"1") continue;
    const TEwdExportField& f = EwdExportField(n);
    columns << f.Column.trimmed();
    rows << n;
    // The promoter's degree, forename and name share one output column, so the header names it
    // once, at the name row. The degree and forename rows are still selected, as their values are
    // needed for that column.
    if (n == EwdPromoterNameRow) header += QStringLiteral("Promotor;");
    else if (n != EwdPromoterDegreeRow && n != EwdPromoterForenameRow) header += f.Header.trimmed() + u';';
  }
  const bool diploma = cbDiploma->Checked(), removal = cbRemoval->Checked(), practice = cbPractice->Checked();
  if (diploma)
    header += QStringLiteral("DYP: Ocena z egzaminu;DYP: Ocena ze studiów;DYP: Ocena na dyplomie;DYP: Numer dyplomu;"
                             "DYP: Uzyskany tytuł;");
  if (removal)
    header += QStringLiteral("SKRESL.: Data skreślenia;SKRESL.: Przyczyna;SKRESL.: Przyczyna-opis;SKRESL.: Uwagi;");
  if (practice)
    header += QStringLiteral("PRAKT:Data od;PRAKT:Data do;PRAKT: Uwagi;PRAKT: Uwagi ang.;PRAKT: NIP;PRAKT: Firma1;"
                             "PRAKT: Firma2;PRAKT: Adres;PRAKT: Telefon;PRAKT: Faks;PRAKT: Dyrektor;");
  header.chop(1);
  // At least one catalogue column must be chosen: the check boxes alone, or a form without a grid,
  // export nothing and show no message.
  if (columns.isEmpty() || !FGrid) return;

  // The progress window goes before any message of the export's end.
  bool progress = false;
  // Can be called more than once, because the flag is shared by reference and cleared after the
  // first finish. The explicit calls close the window before a message, and the scope guard covers
  // the other ways out.
  const auto endProgress = [&progress] {
    if (progress) ProgressFinish();
    progress = false;
  };
  const auto finish = qScopeGuard(endProgress);
  QStringList lines{header};
  int count = 0;
  bool aborted = false;
  try {
    const QString from = FGrid->SQL_Table +
                         QStringLiteral(" LEFT JOIN E_SSCHOOLS SS ON S.SS_REGON = SS.ID"
                                        " LEFT JOIN E_DISSERTATION DIS ON (S.ID = DIS.STUD_ID AND DIS.RECENT='%1')"
                                        " LEFT JOIN E_DISSERTATION_TCH DIST ON DIS.ID = DIST.DISSERTATION_ID AND "
                                        "DIST.TEACHER_TYPE = 1"
                                        " LEFT JOIN E_TEACHERS T ON DIST.TEACHER_ID = T.ID"
                                        " LEFT JOIN DIC_DEGREE D ON T.DEGREE = D.CD")
                             .arg(Bool2Char(true));
    // S.ID goes in front of the chosen columns, so the value of rows[c] is found in cell c + 1.
    // The ID is what links a student to the maps read below.
    TDbTable t(from, QStringLiteral("S.ID,") + columns.join(u','), QStringLiteral("S.ID"),
               QualifyRecKind(FGrid->SQL_SelectionWhere()), QStringLiteral("S.ID"));
    t.SetTableMode(tmSimple);
    t.SetRowBuffer(kBatchRows);
    if (!t.ReadFromTable(QStringLiteral("Odczyt danych..."))) return;
    ProgressStart(QStringLiteral("Eksport studentów..."), true, t.Count());
    progress = true;
    const auto gateway = TDissertationGatewayFactory::GetGateway();
    // The students' own school columns, removals and practices are read
    // for a row buffer's students at once.
    QMap<QString, QStringList> ownSchools, removals, practices, theses;
    // The register's own gateway reads a thesis from E_DISSERTATION: a
    // student without a row there is not asked for.
    const bool thesisTable = dynamic_cast<TDissertationGateway*>(gateway.get()) != nullptr;
    for (int r = 0; r < t.Count(); ++r) {
      const QString id = t.GetCellView_SL(r, 0).toString().trimmed();
      // The maps are replaced at the start of each block: with 45 students this happens at rows 0,
      // 20 and 40, the last time for 5 IDs. The IDs are trimmed here as they are in
      // FirstRowsByStudent, so the look-ups by ID match.
      if (r % kBatchRows == 0) {
        QStringList ids;
        for (int b = r; b < t.Count() && b < r + kBatchRows; ++b)
          ids << u'\'' + t.GetCellView_SL(b, 0).toString().trimmed() + u'\'';
        const QString in = u'(' + ids.join(u',') + u')';
        // SS_REGON comes first after the ID and the six school columns follow in the order of
        // SchoolRows. The fill further down relies on it: entry s of SchoolRows takes value(s +
        // 1), so row 49 gets SS_TYPE and row 56 gets SS_PROFILE.
        ownSchools = FirstRowsByStudent(
            QStringLiteral("ID01160001"), QStringLiteral("E_STUDENTS"),
            QStringLiteral("ID, SS_REGON, SS_TYPE, SS_NAME, SS_PLACE, SS_ZIP, SS_STREET, SS_PROFILE"),
            QStringLiteral("ID IN ") + in, QString());
        // (Read past the data rights, as the gateway reads.)
        if (diploma && thesisTable)
          theses = FirstRowsByStudent(QStringLiteral("ID01160004"), QStringLiteral("E_DISSERTATION D"),
                                      QStringLiteral("D.STUD_ID, D.ID"),
                                      QStringLiteral("D.STUD_ID IN %1 AND D.DEL='%2'").arg(in, Bool2Char(false)),
                                      QString(), true);
        // Sorted by start date descending, so the first row kept for a student is the removal with
        // the latest date.
        if (removal)
          removals = FirstRowsByStudent(
              QStringLiteral("ID01160002"), QStringLiteral("E_STUDY_COURSE SC "),
              QStringLiteral("SC.STUDENT_ID, SC.START_DATE, SC.REASON_DIC, SC.REASON_TXT, SC.NOTES_TXT"),
              QStringLiteral("STUDENT_ID IN %1 AND ACTION_CD = '4'").arg(in), QStringLiteral("SC.START_DATE desc"));
        if (practice)
          practices = FirstRowsByStudent(
              QStringLiteral("ID01160003"), QStringLiteral("E_PRACTICES PR LEFT JOIN C_FIRMS F ON PR.FIRM_ID = F.ID"),
              QStringLiteral("PR.STUD_ID,PR.DATE_FROM,PR.DATE_TO,PR.COMMENTS,PR.COMMENTS_ENG,F.NIP,F.NAME1,F.NAME2,"
                             "F.ADDRES,F.PHONES,F.FAXES,F.BOSS_NAME"),
              QStringLiteral("PR.STUD_ID IN ") + in, QStringLiteral("PR.DATE_FROM DESC"));
      }
      QStringList values;
      for (int c = 0; c < rows.size(); ++c) {
        QString v = t.GetCellView_SL(r, c + 1).toString();
        // Cuts at the first space, whatever time follows. Columns outside these rows lose only a
        // midnight time, when the line is finished.
        if (IsDateRow(rows[c]) && v.contains(u' ')) v = v.left(v.indexOf(u' '));
        values << v;
      }
      // A school outside the register: the student's own columns.
      if (const auto own = ownSchools.constFind(id); own != ownSchools.constEnd()) {
        const QString regon = NoNull(own->value(0)).trimmed();
        // An empty, NULL or "0" SS_REGON means that the join to E_SSCHOOLS is not to be used. The
        // values are replaced before decoding, so a code among them goes through the same
        // dictionary as one from the register; school columns that were not chosen are skipped.
        if (regon.isEmpty() || regon == u"0")
          for (int s = 0; s < 6; ++s)
            if (const int at = rows.indexOf(SchoolRows[s]); at >= 0) values[at] = own->value(s + 1);
      }
      QString line, promoter;
      for (int c = 0; c < rows.size(); ++c) {
        const QString v = NoNull(DecodeValue(rows[c], values[c]));
        // The parts are gathered until the name row writes them out, so the degree and forename
        // rows must come before the name row in the catalogue. Parts A, B and C give the single
        // field "A B C". If the name row is not chosen, the gathered parts are not written, in
        // line with the header.
        if (rows[c] == EwdPromoterDegreeRow || rows[c] == EwdPromoterForenameRow) {
          promoter += v + u' ';
          continue;
        }
        if (rows[c] == EwdPromoterNameRow) {
          line += u';' + CsvField(promoter + v);
          promoter.clear();
          continue;
        }
        line += u';' + CsvField(v);
      }
      if (diploma) {
        // Only the presence of the ID in theses matters, not the value stored there. With another
        // kind of gateway that map stays empty, so the gateway is asked about each student
        // instead.
        const TDissertationPtr d = gateway && (!thesisTable || theses.contains(id))
                                       ? gateway->GetDissertationByStudent(id.toInt())
                                       : EmptyDissertation();
        // Five separators stand for the five diploma columns, so later columns stay under their
        // headers. The removal and practice blocks pad a student without a row in the same way,
        // with four and eleven.
        if (!d || IsEmptyDissertation(d.get())) {
          line += QStringLiteral(";;;;;");
        } else {
          const auto degrees = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_DEGREE"));
          // A degree code missing from the dictionary gives an empty title, while the marks and
          // the diploma number are still written.
          const QString degree = degrees && degrees->ContainsKey(d->Degree) ? degrees->GetByID(d->Degree)->Name : QString();
          for (const QString& v : {d->ExamMark()->ValueForPrint(), d->EndMark()->ValueForPrint(),
                                   d->DiplomaMark()->ValueForPrint(), d->DiplomaNumber, degree})
            line += u';' + CsvField(v);
        }
      }
      if (removal) {
        if (const auto op = removals.constFind(id); op != removals.constEnd())
          for (const QString& v :
               {NoNull(op->value(0)), RemovalReasonName(NoNull(op->value(1))), NoNull(op->value(2)), NoNull(op->value(3))})
            line += u';' + CsvField(v);
        else
          line += QStringLiteral(";;;;");
      }
      if (practice) {
        // The eleven values follow the SELECT's order after STUD_ID, from DATE_FROM to BOSS_NAME,
        // which is also the order of the practice headers.
        if (const auto pr = practices.constFind(id); pr != practices.constEnd())
          for (int i = 0; i < 11; ++i) line += u';' + CsvField(NoNull(pr->value(i)));
        else
          line += QStringLiteral(";;;;;;;;;;;");
      }
      // Each field was added with a separator before it, so the line starts with one too many. At
      // least one column is chosen here, so there is a separator to remove.
      line.remove(0, 1);
      line.remove(QStringLiteral(" 00:00:00.0"));
      lines << line;
      ++count;
      // Tested after the line is stored and counted, so an aborted export holds whole lines only
      // and the count in the question equals the student lines that would be saved.
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ProgressStep();
    }
  } catch (const Exception& e) {
    // Called here because the scope guard would act only after the message had been closed.
    endProgress();
    MsgError(QStringLiteral("Błąd podczas eksportowania danych do pliku CSV!||||Typ błędu: ") + e.Message());
    return;
  }
  endProgress();
  SaveExportLines(AFileName, lines, aborted,
                  QStringLiteral("Przerwano po wyeksportowaniu do pliku CSV %1 studentów.||Czy zapisać tą część "
                                 "danych w pliku CSV?")
                      .arg(count),
                  QStringLiteral("Do pliku CSV wyeksportowano %1 studentów.").arg(count));
}

void TfrmEwdDataExchange::btnExportLegClick() {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = QStringLiteral("txt");
  dialog.Filter = QStringLiteral("Pliki TXT|*.txt");
  dialog.Title = QStringLiteral("Plik z eksportem danych dla legitymacji elektronicznej");
  dialog.FileName = FormatDateTime(QStringLiteral("yyyymmddhhnn"), TFunctions::GetServerTime()) + QStringLiteral("s.txt");
  if (!dialog.Execute()) return;
  // With no folder chosen the text file is still exported, just without photos. The closing slash
  // is needed because ExportLegit puts the photo's name straight after the folder text.
  QString folder = TOOL_BrowseForFolder(QStringLiteral("Wskaż katalog do zapisania zdjęć"));
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  ExportLegit(dialog.FileName, folder);
}

// Builds one line per student from the configured items, with no header line. An item with a field
// takes its value from the SELECT, and an item without one is a keyword or a constant text.
void TfrmEwdDataExchange::ExportLegit(const QString& AFileName, const QString& APhotoFolder) {
  const QString stored = TSettings::GetStr(EwdLegitExpFldsSetting);
  if (stored.isEmpty()) {
    MsgError(QStringLiteral("Brak zapisanej konfiguracji eksportu danych."));
    return;
  }
  QList<TLegitItem> items = LegitItems(stored);
  // The FIELD texts go into the SELECT's column list: only a column name or
  // an integer is taken, any other text stops the export before it reads.
  QStringList columns;
  for (TLegitItem& item : items) {
    if (!HasValue(item.Field)) continue;
    item.Field = item.Field.trimmed();
    if (!IsLegitColumnText(item.Field)) {
      MsgError(QStringLiteral("Niedozwolone pole w konfiguracji eksportu danych: ") + item.Field + u';' + item.Constant);
      return;
    }
    columns << item.Field;
  }
  // A configuration made of constants alone selects no column and so exports nothing.
  if (columns.isEmpty() || !FGrid) return;
  // Columns and items need the same alias treatment, since value() finds a column by comparing its
  // text with the item's field. A difference other than letter case would give an empty value.
  AddTableAliasToFields(columns, QStringLiteral("S"));
  for (TLegitItem& item : items)
    if (NeedAlias(item.Field)) item.Field = QStringLiteral("S.") + item.Field;
  const auto indexOf = [&columns](const QString& AColumn) {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].compare(AColumn, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // These columns are read even when not configured, because the special cases, the keywords and
  // the photo's name use them. Being appended to the SELECT only, they add nothing to the output
  // line. The S prefix requires the grid's table text to define that alias.
  for (const char* c : {"S.ID", "S.ALBUM", "S.PESEL", "S.BIRTH_DATE", "S.PA_STREET", "S.MJR", "S.SPC", "S.SSYS",
                        "S.STYP", "S.PHOTO_ID", "S.PA_CITIZEN_PL"})
    if (indexOf(QLatin1String(c)) < 0) columns << QLatin1String(c);

  // The progress window goes before any message of the export's end.
  bool progress = false;
  const auto endProgress = [&progress] {
    if (progress) ProgressFinish();
    progress = false;
  };
  const auto finish = qScopeGuard(endProgress);
  QStringList lines, duplicateForeignStudent;
  int count = 0;
  bool aborted = false;
  try {
    TDbTable t(FGrid->SQL_Table, columns.join(u','), QStringLiteral("S.ALBUM"), FGrid->SQL_SelectionWhere(),
               QStringLiteral("S.ALBUM"));
    t.SetTableMode(tmSimple);
    t.SetRowBuffer(20);
    if (!t.ReadFromTable(QStringLiteral("Odczyt danych..."))) return;
    ProgressStart(QStringLiteral("Eksport danych..."), true, t.Count());
    progress = true;
    const bool variant = SchoolIsVariant1();
    for (int r = 0; r < t.Count(); ++r) {
      // Gives the trimmed cell of the current row by column text. A column that was not selected
      // and a NULL both give an empty text, so the code below needs no separate tests for them.
      const auto value = [&](const QString& AColumn) {
        const int at = indexOf(AColumn);
        return at < 0 ? QString() : NoNull(t.GetCellView_SL(r, at).toString().trimmed());
      };
      QString line;
      for (const TLegitItem& item : items) {
        QString v;
        if (HasValue(item.Field)) {
          v = value(item.Field);
          const QString field = item.Field.toUpper();
          if (field == u"S.BIRTH_DATE") {
            v = FormatLegitDate(v, QStringLiteral("dd-mm-yyyy"));
          } else if (field == u"S.PA_STREET") {
            v = StrAsSurname(v);
          } else if (field == u"S.PA_CITIZEN_PL") {
            // The exported flag is the reverse of the stored one. The photo's name further down is
            // built from the stored, unreversed flag.
            v = Bool2Char(!Char2Bool(v));
          } else if (field == u"S.PESEL") {
            if (v == u"0") v.clear();
          } else if (field == u"25") {
            if (variant && StudyTypeDegree(value(QStringLiteral("S.STYP"))) == 3) v = QStringLiteral("1");
          }
        } else if (item.Constant.startsWith(QLatin1String("^PA"))) {
          // Splits S.PA_STREET into street, house and flat and takes the part asked for. Another
          // text starting with "^PA" is written as it stands and does not reach AlbumKeywordValue.
          const TPermanentAddress a = SplitPermanentAddress(value(QStringLiteral("S.PA_STREET")));
          if (item.Constant == u"^PASTREET") v = a.Street;
          else if (item.Constant == u"^PAHOUSE") v = a.House;
          else if (item.Constant == u"^PAFLAT") v = a.Flat;
          else v = item.Constant;
        } else if (item.Constant == u"^JXQPROGST") {
          // Joins four short names with slashes: major, speciality, DIC_SSYS and DIC_STYP. When
          // S.SPC is 0 or not a number, the major stands in for the speciality, so shorts M, S and
          // T give "M/M/S/T". A nonzero speciality code the tree lacks leaves its part empty:
          // "M//S/T".
          const QString spc = value(QStringLiteral("S.SPC"));
          bool number = false;
          const int spcCode = spc.toInt(&number);
          v = MajorsShort(QStringLiteral("MJR"), value(QStringLiteral("S.MJR"))) + u'/' +
              (number && spcCode != 0 ? MajorsShort(QStringLiteral("SPC"), spc)
                                      : MajorsShort(QStringLiteral("MJR"), value(QStringLiteral("S.MJR")))) +
              u'/' + DictionaryShort(QStringLiteral("DIC_SSYS"), value(QStringLiteral("S.SSYS"))) + u'/' +
              DictionaryShort(QStringLiteral("DIC_STYP"), value(QStringLiteral("S.STYP")));
        } else if (!AlbumKeywordValue(item.Constant, value(QStringLiteral("S.ALBUM")).toInt(), v)) {
          // A constant that is not an album keyword is written literally, except that the text
          // NULL turns into an empty field when the line is joined.
          v = item.Constant;
        }
        line += u';' + NoNull(v);
      }
      line.remove(0, 1);
      line.remove(QStringLiteral(" 00:00:00.0"));
      lines << line;
      ++count;
      // Photos are written during the loop, unlike the text lines. Those already saved therefore
      // remain after an abort or an exception, even when the user declines to keep the text file.
      if (!APhotoFolder.isEmpty()) {
        const QString album = value(QStringLiteral("S.ALBUM"));
        const QString name = GetPhotoFilename(
            {album, value(QStringLiteral("S.PESEL")), value(QStringLiteral("S.BIRTH_DATE")),
             Char2Bool(value(QStringLiteral("S.PA_CITIZEN_PL")))},
            duplicateForeignStudent);
        bool photo = false;
        // A missing or non-numeric S.PHOTO_ID, and one of 0 or below, means no photo: the
        // student's line stays in the export and no file is made.
        const int photoId = value(QStringLiteral("S.PHOTO_ID")).toInt(&photo);
        // The name becomes a path in the chosen folder: one that is more
        // than letters, digits and "_" is not written.
        if (!IsSafePhotoName(name))
          GetLogger(QStringLiteral("TarvoLog"))
              .Warning(QStringLiteral("Pominięto zdjęcie studenta o numerze albumu %1: niedozwolona nazwa pliku \"%2\"")
                           .arg(album, name),
                       QStringLiteral("EwdDataExchange"));
        else if (photo && photoId > 0)
          TOOL_SaveBlobToFile(QStringLiteral("E_PHOTO"), QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                              QStringLiteral("ID"), APhotoFolder + name + QStringLiteral(".jpg"), QString::number(photoId));
      }
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ProgressStep();
    }
  } catch (const Exception& e) {
    endProgress();
    MsgError(QStringLiteral("Błąd podczas eksportowania danych do pliku!||||Typ błędu: ") + e.Message());
    return;
  }
  endProgress();
  SaveExportLines(AFileName, lines, aborted,
                  QStringLiteral("Przerwano po wyeksportowaniu do pliku %1 studentów.||Czy zapisać tą część danych "
                                 "w pliku eksportu?")
                      .arg(count),
                  QStringLiteral("Do pliku wyeksportowano %1 studentów.").arg(count));
}

void TfrmEwdDataExchange::BuildLegitPage() {
  tsLegit = Make<TTabSheet>(this);
  tsLegit->SetName(QStringLiteral("tsLegit"));
  tsLegit->SetCaption(QStringLiteral("Eksport do legitymacji el."));
  tsLegit->SetPageControl(pcPages);
  btnExportLeg = PlaceControl<TLigBitBtn>(this, tsLegit, "btnExportLeg", 12, 14, 260, 31);
  btnExportLeg->SetCaption(QStringLiteral("Eksport do legitymacji elektronicznej"));
  btnExportLeg->OnClick = [this](TObject*) { btnExportLegClick(); };
}

void ShowStudentDataExport(TComponent* AOwner, TLigGrid* AGrid) {
  // Freed here when it closes, not left to the opener.
  (void)AOwner;
  std::unique_ptr<TfrmEwdDataExchange> form(Make<TfrmEwdDataExchange>(nullptr));
  // Must come before ShowModal, since both exports take their table and condition from this grid
  // and return without writing when it is null.
  form->SetGrid(AGrid);
  form->ShowModal();
}

// Links the window to its opener through a shared hook, so the opener needs no direct call to it.
// After RemoveStudentDataExportHook the hook is null, so a caller has to test it before use.
void InstallStudentDataExportHook() { StudentDataExportHook = ShowStudentDataExport; }

void RemoveStudentDataExportHook() { StudentDataExportHook = nullptr; }
