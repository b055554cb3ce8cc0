/*
 * Turns the application's dictionaries into variables of the printout store, which templates look
 * up by code. Column reads table dictionaries and EntryTexts reads the in-memory ones; both give
 * plain lists, and Publish joins three of them with "|" into one variable. The lists are tied
 * together by position alone, so names, codes and shortcuts must come from the same rows in the
 * same order. Several variables reuse the name and shortcut slots for other values, such as points
 * or semester dates.
 */
#include "shell/tools/taReportDictionaries.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

// One dictionary variable from three lists of the same length.
void Publish(const QString& AName, const QStringList& ANames, const QStringList& ACodes, const QStringList& AShorts) {
  // The store takes names, shortcuts, codes, while Publish takes names, codes, shortcuts. All are
  // strings, so a mix-up would compile and swap codes with shortcuts.
  VariableCUBE().AddVariableDictionary(AName, ANames.join(u'|'), AShorts.join(u'|'), ACodes.join(u'|'));
}

// A column of every row of a table dictionary, in its order.
QStringList Column(TDbTable* ATable, const QString& AName) {
  // A null table gives an empty list, so its variable is still published, with no entries.
  QStringList values;
  if (!ATable) return values;
  for (int r = 0; r < ATable->Count(); ++r) values << ATable->GetField(r, AName);
  return values;
}

// Works on its own copy, so the caller's list keeps the dots. With a comma as separator "4.5"
// becomes "4,5".
QStringList WithDecimalSeparator(QStringList AValues) {
  const QChar sep = FormatSettings().DecimalSeparator;
  for (QString& v : AValues) v.replace(u'.', sep);
  return AValues;
}

// AText may be a lambda or a static method such as PD::EnglishName. A null dictionary gives an
// empty list, as a null table does in Column.
template <class D, class F>
QStringList EntryTexts(const std::shared_ptr<D>& ADictionary, F AText) {
  QStringList texts;
  if (!ADictionary) return texts;
  for (int i = 0; i < ADictionary->Count(); ++i) texts << AText(*ADictionary->GetEntry(i));
  return texts;
}

}  // namespace

// Only the first character after trimming counts, so "4+" gives 25 just as "4" does, and an empty
// shortcut gives 0.
QString SchoolMarkTalentPoints(const QString& AShortcut) {
  const QString s = AShortcut.trimmed();
  if (s.startsWith(u'3')) return QStringLiteral("20");
  if (s.startsWith(u'4')) return QStringLiteral("25");
  if (s.startsWith(u'5') || s.startsWith(u'6')) return QStringLiteral("30");
  return QStringLiteral("0");
}

void BuildVarDicForReports() {
  using E = TBaseDictionaryEntry;
  // Without this dictionary the variable is not published at all, unlike the table dictionaries
  // below.
  if (auto country = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_COUNTRY"))) {
    const QStringList names = EntryTexts(country, [](const E& AE) { return AE.Name; });
    // The shortcut stands in the code slot here, so a template finds a country's name by its
    // shortcut.
    Publish(QStringLiteral("DIC_COUNTRY_BY_SHT"), names, EntryTexts(country, [](const E& AE) { return AE.Short; }),
            names);
  }
  // Each line makes one variable from a name column and a shortcut column. The base variables
  // carry the English text as shortcut; the language variants carry their own text in both slots.
  const struct {
    const char* Name;
    TDbTable* Table;
    const char* Names;
    const char* Shorts;
  } multilingual[] = {
      {"DIC_ACCEPTCOND", TTDictionary::GetTDicAcceptCond(), "NME", "NME_ENG"},
      {"DIC_ACCEPTCOND_ENG", TTDictionary::GetTDicAcceptCond(), "NME_ENG", "NME_ENG"},
      {"DIC_ACCEPTCOND_GER", TTDictionary::GetTDicAcceptCond(), "NME_GER", "NME_GER"},
      {"DIC_ACCEPTCOND_FRA", TTDictionary::GetTDicAcceptCond(), "NME_FRA", "NME_FRA"},
      {"DIC_QUALIF", TTDictionary::GetTDicQualif(), "NME", "NME_ENG"},
      {"DIC_QUALIF_ENG", TTDictionary::GetTDicQualif(), "NME_ENG", "NME_ENG"},
      {"DIC_QUALIF_GER", TTDictionary::GetTDicQualif(), "NME_GER", "NME_GER"},
      {"DIC_QUALIF_FRA", TTDictionary::GetTDicQualif(), "NME_FRA", "NME_FRA"},
  };
  // All three columns come from the same table in row order, which keeps entry r of each list on
  // the same row.
  for (const auto& m : multilingual)
    Publish(QLatin1String(m.Name), Column(m.Table, QLatin1String(m.Names)), Column(m.Table, QStringLiteral("CD")),
            Column(m.Table, QLatin1String(m.Shorts)));

  auto semesters = TPseudoDicLibrary::Instance().SemesterDictionary();
  // The name slot holds the semester's beginning and the shortcut slot its end, both found by the
  // semester's ID.
  Publish(QStringLiteral("DIC_SEMTM"), EntryTexts(semesters, [](const TSemesterEntry& AE) { return TSemesterDictionary::SemBegin(AE); }),
          EntryTexts(semesters, [](const TSemesterEntry& AE) { return QString::number(AE.ID); }),
          EntryTexts(semesters, [](const TSemesterEntry& AE) { return TSemesterDictionary::SemEnd(AE); }));

  auto practice = TPseudoDicLibrary::Instance().PracticeKindDictionary();
  using P = TPracticeKindEntry;
  using PD = TPracticeKindDictionary;
  // Shared by the four practice variables, so one ID finds the same entry in every language.
  const auto ids = EntryTexts(practice, [](const P& AE) { return QString::number(AE.ID); });
  Publish(QStringLiteral("DIC_PRACTKIND"), EntryTexts(practice, [](const P& AE) { return AE.Name; }), ids,
          EntryTexts(practice, [](const P& AE) { return AE.Short; }));
  Publish(QStringLiteral("DIC_PRACTKIND_ENG"), EntryTexts(practice, PD::EnglishName), ids,
          EntryTexts(practice, PD::EnglishShortcut));
  Publish(QStringLiteral("DIC_PRACTKIND_GER"), EntryTexts(practice, PD::GermanName), ids,
          EntryTexts(practice, PD::GermanShortcut));
  Publish(QStringLiteral("DIC_PRACTKIND_FRA"), EntryTexts(practice, PD::FrenchName), ids,
          EntryTexts(practice, PD::FrenchShortcut));

  TDbTable* eng = TTDictionary::GetTDicTchEng();
  const QStringList engCodes = Column(eng, QStringLiteral("CD"));
  Publish(QStringLiteral("PDIC_TCHENG"), Column(eng, QStringLiteral("NME")), engCodes, Column(eng, QStringLiteral("SHT")));
  const QStringList pns = WithDecimalSeparator(Column(eng, QStringLiteral("PNS")));
  // The points fill both text slots, so a template gets them whether it asks for the name or the
  // shortcut.
  Publish(QStringLiteral("PDIC_TCHENG_PNS"), pns, engCodes, pns);

  TDbTable* labs = TTDictionary::GetTDicLabs();
  // Code "0" stands for no laboratory and shows as a blank. Both lists must start with their extra
  // entry: a laboratory A with code 7 gives " |A" and "0|7", and dropping one of the two would
  // shift every laboratory by a place.
  QStringList labNames{QStringLiteral(" ")}, labCodes{QStringLiteral("0")};
  for (const QString& n : Column(labs, QStringLiteral("NAME"))) labNames << n;
  for (const QString& c : Column(labs, QStringLiteral("CODE"))) labCodes << c;
  Publish(QStringLiteral("PDIC_LABS"), labNames, labCodes, labNames);

  TDbTable* marks = TTDictionary::GetTDicSchoolMark();
  const QStringList markCodes = Column(marks, QStringLiteral("CD"));
  const QStringList markShorts = Column(marks, QStringLiteral("SHT"));
  Publish(QStringLiteral("PDIC_SCHOOLMARK"), Column(marks, QStringLiteral("NME")), markCodes, markShorts);
  const QStringList pts = WithDecimalSeparator(Column(marks, QStringLiteral("PTS")));
  Publish(QStringLiteral("PDIC_SCHOOLMARK_PTS"), pts, markCodes, pts);
  // Adds one value for each shortcut, "0" included, so the list stays in step with markCodes.
  QStringList talent;
  for (const QString& s : markShorts) talent << SchoolMarkTalentPoints(s);
  Publish(QStringLiteral("PDIC_SCHOOLMARK_TALENT"), talent, markCodes, talent);
}
