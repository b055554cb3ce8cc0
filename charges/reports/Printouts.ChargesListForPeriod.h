#pragma once
// The charges of students as they stood in a period, read by the
// application server from the query description of the parameters, and
// the context both charges printouts give: one list of values a column,
// named in upper case, all of one length.

#include <QMap>
#include <QStringList>
#include <memory>

#include "charges/reports/Printouts.ChargesListForPeriod.Params.h"

class TChargesContext {
public:
  // The list of a name, made (at the end of the order) when it is new.
  QStringList& operator[](const QString& AName) {
    if (!FLists.contains(AName)) FNames << AName;
    return FLists[AName];
  }
  const QStringList* Find(const QString& AName) const {
    const auto at = FLists.constFind(AName);
    return at == FLists.cend() ? nullptr : &*at;
  }
  // The names in the order the lists were made.
  const QStringList& Names() const { return FNames; }

private:
  QStringList FNames;
  QMap<QString, QStringList> FLists;
};

class TChargesListForPeriod {
public:
  explicit TChargesListForPeriod(std::unique_ptr<TChargesListForPeriodParams> AParams)
      : FParams(std::move(AParams)) {}
  // A list a field of the description; a server's error answer gives no
  // rows, an answer that is no list of rows raises.
  std::unique_ptr<TChargesContext> GetContext();
  int ContextCount() const { return FContextCount; }
  TChargesListForPeriodParams& Params() { return *FParams; }

private:
  std::unique_ptr<TChargesListForPeriodParams> FParams;
  int FContextCount = 0;
};
