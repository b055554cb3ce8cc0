/*
 * Keeps named variables under upper-case names and expands the references to them in texts.
 * Prepare creates a variable or finds the existing one and lists it in its group; FindVariable
 * makes pending list rows before it hands a variable out. TranslateAll replaces "$" references
 * first and "@" operators second; a reference passes through Translate, ParseReference and a read
 * operation, and its value may hold further references. FExpanding, FTranslateDepth and
 * FSubstitutions are shared by the nested calls and bound that recursion. Groups, sorting, cursor
 * iteration, recorded names and the date variables work on the same map.
 */
#include "printouts/engine/VariableCUBE.h"

#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"

#include <algorithm>
#include <numeric>

namespace {

const QString kClassName = QStringLiteral("TVariableCUBE");
// Nested Translate calls (a value that is itself a reference) go no deeper.
constexpr int kMaxTranslateDepth = 64;

// One evaluator shared by all stores, built at the first call and empty until SetExprEvaluator
// fills it.
TVariableCUBE::TExprEvaluator& ExprEvaluator() {
  static TVariableCUBE::TExprEvaluator evaluator;
  return evaluator;
}

// The rows of a text cut at CR, LF or CR LF.
QStringList LinesOf(const QString& AText) {
  TStringList l;
  l.SetText(AText);
  return l.ToQStringList();
}

QStringList PipeItems(const QString& AText) { return LinesOf(ReplaceChar(u'|', u'\n', AText)); }

// The lines that read as the null text made empty.
void EmptyNulls(QStringList& ALines) {
  for (QString& s : ALines)
    if (IsNULLStr(s)) s = QString();
}

void Assign(TStringList& AList, const QStringList& ARows) {
  AList.Clear();
  AList.AddStrings(ARows);
}

// Called just before an insert. A full cache is emptied whole, which costs only the time to work
// the entries out again.
template <typename M>
void LimitCache(M& ACache) {
  if (ACache.size() >= TVariableCUBE::MaxCacheEntries) ACache.clear();
}

// Where a "$" reference ends: these characters, outside square brackets.
bool IsNameTerminator(QChar C) {
  switch (C.unicode()) {
    case u' ': case u'"': case u'!': case u'#': case u'$': case u'%': case u'\'': case u'(':
    case u')': case u'+': case u',': case u'-': case u'/': case u':': case u';': case u'<':
    case u'=': case u'>': case u'?': case u'\\': case u']': case u'{': case u'|': case u'}':
      return true;
    default:
      return false;
  }
}

// Unlike a "$" name, an operator name also ends at a full stop: "@A.B" reads A, while "$A.B" reads
// A.B.
const QString kOperatorTerminators = QStringLiteral(" \"'.,:;-=+?/\\(){}$%#!>");

}  // namespace

TVariableCUBE::TVariableCUBE() {
  const TDateTime today = Date();
  AddVariableString(QStringLiteral("YEAR"), FormatDateTime(QStringLiteral("yyyy"), today));
  AddVariableString(QStringLiteral("MONTH"), FormatDateTime(QStringLiteral("mm"), today));
  AddVariableString(QStringLiteral("DAY"), FormatDateTime(QStringLiteral("dd"), today));
}

TVariableCUBE::~TVariableCUBE() = default;

TVariableCUBE& TVariableCUBE::Instance() {
  static TVariableCUBE store;
  return store;
}

// ------------------------------------------------------------------ adding

void TVariableCUBE::ListInGroup(const QString& AName, const QString& AGroup) {
  auto& list = FGroupedVariables[AGroup];
  if (!list) list = std::make_unique<QStringList>();
  if (!list->contains(AName)) list->append(AName);
}

// Leaves kind, cursor and value to the caller. An existing object is reused, so pointers to it
// stay valid when its value changes. Listings in earlier groups are kept, while GroupName holds
// just the latest one.
TVariable& TVariableCUBE::Prepare(const QString& AName, const QString& AGroup) {
  const QString name = UpperCasePL(AName);
  auto& slot = FVariables[name];
  if (!slot) {
    slot = std::make_unique<TVariable>();
    slot->SetName(name);
    // Recorded here only when the name is new, so overwriting an older variable does not put it up
    // for removal by FreeRecordedVariables.
    if (FRecording) RecordVariable(name);
  }
  // A new value replaces rows still waiting to be made; left pending, they would overwrite it at
  // the next FindVariable.
  slot->DropPendingLines();
  slot->SetGroupName(AGroup);
  ListInGroup(name, AGroup);
  return *slot;
}

void TVariableCUBE::AddVariableString(const QString& AName, const QString& AText, const QString& AGroup) {
  TVariable& v = Prepare(AName, AGroup);
  v.SetKind(vtString);
  // A single text has no rows for a cursor; -1 keeps EOL false for it.
  v.SetCursor(-1);
  v.SetsValue(AText);
}

void TVariableCUBE::AddVariableDBList(const QString& AName, const TStrings& AList, const QString& AGroup,
                                      bool ADropFirst) {
  TVariable& v = Prepare(AName, AGroup);
  v.SetKind(vtStringList);
  v.SL->Assign(AList);
  if (ADropFirst && v.SL->Count() > 0) v.SL->Delete(0);
  for (int i = 0; i < v.SL->Count(); ++i)
    if (IsNULLStr(v.SL->Get(i))) v.SL->Put(i, QString());
  v.SetCursor(0);
  v.SetsValue(QString());
}

void TVariableCUBE::AddVariableDBLines(const QString& AName, QStringList ALines, const QString& AGroup,
                                      bool ANullsEmptied) {
  TVariable& v = Prepare(AName, AGroup);
  v.SetKind(vtStringList);
  if (!ANullsEmptied) EmptyNulls(ALines);
  v.SL->AssignTexts(std::move(ALines));
  v.SetCursor(0);
  v.SetsValue(QString());
}

void TVariableCUBE::AddVariableDBLinesLater(const QString& AName, std::function<QStringList()> AMake, int ACount,
                                           const QString& AGroup, bool ANullsEmptied) {
  TVariable& v = Prepare(AName, AGroup);
  v.SetKind(vtStringList);
  if (ANullsEmptied) {
    v.SetPendingLines(std::move(AMake), ACount);
  } else {
    // The clean-up is wrapped round the maker, so it too waits for the first read. ACount still
    // holds, because rows are emptied, not removed.
    v.SetPendingLines(
        [make = std::move(AMake)] {
          QStringList lines = make();
          EmptyNulls(lines);
          return lines;
        },
        ACount);
  }
  v.SetCursor(0);
  v.SetsValue(QString());
}

void TVariableCUBE::AddVariableDBList(const QString& AName, const QString& AText, const QString& AGroup) {
  TStringList rows;
  rows.AddStrings(LinesOf(AText));
  if (rows.Count() == 0) rows.Add(QString());
  AddVariableDBList(AName, rows, AGroup, false);
}

void TVariableCUBE::SetDictionary(const QString& AName, const QStringList& ANames, const QStringList& AShortcuts,
                                  const QStringList& ACodes, const QString& AGroup) {
  TVariable& v = Prepare(AName, AGroup);
  v.SetKind(vtDictionary);
  Assign(*v.SL, ANames);
  Assign(*v.SL_SHT, AShortcuts);
  Assign(*v.SL_CD, ACodes);
  v.SetCursor(0);
  v.SetsValue(QString());
  v.AddEmptyDictionaryRow();
}

void TVariableCUBE::AddVariableDictionary(const QString& AName, const QString& ANames, const QString& AShortcuts,
                                          const QString& ACodes, const QString& AGroup) {
  SetDictionary(AName, PipeItems(ANames), PipeItems(AShortcuts), PipeItems(ACodes), AGroup);
}

void TVariableCUBE::AddVariableArray(const QString& AName, const TStrings& AList, const QString& AGroup) {
  const QStringList items = AList.ToQStringList();
  QStringList codes;
  // Codes are the row numbers from 0: a, b get 0 and 1. The code "0" is then taken, so
  // SetDictionary adds a blank row only for an empty list.
  for (int i = 0; i < items.size(); ++i) codes << IntToStr(i);
  SetDictionary(AName, items, items, codes, AGroup);
}

void TVariableCUBE::AddArrayVar(const QString& AName, const QString& AValue, const QString& AKey,
                                const QString&) {
  TVariable* v = FindVariable(AName);
  if (!v) {
    SetDictionary(AName, {AValue}, {AValue}, {AKey}, QString());
    return;
  }
  // Pads names and shortcuts to the length of the codes; without it a row found by its code could
  // be missing from the other two lists.
  v->FillDictionaryLists();
  const int row = v->SL_CD->IndexOf(AKey);
  if (row >= 0) {
    v->SL->Put(row, AValue);
    v->SL_SHT->Put(row, AValue);
  } else {
    v->SL->Add(AValue);
    v->SL_CD->Add(AKey);
    v->SL_SHT->Add(AValue);
  }
}

// ------------------------------------------------------- reading, changing

TVariable* TVariableCUBE::FindVariable(const QString& AName) const {
  const auto it = FVariables.find(UpperCasePL(AName));
  if (it == FVariables.end()) return nullptr;
  TVariable* v = it->second.get();
  // Callers read SL directly, so the rows have to be there before the pointer leaves. An exception
  // from the maker passes to the caller.
  v->MakePendingLines();
  return v;
}

// Splits a reference into variable name, operation code and argument. Without brackets the whole
// text is the name and the code is 0. "LIST[NAME^ 5]" gives LIST, 7 and "5"; "LIST[5]" gives the
// same, since 7 is the default inside brackets; "LIST[SUM]" gives LIST, 1 and no argument.
TVariableOperationDescriptor TVariableCUBE::ParseReference(const QString& AReference) {
  QString s = UpperCasePL(AReference);
  const QString key = Trim(s);
  // A reference with blanks or control characters around it shares its key
  // with the bare one but names another variable: it is neither looked up
  // nor cached, so that both read the same whichever came first.
  bool cache = s.size() == key.size();
  if (cache)
    if (const auto it = FVariableOperationsCache.find(key); it != FVariableOperationsCache.end()) return it->second;

  TVariableOperationDescriptor d{s, 0, QString()};
  const qsizetype open = s.indexOf(u'['), close = s.lastIndexOf(u']');
  if (open >= 0 && close >= 0 && open < close) {
    static const std::pair<const char16_t*, int> kTokens[] = {
        {u"[SUM]", 1},  {u"[AVG]", 2},  {u"[MIN]", 3},   {u"[MAX]", 4},   {u"[COUNT]", 5},
        {u"[POS]", 6},  {u"[MAXIND]", 9}, {u"NME^", 7},  {u"SHT^", 8},    {u"NAME^", 7},
        {u"NAZWA^", 7}, {u"SHORT^", 8}, {u"SKROT^", 8},  {u"SKRÓT^", 8}};
    d.operationCode = 7;
    for (const auto& [token, code] : kTokens)
      if (s.contains(QStringView(token))) {
        d.operationCode = code;
        break;
      }
    if (d.operationCode == 7 || d.operationCode == 8) {
      const qsizetype caret = s.indexOf(u'^');
      if (caret >= 0)
        d.argument = caret < close ? Trim(s.mid(caret + 1, close - caret - 1)) : QString();
      else
        d.argument = Trim(s.mid(open + 1, close - open - 1));
    }
    QString name = s;
    name.remove(open, close - open + 1);
    if (name.startsWith(u'_')) {
      // Indirect: the name is what the "_" variable holds now.
      cache = false;
      // With _REF holding AMOUNTS, "_REF[SUM]" reads AMOUNTS. The value of _REF may change between
      // calls, so a cached result could name the wrong variable.
      name = Translate(name);
      if (name.startsWith(u'_')) name.remove(0, 1);
    }
    d.variableName = name;
  }
  if (cache) {
    LimitCache(FVariableOperationsCache);
    FVariableOperationsCache[key] = d;
  }
  return d;
}

// Gives the value of one reference, passed without its "$". An exception raised in
// TranslateUnguarded turns into the reference with the "$" put back, so an undefined name stays in
// the text as written.
QString TVariableCUBE::Translate(const QString& AReference) {
  const QString key = Trim(UpperCasePL(AReference));
  // The depth stops long chains, and FExpanding stops a reference that is already open further up.
  // FCycleHit tells the callers up the chain.
  if (FTranslateDepth >= kMaxTranslateDepth || FExpanding.contains(key)) {
    FCycleHit = true;
    return QStringLiteral("$") + AReference;
  }
  ++FTranslateDepth;
  FExpanding.append(key);
  QString r;
  try {
    r = TranslateUnguarded(AReference);
  } catch (...) {
    r = QStringLiteral("$") + AReference;
  }
  // The last entry is this call's own key, because nested calls leave FExpanding as long as they
  // found it.
  FExpanding.removeLast();
  --FTranslateDepth;
  return r;
}

QString TVariableCUBE::TranslateUnguarded(const QString& AReference) {
  const TVariableOperationDescriptor d = ParseReference(AReference);
  const TVariableOperation* op = TVariableOperationFactory::GetOperation(d.operationCode);
  if (!op) throw EVariableException(AReference);
  QString argument = d.argument;
  // Expanded before the operation runs, so in "LIST[$KEY]" it gets the value of KEY.
  if (!argument.isEmpty()) TranslateAll(argument);
  const TVariable* v = FindVariable(d.variableName);
  if (!v) throw EUndefinedVariable(d.variableName);
  QString r;
  op->Execute(*v, argument, r);
  // The whole rest of the value is taken as one reference. A value such as "$A + $B" normally
  // names no variable, so it comes back unchanged and TranslateDollars then scans it piece by
  // piece.
  if (r.startsWith(u'$')) {
    // A value that leads back to a reference being expanded leaves every
    // reference of the chain as written.
    FCycleHit = false;
    // With A holding "$B" and B holding "$A", the inner A sets FCycleHit, B throws and becomes
    // "$B", then A throws and becomes "$A". The flag is cleared first so that an earlier cycle
    // does not fail this value.
    r = Translate(r.mid(1));
    if (FCycleHit) throw EVariableException(AReference);
  }
  return r;
}

// The text from AFrom up to the first terminator outside brackets. "LIST[NAME^ A B], x" gives
// "LIST[NAME^ A B]", with the blanks in the brackets kept. Brackets nest, and one left open runs
// to the end of the text.
QString TVariableCUBE::ScanName(const QString& AText, qsizetype AFrom) {
  qsizetype i = AFrom;
  int depth = 0;
  while (i < AText.size()) {
    const QChar c = AText.at(i);
    if (c == u'[') {
      ++depth;
    } else if (depth > 0) {
      if (c == u']') --depth;
    } else if (IsNameTerminator(c)) {
      break;
    }
    ++i;
  }
  return AText.mid(AFrom, i - AFrom);
}

// Replaces references in place from left to right and scans inserted values again. In "x $A y"
// with A holding "abc", p is 2, two characters are replaced and grown is 1; the span then ends at
// 5.
void TVariableCUBE::TranslateDollars(QString& AText) {
  // Expansions still being scanned: where each inserted value ends and the
  // reference it came from. A reference to one of them stays as written.
  struct TSpan {
    qsizetype End;
    QString Key;
  };
  std::vector<TSpan> spans;
  const qsizetype expandingBase = FExpanding.size();
  // Spans nest, so the innermost is last, and their keys stand in the same order at the end of
  // FExpanding. Leaving a value makes its reference usable again further on in the text.
  const auto closeSpans = [&](qsizetype APos) {
    while (!spans.empty() && spans.back().End <= APos) {
      spans.pop_back();
      FExpanding.removeLast();
    }
  };
  try {
    qsizetype pos = 0;
    while (true) {
      const qsizetype p = AText.indexOf(u'$', pos);
      if (p < 0) break;
      // Has to come before the key is checked, or a reference behind a value would still count as
      // being inside it.
      closeSpans(p);
      if (p + 1 < AText.size() && AText.at(p + 1) == u'$') {
        // A doubled "$" stands for a single one: "a$$b" becomes "a$b" and scanning goes on behind
        // it. The open spans lose the removed character.
        AText.remove(p, 1);
        for (TSpan& s : spans) --s.End;
        pos = p + 1;
        continue;
      }
      const QString name = ScanName(AText, p + 1);
      if (name.isEmpty()) {
        pos = p + 1;
        continue;
      }
      QString key;
      if (const auto it = FVariableNamesCache.find(name); it != FVariableNamesCache.end()) {
        key = it->second;
      } else {
        key = Trim(UpperCasePL(name));
        LimitCache(FVariableNamesCache);
        FVariableNamesCache[name] = key;
      }
      const qsizetype refLength = 1 + name.size();
      // Past the limit, or inside its own value, a reference is stepped over and left as written;
      // the scan goes on, so a later "$$" is still reduced.
      if (FSubstitutions >= MaxSubstitutions || FExpanding.contains(key)) {
        pos = p + refLength;
        continue;
      }
      const QString value = Translate(name);
      const qsizetype grown = value.size() - refLength;
      // Checked before the insert, so no substitution takes the text past the limit.
      if (AText.size() + grown > MaxTranslatedLength) {
        pos = p + refLength;
        continue;
      }
      ++FSubstitutions;
      AText.replace(p, refLength, value);
      // Every span still open surrounds this position, so its end moves by the same amount.
      for (TSpan& s : spans) s.End += grown;
      // The value is scanned again, from its start or, when it quotes its own
      // reference, from right after that "$"; inside it the reference is
      // being expanded and stays as written.
      const qsizetype self = value.indexOf(QStringLiteral("$") + name);
      pos = self >= 0 ? p + self + 1 : p;
      if (!value.isEmpty()) {
        spans.push_back({p + value.size(), key});
        FExpanding.append(key);
      }
    }
  } catch (...) {
    FExpanding.resize(expandingBase);
    throw;
  }
  // Drops the keys of spans the scan never left, so the caller finds FExpanding at the length it
  // had.
  FExpanding.resize(expandingBase);
}

// Replaces "@NAME" by that variable's operator: with the default one, "F @STATE 5" becomes "F =
// 5". A doubled "@" gives a single one, and an unknown name stays as written.
void TVariableCUBE::TranslateOperators(QString& AText) {
  qsizetype pos = 0;
  while (true) {
    const qsizetype p = AText.indexOf(u'@', pos);
    if (p < 0) break;
    if (p + 1 < AText.size() && AText.at(p + 1) == u'@') {
      AText.remove(p, 1);
      pos = p + 1;
      continue;
    }
    const QStringView rest = QStringView(AText).mid(p + 1);
    qsizetype end = rest.size();
    for (QChar c : kOperatorTerminators) {
      const qsizetype i = rest.indexOf(c);
      if (i > 0) end = std::min(end, i);
    }
    const QString name = rest.left(end).toString();
    const TVariable* v = name.isEmpty() ? nullptr : FindVariable(name);
    if (v) {
      AText.replace(p, 1 + name.size(), v->Operator());
      pos = p;
    } else {
      pos = p + 1;
    }
  }
}

// Dollars come first, so an "@" brought in by a value is handled as well. A caught exception is
// reported in a message and goes no further; AText keeps what was done up to then.
void TVariableCUBE::TranslateAll(QString& AText) {
  // Only the outermost call starts the count anew; calls for arguments draw on the same allowance,
  // so nesting cannot multiply the work.
  if (FTranslateAllDepth == 0) FSubstitutions = 0;
  ++FTranslateAllDepth;
  try {
    TranslateDollars(AText);
    TranslateOperators(AText);
  } catch (const Exception& e) {
    MsgError(Format(QStringLiteral("(TVariableCUBE.TranslateAll) Błąd podczas tłumaczenia nazw zmiennych na ich "
                                   "wartości.||Wyrażenie: %s||||Typ błędu: <i>%s</i>"),
                    {AText, e.Message()}));
  } catch (const std::exception& e) {
    MsgError(Format(QStringLiteral("(TVariableCUBE.TranslateAll) Błąd podczas tłumaczenia nazw zmiennych na ich "
                                   "wartości.||Wyrażenie: %s||||Typ błędu: <i>%s</i>"),
                    {AText, QString::fromUtf8(e.what())}));
  }
  --FTranslateAllDepth;
}

void TVariableCUBE::TranslateAll(TStrings& ALines) {
  for (int i = 0; i < ALines.Count(); ++i) {
    QString line = ALines.Get(i);
    TranslateAll(line);
    ALines.Put(i, line);
  }
}

void TVariableCUBE::SetExprEvaluator(TExprEvaluator AEvaluator) { ExprEvaluator() = std::move(AEvaluator); }

// Hands the expression to the shared evaluator together with this store. Without an evaluator it
// throws and AResult is not touched.
void TVariableCUBE::EvaluateExpr(const QString& AExpression, int, QString& AResult) {
  if (!ExprEvaluator())
    throw EInvalidOperation(QStringLiteral("(TVariableCUBE.EvaluateExpr) Brak kalkulatora wyrażeń"));
  AResult = ExprEvaluator()(*this, AExpression);
}

void TVariableCUBE::AlterVariable(const QString& AName, TDBListOperation AOperation, const QString& AArgument) {
  // Looked up directly and not by FindVariable, which would make the pending rows. An unknown name
  // is ignored.
  const auto it = FVariables.find(UpperCasePL(AName));
  if (it == FVariables.end()) return;
  TVariable* v = it->second.get();
  const auto failed = [](const QString& AVariable) {
    MsgError(QStringLiteral("(TVariableCUBE.AlterVariable) Błąd podczas wykonywania operacji na zmiennej ") +
             AVariable);
  };
  if (v->HasPendingLines()) {
    // Lines not made yet are altered as they are made: a failure is
    // reported then, the lines done before it kept.
    const TAlterVariableOperation* op = TAlterVariableOperationFactory::GetOperation(AOperation);
    if (!op) return;
    v->ChangePendingLines([op, argument = Trim(AArgument), name = v->Name(), failed](QStringList& ALines) {
      try {
        for (QString& s : ALines) {
          QString r;
          op->Execute(s, argument, r);
          s = std::move(r);
        }
      } catch (const std::exception&) {
        failed(name);
      }
    });
    return;
  }
  try {
    v->Alter(AOperation, Trim(AArgument));
  } catch (const std::exception&) {
    failed(v->Name());
  }
}

// Unlike in AlterVariable, a listed name without a variable throws, a failing value stops the
// whole group, and the argument is passed untrimmed. Variables done before the failure stay
// altered.
void TVariableCUBE::AlterVariablesInGroup(const QString& AGroup, TDBListOperation AOperation,
                                          const QString& AArgument) {
  const auto it = FGroupedVariables.find(AGroup);
  if (it == FGroupedVariables.end()) return;
  const QStringList names = *it->second;
  for (const QString& name : names) {
    TVariable* v = FindVariable(name);
    if (!v) throw EUndefinedVariable(name);
    v->Alter(AOperation, AArgument);
  }
}

void TVariableCUBE::ReplaceStrForVariable(const QString& AName, const QString& AOld, const QString& ANew) {
  if (TVariable* v = FindVariable(AName)) v->Replace(AOld, ANew);
}

void TVariableCUBE::ResetAllDBLists() {
  for (auto& [name, v] : FVariables) v->Reset();
}

bool TVariableCUBE::IterateDBListsFromSL(const TStrings& ANames, TIterateAction AAction, QString& AMessage) {
  TIterationAction* action = TIterationActionFactory::getAction(AAction);
  if (!action) return false;
  action->Reset();
  bool ok = true;
  for (int i = 0; i < ANames.Count(); ++i) {
    TVariable* v = FindVariable(ANames.Get(i));
    if (!v) {
      MsgError(QStringLiteral("Niezdefiniowana zmienna: \"") + ANames.Get(i) + u'"');
      return false;
    }
    try {
      action->Execute(*v);
    } catch (const std::exception&) {
      MsgError(QStringLiteral("(TVariableCUBE.IterateDBListsFromSL) Błąd ogólny !"));
      return false;
    }
    // One failure makes the total false, but the remaining variables are still run.
    ok = action->Result().success && ok;
  }
  // Reached only when no variable was missing and none threw; otherwise AMessage is left as it
  // was.
  AMessage = action->Result().message;
  return ok;
}

// Sorts several lists as the columns of one table: all get the same row order. With all names
// "A,B,C", sort name "B" and type "INT", the keys are B as a number, then A and C as text.
void TVariableCUBE::MultiSort(const QString& AAllNames, const QString& ASortNames, const QString& ASortTypes) {
  const auto items = [](const QString& S) {
    TStringList l;
    l.SetCommaText(RemoveChar(S, u' '));
    return l.ToQStringList();
  };
  QStringList keys = items(ASortNames);
  const QStringList types = items(UpperCasePL(ASortTypes));
  // The other variables become keys too: they have to be in the list to be reordered, and they
  // settle ties.
  for (const QString& name : items(AAllNames))
    if (std::none_of(keys.begin(), keys.end(), [&](const QString& k) { return UpperCasePL(k) == UpperCasePL(name); }))
      keys << name;

  std::vector<TVariableSortDescriptor> sort;
  for (int i = 0; i < keys.size(); ++i) {
    const QString type = i < types.size() ? types[i] : QStringLiteral("STR");
    TVariableSortDescriptor d;
    if (type == u"STR")
      d.compareType = vstString;
    else if (type == u"INT")
      d.compareType = vstInteger;
    else
      throw EVariableException(QStringLiteral("(TVariableCUBE.MultiSort) Nieznany typ sortowania: ") + type);
    d.variable = FindVariable(keys[i]);
    // Names and types are checked before a list is changed, so an error leaves the data in its old
    // order.
    if (!d.variable) throw EUndefinedVariable(keys[i]);
    sort.push_back(d);
  }
  if (sort.empty()) return;

  int n = sort.front().variable->SL->Count();
  for (const TVariableSortDescriptor& d : sort) {
    const int count = d.variable->SL->Count();
    // Only rows that each list has can be compared. The shortest list sets n, and SetOrder keeps
    // the rows past it in place.
    if (count < n) {
      MsgWarning(QStringLiteral("Zmienna ") + d.variable->Name() + QStringLiteral(" ma liczność ") +
                 IntToStr(count) + QStringLiteral(".||Istnieje ryzyko niepoprawnego sortowania danych!"));
      n = count;
    }
  }
  QList<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // The row numbers are sorted, not the rows, as the comparison has to read unmoved lists. A
  // single key holding 3, 1, 2 gives the order 1, 2, 0. Equal rows keep their order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const TVariableSortDescriptor& d : sort) {
      const int c = d.variable->CompareValues(d.compareType, a, b);
      if (c != 0) return c < 0;
    }
    return false;
  });
  for (const TVariableSortDescriptor& d : sort) d.variable->SetOrder(order);
}

// Writes a table of the variables whose latest group is AGroup. A with two rows and B with one
// give the lines "A;B;", "a1;b1;" and "a2;EMPTY;". With no rows at all the names stand alone,
// without a line break.
QString TVariableCUBE::SerializeToString(const QString& AGroup) const {
  std::vector<const TVariable*> vars;
  for (const auto& [name, v] : FVariables)
    if (v->GroupName() == AGroup) {
      v->MakePendingLines();
      vars.push_back(v.get());
    }
  QString r;
  int n = 0;
  for (const TVariable* v : vars) {
    r += v->Name() + u';';
    n = std::max(n, v->SL->Count());
  }
  if (n > 0) {
    r += QStringLiteral("\r\n");
    for (int row = 0; row < n; ++row) {
      for (const TVariable* v : vars)
        r += (row < v->SL->Count() ? v->SL->Get(row) : QStringLiteral("EMPTY")) + u';';
      r += QStringLiteral("\r\n");
    }
  }
  return r;
}

// ---------------------------------------------------------------- removing

void TVariableCUBE::RemoveVariable(const QString& AName) {
  // A removal frees the object, so the count tells InitializeDateTimeVariables that the pointers
  // it keeps can no longer be used.
  if (FVariables.erase(AName)) ++FRemovals;
}

int TVariableCUBE::GroupsListing(const QString& AName) const {
  int n = 0;
  for (const auto& [group, names] : FGroupedVariables)
    if (names->contains(AName)) ++n;
  return n;
}

// A variable that another group lists as well survives; the group itself goes in either case.
void TVariableCUBE::RemoveVariablesInGroup(const QString& AGroup) {
  const auto it = FGroupedVariables.find(AGroup);
  if (it == FGroupedVariables.end()) return;
  const QStringList names = *it->second;
  for (const QString& name : names)
    if (GroupsListing(name) < 2) RemoveVariable(name);
  FGroupedVariables.erase(AGroup);
  // Counted even if no variable went: the date variables may have lost their group listing, which
  // only the full path through AddVariableString restores.
  ++FRemovals;
}

// ------------------------------------------------------------ housekeeping

void TVariableCUBE::InitializeDateTimeVariables() {
  const TDateTime today = Date();
  static const std::pair<const char16_t*, const char16_t*> kDates[] = {
      {u"TODAY_LONG_PL", u"d mmmm yyyy"}, {u"TODAY_PL", u"dd-mm-yyyy"}, {u"TODAY_LONG", u"dddddd"},
      {u"TODAY", u"ddddd"},               {u"YEAR", u"yyyy"},           {u"MONTH", u"mm"},
      {u"DAY", u"dd"},                    {u"MONTH_LONG", u"mmmm"},     {u"DAY_LONG", u"dddd"}};
  // Every block sets them again, so their texts are formatted once a day
  // (and once per document start) and only stored on the later calls.
  static const QStringList kNames = [] {
    QStringList names;
    for (const auto& entry : kDates) names << QString::fromUtf16(entry.first);
    return names;
  }();
  const TFormatSettings& fs = FormatSettings();
  const TDateFormats& kept = FDateTextsFormats;
  const bool sameFormats = kept.ShortDate == fs.ShortDateFormat && kept.LongDate == fs.LongDateFormat &&
                           kept.DateSeparator == fs.DateSeparator && kept.LongTime == fs.LongTimeFormat &&
                           kept.TimeSeparator == fs.TimeSeparator && kept.AM == fs.TimeAMString &&
                           kept.PM == fs.TimePMString && kept.Month == fs.LongMonthNames[0] &&
                           kept.Day == fs.LongDayNames[0];
  if (FDateTexts.isEmpty() || FDateTextsDay != today || FDateTextsStart != FDocumentStart || !sameFormats) {
    FDateTexts.clear();
    for (const auto& entry : kDates) FDateTexts << FormatDateTime(QString::fromUtf16(entry.second), today);
    // NOW is the time the document started and not the current one. It comes last, which matches
    // its place in FDateVariables.
    FDateTexts << FormatDateTime(QStringLiteral("tt"), FDocumentStart);
    FDateTextsDay = today;
    FDateTextsStart = FDocumentStart;
    FDateTextsFormats = {fs.ShortDateFormat, fs.LongDateFormat, fs.DateSeparator,   fs.LongTimeFormat,
                         fs.TimeSeparator,   fs.TimeAMString,   fs.TimePMString,    fs.LongMonthNames[0],
                         fs.LongDayNames[0]};
  }
  // The variables themselves are looked up again only after a removal from
  // the store; until then storing a text is what AddVariableString leaves.
  if (FDateVariables.empty() || FDateVariablesRemovals != FRemovals) {
    FDateVariables.clear();
    for (qsizetype i = 0; i < kNames.size(); ++i) {
      AddVariableString(kNames[i], FDateTexts[i]);
      FDateVariables.push_back(FindVariable(kNames[i]));
    }
    AddVariableString(QStringLiteral("NOW"), FDateTexts.last());
    FDateVariables.push_back(FindVariable(QStringLiteral("NOW")));
    FDateVariablesRemovals = FRemovals;
    return;
  }
  for (size_t i = 0; i < FDateVariables.size(); ++i) {
    TVariable& v = *FDateVariables[i];
    v.SetGroupName(QString());
    v.SetKind(vtString);
    v.SetCursor(-1);
    v.SetsValue(FDateTexts[qsizetype(i)]);
  }
}

void TVariableCUBE::InitializeAdditionalVariables() {
  AddVariableString(QStringLiteral("QUOTE"), QStringLiteral("\""));
  AddVariableString(QStringLiteral("APSTR"), QStringLiteral("'"));
}

// Kept in upper case, the form the map uses, so that the later removal finds the name.
void TVariableCUBE::RecordVariable(const QString& AName) {
  const QString name = UpperCasePL(AName);
  if (!FRecordedNames.contains(name)) FRecordedNames.append(name);
}

void TVariableCUBE::FreeRecordedVariables() {
  for (const QString& name : FRecordedNames) RemoveVariable(name);
  FRecordedNames.clear();
  FVariableOperationsCache.clear();
  FVariableNamesCache.clear();
}

QString TVariableCUBE::StateLine() const {
  int single = 0, lists = 0, dicts = 0, texts = 0;
  for (const auto& [name, v] : FVariables) {
    switch (v->Kind()) {
      case vtString: ++single; break;
      case vtStringList: ++lists; break;
      case vtDictionary: ++dicts; break;
    }
    // Pending rows are counted from their announced number, so writing the state does not make
    // them.
    texts += v->TextCount();
  }
  return Format(QStringLiteral("Zmiennych: %7d, Single: %7d, List: %7d, Dict: %7d, Stringi: %7d, OpCache: %7d, "
                               "NameCache: %7d, Recorded: %7d"),
                {int(FVariables.size()), single, lists, dicts, texts, int(FVariableOperationsCache.size()),
                 int(FVariableNamesCache.size()), int(FRecordedNames.size())});
}

void TVariableCUBE::LogState() const { GetLogger(QStringLiteral("error")).Error(StateLine(), kClassName); }
