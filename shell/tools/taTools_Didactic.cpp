/*
 * Looks up, adds and deletes rows of the didactic tables, with each condition put together as SQL
 * text from quoted values. Duplicate tests go through a count that ignores data rights, where 0
 * means free and a negative number means the count failed. QUICK_Select leaves its result in
 * shared state, so QUICK_RowCount and QUICK_AsString must be read before the next query runs.
 * Three steps can be taken over by hooks kept in static variables: choosing a group set, creating
 * one and answering a refused course entry. While a hook is empty, a built-in path does that step.
 */
#include "shell/tools/taTools_Didactic.h"

#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Validator.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Short name for the quoting that the conditions below depend on. Numeric keys such as UNV and
// ALBUM go through it too, so they reach the server as quoted literals.
QString Q(const QString& AText) { return QuotedStr(AText); }

// The rows that the condition selects in the table, without data rights.
int CountFree(const QString& ATable, const QString& AWhere) { return SQL::Count_Ign(QStringLiteral("*"), ATable, AWhere); }

// Free means a count of exactly 0. A failed count is negative and so reads as taken, which keeps a
// code from being handed out unchecked.
bool UnitCodeFree(const QString& ASem, const QString& ACode) {
  return CountFree(QStringLiteral("D_UNITS"), QStringLiteral("SEM=%1 and CODE=%2").arg(Q(ASem), Q(ACode))) == 0;
}

// Teachers and meetings of a unit have no test of their own: their deletion is granted to whoever
// may delete the unit row itself.
bool UnitDeleteGranted(const QString& ASem, const QString& AUnitCD) {
  return DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_UNITS"),
                                         QStringLiteral("SEM=%1 and CODE=%2").arg(Q(ASem), Q(AUnitCD)), true);
}

// Deletes the rows and tells whether any went.
bool DeleteRows(const QString& ATable, const QString& AWhere) {
  // The count is a global, so a value left by an earlier delete could pass for this one's if it
  // were not reset first.
  DeletedRowCount = 0;
  return SQL::Delete(ATable, AWhere) && DeletedRowCount > 0;
}

// 2 when the table holds the row already, else the row inserted with the
// audit columns: 0, or 1 on an error (of the count too).
int AddOnce(const QString& ATable, const QString& AWhere, const QList<QPair<QString, QString>>& AValues) {
  // The count ignores data rights, so a row hidden from the user still answers 2 instead of being
  // inserted a second time.
  const int held = CountFree(ATable, AWhere);
  if (held > 0) return 2;
  if (held < 0) return 1;
  TUpdateInsertSQL row;
  for (const auto& [field, value] : AValues) row.Put(field, value);
  return row.Insert(ATable, tfWithFooter) ? 0 : 1;
}

// Setter and callers share the one static hook through this reference. Being local to the
// function, it is built at the first call, so a hook can be installed at any point of the
// program's start.
TChooseGroupSetHook& ChooseGroupSet() {
  static TChooseGroupSetHook hook;
  return hook;
}
TCreateGroupSetHook& CreateGroupSet() {
  static TCreateGroupSetHook hook;
  return hook;
}
TDidRecErrorHook& DidRecError() {
  static TDidRecErrorHook hook;
  return hook;
}

// The set of exactly these groups, made here while the planner's own is not installed.
bool CreateGroupSetHere(const QStringList& AGroups, QString& ACode) {
  // Blanks leave the code but stay in the name: the groups "A 1" and "B2" give the code "A1+B2"
  // and the name "A 1+B2". Long lists that agree in their first 100 characters give the same code,
  // and the second of them is refused below.
  QString code = AGroups.join(u'+');
  code.remove(u' ');
  code = code.left(100);
  // Anything but 0 refuses: a positive count means that the code is taken, a negative one that the
  // count failed.
  if (CountFree(QStringLiteral("D_GRPSET"), QStringLiteral("CODE=") + Q(code)) != 0) return false;
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("CODE"), code);
  row.Put(QStringLiteral("NAME"), AGroups.join(u'+').left(200));
  row.Put(QStringLiteral("ARC"), false);
  if (!row.Insert(QStringLiteral("D_GRPSET"), tfWithFooter)) return false;
  for (const QString& group : AGroups) {
    row.Put(QStringLiteral("GRPSET_CD"), code);
    row.Put(QStringLiteral("GRP_CD"), group);
    if (!row.Insert(QStringLiteral("D_GRPSETDEF"), tfWithFooter)) return false;
  }
  // Set only after the last group row is in, so on a false return the caller's code is unchanged.
  ACode = code;
  return true;
}

// Sets whose definition holds the given groups: as many of them as given,
// among sets of exactly that size ("=") or of more groups (">"); the reply
// rows "CODE{#}NAME{#}".
QString GroupSetsReply(const QStringList& AGroups, const QString& ASizeOp) {
  // Two counts decide. The first subquery counts the given groups found in a set, the second the
  // set's whole size. For A and B, with S1={A,B}, S2={A,B,C} and S3={A,C}, the first keeps S1 and
  // S2 (2 matches each) and drops S3 (1 match); then "=" leaves S1 and ">" leaves S2. AGroups must
  // name each group once, because its size is the number that the matches have to reach.
  QString in;
  TOOL_MakeInCondition(QStringLiteral("D.GRP_CD"), AGroups, QStringLiteral("'"), in);
  const QString sql =
      QStringLiteral(
          "SELECT S.CODE, S.NAME FROM D_GRPSET S WHERE S.CODE IN (SELECT D.GRPSET_CD FROM D_GRPSETDEF D WHERE %1 "
          "GROUP BY D.GRPSET_CD HAVING COUNT(D.GRPSET_CD) = %2) AND S.CODE IN (SELECT D.GRPSET_CD FROM D_GRPSETDEF D "
          "GROUP BY D.GRPSET_CD HAVING COUNT(D.GRPSET_CD) %3 %2) ORDER BY S.CODE")
          .arg(in)
          .arg(AGroups.size())
          .arg(ASizeOp);
  // Works until the function returns, so it has to stand before the send.
  TBypassDataRightsScope noRights;
  QString reply;
  AP::SQLSend(QStringLiteral("ID00350041"), QStringLiteral("02"), AP::MakeRequestStream(sql), QStringLiteral("0"),
              AP::Timeout, 1, true, reply);
  // A failed request and a reply without rows both come back empty, so callers test for emptiness
  // alone.
  if (!AP::IsResultOK(reply) || !reply.contains(APTokens::Row)) return QString();
  return reply;
}

}  // namespace

// ------------------------------------------------------------ frame heads and forms

bool TOOL_DidFrmHeadExists(const QString& ACode) {
  if (ACode.trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("TOOL_DidFrmHeadExists) Przekazano pusty łańcuch (Code: %1) ").arg(ACode));
    return false;
  }
  return SQL::Count(QStringLiteral("*"), QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE=") + Q(ACode)) > 0;
}

// The sort does the choosing: the first row is a head marked in DEFLT if there is one, otherwise
// the faculty's lowest code. A faculty without a marked head therefore still gets one.
QString TOOL_GetDefaultFrmHead(const QString& ADidFac) {
  if (ADidFac.trimmed().isEmpty()) return QString();
  if (!QUICK_Select(QStringLiteral("CODE"), QStringLiteral("D_FRMHEAD"), QStringLiteral("DFAC=") + Q(ADidFac.trimmed()),
                    QStringLiteral("DEFLT DESC, CODE")) ||
      QUICK_RowCount < 1)
    return QString();
  // CHAR(12): PostgreSQL gives the code back padded.
  return QUICK_AsString(1).trimmed();
}

// The hours come back twice, in AHours and as the result. Both are empty when the offer has no
// such form or the query fails.
QString TOOL_GetOfferFormHours(const QString& AOfferCD, const QString& AFormCD, QString& AHours) {
  AHours.clear();
  if (QUICK_Select(QStringLiteral("HR"), QStringLiteral("D_OFRFRM"),
                   QStringLiteral("OFR_CD=%1 and CODE=%2").arg(Q(AOfferCD), Q(AFormCD))) &&
      QUICK_RowCount > 0)
    AHours = QUICK_AsString(1);
  return AHours;
}

void TOOL_AddDidUnitNamesVariable(const QString& AUnvVar, const QString& AFacVar, const QString& AInsVar,
                                  const QString& AResultVar, const QString& AGroup) {
  TVariableCUBE& store = VariableCUBE();
  const TVariable* unv = store.FindVariable(AUnvVar);
  const TVariable* fac = store.FindVariable(AFacVar);
  const TVariable* ins = store.FindVariable(AInsVar);
  if (!unv || !fac || !ins) {
    store.AddVariableString(AResultVar, QString(), AGroup);
    return;
  }
  // A list shorter than the one in AUnvVar, or text that is not a number, gives 0 for that part of
  // the unit's key instead of reading past the end.
  const auto at = [](const TVariable* AVar, int ARow) {
    return ARow < AVar->SL->Count() ? (*AVar->SL)[ARow].trimmed().toInt() : 0;
  };
  TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits();
  QStringList names;
  for (int r = 0; r < unv->SL->Count(); ++r) {
    QString name = units ? units->GetShortcutPath(at(unv, r), at(fac, r), at(ins, r)) : QString();
    name.remove(u' ');
    // Rows without a name are left out, so the result can be shorter than the source lists and its
    // row numbers need not match theirs.
    if (!IsEmptyOrNULL(name)) names << name;
  }
  store.AddVariableDBList(AResultVar, names.join(QStringLiteral("\r\n")), AGroup);
}

// ------------------------------------------------------------ deleting

bool TOOL_DeleteDidUnit(const QString& ACode, const QString& ASem, bool AAsk) {
  // The right is tested before the question, so a user who may not delete is never asked to
  // confirm.
  if (!UnitDeleteGranted(ASem, ACode)) return false;
  if (AAsk && !MsgQuestion(QStringLiteral("Czy na pewno usunąć wybrane zajęcia?"))) return false;
  QString reply;
  // The key of D_UNITS in the registry of "08": semester, then code.
  return SQLDeleteCascade(QStringLiteral("D_UNITS"), ASem + APTokens::Item + ACode, reply) > 0;
}

bool TOOL_DeleteUnitTeacher(const QString& ASem, const QString& AUnitCD, const QString& ATeacherCD, bool AAsk) {
  if (!UnitDeleteGranted(ASem, AUnitCD)) return false;
  if (AAsk && !MsgQuestion(QStringLiteral("Czy na pewno usunąć wybranego prowadzącego w zajęciach?"))) return false;
  // False also when no row matched, for instance when the teacher was already removed from the
  // unit.
  return DeleteRows(QStringLiteral("D_UTSTCH"),
                    QStringLiteral("SEM=%1 and UTS_CD=%2 and TCH_CD=%3").arg(Q(ASem), Q(AUnitCD), Q(ATeacherCD)));
}

bool TOOL_DeleteUnitMeeting(const QString& ASem, const QString& AUnitCD, const QString& AMeetingID, bool AAsk) {
  if (!UnitDeleteGranted(ASem, AUnitCD)) return false;
  if (AAsk && !MsgQuestion(QStringLiteral("Czy na pewno usunąć wybrany termin zajęć?"))) return false;
  return DeleteRows(QStringLiteral("D_UTSDAY"), QStringLiteral("SEM=%1 and ID=%2").arg(Q(ASem), Q(AMeetingID)));
}

// ------------------------------------------------------------ unit codes

QString TOOL_GetFreeTempUnitCode(QString& ACode) {
  ACode.clear();
  for (int n = 999; n >= 950; --n) {
    const QString code = QStringLiteral("XXX") + QString::number(n);
    // The condition has no semester, so a code used in any semester is passed over. A failed count
    // is not 0 and is passed over as well.
    const int held = CountFree(QStringLiteral("D_UNITS"), QStringLiteral("CODE=") + Q(code));
    if (held == 0) {
      ACode = code;
      return ACode;
    }
  }
  MsgError(QStringLiteral(
      "BŁAD: Wszystkie kody zajęć od \"XXX-950\" do \"XXX-999\" są zajęte.||Dopóki nie zostanie zwolniony co "
      "najmniej jeden z podanych kodów nie można kontynuować dodawania zajęć z poziomu Modułu Planowania Zajęć."));
  return ACode;
}

// Two ways of counting. A suffix of digits alone goes up as a number: "009" gives "010", and "999"
// gives an empty string. Any other is stepped from its last character leftwards: "A99" turns both
// nines into "0" and carries into the letter, giving "B00".
QString NextUnitCodeSuffix(const QString& ASuffix) {
  bool numeric = !ASuffix.isEmpty();
  for (QChar c : ASuffix) numeric = numeric && c.isDigit();
  if (numeric) {
    const int next = ASuffix.toInt() + 1;
    // Past 999 a code would outgrow its six characters: there is no next one.
    return next > 999 ? QString() : QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
  }
  QString s = ASuffix;
  for (qsizetype i = s.size() - 1; i >= 0; --i) {
    const QChar c = s[i];
    // A blank counts as the place before "1" and ends the carry: "A1 " gives "A11", and "A 9"
    // gives "A10".
    if (c == u' ') {
      s[i] = u'1';
      return s;
    }
    if (c == u'9' || c == u'Z') {
      // The first character goes to "A" even from "9", so "9ZZ" becomes "AAA" and the suffix keeps
      // its length.
      if (i == 0) {
        s[i] = u'A';  // nothing before it to carry into
        return s;
      }
      s[i] = c == u'9' ? u'0' : u'A';
      continue;  // carry
    }
    s[i] = QChar(c.unicode() + 1);
    return s;
  }
  // Reached only with an empty suffix, as the loop returns at the first character at the latest.
  return s;
}

QString TOOL_GetNextUnitCode(const QString& ASem, const QString& ABaseCode, QString& ACode) {
  ACode.clear();
  QString base = ABaseCode;
  if (base.trimmed().isEmpty()) {
    TBypassDataRightsScope noRights;
    if (!QUICK_Select(QStringLiteral("MAX(CODE)"), QStringLiteral("D_UNITS"),
                      QStringLiteral("SEM=%1 and CODE NOT LIKE 'XXX%'").arg(Q(ASem))) ||
        QUICK_RowCount < 1)
      return ACode;
    base = QUICK_AsString(1);
  }
  // The length is taken without trimming, because a blank can be a real part of the suffix: "ABC12
  // " is a valid base and leads to "ABC121". Any other length ends with an empty code.
  if (base.size() != 6) return ACode;
  const QString prefix = base.left(3);
  QString suffix = base.mid(3);
  // Each try goes on from the previous suffix. With the base "ABC009" and ABC010 taken, the second
  // try gives ABC011. Ten taken codes in a row end the search with an empty result.
  for (int i = 0; i < 10; ++i) {
    suffix = NextUnitCodeSuffix(suffix);
    if (suffix.isEmpty()) return ACode;
    if (UnitCodeFree(ASem, prefix + suffix)) {
      ACode = prefix + suffix;
      return ACode;
    }
  }
  return ACode;
}

// Does not test whether the code is free; the caller brings one from the code functions here.
// Apart from semester, code and group set, the columns get fixed starting values.
bool TOOL_InsertNewUnit(const QString& ASem, const QString& ACode, const QString& AGroupSet) {
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("SEM"), ASem);
  row.Put(QStringLiteral("CODE"), ACode);
  row.Put(QStringLiteral("DUNV"), 1);
  row.Put(QStringLiteral("DFAC"), 0);
  row.Put(QStringLiteral("DINS"), 0);
  row.Put(QStringLiteral("OFR_CD"), QStringLiteral(" "));
  row.Put(QStringLiteral("FRM_CD"), 1);
  row.Put(QStringLiteral("CLOSING"), 0);
  row.Put(QStringLiteral("KIND"), 0);
  row.Put(QStringLiteral("LOCK"), false);
  row.Put(QStringLiteral("SEX"), 1);
  row.Put(QStringLiteral("NMIN"), 12);
  row.Put(QStringLiteral("NMAX"), 30);
  row.Put(QStringLiteral("MAXASS"), 30);
  row.Put(QStringLiteral("UNV_LINE"), false);
  // A blank group set leaves the column out of the insert instead of writing an empty code.
  if (!AGroupSet.trimmed().isEmpty()) row.Put(QStringLiteral("GRPSET_DEST"), AGroupSet.trimmed());
  return row.Insert(QStringLiteral("D_UNITS"), tfWithFooter);
}

QString TOOL_GetNewUnitCode(const QString& ASem, QString& ACode) {
  ACode.clear();
  const QString name = TOOL_GetSemesterName(ASem.trimmed().toInt());
  if (name.trimmed().isEmpty() || name == QLatin1String("???")) {
    MsgWarning(QStringLiteral("(TOOL_GetNewUnitCode) Podano zły semestr! ") + ASem);
    return ACode;
  }
  // Only a taken code asks again. Cancelling, a code that fails validation or one that cannot be
  // converted leaves the loop with ACode empty.
  for (;;) {
    QString typed;
    if (!GetValue(typed, QStringLiteral("Proszę podać kod nowych zajęć (semestr: ") + name + QStringLiteral("):"),
                  QString(), ecUpperCase, edtString, 100, 7))
      return ACode;
    if (!TUnitCodeValidator::Validate(typed)) return ACode;
    // The table holds the stored form, so the test and the result use it, while the warning
    // repeats what the user typed.
    const QString stored = UnitCodeToDB(typed, false);
    if (stored.isEmpty()) return ACode;
    if (UnitCodeFree(ASem, stored)) {
      ACode = stored;
      return ACode;
    }
    MsgWarning(QStringLiteral("W semestrze <b>%1</b>||już istnieją zajęcia o kodzie <b>%2</b>.||Proszę podać nowy kod "
                              "zajęć.")
                   .arg(name, typed));
  }
}

// ------------------------------------------------------------ meetings and teachers

int TOOL_AddUnitMeeting(const QString& ASem, const QString& AUnitCD, const QString& AIdx, const QString& AObjCD,
                        const QString& APlaceCD, const QString& AParity, const QString& ADow, const QString& AFrom,
                        const QString& ATo, const QString& ADate, const QString& ARemark) {
  const QString date = ADate.trimmed();
  // End time, object and place are not part of the match: a second meeting with the same parity,
  // day and start answers 2 even in another place. Without a date, UDATE is not compared, so a
  // dated meeting can match too.
  QString where = QStringLiteral("SEM=%1 and UTS_CD=%2 and PARITY=%3 and DOW=%4 and TMFROM=%5")
                      .arg(Q(ASem), Q(AUnitCD), Q(AParity), Q(ADow), Q(AFrom));
  if (!date.isEmpty()) where += QStringLiteral(" and UDATE=") + Q(date);
  QList<QPair<QString, QString>> values{{"SEM", ASem},       {"UTS_CD", AUnitCD}, {"IDX", AIdx},   {"OBJ_CD", AObjCD},
                                        {"PLC_CD", APlaceCD}, {"PARITY", AParity}, {"DOW", ADow},   {"TMFROM", AFrom},
                                        {"TMTO", ATo}};
  if (!date.isEmpty()) values.append({"UDATE", date});
  values.append({"REM", ARemark});
  return AddOnce(QStringLiteral("D_UTSDAY"), where, values);
}

QString TOOL_FindUnitMeetingID(const QString& ASem, const QString& AUnitCD, const QString& ADow, QString& AID,
                               const QString& ADate, const QString& AFrom, const QString& ATo) {
  // Set first, so that a failed query also answers "-1".
  AID = QStringLiteral("-1");
  const QString date = ADate.trimmed();
  // A date of ten characters finds the meeting by that date; a blank or shorter one falls back to
  // the day of the week. When several rows match, the first by ID is taken.
  QString where = QStringLiteral("SEM=%1 and UTS_CD=%2 and TMFROM=%3 and TMTO=%4").arg(Q(ASem), Q(AUnitCD), Q(AFrom), Q(ATo));
  where += date.size() == 10 ? QStringLiteral(" and UDATE=") + Q(date) : QStringLiteral(" and DOW=") + Q(ADow);
  TBypassDataRightsScope noRights;
  if (QUICK_Select(QStringLiteral("ID"), QStringLiteral("D_UTSDAY"), where, QStringLiteral("ID")) && QUICK_RowCount > 0)
    AID = QUICK_AsString(1);
  return AID;
}

int TOOL_AddUnitTeacher(const QString& ASem, const QString& AUnitCD, const QString& ATeacherCD, const QString& AHours,
                        const QString& AFactor) {
  // Hours and factor are not compared or updated: for a teacher already in the unit the answer is
  // 2 and the stored values stay.
  return AddOnce(QStringLiteral("D_UTSTCH"),
                 QStringLiteral("SEM=%1 and UTS_CD=%2 and TCH_CD=%3").arg(Q(ASem), Q(AUnitCD), Q(ATeacherCD)),
                 {{"SEM", ASem}, {"UTS_CD", AUnitCD}, {"TCH_CD", ATeacherCD}, {"HR", AHours}, {"CX", AFactor}});
}

// ------------------------------------------------------------ group sets

void SetGroupSetHooks(TChooseGroupSetHook AChoose, TCreateGroupSetHook ACreate) {
  // Passing an empty function brings the built-in behaviour back for that hook.
  ChooseGroupSet() = std::move(AChoose);
  CreateGroupSet() = std::move(ACreate);
}

QString TOOL_FindGroupSetForGroups(const QStringList& AGroups, bool& AChosen, QString& ACode) {
  AChosen = false;
  ACode.clear();
  if (AGroups.isEmpty()) return ACode;
  QString exact = GroupSetsReply(AGroups, QStringLiteral("="));
  if (!exact.isEmpty()) {
    // The reply is sorted by code, so when several sets have exactly these groups, the one with
    // the lowest code is taken without asking.
    AP::CutFirstField(exact, ACode);
    return ACode;
  }
  const QString wider = GroupSetsReply(AGroups, QStringLiteral(">"));
  QString code;
  if (!wider.isEmpty()) {
    if (!ChooseGroupSet() || !ChooseGroupSet()(AGroups, wider, code)) code = QStringLiteral("*cancel*");
  } else {
    // Reached when no set holds all the groups. A failed creation gives an empty code, which
    // differs from "*cancel*".
    const bool made = CreateGroupSet() ? CreateGroupSet()(AGroups, code) : CreateGroupSetHere(AGroups, code);
    if (!made) code.clear();
  }
  ACode = code;
  // True whenever no exact set was found, even after a cancel or a failed creation, so the caller
  // has to look at the code as well.
  AChosen = true;
  return ACode;
}

// ------------------------------------------------------------ semester headers

void TOOL_ReadHeaderSemesters(const QString& AStatementID, const QString& AStudentKey, QStringList& ACodes,
                              QStringList& ANames) {
  // Cleared before the query, so a failed one leaves both lists empty. They are filled together,
  // and the same index means the same semester in both.
  ACodes.clear();
  ANames.clear();
  TRows rows;
  if (!TOOL_SelectRows(AStatementID, QStringLiteral("SEM"), QStringLiteral("D_STDSEM"), AStudentKey,
                       QStringLiteral("SEM desc"), rows))
    return;
  for (const QStringList& row : rows) {
    ACodes << row.value(0).trimmed();
    ANames << TOOL_GetSemesterNameStr(row.value(0).trimmed());
  }
}

bool TOOL_DeleteSemesterHeader(const QString& ASem, const QString& AUnv, const QString& AAlbum,
                               const QString& ADegno, const QString& AHeaderSemNo, const QString& AStudentSemNo) {
  // Text that is not a number converts to 0, so a blank or unreadable university or album number
  // stops here, before any condition is built from it.
  if (AUnv.trimmed().toInt() <= 0 || AAlbum.trimmed().toLongLong() <= 0) return false;
  const QString key = QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(Q(AUnv.trimmed()), Q(AAlbum.trimmed()),
                                                                            Q(ADegno.trimmed()));
  // Entries marked as deleted do not hold the header back. Data rights are ignored, so entries the
  // user cannot see do.
  const int entries = CountFree(QStringLiteral("D_COURSES"), key + QStringLiteral(" and SEM=") + Q(ASem) +
                                                                 QStringLiteral(" and DEL=") + Q(Bool2Char(false)));
  // A failed count is negative and blocks the deletion too.
  if (entries != 0) {
    MsgWarning(QStringLiteral(
        "<B>UWAGA:</B> Nie można usunąć nagłówka semestru ponieważ istnieją wpisy w tym semestrze."));
    return false;
  }
  const QString semName = TOOL_GetSemesterName(ASem.trimmed().toInt());
  if (!MsgQuestion(QStringLiteral("<RB>UWAGA:</RB> Na pewno usunąć nagłówek semestru <b>") + semName +
                   QStringLiteral("</b>")))
    return false;
  const QString row = key + QStringLiteral(" and SEM=") + Q(ASem);
  bool deleted = false;
  ShowWaitWindow(QStringLiteral("Usuwanie nagłówka..."));
  if (DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_STDSEM"), row, true))
    deleted = DeleteRows(QStringLiteral("D_STDSEM"), row);
  HideWaitWindow();
  // Earlier values are offered only when the deleted header carried the student's present semester
  // number. From here on every return gives the outcome of the deletion, whatever happens to the
  // student's data.
  if (!deleted || AHeaderSemNo.trimmed() != AStudentSemNo.trimmed()) return deleted;
  // The student's data from the newest earlier header, when the user wants them.
  TBypassDataRightsScope noRights;
  // "<=" and not "<", since the deleted row is already gone and a repeated semester can have left
  // another header with the same number. After deleting number 4, a remaining 4 or a 3 qualifies,
  // and the newest by SEM is read.
  if (!QUICK_Select(QStringLiteral("SEM,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,"
                                   "PROFILE,SEMNO,ITS,EXTENDED_SESSION,KZS"),
                    QStringLiteral("D_STDSEM"),
                    key + QStringLiteral(" and SEMNO<=") + Q(AHeaderSemNo.trimmed()), QStringLiteral("SEM desc")) ||
      QUICK_RowCount < 1)
    return deleted;
  QStringList v;
  // Copied out at once, before another query can replace the result. QUICK_AsString counts from 1
  // and v from 0, so v[0] is SEM, v[4] UNV, v[13] SEMNO and v[16] KZS. The column list and these
  // indexes must change together.
  for (int i = 1; i <= 17; ++i) v << QUICK_AsString(i);
  // The first arg call must bring exactly nine values, for %1 to %9. The second then fills the
  // lowest markers left, %10 to %14: profile, three statuses and semester number.
  const QString question =
      QStringLiteral(
          "<big>Wpisać studentowi wartości z poprzedniego nagłówka semestru.||||Poprzedni nagłówek: <b>%1</b> "
          "</big>||||Uczelnia: <b>%2</b>, Wydział: <b>%3</b>, Kierunek: <b>%4</b>, Specj.: <b>%5</b>, Specjaliz.: "
          "<b>%6</b>||Filia: <b>%7</b>, Rodzaj: <b>%8</b>, Typ: <b>%9</b>, Profil: <b>%10</b>||Statusy "
          "(pocz./sem./końc.): <b>%11/%12/%13</b>||Semestr: <b>%14</b>")
          .arg(TOOL_GetSemesterName(v[0].toInt()), v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11])
          .arg(v[12], v[1], v[2], v[3], v[13]);
  if (!MsgQuestion(question)) return deleted;
  TStudentDataChgParams p;
  p.VertTemplateCD = CurrentUser().VerTempl_CD.toInt();
  p.StudentKey = TStudentKey::Create(AUnv.trimmed().toInt(), AAlbum.trimmed().toInt(), ADegno.trimmed().toInt());
  p.StudentDidacticData.SembegStatus = v[1].toInt();
  p.StudentDidacticData.SemStatus = v[2].toInt();
  p.StudentDidacticData.SemendStatus = v[3].toInt();
  p.StudentDidacticData.Semno = v[13].toInt();
  p.StudentVector.Clear();
  p.StudentVector.SetUniversity(v[4].toInt());
  p.StudentVector.SetFaculty(v[5].toInt());
  p.StudentVector.SetMajor(v[6].toInt());
  p.StudentVector.SetSpeciality(v[7].toInt());
  p.StudentVector.SetSpecialization(v[8].toInt());
  p.StudentVector.FBranch = v[9].toInt();
  p.StudentVector.FStudyType = v[10].toInt();
  p.StudentVector.FStudySystem = v[11].toInt();
  p.StudentVector.FProfile = v[12].toInt();
  // An empty or NULL column leaves the flag as it was constructed, instead of turning it into
  // false.
  const auto flag = [](APBoolean& AFlag, const QString& AValue) {
    if (!IsEmptyOrNULL(AValue)) AFlag.SetBool(Char2Bool(AValue));
  };
  flag(p.ITS, v[14]);
  flag(p.ExtendedSession, v[15]);
  flag(p.KZS, v[16]);
  // The extra points stay the student's own (0 would write them as none).
  p.ExtraECTS = -1;
  // The semester number to write is already the one read from the header, and that header exists,
  // so neither an increase nor a new header is requested.
  p.IncSemester = false;
  p.GenerateSemesterHead = false;
  p.ModifiedLevel = 1;
  p.Semester = v[0].toInt();
  const TFunctionReport report = TFunctions::StudentGroupDataChange(p);
  if (!report.Correct) MsgError(report.ErrorMsg);
  return deleted;
}

// ------------------------------------------------------------ course entries

void SetDidRecErrorHook(TDidRecErrorHook AHook) { DidRecError() = std::move(AHook); }

int TOOL_RunCourseEnrollment(TComponent* AOwner, bool AGroupMode, const QString& ATemplateCD, QString& AParams,
                             bool AFlag1, bool AFlag2, const QStringList& AValues) {
  static const QString item = QStringLiteral("{$}");
  // Lives across the resends of this entry and ends with the call, while AParams belongs to the
  // caller and carries its codes on to the next entry.
  QString once;  // this entry's own ignored codes
  for (;;) {
    // The lists are joined without a separator, so each added code must bring its own "{$}" in
    // front; the one at the very start is then cut. "{$}Z001:" and "{$}Z003:" become
    // "Z001:{$}Z003:".
    QString ignore = AParams + once;
    if (ignore.startsWith(item)) ignore.remove(0, item.size());
    QStringList values{ATemplateCD};
    values << AValues << ignore;
    QString reply;
    try {
      SQLCourseEnrollment(AGroupMode ? QStringLiteral("2") : QStringLiteral("1"), values, reply);
    } catch (const std::exception& e) {
      // A value the request cannot carry: nothing was sent.
      MsgError(QStringLiteral("(TOOL_RunCourseEnrollment) ") + QString::fromUtf8(e.what()));
      return 4;
    }
    // The result is tested on a copy, which keeps the reply as received for the search below and
    // for the hook.
    QString status = reply;
    if (AP::IsResultOK(status)) return 5;
    int decision = 4;
    // A refusal of a check the request asked to skip: resending could only
    // loop, so it ends the entry with the server's message.
    const qsizetype at = reply.indexOf(QLatin1String("Z000:") + item);
    // Takes the five characters after "Z000:{$}": from "Z000:{$}Z003:" this is "Z003:".
    const QString refused = at < 0 ? QString() : reply.mid(at + 5 + item.size(), 5);
    // The separators around both sides make only whole codes match. The length test matters: an
    // empty code would leave just "{$}", which is always found, and every other refusal would end
    // here.
    if (refused.size() == 5 && refused.endsWith(u':') && (item + ignore + item).contains(item + refused)) {
      MsgError(QStringLiteral("Serwer odmówił zapisu (%1) mimo pominięcia tego sprawdzenia.").arg(refused.chopped(1)));
      return 4;
    }
    if (DidRecError()) {
      // The hook writes the ignored code into AParams or once. If it answers 0 or 1 without adding
      // one, the next turn sends the same request again.
      decision = DidRecError()(AOwner, AGroupMode, reply, AValues, AFlag1, AFlag2, AParams, once);
    } else {
      AP::ShowServerError(reply);
    }
    // 0 and 1 go round again with the longer ignore list; any other answer ends the entry and goes
    // to the caller.
    if (decision != 0 && decision != 1) return decision;
  }
}
