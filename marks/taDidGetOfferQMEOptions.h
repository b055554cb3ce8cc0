#pragma once
// "Dydaktyka: opcje szybkiego wprowadzania ocen": before the quick marks
// editor opens on a course of the offer, the user narrows its entries to a
// semester, a course form, a teacher and a branch. Each list offers only
// the values found among the course's entries under the choices above it,
// and the dialog counts the entries the choice covers (within the user's
// data rights and without them).

#include <QString>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigLabel;

class TfrmDidGetOfferQMEMOptions : public TLigForm {
public:
  explicit TfrmDidGetOfferQMEMOptions(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidGetOfferQMEMOptions"); }
  void AfterConstruction() override;

  void FillForms();
  void FillTeachers();
  void FillBranches();
  void CountEntries();
  // The lists filled for the offer (OfrCD set), the given semester, form
  // and teacher chosen where they are among them, and counted.
  void Prepare(const QString& ASem, const QString& AFrm, const QString& ATch);
  void UpdateOK();
  void OKExecute();
  // The semester, form, teacher and branch keys joined by "{#}".
  QString Result() const;

  QString OfrCD;
  int Count = 0;

  TLigLabel *lOffer = nullptr, *olOffer = nullptr, *olCount = nullptr;
  TLigComboBox *ocbSem = nullptr, *ocbFrmCD = nullptr, *ocbTchCD = nullptr, *ocbBranch = nullptr;
  TLigBitBtn *bbOK = nullptr, *bbCancel = nullptr;
  TActionList* Actions = nullptr;
  TAction* aOK = nullptr;

private:
  // The entries of the offer in the chosen semester and form ("C." names).
  QString EntriesCondition() const;
  // The chosen teacher's condition; for " - brak wpisu - " the entries
  // without a teacher, as the editor reads them.
  QString TeacherCondition(const QString& APrefix) const;
  void Cascade(int ALevel);
  bool FCascading = false;
};

// The semester, form, teacher and branch keys joined by "{#}" (the caller
// puts the offer code in front), or "NULL" when the user gave up or the
// chosen form is not one of the course's.
QString GetOfferQMEOptions(TComponent* AOwner, const QString& AOfrCD, const QString& ASName,
                           const QString& ASem = QString(), const QString& AFrm = QString(),
                           const QString& ATch = QString());
