/*
 * Lists, counts, adds and removes the functions assigned to users. Reads go through the view,
 * which also supplies the personal data, while inserts and deletes go to the table. A page arrives
 * as one row per function and is folded into one object per user.
 */
#include "middletier/Gateway.G.UserFunctions.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.G.User.h"
#include "middletier/Students.Shared.h"

namespace {
const QString kView = QStringLiteral("V_USER_ASSIGNED_FUNCTION");
const QString kTable = QStringLiteral("G_USERS_ASSIGNED_FUNCTION");
}  // namespace

TFunctionalUsers TUserFunctionsGateway::GetUserFunctions(const TRequestParams& AParams) {
  TFunctionalUsers users;
  TNoDataRightsScope noRights;
  auto table = ReadGatewayPage(kView, QStringLiteral("WHO, NAME, WHO_ID"),
                               QStringLiteral("ID_FIELD, FORENAME, EMAIL, ARC, FUNCTION_ID, DUNV, DFAC, DINS, SELF_ONLY"),
                               AParams);
  // The page reader returns an empty table after a failed read, not null, so the loop needs no
  // check and the result is then an empty map.
  for (TDbRecord* r : *table) {
    const TUserKey key{r->GetAsInteger(QStringLiteral("WHO")), r->GetAsInteger(QStringLiteral("WHO_ID"))};
    // Indexing creates a null entry for a key met for the first time, and that null marks the user
    // as still to be built. Rows with keys (1,5), (1,5), (2,5) give two users, the first with two
    // functions. The descriptor is taken from the user's first row only.
    auto& user = users[key];
    if (!user) {
      user = std::make_unique<TGenericFunctionalUser>(key);
      user->Descriptor = ReadUserDescriptor(*r);
    }
    TUserFunction f;
    f.ID = r->GetAsInteger(QStringLiteral("FUNCTION_ID"));
    f.DidUnitVector.SetUniversity(r->GetAsInteger(QStringLiteral("DUNV")));
    f.DidUnitVector.SetFaculty(r->GetAsInteger(QStringLiteral("DFAC")));
    f.DidUnitVector.SetInstitute(r->GetAsInteger(QStringLiteral("DINS")));
    f.OwnStatsOnly = Char2Bool(r->GetValue(QStringLiteral("SELF_ONLY")));
    user->AssignedFunction << f;
  }
  return users;
}

int TUserFunctionsGateway::Count(const TRequestParams& AParams) {
  TNoDataRightsScope noRights;
  // Counts distinct users, not function rows, and uses the filter alone: the start condition and
  // the row limit of the page play no part.
  return SQL::Count(QStringLiteral("DISTINCT USER_KEY"), kView, AParams.Filter);
}

void TUserFunctionsGateway::DeleteUsersFunctions(const QList<TUserKey>& AKeys) {
  // In groups small enough for the IN list limit of both databases.
  for (qsizetype at = 0; at < AKeys.size(); at += MaxInListValues) {
    QStringList keys;
    // The key text must match what the SQL concatenation below builds, for example 1_25 for WHO 1
    // and WHO_ID 25; otherwise the delete would find no rows.
    for (const TUserKey& k : AKeys.mid(at, MaxInListValues)) keys << QuotedStr(k.AsString());
    // An exception leaves the loop, so the groups after the failing one are not sent.
    SQL::DeleteE(kTable, QStringLiteral("WHO||'_'||WHO_ID in (%1)").arg(keys.join(u',')));
  }
}

void TUserFunctionsGateway::InsertUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) {
  TUpdateInsertSQL& b = SharedUIS();
  b.Init();
  b.Put(QStringLiteral("WHO"), AUser.UserKey.Who);
  b.Put(QStringLiteral("WHO_ID"), AUser.UserKey.WhoID);
  b.Put(QStringLiteral("FUNCTION_ID"), AFunction.ID);
  b.Put(QStringLiteral("DUNV"), int(AFunction.DidUnitVector.FUniversity));
  b.Put(QStringLiteral("DFAC"), int(AFunction.DidUnitVector.FFaculty));
  b.Put(QStringLiteral("DINS"), int(AFunction.DidUnitVector.FInstitute));
  b.Put(QStringLiteral("SELF_ONLY"), AFunction.OwnStatsOnly);
  b.InsertE(kTable, tfNoFooter);
}

void TUserFunctionsGateway::DeleteUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) {
  const TStudyVector& v = AFunction.DidUnitVector;
  // SELF_ONLY is not part of the condition, so assignments that differ only in that flag are
  // deleted together.
  SQL::Delete(kTable, QStringLiteral("WHO = %1 and WHO_ID = %2 and FUNCTION_ID = %3 and DUNV = %4 and DFAC = %5 and DINS = %6")
                          .arg(AUser.UserKey.Who)
                          .arg(AUser.UserKey.WhoID)
                          .arg(AFunction.ID)
                          .arg(v.FUniversity)
                          .arg(v.FFaculty)
                          .arg(v.FInstitute));
}
