#pragma once
// A data-rights cube that needs no server: three described tables (students
// with the whole study vector, charge items with the charge type, users
// with none) and the rights of a faculty editor kept from one major and of
// charge types 3 and 5. For the fuzz target and the benchmark.

#include <memory>

#include "dictionaries/DataModel.Dictionaries.h"
#include "security/taDBAccess.h"

inline void FillSampleRights(TDBAccessCUBE& ACube) {
  auto tables = std::make_shared<TDBAccessTableDictionary>(QStringLiteral("PDIC_DB_TABLES"));
  struct TTable {
    int ID;
    const char* Name;
    int Ewd;
    bool Charge;
  };
  for (const TTable& t : {TTable{1, "E_STUDENTS", 5, false}, TTable{2, "C_DETAILS", 3, true}, TTable{3, "G_USERS", 0, false}}) {
    auto e = std::make_unique<TDBAccessTableEntry>();
    e->ID = e->IDX = t.ID;
    e->Name = QLatin1String(t.Name);
    e->EwdTreeLevel = t.Ewd;
    e->DidTreeLevel = 0;
    e->HasChargeType = t.Charge;
    e->HasSemno = t.Ewd == 5;
    tables->Add(std::move(e));
  }
  SetDBAccessTables(tables);
  const auto row = [](const char* ATab, const char* AKind, const char* AFac, const char* AMjr, const char* ACharges) {
    TDBAccessRow r;
    for (const QString& f : TDBAccessCUBE::FieldNames()) r.SetValue(f, QStringLiteral("-1"));
    r.TAB_CD = QLatin1String(ATab);
    r.KIND = QLatin1String(AKind);
    r.UNV = QStringLiteral("1");
    r.FAC = QLatin1String(AFac);
    r.MJR = QLatin1String(AMjr);
    r.CHRG_TYPES = QLatin1String(ACharges);
    return r;
  };
  ACube.SetVerAccTmpl_CD(QStringLiteral("13"));
  ACube.SetRows({row("1", "0", "1", "3", "-1"), row("1", "2", "1", "-1", "-1"), row("2", "4", "-1", "-1", "3.5")});
}
