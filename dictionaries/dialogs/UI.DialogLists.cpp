/*
 * Turns dictionaries into the parallel lists of keys, names and shortcuts that dialogs show. The
 * kind asked for picks the source: the pseudo dictionary library, the dictionary library by name,
 * or the dictionary manager for semester numbers. The texts from each source then go through one
 * helper that checks that they pair up. A missing dictionary gives an empty list, not an error.
 * Callers reach the lists through one shared slot, filled on first use unless something was
 * installed before.
 */
#include "dictionaries/dialogs/UI.DialogLists.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/settings/taSettings.h"

namespace {

// Entries pair by position. Missing shortcuts are padded: 3 keys, 3 names and 1 shortcut give two
// empty shortcuts at the end, while 3 keys and 2 names give an empty result.
TDialogList FromLines(const QString& AKeys, const QString& ANames, const QString& AShortcuts) {
  TDialogList list;
  list.Keys = DictionaryText::Lines(AKeys);
  list.Names = DictionaryText::Lines(ANames);
  list.Shortcuts = DictionaryText::Lines(AShortcuts);
  while (list.Shortcuts.size() < list.Keys.size()) list.Shortcuts << QString();
  // Lists that do not pair up give nothing rather than wrong pairs.
  if (list.Names.size() != list.Keys.size()) return {};
  return list;
}

// All three calls must get the same filters, or the positions would no longer match.
template <class D>
TDialogList OfDictionary(const D* ADictionary, TZeroEntryFilter AZero, TArchivalEntryFilter AArc) {
  if (!ADictionary) return {};
  return FromLines(ADictionary->IDs(AZero, AArc), ADictionary->Names(AZero, AArc, false),
                   ADictionary->Shortcuts(AZero, AArc, false));
}

class TDictionaryLists : public IDialogLists {
public:
  TDialogList List(TDialogListKind AKind, bool AWithZero, bool AActualOnly) override {
    const TZeroEntryFilter zero = AWithZero ? WithZero : WithoutZero;
    const TArchivalEntryFilter arc = AActualOnly ? Actual : AllEntries;
    TPseudoDicLibrary& pseudo = TPseudoDicLibrary::Instance();
    switch (AKind) {
      // Neither flag reaches this case, so the zero and archival choices do not change the list.
      case TDialogListKind::Scholarships: {
        const auto d = pseudo.ChargeTypeDictionary();
        if (!d) return {};
        return FromLines(d->ScholarshipIDsByWho(1), d->ScholarshipNamesByWho(1), d->ScholarshipShortcutsByWho(1));
      }
      case TDialogListKind::Semesters: return OfDictionary(pseudo.SemesterDictionary().get(), zero, arc);
      case TDialogListKind::CourseForms: return Named("DIC_CRSFRM", zero, arc);
      case TDialogListKind::ClosingForms: return Named("DIC_CRSCLOSE", zero, arc);
      case TDialogListKind::StudySystems: return Named("DIC_SSYS", zero, arc);
      case TDialogListKind::StudyTypes: return Named("DIC_STYP", zero, arc);
      case TDialogListKind::SemesterNumbers: {
        const auto d = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO"));
        if (!d) return {};
        // The manager's flag means "archival too", the reverse of AActualOnly; the zero entry is
        // chosen by method instead.
        const bool arcToo = !AActualOnly;
        return AWithZero ? FromLines(d->GetFieldsZero(QStringLiteral("cd"), arcToo),
                                     d->GetFieldsZero(QStringLiteral("nme"), arcToo),
                                     d->GetFieldsZero(QStringLiteral("sht"), arcToo))
                         : FromLines(d->GetFields(QStringLiteral("cd"), arcToo), d->GetFields(QStringLiteral("nme"), arcToo),
                                     d->GetFields(QStringLiteral("sht"), arcToo));
      }
      case TDialogListKind::Universities:
      case TDialogListKind::Faculties:
      case TDialogListKind::Majors: {
        const auto d = pseudo.MajorsDictionary();
        if (!d) return {};
        if (AKind == TDialogListKind::Universities)
          return FromLines(d->UnvIDs(zero, arc), d->UnvNames(zero, arc), d->UnvShortcuts(zero, arc));
        if (AKind == TDialogListKind::Faculties)
          return FromLines(d->FacIDs(zero, arc), d->FacNames(zero, arc), d->FacShortcuts(zero, arc));
        return FromLines(d->MjrIDs(zero, arc), d->MjrNames(zero, arc), d->MjrShortcuts(zero, arc));
      }
    }
    return {};
  }

  // AFirst and ALast are written only on success; an unknown semester or an entry with a negative
  // ID returns false and leaves them untouched.
  bool SemesterDays(int ASemester, TDateTime& AFirst, TDateTime& ALast) override {
    const auto d = TPseudoDicLibrary::Instance().SemesterDictionary();
    if (!d) return false;
    const TSemesterEntry* e = d->GetByID(ASemester);
    if (!e || e->ID < 0) return false;
    AFirst = e->SemBegin;
    ALast = e->SemEnd;
    return true;
  }

  // Gives 0 without settings and also for text that is not a number; " 12 " gives 12.
  int CurrentSemester() override { return TASettings() ? TASettings()->CurSem.trimmed().toInt() : 0; }
  TDateTime Today() override { return Date(); }

private:
  static TDialogList Named(const char* AName, TZeroEntryFilter AZero, TArchivalEntryFilter AArc) {
    const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(AName));
    return OfDictionary(d.get(), AZero, AArc);
  }
};

std::shared_ptr<IDialogLists>& Installed() {
  static std::shared_ptr<IDialogLists> lists;
  return lists;
}

}  // namespace

// The slot owns the object, so the reference can dangle once SetDialogLists replaces it.
IDialogLists& DialogLists() {
  if (!Installed()) Installed() = std::make_shared<TDictionaryLists>();
  return *Installed();
}

// An empty pointer makes the next DialogLists call build the default again.
void SetDialogLists(std::shared_ptr<IDialogLists> ALists) { Installed() = std::move(ALists); }
