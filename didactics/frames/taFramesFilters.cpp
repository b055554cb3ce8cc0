/*
 * Fills the filter combos and turns the chosen item into an SQL condition. The two halves rely on
 * one convention: item 0 is the neutral entry with key "0", so an item index of 0 or less gives an
 * empty condition, meaning no restriction. The majors tree and the code lists come from the shared
 * dictionaries.
 */
#include "didactics/frames/taFramesFilters.h"

#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/DialogDictPickData.h"

void FillAllCombo(TLigComboBox* ACombo) {
  ACombo->Clear();
  ACombo->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ACombo->SetItemIndex(0);
}

void FillAllDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName) {
  FillAllCombo(ACombo);
  for (const auto& [code, name] : LibraryDictionaryChoices(ADicName))
    if (code != 0) ACombo->AddItem(name.trimmed(), QString::number(code));
  ACombo->SetItemIndex(0);
}

void FillMajorsTreeCombo(TLigComboBox* ACombo) {
  FillAllCombo(ACombo);
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *dic) {
      // The zero entry would only repeat "Wszystkie", which already holds key "0".
      if (e->ID <= 0) continue;
      const TStudyVector& v = e->StudyVector;
      // The deepest level that is not 0 decides the indent: an entry with a speciality but no
      // specialization is level 3 and gets six blanks.
      const int level = v.FSpecialization != 0 ? 4 : v.FSpeciality != 0 ? 3 : v.FMajor != 0 ? 2 : v.FFaculty != 0 ? 1 : 0;
      ACombo->AddItem(QString(level * 2, u' ') + e->Short.trimmed(), QString::number(e->ID));
    }
  ACombo->SetItemIndex(0);
}

// Levels at 0 in the chosen entry add nothing, so a faculty also finds the rows of its majors.
// University 1 with faculty 4 gives "(UNV=1) and (FAC=4)", or "(UNV=0 or UNV=1) and (FAC=0 or
// FAC=4)" with AZeroMatches. An entry no longer in the dictionary yields no condition.
QString MajorsTreeCondition(const TLigComboBox* ACombo, const QString& AAlias, bool AZeroMatches) {
  if (ACombo->ItemIndex() <= 0) return QString();
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  const TMajorsEntry* e = dic ? dic->GetByID(ACombo->SelectedKey().toInt()) : nullptr;
  if (!e) return QString();
  const TStudyVector& v = e->StudyVector;
  const auto level = [&](const char* AColumn, int AValue) {
    const QString c = AAlias + QString::fromLatin1(AColumn);
    return AZeroMatches ? QStringLiteral("(%1=0 or %1=%2)").arg(c).arg(AValue) : QStringLiteral("(%1=%2)").arg(c).arg(AValue);
  };
  QString w = level("UNV", v.FUniversity);
  const struct {
    const char* Column;
    int Value;
  } lower[] = {{"FAC", v.FFaculty}, {"MJR", v.FMajor}, {"SPC", v.FSpeciality}, {"SPZ", v.FSpecialization}};
  for (const auto& l : lower)
    if (l.Value > 0) w += QStringLiteral(" and ") + level(l.Column, l.Value);
  return w;
}

// The "or" is not bracketed, so the caller must add brackets before joining it with "and".
QString ZeroOrKeyCondition(const TLigComboBox* ACombo, const QString& AColumn) {
  if (ACombo->ItemIndex() <= 0) return QString();
  return QStringLiteral("%1=0 or %1=%2").arg(AColumn).arg(ACombo->SelectedKey().toInt());
}

// Keys are university codes, not entry IDs, so this combo does not suit MajorsTreeCondition, which
// looks its key up as an ID.
void FillUniversityCombo(TLigComboBox* ACombo) {
  ACombo->Clear();
  ACombo->AddItem(QString(), QStringLiteral("0"));
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *dic)
      if (e->ID != 0 && e->StudyVector.FLevel == 0)
        ACombo->AddItem(e->Name.trimmed(), QString::number(e->StudyVector.FUniversity));
  ACombo->SetItemIndex(-1);
}

void FillZeroDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName) {
  ACombo->Clear();
  ACombo->AddItem(QString(), QStringLiteral("0"));
  for (const auto& [code, name] : LibraryDictionaryChoices(ADicName))
    if (code != 0) ACombo->AddItem(name.trimmed(), QString::number(code));
  ACombo->SetItemIndex(-1);
}
