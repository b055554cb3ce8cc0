#include "recruitment/window/taEnrFilters.h"

#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_PrintStudents.h"
#include <QScopeGuard>

void TEnrFilterBuilder::Page(TWinControl* APage) {
  FPage = APage;
  FIndex = 0;
}

void TEnrFilterBuilder::Place(TLigEdit* AControl, const char* AHint) {
  AControl->SetBounds(4 + (FIndex % 4) * 240, 4 + (FIndex / 4) * 26, 230, 22);
  AControl->SetCtX(85);
  if (AHint && *AHint) {
    AControl->SetHint(QString::fromUtf8(AHint));
    AControl->SetShowHint(true);
  }
  ++FIndex;
  AControl->OnChange = [this, c = FChanged](TObject*) { c(); };
  AControl->OnModifiedChanged = [c = FChanged](TObject*) { c(); };
}

TLigFilter* TEnrFilterBuilder::List(const char* AName, const char* ACaption, const char* AHint) {
  auto* f = PlaceControl<TLigFilter>(FOwner, FPage, AName, 0, 0, 230, 22);
  f->SetCaption(QString::fromUtf8(ACaption));
  Place(f, AHint);
  f->OnCloseUp = [c = FChanged](TObject*) { c(); };
  return f;
}

TLigRangeFilter* TEnrFilterBuilder::Range(const char* AName, const char* ACaption, TFilterRangeType AType) {
  auto* f = PlaceControl<TLigRangeFilter>(FOwner, FPage, AName, 0, 0, 230, 22);
  f->SetCaption(QString::fromUtf8(ACaption));
  f->SetFilterRangeType(AType);
  f->SetCaptionAll(QStringLiteral("Dowolne"));
  Place(f, "");
  f->OnCloseUp = [c = FChanged](TObject*) { c(); };
  return f;
}

TLigComboBox* TEnrFilterBuilder::Combo(const char* AName, const char* ACaption,
                                       std::initializer_list<std::pair<const char*, const char*>> AItems,
                                       const char* AHint, bool ASaved) {
  auto* c = PlaceControl<TLigComboBox>(FOwner, FPage, AName, 0, 0, 230, 22);
  c->SetCaption(QString::fromUtf8(ACaption));
  c->SetIsFilter(true);
  c->SaveFilter = ASaved;
  for (const auto& [caption, key] : AItems) c->AddItem(QString::fromUtf8(caption), QString::fromUtf8(key));
  if (c->Items().Count() > 0) c->SetItemIndex(0);
  Place(c, AHint);
  return c;
}

TLigComboBox* TEnrFilterBuilder::YesNo(const char* AName, const char* ACaption, const char* AHint, bool ASaved) {
  return Combo(AName, ACaption, {{"Wszyscy", ""}, {"Tak", "'T'"}, {"Nie", "'N'"}}, AHint, ASaved);
}

void FillEnrSemesterFilter(TLigFilter* AFilter, const QString& ACurrent) {
  const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary();
  if (!sem) return;
  TOOL_InitFilterItems(AFilter, sem->IDs(WithoutZero, AllEntries), sem->Names(WithoutZero, AllEntries, false),
                       sem->Shortcuts(WithoutZero, AllEntries, false), QString(), false, false);
  if (!ACurrent.trimmed().isEmpty()) AFilter->SetBoldItems(ACurrent.trimmed());
}

void FillEnrPhotoStatusFilter(TLigFilter* AFilter) {
  const auto photo = TPseudoDicLibrary::Instance().PhotoStatusDictionary();
  if (!photo) return;
  TOOL_InitFilterItems(AFilter, photo->IDs(WithoutZero, AllEntries), photo->Names(WithoutZero, AllEntries, false),
                       photo->Shortcuts(WithoutZero, AllEntries, false), QString(), false, false);
}

void FillEnrMajorsFilters(TLigFilter* AUnv, std::initializer_list<TLigFilter*> AMajors) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return;
  TOOL_InitFilterItems(AUnv, majors->UnvIDs(WithoutZero, AllEntries), majors->UnvNames(WithoutZero, AllEntries),
                       majors->UnvSimpleShortcuts(WithoutZero, AllEntries), QString(), false, false);
  for (TLigFilter* f : AMajors)
    TOOL_InitFilterItems(f, majors->BelowUnvIDs(WithoutZero, AllEntries, QString()),
                         majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")),
                         majors->BelowUnvShortcuts(WithoutZero, AllEntries, QString()), QString(), false, false);
}

namespace {

// The checked entries of a majors filter; an unknown ID the empty entry.
template <class F>
void ForCheckedMajors(TLigFilter* AFilter, F AEach) {
  if (!AFilter || !AFilter->Visible() || !AFilter->Restricts()) return;
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
    const TMajorsEntry* e = dic ? dic->GetByID(id.trimmed().toInt()) : nullptr;
    TStudyVector v;
    if (e && e->ID >= 0) v = e->StudyVector;
    AEach(v);
  }
}

}  // namespace

QString EnrMajorAlternatives(TLigFilter* AFilter, const QString& APrefix) {
  QString out;
  const QString& p = APrefix;
  ForCheckedMajors(AFilter, [&](const TStudyVector& v) {
    if (v.FMajor == 0)
      out += QStringLiteral(" OR (%1FAC=%2)").arg(p).arg(v.FFaculty);
    else if (v.FSpeciality != 0 && v.FSpecialization != 0)
      out += QStringLiteral(" OR (%1FAC=%2 AND %1MJR=%3 AND %1SPC=%4 AND %1SPZ=%5)")
                 .arg(p).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality).arg(v.FSpecialization);
    else if (v.FSpeciality != 0)
      out += QStringLiteral(" OR (%1FAC=%2 AND %1MJR=%3 AND %1SPC=%4)").arg(p).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality);
    else
      out += QStringLiteral(" OR (%1FAC=%2 AND %1MJR=%3)").arg(p).arg(v.FFaculty).arg(v.FMajor);
  });
  return out;
}

QString EnrPreferenceTerms(const std::vector<TLigFilter*>& AMajors, const std::vector<TLigFilter*>& ASystems) {
  QStringList terms;
  for (std::size_t k = 0; k < AMajors.size(); ++k) {
    const int n = int(k) + 1;
    QString alts;
    ForCheckedMajors(AMajors[k], [&](const TStudyVector& v) {
      if (v.FSpeciality != 0)
        alts += QStringLiteral(" OR (JXQ_PREF_FAC_%1=%2 AND JXQ_PREF_MJR_%1=%3 and JXQ_PREF_SPC_%1=%4 )")
                    .arg(n).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality);
      else if (v.FMajor != 0)
        alts += QStringLiteral(" OR (JXQ_PREF_FAC_%1=%2 AND JXQ_PREF_MJR_%1=%3)").arg(n).arg(v.FFaculty).arg(v.FMajor);
      else
        alts += QStringLiteral(" OR (JXQ_PREF_FAC_%1=%2)").arg(n).arg(v.FFaculty);
    });
    if (alts.isEmpty()) continue;
    QString term = u'(' + alts.mid(4) + u')';
    if (k < ASystems.size() && ASystems[k]) ASystems[k]->BuildFilter(QStringLiteral("JXQ_PREF_SSYS_%1").arg(n), term);
    terms << u'(' + term + u')';
  }
  return terms.join(QStringLiteral(" OR "));
}

QString EnrAcceptedThroughPreference(int AItemIndex) {
  if (AItemIndex != 1 && AItemIndex != 2) return QString();
  const bool same = AItemIndex == 1;
  QStringList parts;
  for (int n = 1; n <= 3; ++n) {
    const QString t = same ? QStringLiteral("(FAC=JXQ_PREF_FAC_%1 and MJR=JXQ_PREF_MJR_%1 and SSYS=JXQ_PREF_SSYS_%1 and "
                                            "STYP=JXQ_PREF_STYP_%1 and BRANCH=JXQ_PREF_BRANCH_%1)")
                           : QStringLiteral("(FAC<>JXQ_PREF_FAC_%1 %2 or MJR<>JXQ_PREF_MJR_%1 or SSYS<>JXQ_PREF_SSYS_%1 or "
                                            "STYP<>JXQ_PREF_STYP_%1 or BRANCH<>JXQ_PREF_BRANCH_%1)");
    parts << (same ? t.arg(n) : t.arg(n).arg(QString()));
  }
  return QStringLiteral(" and (ENR_ACCEPTED='") + DBCharTrue() + QStringLiteral("') and ") + u'(' +
         parts.join(same ? QStringLiteral(" or ") : QStringLiteral(" and ")) + u')';
}

QString EnrPracticalExam(int AItemIndex, const QString& AFilter) {
  if (AItemIndex != 1 && AItemIndex != 2) return AFilter;
  const QString test = AItemIndex == 1 ? QStringLiteral("VQZ_POINTS_EXAM1>=12") : QStringLiteral("VQZ_POINTS_EXAM1<12");
  if (AFilter.trimmed().isEmpty()) return test;
  return AFilter + QStringLiteral(" and (") + test + u')';
}

void EnrAppendKey(QString& AFilter, const QString& AKey) {
  if (AKey.isEmpty()) return;
  const auto word = [](QChar C) { return C.isLetterOrNumber() || C == u'_' || C == u'\''; };
  if (!AFilter.isEmpty() && word(AFilter.back()) && word(AKey.front())) AFilter += u' ';
  AFilter += AKey;
}

QString EnrQuotedCodes(TLigFilter* AFilter) {
  QStringList codes;
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    codes << QuotedStr(QString::number(id.trimmed().toInt()));
  return codes.join(u',');
}

void EnrTextCodesFilter(TLigFilter* AFilter, const QString& AField, QString& ACondition) {
  if (!AFilter->Visible()) return;
  StripFilterJoin(ACondition);
  if (AFilter->Restricts()) {
    const QString codes = EnrQuotedCodes(AFilter);
    if (!codes.isEmpty())
      ACondition += QStringLiteral(" and ") + AField + (AFilter->FilterNegative() ? QStringLiteral(" not in (") : QStringLiteral(" in (")) +
                    codes + u')';
  }
  StripFilterJoin(ACondition);
}

void EnrBuildFilter(TLigEdit* AControl, const QString& AField, QString& AFilter) {
  if (auto* c = dynamic_cast<TLigComboBox*>(AControl)) c->BuildFilter(AField, AFilter);
  else if (auto* l = dynamic_cast<TLigFilter*>(AControl)) l->BuildFilter(AField, AFilter);
  else if (auto* r = dynamic_cast<TLigRangeFilter*>(AControl)) r->BuildFilter(AField, AFilter);
}

void EnrResetFilters(TWinControl* APage) {
  for (int i = 0; i < APage->ControlCount(); ++i) {
    TControl* c = APage->Controls(i);
    if (auto* combo = dynamic_cast<TLigComboBox*>(c)) combo->Reset();
    else if (auto* list = dynamic_cast<TLigFilter*>(c)) list->Reset();
    else if (auto* range = dynamic_cast<TLigRangeFilter*>(c)) range->Reset();
  }
}

QString EnrTownLine(const QString& AZip, const QString& ATown, const QString& ACountry) {
  QString line = (AZip.trimmed() + u' ' + ATown.trimmed()).trimmed();
  const QString country = ACountry.trimmed();
  if (!country.isEmpty() && country.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 &&
      !country.startsWith(QLatin1String("PL"), Qt::CaseInsensitive) &&
      country.compare(QLatin1String("POL"), Qt::CaseInsensitive) != 0)
    line += QStringLiteral(" (") + country + u')';
  return line;
}

void EnrPrintCandidateList(TComponent* AOwner, TLigGrid* AGrid, const QString& ATitle) {
  const QString group = QStringLiteral("VARGRP_CANDIDATES");
  const auto removeGroup = qScopeGuard([&group] { VariableCUBE().RemoveVariablesInGroup(group); });
  QStringList names = {QStringLiteral("ID"), QStringLiteral("GCSE_TYPE"), QStringLiteral("CAND_REGNO")};
  TTemplateChoice choice = TOOL_ChooseTemplate(AOwner, QStringLiteral("5"), QStringLiteral("1"), 0, &names);
  if (!choice) return;
  TOOL_PrepareStudentListData(QStringLiteral("3"), AGrid, names, group, false);
  VariableCUBE().AddVariableString(QStringLiteral("ENR_PRINTOUT_TITLE"), ATitle, group);
  TOOL_PrintTemplate(choice);
}

bool EnrDeleteCandidate(int AID, int APhotoID) {
  if (!SQL::BeginTransaction()) return false;
  const QString id = QString::number(AID);
  bool ok = DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                            QStringLiteral("ID=") + id, true);
  ok = ok && SQL::DeleteMsg(QStringLiteral("E_STUDENTS"), QStringLiteral("ID=") + id,
                            QStringLiteral("Błąd podczas usuwania kandydata!"));
  ok = ok && SQL::DeleteMsg(QStringLiteral("ENR_POINTS"), QStringLiteral("ENR_CAND_ID=") + id,
                            QStringLiteral("Błąd podczas usuwania punktów kandydata!"));
  ok = ok && SQL::DeleteMsg(QStringLiteral("ENR_SURVEY"), QStringLiteral("STUD_ID=") + id,
                            QStringLiteral("Błąd podczas usuwania ankiety kandydata!"));
  // The candidate's previous universities and events are its own rows.
  ok = ok && SQL::DeleteMsg(QStringLiteral("E_STUDENT_INFO"), QStringLiteral("STUD_ID=") + id,
                            QStringLiteral("Błąd podczas usuwania poprzednich uczelni i zdarzeń kandydata!"));
  if (ok && APhotoID != 0) {
    // The photo stays while another row (another preference, a copy, a
    // registration) still shows it, whatever the user's rights let them see.
    const QString photo = QString::number(APhotoID);
    const int students = SQL::Count_Ign(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), QStringLiteral("PHOTO_ID=") + photo);
    const int registrations =
        students < 0 ? -1 : SQL::Count_Ign(QStringLiteral("REGNO"), QStringLiteral("REG_CANDIDATE"), QStringLiteral("PHOTO_ID=") + photo);
    ok = students >= 0 && registrations >= 0;
    if (ok && students == 0 && registrations == 0)
      ok = SQL::DeleteMsg(QStringLiteral("E_PHOTO"), QStringLiteral("ID=") + photo,
                          QStringLiteral("Błąd podczas usuwania zdjęcia kandydata!"));
  }
  if (ok) ok = SQL::Commit();
  if (!ok) SQL::RollBack();
  return ok;
}
