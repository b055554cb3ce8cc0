/*
 * Loads one student, teacher or system user as the same generic object. Each kind has its own
 * table and key, and the select list renames the differing columns to common names. One reader can
 * therefore fill the descriptor whatever the source.
 */
#include "middletier/Gateway.G.User.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.RequestParams.h"
#include "middletier/Students.Shared.h"

namespace {

// A student or teacher record of REC_KIND 100 or more is archival.
QString ArchiveExpression() {
  return TDatabase::Driver().IIF(QStringLiteral("REC_KIND < 100"), QuotedStr(Bool2Char(false)),
                                 QuotedStr(Bool2Char(true))) +
         QStringLiteral(" as ARC");
}

}  // namespace

// The row must carry the aliases ID_FIELD and ARC, whichever table or view it comes from; the
// functions gateway passes its view rows here too.
TUserDescriptor ReadUserDescriptor(const TDbRecord& ARow) {
  TUserDescriptor d;
  d.Name = ARow.GetValue(QStringLiteral("NAME"));
  d.Forename = ARow.GetValue(QStringLiteral("FORENAME"));
  d.Email = ARow.GetValue(QStringLiteral("EMAIL"));
  d.IDFiled = ARow.GetValue(QStringLiteral("ID_FIELD")).trimmed();
  d.Archival = Char2Bool(ARow.GetValue(QStringLiteral("ARC")));
  return d;
}

std::unique_ptr<TGenericUser> TUserGateway::GetUser(int AWho, int AWhoID) {
  QString table, key, fields;
  switch (AWho) {
    case WhoStudent:
      table = QStringLiteral("E_STUDENTS");
      key = QStringLiteral("ID");
      // ALBUM, CODE or LOGIN becomes ID_FIELD depending on the kind. ARC is computed from REC_KIND
      // here, so 99 gives the false character and 100 the true one, while G_USERS has an ARC
      // column of its own.
      fields = QStringLiteral("ID as WHO_ID, NAME, FORENAME, EMAIL, ALBUM as ID_FIELD, ") + ArchiveExpression();
      break;
    case WhoTeacher:
      table = QStringLiteral("E_TEACHERS");
      key = QStringLiteral("ID");
      fields = QStringLiteral("ID as WHO_ID, NAME, FORENAME, EMAIL, CODE as ID_FIELD, ") + ArchiveExpression();
      break;
    case WhoUser:
      table = QStringLiteral("G_USERS");
      key = QStringLiteral("CODE");
      fields = QStringLiteral("CODE as WHO_ID, NAME, FORENAME, EMAIL, LOGIN as ID_FIELD, ARC");
      break;
    default:
      return std::make_unique<TGenericUser>();
  }
  // The bypass must stand before the read and lasts until the function returns, on the early
  // return as well.
  TNoDataRightsScope noRights;
  TDbTable t(table, fields, key, QStringLiteral("%1=%2").arg(key).arg(AWhoID), QString());
  t.SetRowBuffer(1);
  if (!t.ReadFromTable_Limit(1, QString(), QString(), drmNormal, false) || t.Count() == 0)
    return std::make_unique<TGenericUser>();
  const TDbRecord* r = t.GetRecordByNumber(0);
  auto user = std::make_unique<TGenericUser>(AWho, r->GetAsInteger(QStringLiteral("WHO_ID")));
  user->Descriptor = ReadUserDescriptor(*r);
  return user;
}
