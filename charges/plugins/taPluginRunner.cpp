/*
 * Runs the calculation plugins attached to charge types and returns their results as amount text.
 * TOOL_RunPlugin loads the plugin row, asks for parameters on iteration 0, joins the fixed part
 * with the remembered parameters and picks a calculation by function number. The remembered
 * parameters are one string shared by the prompt, the runs and the hooks, so a run with another
 * iteration number needs them set beforehand. The calculations read their tables through
 * TOOL_SelectRows and multiply amounts in whole units of 1/10000. InstallChargePluginHooks
 * connects all this to the callers' hooks.
 */
#include "charges/plugins/taPluginRunner.h"

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChrgEditEntity.h"
#include "charges/plugins/taChrgCountIncome.h"
#include "charges/plugins/DataModel.C.Plugin.BaseValueTreshold.h"
#include "charges/plugins/taPluginInterest.h"
#include "charges/plugins/taChrgConfig.h"
#include "charges/plugins/taPluginsConfig.h"
#include "charges/reports/taMonitChrg.h"
#include "foundation/link/DbAP.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.D.StudentCourse.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// a × b / 10000 to the nearest 1/10000, halves to even.
TChargeAmount Times(TChargeAmount A, TChargeAmount B) {
  // The product of two unit counts can exceed 64 bits, hence the 128-bit type. For 1.2345 × 0.5 it
  // is 12345 × 5000 = 61725000, so q is 6172 and r is 5000.
  const __int128 p = __int128(A.Units()) * B.Units();
  __int128 q = p / 10000, r = p % 10000;
  if (r < 0) r = -r;
  // Division cuts towards zero, so rounding steps away from zero, by -1 for a negative product. On
  // an exact half only an odd q moves: 6172 stays 6172, while 6177 would become 6178.
  if (2 * r > 10000 || (2 * r == 10000 && (q % 2) != 0)) q += p < 0 ? -1 : 1;
  return TChargeAmount::FromUnits(qint64(q));
}

// Unreadable text counts as zero, so callers that must reject it have to parse it themselves, as
// PluginFactorTable does with its factor.
TChargeAmount AmountOf(const QString& AText) { return TChargeAmount::Parse(AText).value_or(TChargeAmount()); }

bool FirstValue(const QString& AID, const QString& AField, const QString& ATable, const QString& AWhere,
                const QString& AOrder, std::optional<QString>& AValue) {
  // The return value tells only whether the read worked. True with an empty AValue means no row
  // matched, which callers handle apart from a failed read; AOrder decides which row counts as the
  // first.
  AValue.reset();
  const auto rows = TOOL_SelectRows(AID, AField, ATable, AWhere, AOrder);
  if (!rows) return false;
  if (!rows->empty()) AValue = rows->front().value(0);
  return true;
}

int FirstInt(const QString& AParams, int ADefault) {
  // Works on a copy, so the caller's parameter text keeps all its fields.
  QString rest = AParams;
  int v = ADefault;
  AP::CutFieldAsInteger(rest, v, ADefault);
  return v;
}

}  // namespace

QString& LastPluginParams() {
  // One string for the whole program, handed out by reference: the prompt, the hooks and
  // TOOL_RunPlugin all write to it. It keeps its text until the next write, whichever plugin that
  // was for.
  static QString params;
  return params;
}

std::optional<TPluginRow> LoadPluginRow(int APluginID) {
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270040"),
                                    QStringLiteral("ID,FUNCTNO,NAME,TABLE_NAME,TABLE_FIELDS,MONIT_VALUES,MONIT_TITLE,"
                                                   "MONIT_DESCR"),
                                    QStringLiteral("C_PLUGIN"), QStringLiteral("ID = %1").arg(APluginID));
  // A failed read and an unknown ID look the same to the caller, and TOOL_RunPlugin shows its "not
  // found" message for both.
  if (!rows || rows->empty()) return std::nullopt;
  const QStringList& r = rows->front();
  TPluginRow p;
  p.ID = r.value(0).toInt();
  p.FunctionNumber = r.value(1).trimmed().toInt();
  p.Name = r.value(2).trimmed();
  p.TableName = r.value(3).trimmed();
  p.TableFields = r.value(4).trimmed();
  // The three prompt texts are kept untrimmed, unlike the name and table fields; AskPluginParams
  // trims the definitions just to see whether there are any.
  p.MonitValues = r.value(5);
  p.MonitTitle = r.value(6);
  p.MonitDescr = r.value(7);
  return p;
}

QString ShowPluginParamsWindow(const QString& AValues, const QString& ACaption, const QString& AText,
                               const QString& ADefaults) {
  // An installed prompt hook replaces the whole window and its answer is returned unchanged, so it
  // must deliver the same form: values that each end with "{#}".
  if (PluginParamsPromptHook) return PluginParamsPromptHook(AValues, ACaption, AText, ADefaults);
  if (!GetPluginParamValues) {
    MsgError(QStringLiteral("Błąd podczas budowania okna do pobierania parametrów dla procedury dołączanej (wtyczki)!"));
    return QString();
  }
  // The typed items through the report windows' parameter window.
  QString defaultsText = ADefaults;
  // Defaults may be separated by "{#}", ";" or "|"; all become line breaks, so "2024-01-01;5"
  // gives two values.
  defaultsText.replace(QLatin1String("{#}"), QLatin1String("\n")).replace(u';', u'\n').replace(u'|', u'\n');
  const QStringList defaults = defaultsText.split(u'\n');
  QStringList names, types, values, empty;
  const QStringList items = PluginParamItems(AValues);
  for (int i = 0; i < items.size(); ++i) {
    const int type = PluginParamType(items.at(i));
    // Items of type 0 get no input field. They still count in i, so the defaults stay matched to
    // their position in the definition and not to the fields shown.
    if (type == 0) continue;
    names << PluginParamCaption(items.at(i));
    types << (type == 1 ? QStringLiteral("DATE")
              : type == 8 ? QStringLiteral("STRING")
              : type == 5 ? QStringLiteral("INTEGER")
              : type == 7 ? QStringLiteral("FLOAT")
                          : QStringLiteral("BOOL"));
    values << defaults.value(i).trimmed();
    empty << QString();
  }
  // With nothing to ask, the empty text makes AskPluginParams return false, just as a cancelled
  // window does.
  if (names.isEmpty()) return QString();
  const QString bars = QStringLiteral("||");
  QString shown, results;
  if (!GetPluginParamValues(AText.trimmed().isEmpty() ? ACaption : AText, names.join(bars), types.join(bars),
                            values.join(bars), empty.join(bars), empty.join(bars), empty.join(bars), empty.join(bars),
                            shown, results))
    return QString();
  QString out;
  // Each value is closed by "{#}", so "a||b" becomes "a{#}b{#}". Even a single blank answer gives
  // "{#}", which is not empty and so differs from a cancel.
  for (const QString& v : results.split(bars)) out += v + QStringLiteral("{#}");
  return out;
}

bool AskPluginParams(const TPluginRow& APlugin, const QString& AFixedPart, const QString& ADefaults) {
  QString& last = LastPluginParams();
  if (APlugin.FunctionNumber == 15) {
    // The semesters of the failed courses: the count, then the codes.
    QString chosen;
    TOOL_ChooseSemester(QStringLiteral("Wybierz semestry"), QString(), QString(), true, QString(), chosen);
    // Only the part after the first "{#}" is kept: "2{#}101,102" leaves "101,102". No separator or
    // no codes counts as nothing chosen and stops the run.
    const int cut = chosen.indexOf(QLatin1String("{#}"));
    const QString codes = cut < 0 ? QString() : chosen.mid(cut + 3).trimmed();
    if (codes.isEmpty()) {
      last = QStringLiteral("-");
      return false;
    }
    last = codes;
    return true;
  }
  // A plugin without parameter definitions needs no window. The "-" replaces whatever an earlier
  // plugin left in the shared string, and the run goes on.
  if (APlugin.MonitValues.trimmed().isEmpty()) {
    last = QStringLiteral("-");
    return true;
  }
  // A wrong definition still opens the window after the warning, but the last line then returns
  // false, so the plugin does not run.
  const bool valid = ValidPluginParamDefs(APlugin.MonitValues);
  if (!valid)
    MsgWarning(QStringLiteral("Definicja parametrów dla wtyczki jest niepoprawna! Administrator powinien poprawić "
                              "konfigurację wtyczek."));
  const QStringList fixed = AFixedPart.split(QStringLiteral("{#}"));
  // The mode is the second field of the fixed part, as PluginInterest reads it. Mode "2" replaces
  // the configured items with a single date; mode "0" changes only the explanation text.
  const QString mode = fixed.value(1).trimmed();
  QString values = APlugin.MonitValues, caption = APlugin.MonitTitle, text = APlugin.MonitDescr;
  if (mode == QLatin1String("2")) {
    caption = QStringLiteral("Wydruk zaległości");
    values = QStringLiteral("Na dzień: DATE");
    text = QStringLiteral("Na jaki dzień obliczyć zaległości");
  } else if (mode == QLatin1String("0")) {
    text = QStringLiteral("Podaj za jaki okres naliczyć odsetki");
  }
  // The answer goes straight into the shared string, so a cancel also wipes the parameters
  // remembered before.
  last = ShowPluginParamsWindow(values, caption, text, ADefaults);
  return valid && !last.isEmpty();
}

bool CheckPluginTableConfig(const TPluginRow& APlugin) {
  // Both settings are tested before returning, so one run reports a missing table name and missing
  // columns together.
  bool ok = true;
  if (APlugin.TableName.isEmpty()) {
    MsgError(QStringLiteral("Konfiguracja wtyczki \"%1\" zawiera pustą nazwę tabeli!").arg(APlugin.Name));
    ok = false;
  }
  if (APlugin.TableFields.isEmpty()) {
    MsgError(QStringLiteral("Konfiguracja wtyczki \"%1\" nie zawiera nazw kolumn tabeli: %2")
                 .arg(APlugin.Name, APlugin.TableName));
    ok = false;
  }
  return ok;
}

bool PluginTuition(const QString& AParams, QString& AAmount) {
  AAmount = QStringLiteral("?");
  QString rest = AParams;
  // The fields are the day and then the number of months, 1 if absent. TOOL_RunPlugin passes only
  // the remembered parameters here, without the fixed part.
  TDateTime date;
  AP::CutFieldAsDateTime(rest, date, TDateTime());
  int months = 1;
  AP::CutFieldAsInteger(rest, months, 1);
  if (months < 1) {
    MsgWarning(QStringLiteral("Zła ilość miesięcy do naliczenia czesnego."));
    return false;
  }
  const QString when = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.z"), date);
  std::optional<QString> kwota;
  // Newest first among the rates that start by the given day: with rates from 1 January and 1
  // September, 15 October gets the September one.
  if (!FirstValue(QStringLiteral("ID00270001"), QStringLiteral("KWOTA"), QStringLiteral("C_PLUG_CZESNE"),
                  QStringLiteral("DATA <= '%1'").arg(when), QStringLiteral("DATA DESC"), kwota))
    return false;
  if (!kwota) {
    MsgError(QStringLiteral("Tabela C_PLUG_CZESNE nie zawiera kwoty czesnego dla podanej daty : %1.").arg(when));
    return false;
  }
  // Months are scaled to amount units so that Times can be used: 3 months are 30000 units, which
  // is 3.0000, and a rate of 500 gives 1500.
  AAmount = PluginAmountText(Times(AmountOf(*kwota), TChargeAmount::FromUnits(qint64(months) * 10000)));
  return true;
}

bool PluginFactorTable(const QString& AParams, const QString& ATable, const QString& AFields, QString& AAmount) {
  AAmount = QStringLiteral("?");
  const QStringList fields = AParams.split(QStringLiteral("{#}"));
  bool nOk = false;
  const int n = fields.value(1).trimmed().toInt(&nOk);
  const auto f = TChargeAmount::Parse(fields.value(2));
  // The second field must be a whole number from 1 up and the third a positive amount. These
  // checks come before the read, and a refusal leaves the amount at "?".
  if (!nOk || n < 1 || !f || *f <= TChargeAmount() || fields.value(2).trimmed().isEmpty()) return false;
  // Configured column names may be separated by ";" or "|" and become an SQL column list, of which
  // FirstValue reads the first.
  QString columns = AFields;
  columns.replace(u';', u',').replace(u'|', u',');
  std::optional<QString> first;
  if (!FirstValue(QStringLiteral("ID00270005"), columns, ATable, QString(), QString(), first)) return false;
  // An empty table is not an error: the amount is zero and the call succeeds.
  AAmount = PluginAmountText(first ? Times(AmountOf(*first), *f) : TChargeAmount());
  return true;
}

bool PluginIncomeAllowance(const QString& AParams, const QString& ATable, const QString& AFlag, QString& AAmount) {
  AAmount = QStringLiteral("?");
  const int id = FirstInt(AParams, -1);
  const auto student = TOOL_SelectRows(QStringLiteral("ID00270010"), QStringLiteral("INCOME,") + AFlag,
                                       QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(id));
  if (!student || student->empty()) return false;
  const QStringList& s = student->front();
  // The second selected column depends on the flag: DORM is a yes/no value, while the other flag
  // is a semester number that must be at most 1. A blank number reads as 0 and so applies.
  const bool applies = AFlag == QLatin1String("DORM") ? AP::DBToBool(s.value(1)) : s.value(1).trimmed().toInt() <= 1;
  if (!applies) {
    // The amount is set to zero although the call returns false, so a caller that looks only at
    // the result must not expect "?" here.
    AAmount = PluginAmountText(TChargeAmount());
    return false;
  }
  std::optional<QString> kwota;
  // Picks the lowest threshold that still covers the income: with 500 and 800, an income of 650
  // gets the row of 800. An income of 900 matches no row and gives zero with a true result.
  if (!FirstValue(QStringLiteral("ID00270012"), QStringLiteral("KWOTA"), ATable,
                  QStringLiteral("PROG >= %1").arg(AmountOf(s.value(0)).SQL4()), QStringLiteral("PROG"), kwota)) {
    MsgError(QStringLiteral("Błąd podczas wykonywania wtyczki dla obliczania wysokości dodatku (%1)").arg(ATable));
    return false;
  }
  AAmount = PluginAmountText(kwota ? AmountOf(*kwota) : TChargeAmount());
  return true;
}

bool PluginDisability(const QString& AParams, const QString& ATable, QString& AAmount) {
  AAmount = QStringLiteral("?");
  const int id = FirstInt(AParams, -1);
  const auto student = TOOL_SelectRows(QStringLiteral("ID00270020"), QStringLiteral("DISABILITY_DEGREE"),
                                       QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(id));
  if (!student || student->empty()) return false;
  const QString degree = student->front().value(0).trimmed();
  std::optional<QString> kwota;
  // A blank degree turns into a comparison with NULL, which matches no row in SQL, so the amount
  // is zero. A message appears only when the read itself fails.
  if (!FirstValue(QStringLiteral("ID00270021"), QStringLiteral("KWOTA"), ATable,
                  QStringLiteral("STOPIEN = %1").arg(degree.isEmpty() ? QStringLiteral("NULL") : QString::number(degree.toInt())),
                  QString(), kwota)) {
    MsgError(QStringLiteral("Błąd podczas wykonywania wtyczki, brak zdefiniowanej kwoty dla stopnia "
                            "niepełnosprawności studenta. Stopień niepełnosprawności: (%1)")
                 .arg(degree));
    return false;
  }
  AAmount = PluginAmountText(kwota ? AmountOf(*kwota) : TChargeAmount());
  return true;
}

bool PluginInsurance(const QString& AYear, QString& AAmount) {
  AAmount.clear();
  bool ok = false;
  const int year = AYear.trimmed().toInt(&ok);
  // This function returns true in all cases; callers learn from the amount text. It stays empty
  // for a year that is no number, a failed read or a year without a row.
  if (!ok) return true;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270016"), QStringLiteral("ROK,SKLADKA"),
                                    QStringLiteral("C_PLUG_INSURANCE"),
                                    QStringLiteral("EXTRACT(YEAR FROM ROK) = %1").arg(year));
  if (!rows) return true;
  if (rows->size() == 1) {
    AAmount = PluginAmountText(AmountOf(rows->front().value(1)));
  } else if (rows->size() > 1) {
    // Several rows for one year contradict each other, so none is chosen: the amount is zero and
    // the message names the year.
    AAmount = QStringLiteral("0,00");
    MsgError(QStringLiteral("Tabela C_PLUG_INSURANCE zawiera sprzeczne dane %1").arg(year));
  }
  return true;
}

TQuota QuotaLimit(int ASystem, int AG1, int AT1, int AG2, int AT2) {
  // Percentages as fractions g × 100 / t; an empty system is at 10 exactly.
  const qint64 n1 = AT1 > 0 ? qint64(AG1) * 100 : 10, d1 = AT1 > 0 ? AT1 : 1;
  // Keeping numerator and denominator apart avoids rounding until the last step. An empty system
  // becomes 10 / 1, so it is neither above the limit nor has anything to spare.
  const qint64 n2 = AT2 > 0 ? qint64(AG2) * 100 : 10, d2 = AT2 > 0 ? AT2 : 1;
  TQuota q;
  // Any system number other than 1 is treated as the second system.
  const bool own1 = ASystem == 1;
  const qint64 n = own1 ? n1 : n2, d = own1 ? d1 : d2;
  // Compares n / d with 10 without dividing. At 10 percent or less all good students qualify, and
  // Limit is not used.
  if (n <= 10 * d) {
    q.All = true;
    return q;
  }
  // spare = sum of (10 − p) over the systems below 10, over d1 × d2.
  qint64 spare = 0;
  // With 30 good of 100 in system 1 and 5 of 100 in system 2, only the second adds: (1000 - 500) ×
  // 100 = 50000, which over d1 × d2 = 10000 is 5 percent.
  if (n1 < 10 * d1) spare += (10 * d1 - n1) * d2;
  if (n2 < 10 * d2) spare += (10 * d2 - n2) * d1;
  const qint64 sd = d1 * d2;
  const qint64 t = own1 ? AT1 : AT2;
  // Continuing that example: 100 × (100000 + 50000) / 1000000 = 15 places, that is 10 percent plus
  // the spare 5. The division rounds down, so 25 students with no spare get 2 places and not 3.
  q.Limit = int((t * (10 * sd + spare)) / (100 * sd));
  return q;
}

bool PluginQuotaScholarship(const QString& AParams, int AChargeType, int ASemester, QString& AAmount) {
  AAmount = QStringLiteral("?");
  const int id = FirstInt(AParams, -1);
  if (id < 1) return false;
  const auto student = TOOL_SelectRows(QStringLiteral("ID00270014"), QStringLiteral("FAC,MJR,SEMNO,SSYS,MEAN_STIP,UNV"),
                                       QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(id));
  if (!student || student->empty()) {
    MsgError(QStringLiteral("Problem przy pobieraniu danych studenta"));
    return false;
  }
  const QStringList& s = student->front();
  // The comparison group is the student's own unit, faculty, major and semester; the counts and
  // the ranking add the system on top of it.
  const QString group = QStringLiteral("UNV = %1 AND FAC = %2 AND MJR = %3 AND SEMNO = %4")
                            .arg(s.value(5).toInt())
                            .arg(s.value(0).toInt())
                            .arg(s.value(1).toInt())
                            .arg(s.value(2).toInt());
  // 42000 units are a mean of 4.2000. The same bound is used for the student, the counts and the
  // ranking, so the three cannot disagree.
  const TChargeAmount least = TChargeAmount::FromUnits(42000);
  const QString good = QStringLiteral(" AND MEAN_STIP >= %1").arg(least.SQL4());
  bool eligible = false;
  const double mean = s.value(4).trimmed().toDouble();
  // The mean is rounded to whole units before comparing, so a floating-point trace just below 4.2
  // does not shut a student out.
  if (qRound64(mean * 10000.0) >= least.Units()) {
    const auto count = [&](int ASystem, bool AGood) {
      return SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                        group + QStringLiteral(" AND SSYS = %1").arg(ASystem) + (AGood ? good : QString()));
    };
    const int system = s.value(3).toInt();
    const TQuota quota = QuotaLimit(system, count(1, true), count(1, false), count(2, true), count(2, false));
    if (quota.All) {
      eligible = true;
    } else {
      // The ID breaks ties between equal means, so the cut at the limit falls on the same students
      // in each run.
      const auto best = TOOL_SelectRows(QStringLiteral("ID00270017"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                                        group + QStringLiteral(" AND SSYS = %1").arg(system) + good,
                                        QStringLiteral("MEAN_STIP DESC, ID"));
      if (!best) {
        MsgError(QStringLiteral("Błąd odczytu listy studentów!"));
        return false;
      }
      // The student qualifies by standing among the first Limit rows; a shorter list simply ends
      // the search.
      for (int i = 0; i < quota.Limit && i < int(best->size()); ++i)
        if (best->at(i).value(0).toInt() == id) eligible = true;
    }
  }
  if (!eligible) {
    AAmount = PluginAmountText(TChargeAmount());
    return false;
  }
  // The quota only decides who qualifies. The amount comes from threshold function 4, run with the
  // same parameters.
  return RunThresholdFunction(4, AParams, AChargeType, ASemester, AAmount);
}

namespace {

// The whole-number items of a ";" list; throws on any other item.
QList<int> CodeList(const QString& AList) {
  QList<int> out;
  // Empty items are not skipped, so "1;;2", a trailing ";" or a blank list throws too.
  // PluginRepeatedCourses catches this and shows its message.
  for (const QString& item : AList.split(u';')) {
    bool ok = false;
    const int v = item.trimmed().toInt(&ok);
    if (!ok) throw std::invalid_argument("no whole number in a list of C_PLUG_KURSY_POWT");
    out << v;
  }
  return out;
}

bool AllOrHolds(const QString& AList, int AValue) {
  // The test for "all" comes first, since CodeList would throw on that word.
  return AList.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 || CodeList(AList).contains(AValue);
}

}  // namespace

bool RepeatedCoursesRowMatch(const TRepeatedCoursesRow& ARow, int AFac, int AMjr, int ASpc, int ASpz, int ASemno,
                             int ASsys, int AStyp) {
  if (!AllOrHolds(ARow.Semnos, ASemno) || !AllOrHolds(ARow.Ssyss, ASsys) || !AllOrHolds(ARow.Styps, AStyp))
    return false;
  if (ARow.Facs.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) return true;
  const QList<int> facs = CodeList(ARow.Facs);
  // The word "all" becomes an empty list, so every position reads as 0, the sign for no
  // restriction.
  const auto level = [](const QString& AList) {
    return AList.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ? QList<int>() : CodeList(AList);
  };
  const QList<int> mjrs = level(ARow.Mjrs), spcs = level(ARow.Spcs), spzs = level(ARow.Spzs);
  // The four lists are read side by side. With faculties "3;3", majors "1;2", specialties "0;5"
  // and the last list "all", a student of 3/2/5 fails at the first position and matches at the
  // second; 3/2/4 matches neither. A faculty may be repeated, so a mismatch goes on to the next
  // position.
  for (int i = 0; i < facs.size(); ++i) {
    if (facs.at(i) != AFac) continue;
    // A missing item (a list "all" or shorter) covers every level below.
    const int m = mjrs.value(i, 0), c = spcs.value(i, 0), z = spzs.value(i, 0);
    if (m == 0) return true;
    if (m != AMjr) continue;
    if (c == 0) return true;
    if (c != ASpc) continue;
    if (z == 0 || z == ASpz) return true;
  }
  return false;
}

bool PluginRepeatedCourses(const QString& AParams, QString& AAmount) {
  AAmount = QStringLiteral("?");
  try {
    QString rest = AParams;
    int id = -1;
    // The fixed part gives the student ID and the remembered parameters give the semester codes;
    // the order of the two cuts follows that.
    AP::CutFieldAsInteger(rest, id, -1);
    QString semesters;
    AP::CutFirstField(rest, semesters);
    if (id < 1) return false;
    const auto student = TOOL_SelectRows(QStringLiteral("ID00270015"),
                                         QStringLiteral("S.FAC,S.MJR,S.SPZ,S.SEMNO,S.SSYS,S.STYP,S.PA_COMMUTING,S.SPC,"
                                                        "S.UNV,S.ALBUM,S.DEGNO"),
                                         QStringLiteral("E_STUDENTS S"), QStringLiteral("S.ID = %1").arg(id));
    if (!student || student->empty()) {
      MsgError(QStringLiteral("Problem przy pobieraniu danych studenta"));
      return false;
    }
    const QStringList& s = student->front();
    const auto num = [&s](int AIndex) { return s.value(AIndex).trimmed().toInt(); };
    // The semester codes go into the condition as whole numbers only.
    QStringList codes;
    for (const QString& c : semesters.split(u',', Qt::SkipEmptyParts)) {
      bool ok = false;
      const int code = c.trimmed().toInt(&ok);
      if (!ok) throw std::invalid_argument("a semester code that is no number");
      codes << QString::number(code);
    }
    // An empty condition "SEM IN ()" would not be valid SQL, so a missing choice ends in the error
    // message instead.
    if (codes.isEmpty()) throw std::invalid_argument("no semester chosen");
    TCoursesParams p;
    p.SetDefaults();
    p.Unv = num(8);
    p.Album = num(9);
    p.Degno = num(10);
    p.SemWhere = QStringLiteral("SEM IN (%1)").arg(codes.join(u','));
    p.DeletedCourses = false;
    p.SkipFailedSemesters = false;
    p.TitleFormat = 0;
    p.LongTeacherName = true;
    const std::unique_ptr<TStudentCourses> courses = TFunctions::GetStudyCourses(p);
    TChargeAmount hours;
    if (courses)
      for (int i = 0; i < courses->Courses().Count(); ++i) {
        const TBaseStudentCourse& c = *courses->Courses().Item(i);
        // Hours are a floating-point number; printing four decimals and parsing them gives exact
        // units, so 30.5 becomes "30.5000" and the sum gathers no binary error.
        if (c.Failed) hours += TChargeAmount::Parse(QString::number(c.Hours, 'f', 4)).value_or(TChargeAmount());
      }
    if (hours.IsZero()) {
      // No failed hours means nothing to charge: the amount is a plain zero, but the result is
      // false.
      AAmount = PluginAmountText(TChargeAmount());
      return false;
    }
    const bool commuting = AP::DBToBool(s.value(6).trimmed());
    // The "1=1" gives the appended condition something to follow, so the text is complete SQL
    // either way.
    const auto rows = TOOL_SelectRows(QStringLiteral("ID00270011"), QStringLiteral("KWOTA,FACS,MJRS,SPCS,SPZS,SEMNOS,SSYSS,STYPS"),
                                      QStringLiteral("C_PLUG_KURSY_POWT"),
                                      QStringLiteral("1=1") + TBaseValueTresholdPlugin::CommutingCondition(commuting));
    if (!rows) return false;
    for (const QStringList& r : *rows) {
      const TRepeatedCoursesRow row{r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6), r.value(7)};
      // The numbers are positions in the student select, where the specialty comes after the
      // commuting flag; hence 7 stands between 1 and 2.
      if (RepeatedCoursesRowMatch(row, num(0), num(1), num(7), num(2), num(3), num(4), num(5))) {
        // The first matching row wins, and later ones are not looked at. A rate of 12 for 30.5
        // hours gives 366. If no row matches, the result is false with the amount left at "?".
        AAmount = PluginAmountText(Times(AmountOf(r.value(0)), hours));
        return true;
      }
    }
    return false;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas wykonywania wtyczki KURSY POWTÓRKOWE !"));
    return false;
  }
}

bool TOOL_RunPlugin(int AIteration, int APluginID, int AChargeType, const QString& AFixedPart,
                    const QString& ADefaults, int ASemester, QString& AAmount) {
  AAmount.clear();
  const auto plugin = LoadPluginRow(APluginID);
  if (!plugin) {
    MsgError(QStringLiteral("<b>Błąd:</b> W tabeli wtyczek nie znaleziono wtyczki o ID: %1||||Proszę wejść do "
                            "konfiguracji opłat w ADMIN'ie i dla odpowiedniego typu opłaty określić <b>procedurę "
                            "dołączaną</b>.")
                 .arg(APluginID));
    return false;
  }
  // Iteration 0 asks the user and stops on a refusal. Any other number skips the prompt and works
  // with what the shared string holds.
  if (AIteration == 0 && !AskPluginParams(*plugin, AFixedPart, ADefaults)) return false;
  QString& last = LastPluginParams();
  // Closes the last field in the shared string itself, and the test keeps a repeated run from
  // adding a second separator.
  if (!last.endsWith(QLatin1String("{#}"), Qt::CaseInsensitive)) last += QStringLiteral("{#}");
  // Fixed fields come first: "12" with "5{#}" gives "12{#}5{#}", so the functions find the student
  // or amount ahead of the typed values.
  const QString params = AFixedPart + QStringLiteral("{#}") + last;
  const int f = plugin->FunctionNumber;
  try {
    switch (f) {
      // Function 1 gets just the remembered parameters and function 16 just the fixed part, while
      // the others take the joined text. A new case has to choose the form its parser expects.
      case 1: return PluginTuition(last, AAmount);
      case 2: return PluginInterest(params, AAmount);
      case 5: case 6: case 7: case 8: case 9:
        // The configuration test stands first, so with a missing table or column setting no query
        // is built.
        return CheckPluginTableConfig(*plugin) &&
               PluginFactorTable(params, plugin->TableName, plugin->TableFields, AAmount);
      case 10:
        return CheckPluginTableConfig(*plugin) &&
               PluginIncomeAllowance(params, plugin->TableName, QStringLiteral("DORM"), AAmount);
      case 11:
        return CheckPluginTableConfig(*plugin) &&
               PluginIncomeAllowance(params, plugin->TableName, QStringLiteral("SEMNO"), AAmount);
      case 14: return PluginQuotaScholarship(params, AChargeType, ASemester, AAmount);
      case 15: return PluginRepeatedCourses(params, AAmount);
      case 16: return PluginInsurance(AFixedPart, AAmount);
      case 20: return PluginDisability(params, plugin->TableName, AAmount);
      default:
        if (IsThresholdFunction(f)) return RunThresholdFunction(f, params, AChargeType, ASemester, AAmount);
        MsgWarning(QStringLiteral("(TOOL_RunPlugin) Nieznany numer funkcji w procedurze dołączanej (%1, funkcja: "
                                  "%2)!")
                       .arg(plugin->Name)
                       .arg(f));
        return false;
    }
  } catch (const std::exception&) {
    // Exceptions from the calculations end here as a message and a false result, so callers of the
    // runner need only test the return value.
    MsgError(QStringLiteral("Błąd podczas wykonywania procedury dołączanej dla opłaty !"));
    return false;
  }
}

bool FindInterestPlugin(int& APluginID) {
  APluginID = -1;
  // The join needs both sides, so an interest type whose plugin does not exist gives no row and
  // ends in the "not found" warning.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270022"), QStringLiteral("PL.ID,CH.NME"),
                                    QStringLiteral("C_CHRG_TYPE_MAIN CH,C_PLUGIN PL"),
                                    QStringLiteral("CH.INTEREST = '%1' AND CH.PLUGIN_ID=PL.ID").arg(AP::BoolToDB(true)));
  if (!rows) return false;
  if (rows->empty()) {
    MsgWarning(QStringLiteral("Nie znaleziono typu opłaty o statusie \"odsetki\". Proszę skontaktować się z "
                              "administratorem."));
    return false;
  }
  // With several matches there is no rule for choosing one, so the search fails instead of taking
  // the first.
  if (rows->size() > 1) {
    MsgError(QStringLiteral("<b>Błąd!</b> Zdefiniowano więcej niż jedną wtyczkę służącą do obliczania odsetek.||"
                            "Administrator systemu powinien poprawić konfigurację wtyczek."));
    return false;
  }
  APluginID = rows->front().value(0).trimmed().toInt();
  if (APluginID > 0) return true;
  MsgWarning(QStringLiteral("Procedura dołączona do opłaty <BB>%1</BB> nie istnieje! Proszę skontaktować się z "
                            "administratorem.")
                 .arg(rows->front().value(1).trimmed()));
  return false;
}

void InstallChargePluginHooks() {
  RegisterPluginsConfigWindow();
  RegisterChargesConfigWindow();
  ChargePluginConfigHook = [](int APluginID, TComponent* AOwner) { ShowPluginsConfig(APluginID, AOwner); };
  ChargeCountIncomeHook = [](TComponent* AOwner, int AWhoID, bool ANextYear) -> std::optional<TChargeAmount> {
    std::unique_ptr<TfrmChrgCountIncome> w(Make<TfrmChrgCountIncome>(AOwner));
    w->FWhoID = AWhoID;
    w->FYear = ANextYear ? iyNextYear : iyCurrent;
    // Any answer but OK gives no value, which the caller can tell apart from a computed sum of
    // zero.
    if (w->ShowModal() != mrOk) return std::nullopt;
    return w->resultSum;
  };
  ChargePluginIDHook = [](int AChargeType) {
    const auto rows = TOOL_SelectRows(QStringLiteral("ID00270041"), QStringLiteral("PLUGIN_ID"),
                                      QStringLiteral("C_CHRG_TYPE_MAIN"), QStringLiteral("CD = %1").arg(AChargeType));
    // Gives 0 for a charge type without a plugin, for an unknown type and for a failed read alike.
    return rows && !rows->empty() ? rows->front().value(0).trimmed().toInt() : 0;
  };
  ChargeInterestPluginHook = [] {
    int id = -1;
    // Turns a failed search into 0, the same value for "no plugin" that the hook above uses; the
    // message has already been shown.
    return FindInterestPlugin(id) ? id : 0;
  };
  // Stores the values without running anything. They take effect in the next run whose iteration
  // number is not 0.
  MonitChrgPluginParamsHook = [](const QString& AValues) { LastPluginParams() = AValues; };
  ChargeRunPluginHook = [](int AIteration, int APluginID, const QString& AChargeType, const QString& ASemester,
                           const QString& ADefaults, const QString& AFixedParams, TChargeAmount& AResult) {
    QString amount;
    bool semOk = false;
    const int semester = ASemester.trimmed().toInt(&semOk);
    // A charge type that is no number goes in as 0 and a semester that is no number as -1. When
    // the run fails, AResult keeps the caller's value, even if the plugin had set a zero amount.
    if (!TOOL_RunPlugin(AIteration, APluginID, AChargeType.trimmed().toInt(), AFixedParams, ADefaults,
                        semOk ? semester : -1, amount))
      return false;
    // Amount text that does not parse becomes zero, though the run still counts as successful.
    AResult = TChargeAmount::Parse(amount).value_or(TChargeAmount());
    return true;
  };
}
