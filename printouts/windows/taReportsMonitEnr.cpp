/*
 * Serves the MONIT_ENR tag of a report by turning recruitment data into lists in the shared
 * variable store. The tag's parameters choose a type, and ShowModal runs the matching Prepare
 * method; virtual accounts for a charge type are the case that shows a page and does its work from
 * the OK button. Most methods start from a list already in the store, such as ID or CAND_REGNO,
 * query the database for it and write new lists back. Where the new lists stand beside the input
 * list, they keep its length and order, because rows are matched by position. The outcome travels
 * back as mrOk or mrCancel.
 */
#include "printouts/windows/taReportsMonitEnr.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kEnrGroup = QStringLiteral("VARGRP_ENR_MONIT");
// Candidates are asked for in portions of this size, which bounds the length of the IN condition
// in a single query.
constexpr int kExamBatch = 1000;
// The aggregated lists' separator: a comma inside a quoted literal would
// split the field list.
const QString kListSeparator = QStringLiteral("/");

// The position in this table is the value of TMonitEnrType: MonitEnrTypeByName casts the index it
// finds. A new type needs its name at the same place as in the enum; entry 0 is a filler that is
// not compared.
const char* const kTypeNames[] = {"",
                                  "KONTA_WIRTUALNE",
                                  "KONTA_WIRTUALNE2",
                                  "KONTA_WIRTUALNE3",
                                  "REKR_PUNKTY_EGZ",
                                  "REKR_PUNKTY_EGZ2",
                                  "REKR_PUNKTY_VQZ",
                                  "REJ_ANKIETA",
                                  "REJ_PODS_ANKIETY",
                                  "REKR_KIERUNKI_DEKLARACJE"};

// A DB list of the store as its rows; false when the store lacks it.
bool StoreList(const QString& AName, QStringList& ARows) {
  // Cleared before the lookup, so the caller gets an empty list, not old rows, when the result is
  // false.
  ARows.clear();
  const TVariable* v = VariableCUBE().FindVariable(AName);
  if (!v) return false;
  for (int i = 0; i < v->SL->Count(); ++i) ARows << v->SL->Strings(i);
  return true;
}

QString StoreText(const QString& AName) {
  const TVariable* v = VariableCUBE().FindVariable(AName);
  return v ? v->sValue() : QString();
}

// One row per value, empty values kept.
void PutList(const QString& AName, const QStringList& ARows, const QString& AGroup = QString()) {
  TStringList list;
  for (const QString& r : ARows) list.Add(r);
  VariableCUBE().AddVariableDBList(AName, list, AGroup, false);
}

// The IDs as whole numbers (a value that is none stands as 0 and matches nobody).
QStringList Numbers(const QStringList& AValues) {
  QStringList out;
  // Also brings the IDs to one spelling: " 0012 " becomes "12". PrepareExamPoints relies on that
  // when it looks candidates up by the text the database returns.
  for (const QString& v : AValues) out << QString::number(v.trimmed().toLongLong());
  return out;
}

// Keeps the first of equal values and their order: 5, 3, 5 gives 5, 3. It shortens the conditions
// only; the output lists are still built from the full input, so a repeated ID gets its row each
// time.
QStringList Distinct(const QStringList& AValues) {
  QStringList out;
  for (const QString& v : AValues)
    if (!out.contains(v)) out << v;
  return out;
}

// Unquoted values pass through Numbers first, so nothing but whole numbers gets into such a
// condition. Quoted values are handed on as they are, for text keys such as the candidates'
// registration numbers.
QString InCondition(const QString& AField, const QStringList& AValues, bool AQuoted) {
  QString result;
  TOOL_MakeInCondition(AField, AQuoted ? AValues : Numbers(AValues), AQuoted ? QStringLiteral("'") : QString(), result);
  return result;
}

QString SqlText(const QString& AValue) { return QuotedStr(AValue); }

QString NoData(const QString& AList) {
  return QStringLiteral("Brak danych do wydruku! Lista [b]%1[/b] jest pusta.").arg(AList);
}

}  // namespace

// Case and outer blanks do not matter. A name that is not in the table, or an empty one, gives
// metUnknown, which ShowModal answers with a warning.
TMonitEnrType MonitEnrTypeByName(const QString& AType) {
  const QString t = AType.trimmed();
  for (int i = 1; i <= int(metRegMajorsDeclaration); ++i)
    if (t.compare(QLatin1String(kTypeNames[i]), Qt::CaseInsensitive) == 0) return TMonitEnrType(i);
  return metUnknown;
}

// The sort text comes from the tag's parameters and ends up in the SQL, so each item must be a
// plain column, with an optional table alias and ASC or DESC. One item that does not fit discards
// the whole text: "S.NAME desc, P.ID" is kept, while "UPPER(S.NAME)" or a trailing comma gives
// ADefault.
QString SafeOrderBy(const QString& ASort, const QString& ADefault) {
  static const QRegularExpression item(
      QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?(\\s+(ASC|DESC))?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  if (ASort.trimmed().isEmpty()) return ADefault;
  for (const QString& part : ASort.split(u','))
    if (!item.match(part).hasMatch()) return ADefault;
  return ASort.trimmed();
}

QList<TMajorWithSeq> PairMajorsWithSeq(const QString& AMajors, const QString& ASeqs) {
  const QStringList majors = AMajors.split(u',', Qt::SkipEmptyParts);
  const QStringList seqs = ASeqs.split(u',', Qt::SkipEmptyParts);
  QList<TMajorWithSeq> pairs;
  // Majors and sequence numbers are paired by position, and a major without a partner gets 0.
  // Majors "12,7,30" with "2,1" give 12/2, 7/1 and 30/0, which come out as 30, 7, 12.
  for (int i = 0; i < majors.size(); ++i)
    pairs.append({majors[i].trimmed().toInt(), i < seqs.size() ? seqs[i].trimmed().toInt() : 0});
  // A stable sort, so majors with equal sequence numbers stay in the order in which they were
  // given.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const TMajorWithSeq& A, const TMajorWithSeq& B) { return A.MajorSeq < B.MajorSeq; });
  return pairs;
}

// ------------------------------------------------------------ the window

TfrmMonitEnr::TfrmMonitEnr(TComponent* AOwner) : TLigForm(AOwner) {
  SetName(QStringLiteral("frmMonitEnr"));
  SetCaption(QStringLiteral("Raport z modułu Rekrutacja"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetClientWidth(460);
  SetClientHeight(150);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 110, 460, 40);
  // The button bar takes the bottom edge, and the accounts panel, aligned to the client area,
  // fills what is left.
  pButtons->SetAlign(alBottom);
  btnOK = PlaceControl<TLigBitBtn>(this, pButtons, "btnOK", 250, 8, 95, 24);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](TObject*) { acBtnOKExecute(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pButtons, "btnCancel", 355, 8, 95, 24);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  pVAccounts = PlaceControl<TLigPanel>(this, this, "pVAccounts", 0, 0, 460, 110);
  pVAccounts->SetAlign(alClient);
  // Hidden until ShowModal meets the one type that needs it; the other types never display the
  // window.
  pVAccounts->SetVisible(false);
  lVAccounts = PlaceControl<TLigLabel>(this, pVAccounts, "lVAccounts", 12, 14, 436, 16);
  lVAccounts->SetCaption(QStringLiteral("Określ dla jakiego typu opłaty drukować konta wirtualne:"));
  ocbChargeTypes = PlaceControl<TLigComboBox>(this, pVAccounts, "ocbChargeTypes", 100, 50, 340, 22);
  ocbChargeTypes->SetCaption(QStringLiteral("Typ opłaty :"));
}

void TfrmMonitEnr::ReadParams() {
  FMonitType = MonitEnrTypeByName(MonitParamText(FMonitParams, QStringLiteral("TYPE")));
  // The trimmed text serves the test only; the separator is stored with its blanks, so ", " stays
  // ", ". A value that is missing or blank leaves the default, and the same goes for the sort and
  // the title.
  if (const QString s = MonitParamText(FMonitParams, QStringLiteral("SEPARATOR")); !s.trimmed().isEmpty())
    FSeparator = s;
  if (const QString s = MonitParamText(FMonitParams, QStringLiteral("sort")); !s.trimmed().isEmpty()) FSort = s;
  if (const QString s = MonitParamText(FMonitParams, QStringLiteral("WINTITLE")); !s.trimmed().isEmpty())
    SetCaption(s);
}

// Acts as the dispatcher, not merely as a way to show the form. For most types no window appears:
// the data is prepared at once and the result is returned as if a button had been pressed, so the
// caller treats both cases alike.
int TfrmMonitEnr::ShowModal() {
  ReadParams();
  bool ok = false;
  switch (FMonitType) {
    case metVAccounts:
      TOOL_FillChargeTypesCombo(ocbChargeTypes, QStringLiteral("1"));
      if (ocbChargeTypes->Items().Count() > 0) ocbChargeTypes->SetItemIndex(0);
      pVAccounts->SetVisible(true);
      {
        // The report window's wait window would cover the page; the report
        // window shows it again after the tag.
        if (WaitWindow()) WaitEnd();
        ProgressHide();
        // The qualified call reaches the base form's ShowModal; a plain call would enter this
        // method again. The lists are made while the page is open, by acBtnOKExecute, which also
        // sets the result returned here.
        const int result = TLigForm::ShowModal();
        ProgressShow();
        return result == mrOk ? mrOk : mrCancel;
      }
    case metUniversalVAcc: ok = PrepareUniversalVAcc(); break;
    case metSingleVAcc: ok = PrepareSingleVAcc(); break;
    case metExamPoints: ok = PrepareExamPoints(); break;
    case metExamPoints2: ok = PrepareExamPoints2(); break;
    case metVQZPoints:
      MsgInfo(QStringLiteral("Funkcja przeliczania punktów w tym miejscu czasowo niedostępna ze względu na prowadzone "
                             "prace polepszające jakość funkcji. Funkcja powinna działać w następnym wydaniu. "
                             "Przepraszamy za utrudnienia."));
      break;
    case metRegSurvey: ok = PrepareRegSurvey(); break;
    case metRegSurveySum: ok = PrepareRegSurveySum(); break;
    case metRegMajorsDeclaration:
      ok = PrepareRegMajorsDeclaration();
      if (!ok) MsgInfo(NoData(QStringLiteral("wyników")));
      break;
    case metUnknown:
      MsgWarning(QStringLiteral("Nie zainicjowano poprawnie wydruku (złe użycie znacznika <MONIT_ENR>)"));
      break;
  }
  return ok ? mrOk : mrCancel;
}

// Brings the chosen charge type to two characters before the accounts are looked up: "5" becomes
// "05", "12" stays, and "123" is refused with an error and closes the page as cancelled.
void TfrmMonitEnr::acBtnOKExecute() {
  QString code = ocbChargeTypes->ItemIndex() < 0 ? QString() : ocbChargeTypes->SelectedKey().trimmed();
  if (code.size() >= 3) {
    MsgError(QStringLiteral("UWAGA: Próba wydrukowania kont wirtualnych dla typu opłaty o kodzie dłuższym niż 2 znaki!"));
    SetModalResult(mrCancel);
    return;
  }
  if (code.size() == 1) code.prepend(u'0');
  SetModalResult(PrepareVAccounts(code) ? mrOk : mrCancel);
}

bool TfrmMonitEnr::PrepareVAccounts(const QString& ACode) {
  QStringList ids;
  if (!StoreList(QStringLiteral("ID"), ids)) return false;
  QStringList accounts;
  // One account per ID in the order of the list. The variable is declared inside the loop, so an
  // ID for which nothing is filled in gets an empty row, not the account of the one before, and
  // the rows stay level with ID.
  for (const QString& id : ids) {
    bool active = false;
    QString account;
    TOOL_GetVirtualAccount(ACode, id.trimmed(), active, account);
    accounts << account;
  }
  PutList(QStringLiteral("VIRT_ACCOUNT"), accounts, kEnrGroup);
  return true;
}

// Follows the same path as the dialog but passes "**" where the dialog passes a two-character
// charge type, so no page is needed.
bool TfrmMonitEnr::PrepareSingleVAcc() { return PrepareVAccounts(QStringLiteral("**")); }

// Makes one list for each distinct value of the key column, named KONTO_ plus the value, and each
// of them holds a row for every ID. Which column is the key depends on a setting.
bool TfrmMonitEnr::PrepareUniversalVAcc() {
  QStringList ids;
  if (!StoreList(QStringLiteral("ID"), ids)) return false;
  // The preset "xr" stands when there are no settings to read. Just "vx" switches the key to FAC;
  // any other text means ACCTYPE.
  QString mode = QStringLiteral("xr");
  if (TASettings()) TASettings()->Store().Read(QStringLiteral("VACC_MODE"), mode);
  const QString key = mode.trimmed() == QLatin1String("vx") ? QStringLiteral("FAC") : QStringLiteral("ACCTYPE");
  TRows keys;
  if (!TOOL_SelectRows(QStringLiteral("ID00330001"), QStringLiteral("DISTINCT ") + key, QStringLiteral("C_VIRTUAL_ACC"),
                       key + QStringLiteral(" IS NOT NULL"), key, keys))
    return false;
  // The accounts of the listed owners, the first of an owner and key kept.
  QHash<QString, QString> first;
  // With no IDs there is nothing to put into the IN condition, so the read is skipped. The loop
  // below still writes the KONTO_ lists, empty, and the printout finds its variables.
  if (!ids.isEmpty()) {
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00330002"),
                         QStringLiteral("ID, OWNER, CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE"),
                         QStringLiteral("C_VIRTUAL_ACC"), InCondition(QStringLiteral("OWNER"), Distinct(ids), false),
                         QStringLiteral("ID"), rows))
      return false;
    // Positions in the select list above: FAC is field 5 and ACCTYPE field 6, counted from 0.
    // Reordering that list means changing these numbers and the ones used to put the account
    // together.
    const int keyColumn = key == QLatin1String("FAC") ? 5 : 6;
    for (const QStringList& r : rows) {
      const QString k = r.value(1).trimmed() + u'\t' + r.value(keyColumn).trimmed();
      // The rows come ordered by ID, so the lowest ID wins for an owner and key. Fields 11, 22,
      // 33, 44, 55 and 66, from CK to STUDCODE, give "11 22 33445566".
      if (!first.contains(k))
        first.insert(k, r.value(2) + u' ' + r.value(3) + u' ' + r.value(4) + r.value(5) + r.value(6) + r.value(7));
    }
  }
  for (const QStringList& k : keys) {
    const QString value = k.value(0).trimmed();
    if (value.isEmpty()) continue;
    QStringList accounts;
    // The ID is turned into a number and back so that it is spelled like the owner read from the
    // database. An owner without an account for this key gets an empty row, which keeps the list
    // level with ID.
    for (const QString& id : ids)
      accounts << first.value(QString::number(id.trimmed().toLongLong()) + u'\t' + value);
    PutList(QStringLiteral("KONTO_") + value, accounts, kEnrGroup);
  }
  return true;
}

// Both lists describe the same candidates row by row, so different lengths mean that the rows no
// longer belong together, and the work stops with an error. A list missing from the store gives
// false without a message.
bool TfrmMonitEnr::ExamInputs(QStringList& AIDs, QStringList& AGcse) const {
  if (!StoreList(QStringLiteral("ID"), AIDs) || !StoreList(QStringLiteral("GCSE_TYPE"), AGcse)) return false;
  if (AIDs.size() != AGcse.size()) {
    MsgError(QStringLiteral("TfrmMonitEnr.PrepareExamPoints -> Różne ilości danych ID i GCSE_TYPE!"));
    return false;
  }
  return true;
}

// Builds five lists for each exam variable name found in V_EXAMS: the points under the name
// itself, the others under the name with a suffix. Every list has one row per ID, with or without
// a result.
bool TfrmMonitEnr::PrepareExamPoints() {
  QStringList ids, gcse;
  if (!ExamInputs(ids, gcse)) return false;
  TRows names;
  if (!TOOL_SelectRows(QStringLiteral("ID00330003"), QStringLiteral("DISTINCT VAR_NAME"), QStringLiteral("V_EXAMS"),
                       QStringLiteral("VAR_NAME IS NOT NULL AND VAR_NAME <> ''"), QStringLiteral("VAR_NAME"), names))
    return false;
  const QString table = QStringLiteral(
                            "ENR_POINTS P left join V_EXAMS E on (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = "
                            "E.CD_EXAM_TYPE AND ") +
                        InCondition(QStringLiteral("E.CD_GCSE_TYPE"), Distinct(Numbers(gcse)), false) +
                        QStringLiteral(")");
  const QStringList numbers = Numbers(ids);
  for (const QStringList& n : names) {
    const QString var = n.value(0).trimmed();
    if (var.isEmpty()) continue;
    // The first row of a candidate in this order: annexed, then the newest.
    QHash<QString, QStringList> best;
    // With 2500 candidates the portions start at 0, 1000 and 2000, and the last one holds 500,
    // since mid stops at the end of the list. All portions feed the same map, so their borders
    // leave no trace in the result.
    for (int from = 0; from < numbers.size(); from += kExamBatch) {
      const QStringList batch = Distinct(numbers.mid(from, kExamBatch));
      TRows rows;
      if (!TOOL_SelectRows(QStringLiteral("ID00330004"),
                           QStringLiteral("P.ID, P.POINTS, P.POINTS_KREM, P.USED, P.IS_ANNEXED, P.OBLIGATORY, "
                                          "P.ENR_CAND_ID"),
                           table,
                           InCondition(QStringLiteral("P.ENR_CAND_ID"), batch, false) +
                               QStringLiteral(" AND E.VAR_NAME = ") + SqlText(var),
                           QStringLiteral("P.IS_ANNEXED DESC, P.ID DESC"), rows))
        return false;
      for (const QStringList& r : rows) {
        const QString cand = r.value(6).trimmed();
        // The first row met for a candidate stays, so the choice rests on the query's order.
        // mid(1, 5) drops the point row's ID and the candidate's ID, leaving points, POINTS_KREM,
        // used, annexed and obligatory at positions 0 to 4, as read below.
        if (!best.contains(cand)) best.insert(cand, r.mid(1, 5));
      }
    }
    QStringList points, krem, used, annexed, obligatory;
    // Runs over the full list, not the distinct one, so the rows match ID even where an ID is
    // repeated. A candidate without this exam gets empty points and "N" for the three flags.
    for (const QString& id : numbers) {
      const auto it = best.constFind(id);
      const bool found = it != best.constEnd();
      points << (found ? it->value(0) : QString());
      krem << (found ? it->value(1) : QString());
      used << (found ? it->value(2) : QStringLiteral("N"));
      annexed << (found ? it->value(3) : QStringLiteral("N"));
      obligatory << (found ? it->value(4) : QStringLiteral("N"));
    }
    PutList(var, points);
    PutList(var + QStringLiteral("_KREM"), krem);
    PutList(var + QStringLiteral("_USED"), used);
    PutList(var + QStringLiteral("_ANX"), annexed);
    PutList(var + QStringLiteral("_OBL"), obligatory);
    // Just the two lists of points are altered, for nulls and for the decimal sign; the flag lists
    // stay as written.
    for (const QString& list : {var, var + QStringLiteral("_KREM")}) {
      VariableCUBE().AlterVariable(list, TDBListOperation::dbloReplaceNullStr, QString());
      VariableCUBE().AlterVariable(list, TDBListOperation::dbloDotsToDecimSep, QString());
    }
  }
  return true;
}

// Unlike PrepareExamPoints, this puts out one row per exam result, not per candidate, so its lists
// have a length of their own and do not run level with ID.
bool TfrmMonitEnr::PrepareExamPoints2() {
  QStringList ids, gcse;
  if (!ExamInputs(ids, gcse)) return false;
  QString order = SafeOrderBy(
      FSort, QStringLiteral("S.NAME, S.FORENAME, S.ENR_FOLDER_NO, P.ENR_CAND_ID, E.EXAM_NAME, E.CD_EXAM_TYPE, P.ID"));
  // The requested sort is used once; it is cleared after being taken into the order.
  FSort.clear();
  // The reader needs the key among the sort fields.
  static const QRegularExpression key(QStringLiteral("(^|,)\\s*P\\.ID(\\s+(ASC|DESC))?\\s*(,|$)"),
                                      QRegularExpression::CaseInsensitiveOption);
  // P.ID counts as present only as a whole item, with or without a direction: "S.NAME, p.id desc"
  // stays as it is, while an order with P.ID_X still gets the key appended.
  if (!key.match(order).hasMatch()) order += QStringLiteral(", P.ID");
  // The joins are left joins, but the condition on E.CD_EXAM_NAME removes rows without a matching
  // exam, so candidates who have no result do not appear. The exam must also fit the candidate's
  // own GCSE_TYPE.
  auto table = SELECTToTable(
      QStringLiteral("ID00330005"),
      QStringLiteral("E_STUDENTS S LEFT JOIN ENR_POINTS P ON (P.ENR_CAND_ID = S.ID) LEFT JOIN V_EXAMS E ON "
                     "(P.CD_EXAM_NAME = E.CD_EXAM_NAME AND P.CD_EXAM_TYPE = E.CD_EXAM_TYPE AND S.GCSE_TYPE = "
                     "E.CD_GCSE_TYPE )"),
      QStringLiteral("P.ID|P.ENR_CAND_ID, P.POINTS, P.POINTS_CALC, P.POINTS_KREM, P.USED, P.IS_ANNEXED, P.OBLIGATORY, "
                     "E.EXAM_NAME, E.CD_EXAM_TYPE, E.EXAM_TYPE_NAME, E.VAR_NAME, S.NAME, S.FORENAME, S.FORENAME2, "
                     "S.BIRTH_DATE, S.FAC, S.MJR, S.SPC, S.SSYS, S.ENR_FOLDER_NO, S.ENR_SCORE_TOTAL, "
                     "S.ENR_SCORE_IVIEW, S.ENR_SCORE_ADD, S.ENR_ACCEPTED, S.GCSE_TYPE, S.GCSE_DATE, S.PESEL, S.ID AS "
                     "S_ID"),
      InCondition(QStringLiteral("S.ID"), Distinct(Numbers(ids)), false) +
          QStringLiteral(" AND E.CD_EXAM_NAME is not NULL"),
      order);
  if (!table) return false;
  AddDBListsFromDBTable(table.get(), QStringLiteral("ID"), QString(), QStringLiteral("---"), QString());
  return true;
}

// Lists the single answers, one row each, ordered by candidate and then by question group. The
// registration numbers are compared as text, hence the quoted condition.
bool TfrmMonitEnr::PrepareRegSurvey() {
  QStringList regnos;
  if (!StoreList(QStringLiteral("CAND_REGNO"), regnos)) return false;
  TRows rows;
  if (!TOOL_SelectRows(
          QStringLiteral("ID00330007"),
          QStringLiteral("rs.id, rs.cand_regno, rc.name, rc.forename, eg.nme, eg.descr, eq.question_txt, eq.dic, "
                         "dv.nme, rs.answer_str, rs.answer_int, rs.answer_ts, rs.answer_float"),
          QStringLiteral("REG_SURVEY         rs    left join ENR_QUESTION       eq on (rs.question_id = eq.id)   left "
                         "join ENR_QUESTION_GROUP eg on (eq.group_id = eg.cd)      left join REG_CANDIDATE      rc on "
                         "(rs.cand_regno = rc.regno) left join DIC_VALUE          dv on (eq.dic = dv.dic and "
                         "rs.answer = CAST(dv.cd AS VARCHAR(20)))"),
          InCondition(QStringLiteral("RS.CAND_REGNO"), Distinct(regnos), true),
          QStringLiteral("rs.cand_regno, eq.group_id, rs.question_id, rs.id"), rows)) {
    MsgError(QStringLiteral("Błąd odczytu ankiet kandydatów!"));
    return false;
  }
  if (rows.isEmpty()) return false;
  static const char* const names[] = {"RS_REGNO",  "RS_NAME",    "RS_FORENAME", "RS_GR_NAME", "RS_GR_DESCR",
                                      "RS_Q_TXT",  "RS_Q_DIC",   "RS_ANS_DIC",  "RS_ANS_STR", "RS_ANS_INT",
                                      "RS_ANS_TS", "RS_ANS_FLOAT"};
  // The fields are taken by position because two of them share the name nme. Field 0 is the row's
  // ID and is not put out, so name 0 belongs to field 1 and name 11 to field 12; the names must
  // follow the order of the select.
  for (int c = 0; c < 12; ++c) {
    QStringList column;
    for (const QStringList& r : rows) column << r.value(c + 1);
    PutList(QString::fromLatin1(names[c]), column);
  }
  return true;
}

// Counts how often each answer was given to each question by the listed candidates. The six lists
// grow together, one row for each question and answer.
bool TfrmMonitEnr::PrepareRegSurveySum() {
  QStringList regnos;
  if (!StoreList(QStringLiteral("CAND_REGNO"), regnos)) return false;
  const QString who = InCondition(QStringLiteral("CAND_REGNO"), Distinct(regnos), true);
  TRows questions;
  if (!TOOL_SelectRows(QStringLiteral("ID00330009"), QStringLiteral("DISTINCT QUESTION_ID"), QStringLiteral("REG_SURVEY"),
                       who, QStringLiteral("QUESTION_ID"), questions))
    return false;
  QStringList qIDs, groups, descrs, texts, answers, counts;
  for (const QStringList& q : questions) {
    const qlonglong id = q.value(0).trimmed().toLongLong();
    TRows about;
    // A question that cannot be read or no longer has a row is passed over, and the summary goes
    // on with the next one.
    if (!TOOL_SelectRows(QStringLiteral("ID00330010"), QStringLiteral("EQ.QUESTION_TXT, EQ.DIC, EG.NME, EG.DESCR"),
                         QStringLiteral("ENR_QUESTION EQ LEFT JOIN ENR_QUESTION_GROUP EG ON EQ.GROUP_ID = EG.CD"),
                         QStringLiteral("EQ.ID = %1").arg(id), QString(), about) ||
        about.isEmpty())
      continue;
    const QStringList& a = about.front();
    const int dic = a.value(1).trimmed().toInt();
    const QString where = who + QStringLiteral(" AND QUESTION_ID = %1").arg(id);
    // The one place where rows are added: it puts one value into each of the six lists, so they
    // cannot get out of step.
    const auto add = [&](const QString& AValue, const QString& ACount) {
      qIDs << QString::number(id);
      groups << a.value(2);
      descrs << a.value(3);
      texts << a.value(0);
      answers << AValue;
      counts << ACount;
    };
    // The question's DIC value tells where its answers are kept. -1 to -4 stand for an answer
    // stored directly, as text, whole number, timestamp or float; any other value is the number of
    // a dictionary whose codes stand in ANSWER.
    const char* column = dic == -4 ? "ANSWER_FLOAT" : dic == -3 ? "ANSWER_TS" : dic == -2 ? "ANSWER_INT"
                       : dic == -1 ? "ANSWER_STR" : nullptr;
    if (column) {
      const QString c = QString::fromLatin1(column);
      // The same column is key, order and group, so the table holds one row per distinct answer
      // with its count.
      auto grouped = SELECTToTable(QStringLiteral("ID00330008"), QStringLiteral("REG_SURVEY"),
                                   c + QStringLiteral("|COUNT(*) AS ANS_COUNT"), where, c, tmSimple, 0, c);
      if (!grouped) continue;
      grouped->First();
      for (int r = 0; r < grouped->Count(); ++r, grouped->NextRow())
        add(grouped->GetAsString(c), grouped->GetAsString(QStringLiteral("ANS_COUNT")));
    } else {
      auto grouped = SELECTToTable(QStringLiteral("ID00330011"), QStringLiteral("REG_SURVEY"),
                                   QStringLiteral("ANSWER|COUNT(*) AS ANS_COUNT"), where, QStringLiteral("ANSWER"),
                                   tmSimple, 0, QStringLiteral("ANSWER"));
      if (!grouped) continue;
      TRows values;
      TOOL_SelectRows(QStringLiteral("ID00330012"), QStringLiteral("CD, NME"), QStringLiteral("DIC_VALUE"),
                      QStringLiteral("DIC = %1").arg(dic), QStringLiteral("CD"), values);
      QHash<QString, QString> byCode;
      for (const QStringList& v : values) byCode.insert(v.value(0).trimmed(), v.value(1));
      grouped->First();
      for (int r = 0; r < grouped->Count(); ++r, grouped->NextRow()) {
        const QString code = grouped->GetAsString(QStringLiteral("ANSWER")).trimmed();
        // A code with no entry in the dictionary, or with a blank name, gets no row, so the counts
        // printed for a question may add up to less than the number of its answers.
        if (const auto it = byCode.constFind(code); it != byCode.constEnd() && !it->trimmed().isEmpty())
          add(*it, grouped->GetAsString(QStringLiteral("ANS_COUNT")));
      }
    }
  }
  PutList(QStringLiteral("SA_Q_ID"), qIDs);
  PutList(QStringLiteral("SA_GR_NAME"), groups);
  PutList(QStringLiteral("SA_GR_DESCR"), descrs);
  PutList(QStringLiteral("SA_Q_TXT"), texts);
  PutList(QStringLiteral("SA_ANS_TXT"), answers);
  PutList(QStringLiteral("SA_ANS_NUM"), counts);
  return true;
}

// Prints the candidates who declared more than one major, with their majors numbered in order of
// preference. The query gathers each candidate's majors and sequence numbers into two joined
// texts, which are taken apart again here.
bool TfrmMonitEnr::PrepareRegMajorsDeclaration() {
  IDatabase& db = TDatabase::Driver();
  QString where = QStringLiteral("RP.DELETED = ") + SqlText(DBCharFalse());
  // An absent semester or recruitment restricts nothing, as a 0 does.
  if (const int sem = StoreText(QStringLiteral("ENR_SEM")).trimmed().toInt(); sem > 0)
    where += QStringLiteral(" AND RP.ENR_SEM = ") + SqlText(QString::number(sem));
  if (const int recr = StoreText(QStringLiteral("ENR_RECR")).trimmed().toInt(); recr > 0)
    where += QStringLiteral(" AND RP.ENR_RECR = ") + SqlText(QString::number(recr));
  // One row per candidate: the grouping fields are the candidate's, and the two aggregated texts
  // carry the declarations. Pairing them later by position presumes that both are joined in the
  // same order of rows.
  auto table = SELECTToTable(
      QStringLiteral("ID00330013"),
      QStringLiteral("REG_PREFERENCE RP LEFT JOIN REG_CANDIDATE RC ON (RP.CAND_REGNO=RC.REGNO) LEFT JOIN REG_MAJORS RM "
                     "ON (RP.MJR_ID=RM.ID)"),
      QStringLiteral("RP.CAND_REGNO|RC.NAME, RC.FORENAME, count(RP.CAND_REGNO) as PREFERENCES, ") +
          db.List(QStringLiteral("RM.ID"), kListSeparator) + QStringLiteral(" as MAJORS, ") +
          db.List(QStringLiteral("RP.SEQ"), kListSeparator) + QStringLiteral(" AS SEQ"),
      where, QStringLiteral("RC.NAME, RC.FORENAME, RP.CAND_REGNO"), tmSimple, 0,
      QStringLiteral("RP.CAND_REGNO, RC.NAME, RC.FORENAME"));
  if (!table) return false;
  if (table->Count() == 0) {
    MsgInfo(NoData(QStringLiteral("kandydatów z więcej niż 1 deklaracją")));
    return false;
  }
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  auto* reg = TTDictionary::GetTDicRegMajors();
  const auto ssys = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SSYS"));
  const auto styp = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_STYP"));
  QStringList regnos, forenames, names, prefs, longTexts, shortTexts;
  table->First();
  for (int r = 0; r < table->Count(); ++r, table->NextRow()) {
    const auto col = [&](const char* AName) { return table->GetAsString(QString::fromLatin1(AName)); };
    // The limit is applied here, not in the query, so the table may have rows and the output still
    // be empty; that case is caught after the loop.
    if (col("PREFERENCES").trimmed().toInt() <= 1) continue;
    QStringList longs, shorts;
    int k = 0;
    // PairMajorsWithSeq splits at commas, so the slashes are exchanged first. "12/7" with "2/1"
    // becomes 12/2 and 7/1, and major 7 is listed first.
    for (const TMajorWithSeq& m : PairMajorsWithSeq(col("MAJORS").replace(kListSeparator, QStringLiteral(",")),
                                                    col("SEQ").replace(kListSeparator, QStringLiteral(",")))) {
      // The printed number is the place after sorting, not the stored sequence number: sequences 3
      // and 8 are shown as 1 and 2.
      ++k;
      const TStudyVector v = reg ? reg->GetVectorByID(m.majorID) : TStudyVector{};
      // An ID the dictionary does not know, or a dictionary that is not there, gives an empty
      // name, so the line keeps its colons and its shape.
      const auto name = [&](const auto& ADic, int AID, bool AShort) {
        if (!ADic || !ADic->ContainsKey(AID)) return QString();
        return AShort ? ADic->GetByID(AID)->Short : ADic->GetByID(AID)->Name;
      };
      // The last three texts go in with a single arg call, so a percent sign followed by a digit
      // inside a major's name is not taken for a placeholder.
      longs << QStringLiteral("%1. %2:%3:%4")
                   .arg(k)
                   .arg(majors ? majors->GetFullMajorName(v, QStringLiteral(":")) : QString(),
                        name(ssys, v.FStudySystem, false), name(styp, v.FStudyType, false));
      shorts << QStringLiteral("%1. %2:%3:%4")
                    .arg(k)
                    .arg(majors ? majors->GetFullMajorShort(v, QStringLiteral(":")) : QString(),
                         name(ssys, v.FStudySystem, true), name(styp, v.FStudyType, true));
    }
    regnos << col("CAND_REGNO");
    names << col("NAME");
    forenames << col("FORENAME");
    prefs << col("PREFERENCES").trimmed();
    longTexts << longs.join(FSeparator);
    shortTexts << shorts.join(FSeparator);
  }
  if (regnos.isEmpty()) return false;
  const QString group = QStringLiteral("VARGRP_PREF");
  // The group is emptied only when there is something to put in its place; the returns above leave
  // the former lists standing.
  VariableCUBE().RemoveVariablesInGroup(group);
  PutList(QStringLiteral("REGNO"), regnos, group);
  PutList(QStringLiteral("FORENAME"), forenames, group);
  PutList(QStringLiteral("NAME"), names, group);
  PutList(QStringLiteral("PREFERENCES"), prefs, group);
  PutList(QStringLiteral("MAJORS_NAMES"), longTexts, group);
  PutList(QStringLiteral("MAJORS_SHORTS"), shortTexts, group);
  return true;
}

void InstallMonitEnrWindow() {
  RegisterMonitWindow(QStringLiteral("MONIT_ENR"), [](TComponent* AOwner, const QStringList& AParams) {
    auto* w = Make<TfrmMonitEnr>(AOwner);
    w->FMonitParams = AParams;
    // The window may never appear, since ShowModal prepares most types directly; the result is
    // read the same way in both cases, and before Free.
    const bool ok = w->ShowModal() == mrOk;
    w->Free();
    return ok;
  });
}

void UninstallMonitEnrWindow() { UnregisterMonitWindow(QStringLiteral("MONIT_ENR")); }
