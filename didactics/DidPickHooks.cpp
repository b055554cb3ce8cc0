// The didactic pick lists behind the shell's hooks of the printout windows.

#include "didactics/DidPickHooks.h"

#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taPickListDidStudent.h"
#include "didactics/units/taDidSemMonit.h"
#include "foundation/table/DbTable.h"
#include "shell/tools/taTools_DidPick.h"

namespace {

// The code and name of the chosen rows of a list.
bool ReadRows(const QString& ATable, const QString& ANameField, const QString& AWhere, TDidPickedRows& ARows) {
  // Cells are read by position below: CODE must stay first and the name second in the field list.
  // AWhere comes ready made from the caller and limits the read to the chosen rows.
  TDbTable t(ATable, QStringLiteral("CODE,") + ANameField, QStringLiteral("CODE"), AWhere, QStringLiteral("CODE"));
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return false;
  // Rows are added behind whatever ARows already holds and nothing is cleared here, so the result
  // tells whether the whole list has rows, not only whether this read found some.
  for (int r = 0; r < t.Count(); ++r)
    ARows.push_back({t.GetCellView_SL(r, 0).toString().trimmed(), t.GetCellView_SL(r, 1).toString().trimmed(), QString()});
  return !ARows.isEmpty();
}

// Blanks around a code are cut and a quote inside it is doubled: the codes "A1 " and "O'B" give
// CODE IN ('A1','O''B'). An empty list would give CODE IN (), which is not valid SQL, so the
// caller checks for codes first.
QString InCodes(const QStringList& ACodes) {
  QStringList quoted;
  for (QString c : ACodes) quoted << u'\'' + c.trimmed().replace(u'\'', QLatin1String("''")) + u'\'';
  return QStringLiteral("CODE IN (") + quoted.join(u',') + u')';
}

// The list window hands back a condition, not rows. Both answers are copied out before Free, since
// the window can't be asked afterwards, and the table is read only when the user did choose.
template <class TPick>
bool PickWhere(TComponent* AOwner, bool AMulti, const QString& ATable, const QString& ANameField, TDidPickedRows& ARows) {
  auto* pick = Make<TPick>(AOwner);
  pick->ShowModal(AMulti);
  const bool chosen = pick->Choosen;
  const QString where = pick->SelectionWhere;
  pick->Free();
  return chosen && ReadRows(ATable, ANameField, where, ARows);
}

}  // namespace

// Each hook gets the owner and the row list with every call and captures nothing, so a hook keeps
// no state between picks. Blocks show SNAME where the other tables show NAME.
void InstallDidPickHooks() {
  SetDidPickListHook(dpkBlock, [](TComponent* AOwner, bool AMulti, TDidPickedRows& ARows) {
    return PickWhere<TfrmPickListBlock>(AOwner, AMulti, QStringLiteral("D_BLOCKS"), QStringLiteral("SNAME"), ARows);
  });
  SetDidPickListHook(dpkGroup, [](TComponent* AOwner, bool AMulti, TDidPickedRows& ARows) {
    return PickWhere<TfrmPickListGroup>(AOwner, AMulti, QStringLiteral("D_GROUPS"), QStringLiteral("NAME"), ARows);
  });
  SetDidPickListHook(dpkMjrSet, [](TComponent* AOwner, bool AMulti, TDidPickedRows& ARows) {
    return PickWhere<TfrmPickListMjrSet>(AOwner, AMulti, QStringLiteral("D_MJRSET"), QStringLiteral("NAME"), ARows);
  });
  SetDidPickListHook(dpkOffer, [](TComponent* AOwner, bool AMulti, TDidPickedRows& ARows) {
    auto* pick = Make<TfrmPickListOffer>(AOwner);
    pick->ShowModal(AMulti);
    // This list gives codes instead of a condition. A cancelled pick becomes an empty list, which
    // stops the && before InCodes is reached.
    const QStringList codes = pick->Choosen ? pick->GetCodes() : QStringList();
    pick->Free();
    return !codes.isEmpty() && ReadRows(QStringLiteral("D_OFFER"), QStringLiteral("NAME"), InCodes(codes), ARows);
  });
  SetDidPickListHook(dpkDidStudent, [](TComponent* AOwner, bool AMulti, TDidPickedRows& ARows) {
    auto* pick = Make<TfrmPickListDidStudent>(AOwner);
    pick->ShowModal(AMulti);
    // The students are already in memory, so no table is read. They belong to the window's answer
    // and must be copied before Free. Only these rows fill the third field, with the student's ID.
    if (pick->Choosen)
      if (const auto* students = pick->SelectedStudents())
        for (const TStudentBasicData& s : *students)
          ARows.push_back({s.GetKey().ToString(), s.Forename + u' ' + s.Name, QString::number(s.ID)});
    pick->Free();
    return !ARows.isEmpty();
  });
  SetChooseSemesterHook(ChooseSemester);
}

// The kinds here are the five installed above; a kind added there has to be added here too, or its
// hook outlives the uninstall.
void UninstallDidPickHooks() {
  for (TDidPickListKind k : {dpkBlock, dpkOffer, dpkGroup, dpkMjrSet, dpkDidStudent}) SetDidPickListHook(k, nullptr);
  SetChooseSemesterHook(nullptr);
}
