/*
 * Keeps two sets of dependent combo boxes in step and tests key combinations against the table
 * D_MJRDEF. In the study-vector cascade a choice that differs from its remembered key is stored,
 * and the list below it is rebuilt from the keys above, so the work has to run from the top level
 * down. Faculty to specialization come from the majors dictionary, branch to profile from the
 * major definitions, where keys not yet fixed count as "any". Nothing is remembered here between
 * calls: the state is the caller's key structure, which must stay paired with the same combos.
 */
#include "shell/tools/taTools_Vector.h"

#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.MjrDef.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/StudyVector.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"

// ------------------------------------------------------------ the combo box

QString TLigVectorCombo::SelectedKey() const { return FCombo->ItemIndex() < 0 ? QString() : FCombo->SelectedKey(); }

// The index is set to -1 last, so the new list starts without a choice and SelectedKey gives an
// empty string until SelectKey or the user picks an item.
void TLigVectorCombo::SetList(const QStringList& ANames, const QStringList& AKeys) {
  TStringList names, keys;
  for (const QString& n : ANames) names.Add(n);
  for (const QString& k : AKeys) keys.Add(k);
  FCombo->Clear();
  FCombo->SetKeyItems(keys);
  FCombo->SetItems(names);
  FCombo->SetItemIndex(-1);
}

// A missing key gives index -1, which is passed on to the combo as well. A failed call therefore
// also drops the choice that was there before, and callers need not clear it.
bool TLigVectorCombo::SelectKey(const QString& AKey) {
  const int index = FCombo->KeyItems().IndexOf(AKey);
  FCombo->SetItemIndex(index);
  return index >= 0;
}

void TLigVectorCombo::Empty() {
  FCombo->Clear();
  FCombo->SetItemIndex(-1);
}

void TLigVectorCombo::SetEnabled(bool AEnabled) { FCombo->SetEnabled(AEnabled); }

// ------------------------------------------------------------ the cascade

namespace {

// Both are compared as text with the remembered keys. "-1" also turns into the number -1 in
// KeyValue, the value VectorAbove uses for "any", while "0" is a real code that narrows the list.
const QString KNone = QStringLiteral("-1");
const QString KZero = QStringLiteral("0");

// The order carries meaning. The values index the arrays of TCascade, "<= lvSpz" separates the
// upper levels from the lower ones, and UpperList compares them with FLevel of the dictionary
// entries (faculty 1, major 2 and so on). A level moved or inserted changes all three.
enum TLevel { lvUnv, lvFac, lvMjr, lvSpc, lvSpz, lvBranch, lvSTyp, lvSSys, lvProfile, lvCount };

// A view of the caller's combos and keys, indexed by TLevel; it owns neither. The keys are
// pointers, so functions that take a const TCascade still change the caller's TVectorKeys. An
// entry of Combo may be null, an entry of Key may not.
struct TCascade {
  IVectorCombo* Combo[lvCount];
  QString* Key[lvCount];
  int Last;  // the lowest level handled
  bool LowerWithoutZero, UpperWithoutZero;
};

// The values are matched by position only, so both lists must name the levels in the order of
// TLevel. The result points into K and must not outlive it.
TCascade MakeCascade(const TVectorCombos& C, TVectorKeys& K, int ALast, bool ALower, bool AUpper) {
  return {{C.Unv, C.Fac, C.Mjr, C.Spc, C.Spz, C.Branch, C.STyp, C.SSys, C.Profile},
          {&K.Unv, &K.Fac, &K.Mjr, &K.Spc, &K.Spz, &K.Branch, &K.STyp, &K.SSys, &K.Profile},
          ALast,
          ALower,
          AUpper};
}

// A combo's choice as a remembered key: without one "-1" for the upper
// levels, the fallback "0" for the lower ones.
QString ChosenKey(const IVectorCombo* ACombo, int ALevel) {
  // For the lower levels an empty combo reads as "0" while a key just reset is "-1". The two
  // differ, so Cascade treats such a level as changed and goes on to fill the one below.
  const QString key = ACombo->SelectedKey();
  return !key.isEmpty() ? key : ALevel <= lvSpz ? KNone : KZero;
}

// Text that is empty or not a number becomes -1, the same as a level without a choice; " 12 "
// becomes 12.
int KeyValue(const QString& AKey) {
  bool ok = false;
  const int v = AKey.trimmed().toInt(&ok);
  return ok ? v : -1;
}

// The vector of the keys above ALevel; the rest is "any".
TStudyVector VectorAbove(const TCascade& C, int ALevel) {
  int v[lvCount];
  // For lvSTyp (6) the keys 0 to 5, university to branch, are taken over, and study type, study
  // system and profile stay -1. The level being listed must not restrict its own list.
  for (int i = 0; i < lvCount; ++i) v[i] = i < ALevel ? KeyValue(*C.Key[i]) : -1;
  TStudyVector vector;
  vector.SetAny();
  vector.SetUniversity(v[lvUnv]);
  vector.SetFaculty(v[lvFac]);
  vector.SetMajor(v[lvMjr]);
  vector.SetSpeciality(v[lvSpc]);
  vector.SetSpecialization(v[lvSpz]);
  vector.FBranch = v[lvBranch];
  vector.FStudyType = v[lvSTyp];
  vector.FStudySystem = v[lvSSys];
  vector.FProfile = v[lvProfile];
  return vector;
}

// Only the one empty piece after the closing CR LF is dropped: "a", CR LF, "b", CR LF gives two
// lines. A blank line in the middle stays, because names and keys are matched by position. Empty
// text gives an empty list.
QStringList CrLfLines(const QString& AText) {
  QStringList out = AText.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The entries of an upper level under the keys above it. The whole path is
// compared, so that equal faculty or major codes of another university do
// not mix in.
void UpperList(const TCascade& C, int ALevel, bool AWithZero, QStringList& ANames, QStringList& AKeys) {
  ANames.clear();
  AKeys.clear();
  // The zero entry is added before the dictionary is asked for, so it is offered even when there
  // is no dictionary.
  if (AWithZero) {
    ANames << QString();
    AKeys << KZero;
  }
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return;
  // Four places are enough: the lowest level listed here is lvSpz (4), which uses the indices 0 to
  // 3, as many as parts has below. A parent without a choice is -1 here and is compared as it
  // stands, not as "any" as in VectorAbove.
  int path[lvSpz];
  for (int i = 0; i < ALevel; ++i) path[i] = KeyValue(*C.Key[i]);
  for (const TMajorsEntry* e : *majors) {
    const TStudyVector& v = e->StudyVector;
    if (e->ID == 0 || v.FLevel != ALevel) continue;
    const int parts[] = {v.FUniversity, v.FFaculty, v.FMajor, v.FSpeciality};
    bool under = true;
    // For majors under university 1, faculty 5 an entry with 1, 5 passes, while one with 2, 5
    // fails at the first step and ends the loop.
    for (int i = 0; i < ALevel && under; ++i) under = parts[i] == path[i];
    if (!under) continue;
    ANames << e->MajorName.at(TLanguage::Polish);
    // This key comes back through the combo into the remembered keys and is then compared with the
    // codes of deeper entries, so it has to be the code of this level and not the entry's ID.
    AKeys << QString::number(e->ProperID());
  }
}

// Fills both lists from the major definitions with two calls under the same vector. Since a name
// belongs to the key at the same position, both calls of a case must use the same variant, with or
// without the zero entry. Without the dictionary both lists stay empty, with no zero entry either.
void LowerList(const TCascade& C, int ALevel, bool AWithZero, QStringList& ANames, QStringList& AKeys) {
  TTDic_MjrDef* defs = TTDictionary::GetTDicMajorsDef();
  ANames.clear();
  AKeys.clear();
  if (!defs) return;
  const TStudyVector v = VectorAbove(C, ALevel);
  switch (ALevel) {
    case lvBranch:
      ANames = CrLfLines(AWithZero ? defs->BranchNames(v) : defs->Except0BranchNames(v));
      AKeys = CrLfLines(AWithZero ? defs->BranchCDs(v) : defs->Except0BranchCDs(v));
      break;
    case lvSTyp:
      ANames = CrLfLines(AWithZero ? defs->STypNames(v) : defs->Except0STypNames(v));
      AKeys = CrLfLines(AWithZero ? defs->STypCDs(v) : defs->Except0STypCDs(v));
      break;
    case lvSSys:
      ANames = CrLfLines(AWithZero ? defs->SSysNames(v) : defs->Except0SSysNames(v));
      AKeys = CrLfLines(AWithZero ? defs->SSysCDs(v) : defs->Except0SSysCDs(v));
      break;
    // Takes the profile, the one lower level left; Refill sends the upper levels to UpperList
    // instead.
    default:
      ANames = CrLfLines(AWithZero ? defs->ProfileNames(v) : defs->Except0ProfileNames(v));
      AKeys = CrLfLines(AWithZero ? defs->ProfileCDs(v) : defs->Except0ProfileCDs(v));
      break;
  }
  // An empty name line still stands for its key.
  while (ANames.size() < AKeys.size()) ANames << QString();
}

// Disables and empties the upper combos from AFrom down; their keys become "-1".
void CloseUpper(const TCascade& C, int AFrom) {
  // The key is reset even where the combo is missing, since the lists further down are built from
  // the keys. An emptied combo reads as "-1" in ChosenKey, equal to the key set here, so Cascade
  // sees no change on a closed level. With AFrom past lvSpz nothing happens.
  for (int i = AFrom; i <= lvSpz; ++i) {
    *C.Key[i] = KNone;
    if (!C.Combo[i]) continue;
    C.Combo[i]->Empty();
    C.Combo[i]->SetEnabled(false);
  }
}

// Branch to profile from ALevel down, the zero entry by AWithoutZero.
void RefillLower(const TCascade& C, int ALevel, bool AWithoutZero) {
  // Runs downwards because each list depends on the keys settled just before it: if branch 3 is no
  // longer offered, its key becomes "0" and the study types are then listed under branch 0. In the
  // cascade that ends at specialization Last is below lvBranch and the loop does not run.
  for (int level = ALevel; level <= C.Last; ++level) {
    IVectorCombo* combo = C.Combo[level];
    if (!combo) continue;
    // Has to be read before SetList, which drops the choice.
    const QString previous = combo->SelectedKey();
    QStringList names, keys;
    LowerList(C, level, !AWithoutZero, names, keys);
    combo->SetList(names, keys);
    combo->SetEnabled(true);
    if (!previous.isEmpty() && combo->SelectKey(previous)) {
      *C.Key[level] = previous;
    } else {
      *C.Key[level] = KZero;
      // When the zero entry is left out this finds nothing and the combo stays without a choice.
      // The key is "0" all the same, which is also what ChosenKey makes of an empty lower combo,
      // so the two still agree.
      combo->SelectKey(KZero);
    }
  }
}

// A level from faculty to specialization, then branch to profile.
void RefillUpper(const TCascade& C, int ALevel, bool AKeepZero) {
  // Called for faculty at the highest, so the parent at ALevel - 1 exists. A missing combo is
  // passed over, but the lower lists are still refilled.
  IVectorCombo* combo = C.Combo[ALevel];
  if (combo) {
    // A parent on the zero entry names no single branch of the tree, so there is nothing to list
    // under it, and this level and the upper ones below it close.
    if (*C.Key[ALevel - 1] == KZero) {
      CloseUpper(C, ALevel);
    } else {
      const QString previous = combo->SelectedKey();
      QStringList names, keys;
      UpperList(C, ALevel, AKeepZero || !C.UpperWithoutZero, names, keys);
      combo->SetList(names, keys);
      combo->SetEnabled(true);
      // When the old choice is found again its key is not written here. After a reset the
      // remembered key is "-1", so Cascade meets the difference at the next level, stores the
      // choice and carries on downwards.
      if (previous.isEmpty() || !combo->SelectKey(previous)) {
        // Left without a choice: what hangs below it closes.
        *C.Key[ALevel] = KNone;
        CloseUpper(C, ALevel + 1);
      }
    }
  }
  // Repeated at each upper level that changes. The last run sees the final upper keys, which is
  // why earlier runs under half-settled keys do no harm.
  RefillLower(C, lvBranch, C.UpperWithoutZero);
}

void Refill(const TCascade& C, int ALevel, bool AAfterSpeciality) {
  // Ends the chain below the last level: after the profile ALevel is 9 with Last 8, after the
  // specialization of the short cascade 5 with Last 4.
  if (ALevel > C.Last) return;
  // AAfterSpeciality is set when the level above is the speciality, so the specialization list
  // keeps its zero entry even if the upper lists are to go without it.
  if (ALevel <= lvSpz) RefillUpper(C, ALevel, AAfterSpeciality);
  else RefillLower(C, ALevel, C.LowerWithoutZero);
}

void Cascade(const TCascade& C, bool AResetBelow) {
  if (!C.Combo[lvUnv] && *C.Key[lvUnv] != KNone) {
    for (QString* key : C.Key) *key = KNone;
    Refill(C, lvFac, false);
  }
  // Each combo is read only when its turn comes, after the levels above have refilled it. One call
  // thus carries a change of the university all the way down, while levels whose choice equals the
  // remembered key are skipped.
  for (int level = lvUnv; level <= C.Last; ++level) {
    IVectorCombo* combo = C.Combo[level];
    if (!combo) continue;
    const QString chosen = ChosenKey(combo, level);
    if (chosen == *C.Key[level]) continue;
    *C.Key[level] = chosen;
    // Resetting the keys makes a lower combo that kept its old choice count as changed, so its own
    // list below is rebuilt too. Without it a faculty 5 found again under another university would
    // equal its remembered "5" and be skipped.
    if (AResetBelow)
      for (int below = level + 1; below < lvCount; ++below) *C.Key[below] = KNone;
    // Comes after the key is stored, because the list of the next level is built from it.
    Refill(C, level + 1, level == lvSpc);
  }
}

}  // namespace

void TOOL_EwdVectorCombosChange(const TVectorCombos& ACombos, TVectorKeys& AKeys, bool ALowerWithoutZero,
                                bool AUpperWithoutZero) {
  Cascade(MakeCascade(ACombos, AKeys, lvProfile, ALowerWithoutZero, AUpperWithoutZero), true);
}

// With lvSpz as the last level the branch to profile lists are never refilled, so of the two flags
// only the upper one has an effect.
void TOOL_FacMjrSpcCombosChange(const TVectorCombos& ACombos, TVectorKeys& AKeys, bool AWithoutZero) {
  Cascade(MakeCascade(ACombos, AKeys, lvSpz, AWithoutZero, AWithoutZero), false);
}

// ------------------------------------------------------------ didactic units

namespace {

// The faculties of a university, or the institutes of a faculty of that
// university, after the zero entry. The university is compared too, so that
// a faculty code of another university does not bring its institutes in.
void DidUnitList(bool AFaculty, int AUnv, int AFac, QStringList& ANames, QStringList& AKeys) {
  // Both lists start with the zero entry, which remains the only one when the dictionary is
  // missing.
  ANames = QStringList{QString()};
  AKeys = QStringList{KZero};
  TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits();
  if (!units) return;
  for (int i = 0; i < units->Count(); ++i) {
    const TPDic_DidUnits_Record* u = units->Unit(i);
    if (!u || u->DUnv != AUnv) continue;
    // For faculties AFac plays no part and the code comes from DFac; for institutes the faculty
    // must match as well and the code comes from DIns.
    if (AFaculty ? !u->IsFaculty() : !u->IsInstitute() || u->DFac != AFac) continue;
    ANames << u->Name;
    AKeys << QString::number(AFaculty ? u->DFac : u->DIns);
  }
}

// Refills the faculty or institute combo under AParentKey; false when the
// combo is closed (zero parent, or its old key is gone).
bool RefillDidUnit(IVectorCombo* ACombo, const TDidUnitKeys& AKeys, const QString& AParentKey, QString& AKey,
                   bool AFaculty) {
  // A missing combo counts as not closed, so the caller leaves the level below alone.
  if (!ACombo) return true;
  if (AParentKey == KZero) {
    ACombo->Empty();
    ACombo->SetEnabled(false);
    AKey = KZero;
    return false;
  }
  QStringList names, keys;
  DidUnitList(AFaculty, KeyValue(AKeys.Unv), KeyValue(AKeys.Fac), names, keys);
  // Read before SetList drops it. If the choice is found again, AKey is left as it was.
  const QString previous = ACombo->SelectedKey();
  ACombo->SetList(names, keys);
  ACombo->SetEnabled(true);
  if (!previous.isEmpty() && ACombo->SelectKey(previous)) return true;
  // The refilled combo now has no choice, which DidKey reads as "0"; the key has to say the same,
  // or the next call would take it for a change by the user.
  AKey = KZero;
  return false;
}

QString DidKey(const IVectorCombo* ACombo) {
  const QString key = ACombo->SelectedKey();
  return key.isEmpty() ? KZero : key;
}

}  // namespace

// Handles one level per call, the highest that differs, and returns. Each level below is brought
// in line by the refill, so the keys and combos agree again before the next event.
void TOOL_DidUnitCombosChange(IVectorCombo* AUnv, IVectorCombo* AFac, IVectorCombo* AIns, TDidUnitKeys& AKeys) {
  const auto closeInstitute = [&] {
    AKeys.Ins = KZero;
    if (!AIns) return;
    AIns->Empty();
    AIns->SetEnabled(false);
  };
  if (AUnv && DidKey(AUnv) != AKeys.Unv) {
    // Stored before the refill, because DidUnitList takes the university from AKeys.
    AKeys.Unv = DidKey(AUnv);
    if (!RefillDidUnit(AFac, AKeys, AKeys.Unv, AKeys.Fac, true)) closeInstitute();
    return;
  }
  // Reached only when the university is unchanged, so the institutes are listed under the
  // remembered one.
  if (AFac && DidKey(AFac) != AKeys.Fac) {
    AKeys.Fac = DidKey(AFac);
    RefillDidUnit(AIns, AKeys, AKeys.Fac, AKeys.Ins, false);
    return;
  }
  if (AIns && DidKey(AIns) != AKeys.Ins) AKeys.Ins = DidKey(AIns);
}

// ------------------------------------------------------------ major definitions

namespace {

const QString KAdmin = QStringLiteral("||||<I>W razie dalszych problemów prosimy o kontakt z administratorem.</I>");

// The number of D_MJRDEF rows under the condition; -1 when it cannot be read.
int CountDefinitions(const QString& AWhere) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00050039"), QStringLiteral("COUNT(*)"), QStringLiteral("D_MJRDEF"), AWhere,
                       QString(), rows) ||
      rows.size() != 1)
    return -1;
  // A value that is not a number gives -1 and not 0, so that a failed read is not taken for a
  // missing definition.
  bool ok = false;
  const int count = rows[0].value(0).trimmed().toInt(&ok);
  return ok ? count : -1;
}

// Doubles single quotes, so that a value such as a'b stays inside its literal; the enclosing
// quotes are part of the conditions.
QString CodeLit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }

}  // namespace

// Counts the rows matching the whole combination and returns true from the first one on. If that
// fails, AExplain chooses between one general warning and a search for the level at fault. A count
// that cannot be read gives false without a warning from here.
bool TOOL_IsCorrectMjrDef(const QString& AUnv, const QString& AFac, const QString& AMjr, const QString& ASpc,
                          const QString& ASpz, const QString& ABranch, const QString& ASTyp, const QString& ASSys,
                          const QString& AProfile, const QString& ASemNo, bool AExplain) {
  const struct {
    const char* Name;
    const QString& Value;
  } given[] = {{"Unv", AUnv},       {"Fac", AFac},   {"Mjr", AMjr},   {"Spc", ASpc},      {"Spz", ASpz},
               {"Branch", ABranch}, {"SSys", ASSys}, {"STyp", ASTyp}, {"SemNO", ASemNo}, {"Profile", AProfile}};
  for (const auto& g : given)
    if (g.Value.isEmpty()) {
      MsgError(QStringLiteral("(TOOL_IsCorrectMjrDef) <b>%1</b> jest pustym stringiem!").arg(QLatin1String(g.Name)));
      return false;
    }
  // A null value compares as the zero code.
  const auto v = [](const QString& AValue) { return CodeLit(IsNULL(AValue) ? QStringLiteral("0") : AValue); };
  const QString unv = v(AUnv), fac = v(AFac), mjr = v(AMjr), spc = v(ASpc), spz = v(ASpz), branch = v(ABranch),
                styp = v(ASTyp), ssys = v(ASSys), profile = v(AProfile), semNo = v(ASemNo);
  // One arg call with all the values replaces the markers in a single pass, so a "%2" inside a
  // value is not filled in again.
  const QString five = QStringLiteral("UNV='%1' and FAC='%2' and MJR='%3' and SPC='%4' and SPZ='%5'")
                           .arg(unv, fac, mjr, spc, spz);
  // The arg call belongs to the appended text alone and leaves the values already in five
  // untouched. A definition for semesters 1 to 6 accepts semester 5 and refuses 7.
  const QString all = five + QStringLiteral(" and BRANCH='%1' and STYP='%2' and SSYS='%3' and PROFILE='%4' and "
                                            "SEMNO_LO<='%5' and SEMNO_HI>='%5'")
                                 .arg(branch, styp, ssys, profile, semNo);
  const int found = CountDefinitions(all);
  if (found > 0) return true;
  if (found < 0) return false;
  if (!AExplain) {
    // Ten values need two calls: the first fills %1 to %9, and %10, read as a two-digit marker,
    // waits for the semester in the second.
    MsgWarning(QStringLiteral("Kombinacja <B>Uczelnia, Filia, Wydział, Kierunek, Specjalność, Specjalizacja, Dyplom, "
                              "System studiów, Profil, Semestr</B>||<%1,%2,%3,%4,%5,%6,%7,%8,%9,%10> jest nieprawidłowa!")
                   .arg(AUnv, ABranch, AFac, AMjr, ASpc, ASpz, ASTyp, ASSys, AProfile)
                   .arg(ASemNo));
    return false;
  }
  const QString fiveValues = QStringLiteral("(%1, %2, %3, %4, %5)").arg(AUnv, AFac, AMjr, ASpc, ASpz);
  struct TStep {
    QString Where, Warning;
  };
  // A lower level under the five upper ones.
  const auto lower = [&](const char* AColumn, const QString& AValue, const char* ALabel, const QString& AShown) {
    return TStep{five + QStringLiteral(" and %1='%2'").arg(QLatin1String(AColumn), AValue),
                 QStringLiteral("%1 (%2) nie istnieje dla poprawnej kombinacji <b>Uczelnia, Wydział, Kierunek, "
                                "Specjalność, Specjalizacja = %3</b>!")
                     .arg(QString::fromUtf8(ALabel), AShown, fiveValues)};
  };
  // The first five conditions each add one level to the one before. The four lower ones are each
  // tested directly under the five upper keys, independently of one another. The conditions use
  // the values with doubled quotes, the warnings the values as given.
  const TStep steps[] = {
      {QStringLiteral("UNV='%1'").arg(unv), QStringLiteral("Uczelnia (%1) jest nieprawidłowa!").arg(AUnv)},
      {QStringLiteral("UNV='%1' and FAC='%2'").arg(unv, fac),
       QStringLiteral("Kombinacja <b>Uczelnia, Wydział (%1, %2)</b> jest nieprawidłowa!").arg(AUnv, AFac)},
      {QStringLiteral("UNV='%1' and FAC='%2' and MJR='%3'").arg(unv, fac, mjr),
       QStringLiteral("Kombinacja <b>Uczelnia, Wydział, Kierunek</b> (%1, %2, %3) jest nieprawidłowa!")
           .arg(AUnv, AFac, AMjr)},
      {QStringLiteral("UNV='%1' and FAC='%2' and MJR='%3' and SPC='%4'").arg(unv, fac, mjr, spc),
       QStringLiteral("Kombinacja <b>Uczelnia, Wydział, Kierunek, Specjalność</b> (%1, %2, %3, %4) jest nieprawidłowa!")
           .arg(AUnv, AFac, AMjr, ASpc)},
      {five, QStringLiteral("Kombinacja <b>Uczelnia, Wydział, Kierunek, Specjalność, Specjalizacja %1</b> jest "
                            "nieprawidłowa!")
                 .arg(fiveValues)},
      lower("BRANCH", branch, "Filia", ABranch),
      lower("STYP", styp, "Typ dyplomu", ASTyp),
      lower("SSYS", ssys, "System studiów", ASSys),
      lower("PROFILE", profile, "Profil", AProfile),
  };
  // Stops at the first condition without rows. With university 1 and faculty 5 defined but no
  // major 99 there, the first two counts are positive, the third is 0, and the warning names the
  // major.
  for (const auto& step : steps) {
    const int count = CountDefinitions(step.Where);
    if (count < 0) return false;
    if (count == 0) {
      MsgWarning(step.Warning + KAdmin);
      return false;
    }
  }
  MsgWarning(QStringLiteral("Semestr (%1) jest spoza dozwolonego zakresu dla poprawnej kombinacji <B>Uczelnia=%2, "
                            "Wydział=%3, Kierunek=%4, Specjalność=%5, Specjalizacja=%6, Filia=%7, Dyplom=%8, System "
                            "studiów=%9, Profil=%10</B>!")
                 .arg(ASemNo, AUnv, AFac, AMjr, ASpc, ASpz, ABranch, ASTyp, ASSys)
                 .arg(AProfile) +
             KAdmin);
  return false;
}

bool TOOL_IsCorrectMjrDefVector(const TStudyVector& AVector, int ASemNo, bool AExplain) {
  return TOOL_IsCorrectMjrDefInt(AVector.FUniversity, AVector.FFaculty, AVector.FMajor, AVector.FSpeciality,
                                 AVector.FSpecialization, AVector.FBranch, AVector.FStudyType, AVector.FStudySystem,
                                 AVector.FProfile, ASemNo, AExplain);
}

// Numbers turned into text are never empty, so the check for empty arguments cannot refuse a call
// made this way.
bool TOOL_IsCorrectMjrDefInt(int AUnv, int AFac, int AMjr, int ASpc, int ASpz, int ABranch, int ASTyp, int ASSys,
                             int AProfile, int ASemNo, bool AExplain) {
  const auto n = [](int AValue) { return QString::number(AValue); };
  return TOOL_IsCorrectMjrDef(n(AUnv), n(AFac), n(AMjr), n(ASpc), n(ASpz), n(ABranch), n(ASTyp), n(ASSys),
                              n(AProfile), n(ASemNo), AExplain);
}

// Profile and semester are not asked about, so a vector can pass here and still be refused by
// TOOL_IsCorrectMjrDef. A field holding -1 is compared as that number, not as "any".
bool TOOL_MjrDefExistsForVector(const TStudyVector& AVector) {
  const QString where = QStringLiteral("UNV='%1' and FAC='%2' and BRANCH='%3' and STYP='%4' and SSYS='%5' and MJR='%6' "
                                       "and SPC='%7' and SPZ='%8'")
                            .arg(AVector.FUniversity)
                            .arg(AVector.FFaculty)
                            .arg(AVector.FBranch)
                            .arg(AVector.FStudyType)
                            .arg(AVector.FStudySystem)
                            .arg(AVector.FMajor)
                            .arg(AVector.FSpeciality)
                            .arg(AVector.FSpecialization);
  return SQL::Count(QStringLiteral("ID"), QStringLiteral("D_MJRDEF"), where) > 0;
}
