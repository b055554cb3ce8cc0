#include "charges/reports/taChargesGeneratePK.h"

#include <QScopeGuard>

#include "foundation/utils/Core.Exceptions.h"
#include "platform/sql/DB.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString KPKGroup = QStringLiteral("PK_REPORT");

QString PKDay(const QString& AValue) { return AValue.trimmed().left(10); }

// An amount as the printout shows it: two decimals, empty for none.
QString PKAmount(const QString& AValue) {
  if (AValue.trimmed().isEmpty()) return QString();
  const auto a = TChargeAmount::Parse(AValue);
  return a ? a->SQL2() : AValue.trimmed();
}

}  // namespace

bool PrintPK(int AID, TComponent* AOwner) {
  TVariableCUBE& store = TVariableCUBE::Instance();
  const auto drop = qScopeGuard([&] { store.RemoveVariablesInGroup(KPKGroup); });
  try {
    TRows head, rows;
    if (!TOOL_SelectRows(QStringLiteral("ID02230012"), QStringLiteral("NUMBER,PK_YEAR,DATE_FROM,DATE_TO,PRINT_DATE"),
                         QStringLiteral("C_PK_MAIN"), QStringLiteral("ID='%1'").arg(AID), QString(), head) ||
        head.isEmpty())
      throw EDatabaseError(QStringLiteral("C_PK_MAIN"));
    const QStringList& h = head.front();
    store.AddVariableString(QStringLiteral("PK_NUMBER"), h.value(0).trimmed(), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_PK_YEAR"), h.value(1).trimmed(), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_FROM"), PKDay(h.value(2)), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_TO"), PKDay(h.value(3)), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_PRINT"), PKDay(h.value(4)), KPKGroup);
    if (!TOOL_SelectRows(QStringLiteral("ID02230013"),
                         QStringLiteral("DESCR,ACCOUNT_OWE,ACCOUNT_HAVE,AMOUNT_OWE,AMOUNT_HAVE"), QStringLiteral("C_PK_DET"),
                         QStringLiteral("PK_ID='%1'").arg(AID), QStringLiteral("ID"), rows))
      throw EDatabaseError(QStringLiteral("C_PK_DET"));
    QStringList descr, owe, have, amountOwe, amountHave;
    for (const QStringList& r : rows) {
      descr << r.value(0).trimmed();
      owe << (r.value(1).trimmed().isEmpty() ? QStringLiteral("NULL") : r.value(1).trimmed());
      have << (r.value(2).trimmed().isEmpty() ? QStringLiteral("NULL") : r.value(2).trimmed());
      amountOwe << PKAmount(r.value(3));
      amountHave << PKAmount(r.value(4));
    }
    QStringList oweNo, oweName, haveNo, haveName;
    TOOL_EX_GetFinAccParams(owe, oweNo, oweName);
    TOOL_EX_GetFinAccParams(have, haveNo, haveName);
    const auto list = [&](const char* AName, const QStringList& AValues) {
      store.AddVariableDBList(QLatin1String(AName), AValues.join(QStringLiteral("\r\n")), KPKGroup);
    };
    list("PK_DESCR", descr);
    list("PK_ACCOUNT_OWE", owe.replaceInStrings(QStringLiteral("NULL"), QString()));
    list("PK_ACCOUNT_HAVE", have.replaceInStrings(QStringLiteral("NULL"), QString()));
    list("PK_AMOUNT_OWE", amountOwe);
    list("PK_AMOUNT_HAVE", amountHave);
    list("PK_ACCOUNT_OWE_NO", oweNo);
    list("PK_ACCOUNT_OWE_NAME", oweName);
    list("PK_ACCOUNT_HAVE_NO", haveNo);
    list("PK_ACCOUNT_HAVE_NAME", haveName);
    TOOL_ChooseTemplAndPrint(AOwner, QStringLiteral("2"), QStringLiteral("3"), 0);
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas drukowania PK !"));
    return false;
  }
}
