/*
 * Decides whether a row of a plugin's parameter table covers a student, and turns prompt
 * definitions and exact amounts into display text. A row is read into semicolon lists; the
 * student's semester, study type and study system are tested first, then the study vectors built
 * from the other four lists. Caption, type and validity of a prompt item share one search for its
 * type word. Amounts stay whole numbers of 1/10000 until they are written as digits.
 */
#include "charges/plugins/DataModel.C.Plugin.h"

#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Finance.h"

#include <QRegularExpression>

namespace {

bool IsAll(const QString& AField) { return AField.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; }

int ItemNumber(const QStringList& AList, int AIndex) {
  if (AIndex >= AList.size()) return 0;
  bool ok = false;
  const int v = AList.at(AIndex).trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The order is tied to the codes in PluginParamType, which are picked by the word's index here; a
// new word also needs the loop bound in TypeWordAt raised.
const char* const KParamTypes[] = {"DATE", "STRING", "INTEGER", "FLOAT", "BOOL"};

// The 0-based position of the first type word at the fourth character or
// later, and which word; -1 when none.
int TypeWordAt(const QString& AUpper, int& AWord) {
  int best = -1;
  for (int w = 0; w < 5; ++w) {
    // At least three characters stand before the word. The earliest position wins, not the first
    // word of the table: in "Kwota FLOAT DATE" FLOAT at 6 beats DATE at 12.
    const int at = AUpper.indexOf(QLatin1String(KParamTypes[w]), 3);
    if (at >= 3 && (best < 0 || at < best)) {
      best = at;
      AWord = w;
    }
  }
  return best;
}

}  // namespace

QStringList TCPluginDestItem::SplitList(const QString& AField) {
  QStringList items;
  // Empty pieces are kept: the study lists are read in parallel by position, and dropping one
  // would shift the items after it.
  for (const QString& s : AField.split(u';')) items << s.trimmed();
  return items;
}

bool TCPluginDestItem::FiledContains(const QString& AField, const QString& AValue) {
  if (IsAll(AField)) return true;
  for (const QString& item : SplitList(AField))
    if (item.compare(AValue.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool TCPluginDestItem::DefinitionMatch(const TStudentPluginData& AStudent) const {
  return FiledContains(Semnos, QString::number(AStudent.Semno)) &&
         FiledContains(Styps, QString::number(AStudent.StudentVector.FStudyType)) &&
         FiledContains(Ssyss, QString::number(AStudent.StudentVector.FStudySystem));
}

// The four lists are columns of one table: item i of each makes vector i. Facs "1;1", Mjrs "2;3",
// Spcs "-1;4" and Spzs "-1;5" give (1, 2, -1, -1) and (1, 3, 4, 5). Facs sets the number of
// vectors; an item absent from a shorter list counts as 0.
std::vector<TStudyVector> TCPluginDestItem::DestVectors() const {
  std::vector<TStudyVector> list;
  if (IsAll(Facs)) return list;
  TStudyVector work;
  work.SetAny();
  const QStringList facs = SplitList(Facs), mjrs = SplitList(Mjrs), spcs = SplitList(Spcs), spzs = SplitList(Spzs);
  for (int i = 0; i < facs.size(); ++i) {
    work.FFaculty = ItemNumber(facs, i);
    // An "all" at this or a deeper level skips push_back for each i, so the result stays empty,
    // which StudentDestMatch takes as no limit by study vector.
    if (IsAll(Mjrs)) continue;
    work.FMajor = ItemNumber(mjrs, i);
    if (IsAll(Spcs)) continue;
    work.FSpeciality = ItemNumber(spcs, i);
    if (IsAll(Spzs)) continue;
    work.FSpecialization = ItemNumber(spzs, i);
    list.push_back(work);
  }
  return list;
}

// Goes from faculty down to specialization and stops at the first negative level of the row. (1,
// 2, -1, -1) covers the student (1, 2, 7, 3) but not (1, 3, 7, 3).
bool TCPluginDestItem::MajorMatch(const TStudyVector& ASrc, const TStudyVector& ADest) {
  if (ASrc.FFaculty < 0) return true;
  if (ASrc.FFaculty != ADest.FFaculty) return false;
  if (ASrc.FMajor < 0) return true;
  if (ASrc.FMajor != ADest.FMajor) return false;
  if (ASrc.FSpeciality < 0) return true;
  if (ASrc.FSpeciality != ADest.FSpeciality) return false;
  if (ASrc.FSpecialization < 0) return true;
  return ASrc.FSpecialization == ADest.FSpecialization;
}

bool TCPluginDestItem::StudentDestMatch(const TStudentPluginData& AStudent) const {
  if (!DefinitionMatch(AStudent)) return false;
  const std::vector<TStudyVector> vectors = DestVectors();
  if (vectors.empty()) return true;
  for (const TStudyVector& v : vectors)
    if (MajorMatch(v, AStudent.StudentVector)) return true;
  return false;
}

QString PluginDestinationFields() { return QStringLiteral("FACS,MJRS,SPCS,SPZS,SSYSS,STYPS,SEMNOS"); }

QString TChargePlugin::GetTableName() const {
  const auto rows =
      TOOL_SelectRows(QStringLiteral("ID00270030"), QStringLiteral("p.TABLE_NAME"),
                      QStringLiteral("C_CHRG_TYPE_MAIN cm LEFT JOIN C_PLUGIN p ON cm.PLUGIN_ID = p.ID"),
                      QStringLiteral("cm.CD = %1").arg(FChargeID));
  if (!rows || rows->empty()) return QString();
  return rows->front().value(0).trimmed();
}

void TChargePlugin::Deserialize(const QStringList& AFields, const QStringList& ARow, TCPluginDestItem& AItem) {
  const auto take = [&](const char* AName, QString& AInto) {
    // Columns are found by name, so their order in the select does not matter. ARow.value gives
    // empty text past the end of a short row, and that too becomes "all".
    const int i = AFields.indexOf(QLatin1String(AName));
    const QString v = i >= 0 ? ARow.value(i).trimmed() : QString();
    AInto = v.isEmpty() ? QStringLiteral("all") : v;
  };
  take("FACS", AItem.Facs);
  take("MJRS", AItem.Mjrs);
  take("SPCS", AItem.Spcs);
  take("SPZS", AItem.Spzs);
  take("SSYSS", AItem.Ssyss);
  take("STYPS", AItem.Styps);
  take("SEMNOS", AItem.Semnos);
}

// ------------------------------------------------------------ definitions

QString PluginFunctionName(int AFunction) {
  static const char* const names[] = {"Czesne",
                                      "Odsetki/Kary umowne",
                                      "Stypendium socjalne",
                                      "Stypendium naukowe",
                                      "Dodatek do zakwaterowania",
                                      "Dodatek za małżeństwo",
                                      "Dodatek do posiłków",
                                      "Dodatek za dziecko",
                                      "Styp.dla niepełnosprawnych",
                                      "Dodatek do zakwaterowania 2",
                                      "Dodatek za niemożność otrzymania st.nauk.",
                                      "Stypendium mieszkaniowe",
                                      "Stypendium na wyżywienie",
                                      "Stypendium naukowe HQ",
                                      "Kursy powtórkowe",
                                      "Odliczenie zdrowotne",
                                      "Ranking styp.",
                                      "Stypendium rektora",
                                      "Styp.socj.YV",
                                      "Stopień niepełnosprawności",
                                      "Zw. Stypendium soc-mieszk"};
  if (AFunction < 1 || AFunction > 21) return QString();
  return QString::fromUtf8(names[AFunction - 1]);
}

QStringList PluginParamItems(const QString& AValues) {
  // Trimming drops line breaks at the ends, but a closing ";" still leaves an empty last item: "Od
  // dnia DATE;" gives two items, and ValidPluginParamDefs refuses the second.
  QString t = AValues.trimmed();
  t.replace(u';', u'\n').replace(u'|', u'\n').replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t.split(u'\n');
}

int PluginParamType(const QString& AItem) {
  int word = -1;
  if (TypeWordAt(AItem.toUpper(), word) < 0) return 0;
  static const int types[] = {1, 8, 5, 7, 9};
  return types[word];
}

QString PluginParamCaption(const QString& AItem) {
  int word = -1;
  const int at = TypeWordAt(AItem.toUpper(), word);
  // The position comes from the upper-case copy but cuts the item as typed: "Data od DATE" is cut
  // at 8 and gives "Data od".
  const QString caption = (at < 0 ? AItem : AItem.left(at)).trimmed();
  return caption.left(40);
}

bool ValidPluginParamDefs(const QString& AValues) {
  for (const QString& line : PluginParamItems(AValues)) {
    int word = -1;
    if (TypeWordAt(line.trimmed().toUpper(), word) < 0) return false;
  }
  return true;
}

QString PluginParamsDescription(const QString& AMonitValues, const QString& AMonitDescr) {
  if (AMonitValues.trimmed().isEmpty()) return QStringLiteral("Ta funkcja nie pobiera dodatkowych parametrów.");
  QStringList lines;
  if (!AMonitDescr.trimmed().isEmpty()) lines << QStringLiteral("Polecenie: ") + AMonitDescr << QString();
  const QStringList items = AMonitValues.split(u'|');
  const int n = int(items.size());
  if (n == 1)
    lines << QStringLiteral("Funkcja pobiera 1 parametr:");
  else if (n >= 2 && n <= 4)
    lines << QStringLiteral("Funkcja pobiera %1 parametry:").arg(n);
  else
    lines << QStringLiteral("Funkcja pobiera %1 parametrów:").arg(n);
  static const QRegularExpression words(QStringLiteral("DATE|INTEGER|FLOAT|STRING"),
                                        QRegularExpression::CaseInsensitiveOption);
  for (QString item : items) lines << item.remove(words).trimmed();
  return lines.join(u'\n');
}

namespace {

// The units rounded to 10^(4 - ADecimals), halves to even; the digits kept.
qint64 RoundedUnits(qint64 AUnits, int ADecimals) {
  if (ADecimals >= 4) return AUnits;
  // For 2 decimals step is 100: 12350 units (1.2350) give q 123 and r 50, an exact half, so the
  // odd q goes up to 124. 12250 units stay at 122.
  qint64 step = 1;
  for (int i = ADecimals; i < 4; ++i) step *= 10;
  qint64 q = AUnits / step, r = AUnits % step;
  // Division truncates towards zero, so a negative amount leaves a negative remainder and is
  // rounded by lowering q: -12350 units give -124.
  if (r < 0) {
    r = -r;
    const qint64 twice = 2 * r;
    if (twice > step || (twice == step && (q % 2) != 0)) --q;
  } else {
    const qint64 twice = 2 * r;
    if (twice > step || (twice == step && (q % 2) != 0)) ++q;
  }
  return q;
}

QString DigitsText(qint64 AValue, int ADecimals) {
  const bool negative = AValue < 0;
  const quint64 abs = negative ? quint64(-AValue) : quint64(AValue);
  QString digits = QString::number(abs);
  if (ADecimals > 0) {
    while (digits.size() <= ADecimals) digits.prepend(u'0');
    // The zeros added above guarantee a digit before the separator: 5 with 2 decimals has become
    // "005" and is split into 0 and 05.
    digits.insert(digits.size() - ADecimals, FormatSettings().DecimalSeparator);
  }
  return negative ? u'-' + digits : digits;
}

}  // namespace

QString PluginAmountText(TChargeAmount AAmount) {
  const int decimals = qBound(0, FormatSettings().CurrencyDecimals, 4);
  return DigitsText(RoundedUnits(AAmount.Units(), decimals), decimals);
}

QString PluginNumberText(TChargeAmount AValue) {
  // Four decimals guarantee a separator, which stops the zero loop before the whole part: 100000
  // units go from "10,0000" to "10," and then to "10".
  QString t = DigitsText(AValue.Units(), 4);
  const QChar sep = FormatSettings().DecimalSeparator;
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(sep)) t.chop(1);
  return t;
}
