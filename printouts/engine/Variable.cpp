/*
 * Holds a value as one text, a list or three parallel columns, and lets it be read, rewritten in
 * place, compared and reordered. The kind chooses between FText and the SL lists, and the
 * dictionary columns share row numbers, so inserts and reorderings touch all three. Read and alter
 * codes are turned into operation objects by factories. List rows can be left as a maker function;
 * MakePendingLines has to run before SL is read, because methods such as Lines and Serialize take
 * SL as it stands.
 */
#include "printouts/engine/Variable.h"

#include <QRegularExpression>

#include "foundation/text/LibStrings.h"
#include "printouts/engine/VariableOperations.h"

#include <utility>

TVariable::TVariable()
    : SL(std::make_unique<TStringList>()),
      SL_CD(std::make_unique<TStringList>()),
      SL_SHT(std::make_unique<TStringList>()) {}

bool TVariable::EOL() const { return FCursor >= SL->Count(); }

bool TVariable::Iterate() {
  ++FCursor;
  return !EOL();
}

QString TVariable::TextAtCursor() const {
  // A cursor of -1 does not count as EOL, so the lower bound needs its own test.
  if (EOL() || FCursor < 0) return {};
  return SL->Get(FCursor);
}

QString TVariable::GetOperationResult(int ACode, const QString& AKey) const {
  const TVariableOperation* op = TVariableOperationFactory::GetOperation(ACode);
  if (!op) return QStringLiteral("?");
  QString r;
  op->Execute(*this, AKey, r);
  return r;
}

void TVariable::AddEmptyDictionaryRow() {
  for (int i = 0; i < SL_CD->Count(); ++i)
    if (SL_CD->Get(i) == u"0") return;
  // The same row goes to the front of all three lists, or names, codes and shortcuts would shift
  // against each other.
  SL->Insert(0, QString());
  SL_CD->Insert(0, QStringLiteral("0"));
  SL_SHT->Insert(0, QString());
}

void TVariable::FillDictionaryLists() {
  while (SL->Count() < SL_CD->Count()) SL->Add(QString());
  while (SL_SHT->Count() < SL_CD->Count()) SL_SHT->Add(QString());
}

namespace {

// Rewrites every value of the variable's kind with AChange.
template <typename F>
void ForEachValue(TVariable& V, F AChange) {
  const auto rows = [&](TStringList& L) {
    for (int i = 0; i < L.Count(); ++i) L.Put(i, AChange(L.Get(i)));
  };
  switch (V.Kind()) {
    case vtString: V.SetsValue(AChange(V.sValue())); break;
    case vtStringList: rows(*V.SL); break;
    case vtDictionary:
      // The names set the number of rows; a code or shortcut column that is shorter is changed as
      // far as it reaches.
      for (int i = 0; i < V.SL->Count(); ++i) {
        V.SL->Put(i, AChange(V.SL->Get(i)));
        if (i < V.SL_CD->Count()) V.SL_CD->Put(i, AChange(V.SL_CD->Get(i)));
        if (i < V.SL_SHT->Count()) V.SL_SHT->Put(i, AChange(V.SL_SHT->Get(i)));
      }
      break;
  }
}

}  // namespace

void TVariable::Alter(TDBListOperation AOperation, const QString& AArgument) {
  const TAlterVariableOperation* op = TAlterVariableOperationFactory::GetOperation(AOperation);
  if (!op) return;
  ForEachValue(*this, [&](const QString& S) {
    QString r;
    op->Execute(S, AArgument, r);
    return r;
  });
}

void TVariable::Replace(const QString& AOld, const QString& ANew) {
  if (AOld.isEmpty()) return;
  ForEachValue(*this, [&](const QString& S) { return S == AOld ? ANew : ReplaceAll(AOld, ANew, S, true); });
}

QString TVariable::Serialize() const {
  QString r = FName + QStringLiteral(": ");
  switch (FKind) {
    case vtString: r += FText; break;
    case vtStringList:
      for (int i = 0; i < SL->Count(); ++i) r += SL->Get(i) + u' ';
      break;
    case vtDictionary:
      for (int i = 0; i < SL->Count(); ++i) {
        const auto at = [i](const TStringList& L) { return i < L.Count() ? L.Get(i) : QString(); };
        r += QStringLiteral("(NME:") + SL->Get(i) + QStringLiteral(", CD:") + at(*SL_CD) +
             QStringLiteral(", SHT:") + at(*SL_SHT) + QStringLiteral(") ");
      }
      break;
  }
  return r;
}

int TVariable::CompareValues(TVariableCompareType AType, int ALeft, int ARight) const {
  switch (AType) {
    case vstString: return AnsiCompareStr(SL->Get(ALeft), SL->Get(ARight));
    case vstInteger: {
      const int a = StrAsIntDef(SL->Get(ALeft), 0), b = StrAsIntDef(SL->Get(ARight), 0);
      // Compared instead of subtracted, so that values far apart cannot overflow. Text that is not
      // a number counts as 0.
      return a < b ? -1 : a > b ? 1 : 0;
    }
    case vstDateTime: return 0;
  }
  return 0;
}

// AOrder has to hold each of 0 to n-1 once, or rows would be lost or doubled: {1, 0} turns a, b, c
// into b, a, c. A list shorter than AOrder stays as it is.
void TVariable::SetOrder(const QList<int>& AOrder) {
  if (FKind == vtString) return;
  const int n = int(AOrder.size());
  const auto reorder = [&](TStringList& L) {
    if (L.Count() < n) return;
    QStringList rows;
    rows.reserve(L.Count());
    for (int i : AOrder) rows << L.Get(i);
    for (int i = n; i < L.Count(); ++i) rows << L.Get(i);
    L.Clear();
    L.AddStrings(rows);
  };
  reorder(*SL);
  if (FKind == vtDictionary) {
    reorder(*SL_CD);
    reorder(*SL_SHT);
  }
}

QStringList TVariable::Lines() const {
  // CR LF is tried first, so that it makes one break and not two.
  if (FKind == vtString) return FText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  QStringList out;
  for (int i = 0; i < SL->Count(); ++i) out << (*SL)[i];
  return out;
}

void TVariable::SetPendingLines(std::function<QStringList()> AMake, int ACount) {
  SL->Clear();
  FPending = std::move(AMake);
  FPendingCount = ACount;
}

void TVariable::MakePendingLines() const {
  if (!FPending) return;
  // Taken out first: a read while the maker runs (a message box it shows
  // pumps events) finds nothing pending instead of making them again.
  std::function<QStringList()> make = std::move(FPending);
  // A moved-from function has no specified state, so it is emptied explicitly.
  FPending = nullptr;
  QStringList lines;
  try {
    lines = make();
  } catch (...) {
    FPending = std::move(make);
    throw;
  }
  SL->AssignTexts(std::move(lines));
}

void TVariable::ChangePendingLines(std::function<void(QStringList& ALines)> AChange) {
  if (!FPending) return;
  // Changes nest, so they run in the order they were added. FPendingCount is not touched, so
  // AChange has to keep the number of rows.
  FPending = [make = std::move(FPending), change = std::move(AChange)] {
    QStringList lines = make();
    change(lines);
    return lines;
  };
}

int TVariable::TextCount() const {
  if (FPending) return FPendingCount;
  switch (FKind) {
    case vtString: return 1;
    case vtStringList: return SL->Count();
    case vtDictionary: return SL->Count() + SL_CD->Count() + SL_SHT->Count();
  }
  return 0;
}
