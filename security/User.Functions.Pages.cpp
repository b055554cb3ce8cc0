/*
 * Reads the person list in two steps and assigns functions in bulk. ReadPersonsPage first fetches
 * the distinct keys of one page from the view, then asks the gateway for the functions of just
 * those keys, so the page size counts persons and not assignments. PersonsPageText and
 * FunctionsText turn the result into the marked-up rows of the two grids. AssignFunctions goes the
 * other way, from chosen persons and functions to single gateway inserts, each preceded by a look
 * for the same assignment.
 */
#include "security/User.Functions.Pages.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

#include <algorithm>

namespace {

const QString kView = QStringLiteral("V_USER_ASSIGNED_FUNCTION");
const QString kPersonKey = QStringLiteral("NAME, WHO, WHO_ID");

QString AssignmentCondition(const TUserKey& AKey, const TUserFunction& AFunction) {
  const TStudyVector& v = AFunction.DidUnitVector;
  return QStringLiteral("WHO = %1 and WHO_ID = %2 and FUNCTION_ID = %3 and DUNV = %4 and DFAC = %5 and DINS = %6")
      .arg(AKey.Who)
      .arg(AKey.WhoID)
      .arg(AFunction.ID)
      .arg(v.FUniversity)
      .arg(v.FFaculty)
      .arg(v.FInstitute);
}

}  // namespace

// APersons holds pointers into the returned collection, so they last only as long as the caller
// keeps that result. When the key read fails or finds nobody, the answer is an empty collection
// with AEnded true.
TFunctionalUsers ReadPersonsPage(IUserFunctionsGateway& AGateway, const TRequestParams& AParams,
                                 std::vector<const TGenericFunctionalUser*>& APersons, bool& AEnded) {
  APersons.clear();
  AEnded = true;
  QList<TUserKey> keys;
  {
    TNoDataRightsScope noRights;
    const QString start = AParams.StartCondition.trimmed();
    const QString where =
        start.isEmpty() ? AParams.Filter : AddWhereCondition(AParams.Filter, QStringLiteral("and ") + start);
    TDbTable persons(kView, kPersonKey, kPersonKey, where, AParams.Order());
    if (AParams.RowsLimit > 0) persons.SetRowBuffer(AParams.RowsLimit);
    if (!persons.ReadFromTable_Limit(AParams.RowsLimit, QString(), QString(), drmDistinct, false)) return {};
    for (TDbRecord* r : persons)
      keys << TUserKey{r->GetAsInteger(QStringLiteral("WHO")), r->GetAsInteger(QStringLiteral("WHO_ID"))};
    // A full page counts as unfinished: with a limit of 50, 50 keys leave AEnded false and 49 set
    // it. A list of exactly 50 persons therefore takes one more read, which comes back empty.
    // Without a limit everything was read at once.
    AEnded = AParams.RowsLimit <= 0 || keys.size() < AParams.RowsLimit;
  }
  if (keys.isEmpty()) return {};
  // The functions of exactly these persons, all of them.
  QStringList quoted;
  for (const TUserKey& k : keys) quoted << QuotedStr(k.AsString());
  TRequestParams functions;
  functions.Filter = QStringLiteral("USER_KEY IN (%1)").arg(quoted.join(u','));
  functions.SetOrder(kPersonKey + QStringLiteral(", FUNCTION_ID"));
  functions.TraversDown = true;
  TFunctionalUsers users = AGateway.GetUserFunctions(functions);
  // The page order is taken from the keys, not from the collection; a person the gateway did not
  // return is left out.
  for (const TUserKey& k : keys)
    if (auto it = users.find(k); it != users.end()) APersons.push_back(it->second.get());
  return users;
}

QString PersonsPageText(const std::vector<const TGenericFunctionalUser*>& APersons, bool AEnded) {
  QString out;
  for (const TGenericFunctionalUser* p : APersons) {
    const TUserDescriptor& d = p->Descriptor;
    for (const QString& f : {QString::number(p->UserKey.Who), d.Forename, d.Name, d.IDFiled, d.Email,
                             Bool2Char(d.Archival), QString::number(p->UserKey.WhoID)})
      out += f + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  return out + (AEnded ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}"));
}

QString FunctionsText(const TGenericFunctionalUser& APerson) {
  QList<TUserFunction> functions = APerson.AssignedFunction;
  // Stable, so that one function held for several units keeps those units in the order they had.
  std::stable_sort(functions.begin(), functions.end(),
                   [](const TUserFunction& A, const TUserFunction& B) { return A.ID < B.ID; });
  QString out;
  for (const TUserFunction& f : functions) {
    const TStudyVector& v = f.DidUnitVector;
    for (const QString& s : {QString::number(f.ID), QString::number(v.FUniversity), QString::number(v.FFaculty),
                             QString::number(v.FInstitute), Bool2Char(f.OwnStatsOnly)})
      out += s + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  return out + QStringLiteral("NONEXT{#}");
}

int AssignFunctions(IUserFunctionsGateway& AGateway, const QList<TGenericUser>& APersons,
                    const QList<TUserFunction>& AFunctions,
                    const std::function<bool(const TGenericUser&)>& AAfterPerson) {
  int made = 0;
  QStringList failures;
  for (const TGenericUser& person : APersons) {
    for (const TUserFunction& function : AFunctions) {
      {
        TNoDataRightsScope noRights;
        // A count that cannot be read does not block the assignment: the insert is tried all the
        // same, and its failure goes into the summary.
        if (QUICK_Select(QStringLiteral("COUNT(*)"), QStringLiteral("G_USERS_ASSIGNED_FUNCTION"),
                         AssignmentCondition(person.UserKey, function)) &&
            QUICK_AsInteger(1, 0) > 0)
          continue;  // held already
      }
      try {
        AGateway.InsertUserFunction(person, function);
        ++made;
      } catch (const std::exception& e) {
        failures << QStringLiteral("%1 %2 (%3): %4")
                        .arg(person.Descriptor.Name, person.Descriptor.Forename, person.UserKey.AsString(),
                             QString::fromUtf8(e.what()));
      }
    }
    // Stopping early leaves only the loop over persons; failures gathered so far are still shown
    // below.
    if (AAfterPerson && !AAfterPerson(person)) break;
  }
  if (!failures.isEmpty())
    MsgError(QStringLiteral("Nie udało się przypisać funkcji: [b]%1[/b]||%2").arg(failures.size()).arg(failures.join(u'\n')));
  return made;
}
