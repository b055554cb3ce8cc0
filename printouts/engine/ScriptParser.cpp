/*
 * Turns template text into a tree of instructions by recursive descent. TScript::Parse classifies
 * the statement at the cursor, creates the matching instruction and lets it parse itself; IF,
 * WHILE, loops and macros parse nested blocks one level deeper on the same cursor. The cursor,
 * CharIndex, belongs to the root and counts from 1, and it indexes the text and its upper-case and
 * no-line-break copies alike, so those must match position for position. Parameters are cut into
 * texts first and then parsed into trees for evaluation. The command lookup must be installed
 * before parsing, as commands are bound there.
 */
#include "printouts/engine/ScriptParser.h"

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "printouts/engine/MainScript.h"

#include <algorithm>
#include <typeinfo>

namespace {

constexpr QChar CR = u'\r';
const QString CRLF = QStringLiteral("\r\n");

// One lookup for all instructions. As a function-local static it exists from its first use,
// whichever unit installs it and however early.
TInstruction::TCommandLookup& CommandLookup() {
  static TInstruction::TCommandLookup lookup;
  return lookup;
}

// The text from the 1-based position, at most ALength characters.
QStringView At(const QString& AText, int APosition, qsizetype ALength = -1) {
  // Positions outside the text are clamped, so reading past the end gives an empty view. The view
  // points into AText and must not outlive it.
  const qsizetype from = std::clamp<qsizetype>(APosition - 1, 0, AText.size());
  return QStringView(AText).mid(from, ALength);
}

// The next word of the no-line-break copy is AWord followed by a blank or ";".
bool WordAt(const TMainScript& M, int APosition, QStringView AWord) {
  // One character more than the word is asked for, because the word must be closed: ELSE as the
  // very last four characters of the text does not match.
  const QStringView s = At(M.ScriptTxtNoBR, APosition, AWord.size() + 1);
  return s.size() == AWord.size() + 1 && s.startsWith(AWord) && (s.back() == u' ' || s.back() == u';');
}

QString LinesAsBlanks(QString S) {
  S.replace(CRLF, QStringLiteral(" "));
  S.replace(CR, u' ');
  S.replace(u'\n', u' ');
  return S;
}

void AddName(QStringList& ANames, const QString& AName) {
  if (!AName.isEmpty() && !ANames.contains(AName, Qt::CaseInsensitive)) ANames << AName;
}

// The names of a loop list: blanks and double quotes removed, upper case,
// split at commas.
QStringList LoopNames(QString AList) {
  // Line breaks separate names just as commas do, and empty parts fall away: "a, b" on one line
  // and c on the next give A, B and C.
  AList.replace(CR, u',');
  AList.replace(u'\n', u',');
  AList.remove(u' ');
  AList.remove(u'"');
  return UpperCasePL(AList).split(u',', Qt::SkipEmptyParts);
}

bool EndsVariableName(QChar C) {
  if (C.unicode() <= u' ') return true;
  return QStringView(u"~`!@#$%^&*()=+[]{}\\|;:'\"<>?,./").contains(C);
}

// The fixed parameter orders of the known tags.
const QStringList* TagParameterOrder(TInstructionKind AKind) {
  // Static, so the pointers returned stay valid. A kind without an entry gives null, and its
  // parameters stay as written.
  static const QStringList print{"TEXT"}, grid{"WIDTHS"}, align{"VALUES"}, hr{"WIDTH", "X"},
      loop{"iterate", "sort", "sort_types"}, header{"textLeft", "textCenter", "textRight"},
      font{"NAME", "SIZE", "COLOR"}, bitmap{"FILE", "SCALE"};
  switch (AKind) {
    case cmdPrint: return &print;
    case cmdTableVertLines: return &grid;
    case cmdTableColsAlign: return &align;
    case cmdHR: return &hr;
    case cmdLoopTags: return &loop;
    case cmdHeader: case cmdFooter: return &header;
    case cmdFont: return &font;
    case cmdBitmap: return &bitmap;
    default: return nullptr;
  }
}

}  // namespace

// ------------------------------------------------------------ identifiers

QString TParserHelper::GetIdent(QStringView AText, bool AAllowSlash) {
  // Only capitals, digits and the underscore are taken, so callers pass the upper-case copy.
  // "AB1(" gives AB1, and "1A" gives nothing because a digit cannot come first. An allowed slash
  // is kept as part of the name but is not a name by itself.
  qsizetype i = 0;
  if (AAllowSlash && !AText.isEmpty() && AText.front() == u'/') i = 1;
  const qsizetype start = i;
  for (; i < AText.size(); ++i) {
    const char16_t c = AText[i].unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || c == u'_';
    if (!letter && !(i > start && c >= u'0' && c <= u'9')) break;
  }
  return i > start ? AText.left(i).toString() : QString();
}

// ----------------------------------------------------------- instruction

TInstruction::TInstruction(TScript* AParentScript, TMainScript* AMainScript)
    : ParentScript(AParentScript), MainScript(AMainScript) {}

TInstruction::~TInstruction() = default;

void TInstruction::SetCommandLookup(TCommandLookup ALookup) { CommandLookup() = std::move(ALookup); }

// Binds the command of the current Kind, so Kind must be set first. The delegate keeps a pointer
// to this instruction, which must therefore stay at its address; blocks own instructions through
// pointers, so moving them between lists does not disturb it.
void TInstruction::SetCommand() {
  FCommandDelegate = nullptr;
  if (!MainScript || !CommandLookup()) return;
  TCommand command = CommandLookup()(Kind);
  if (!command) return;
  // The report is read when the command runs: the canvas may change it.
  FCommandDelegate = [this, command] { command(*this, MainScript->Report, false); };
}

// Clears what belongs to one use but keeps Kind, KindName and the bound command, which
// CreateAndStore reuses when the kind is the same. MainScript stays too, so a spare may only serve
// the root it was made for.
void TInstruction::ResetForReuse(TScript* AParentScript) {
  ParentScript = AParentScript;
  FParams.clear();
  FValParams.clear();
  FParamsNodes.clear();
  bParamsForAssign = false;
  FParamsParsed = false;
  FPropagateBackslash = false;
  Group = igNone;
  Script.reset();
  bUserFreed = false;
}

QString TInstruction::ValParamsAll() const { return FValParams.join(u','); }

QString TInstruction::GetValParam(int AIndex) const { return FValParams.value(AIndex); }

bool TInstruction::CheckParams() {
  if (Kind != cmdLoopTags || FParams.isEmpty()) return true;
  // A name counts as repeated when its first index lies before the current one: in "A,B,a" the
  // third entry finds index 0, and A is reported once, however often it returns.
  const QStringList names = LoopNames(Trim(FParams[0]));
  QStringList repeated;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names.indexOf(names[i]) < i && !repeated.contains(names[i])) repeated << names[i];
  if (repeated.isEmpty()) return true;
  MainScript->ScriptError(QStringLiteral("Instrukcja LOOP_TAGS zawiera wielokrotne wystąpienia zmiennych: <bb>") +
                          repeated.join(u',') + QStringLiteral("</bb>!"));
  return false;
}

void TInstruction::FindVariables(QStringList& ANames) {
  if (Kind == cmdLoopTags)
    for (const QString& name : LoopNames(FValParams.isEmpty() ? GetParam(0) : FValParams[0])) AddName(ANames, name);
  if (Script) Script->FindVariables(ANames);
}

// Rebuilds the trees in the order of FParams; TranslateParams later makes one value from each, so
// the indexes agree. FPropagateBackslash must already have its final value.
void TInstruction::ParseParamNodes(bool ARaw) {
  FParamsNodes.clear();
  TNodeParser parser;
  for (const QString& p : FParams) {
    TNodePtr node = parser.Parse(p, FPropagateBackslash);
    node->Raw = ARaw;
    FParamsNodes.push_back(std::move(node));
  }
  FParamsParsed = true;
}

// Built-in names are looked up before the hook is asked, so the hook cannot replace one. A hook
// that recognizes the statement must have moved the cursor past it itself.
bool TInstruction::Parse() {
  TMainScript& M = *MainScript;
  const QString ident = TParserHelper::GetIdent(At(M.ScriptTxtUpr, M.CharIndex), false);
  if (const TInstructionDesc* d = InstructionByText(ident)) {
    Kind = d->Kind;
    KindName = QString::fromLatin1(d->Txt);
    Group = d->Grp;
    SetCommand();
    M.Skip(int(ident.size()));
    if (!GetParams(false)) return false;
    return CheckParams();
  }
  if (M.OnParseInstruction) {
    bool recognized = false;
    M.OnParseInstruction(*this, recognized);
    if (recognized) return true;
  }
  M.ScriptError(QStringLiteral("Nieznane polecenie!"));
  return false;
}

// Scans from the cursor and cuts the text at commas. For ("a, b", 5); the comma in quotes is text,
// the one at depth 1 cuts, and the semicolon at depth 0 ends the list, giving ("a, b" and 5). The
// outer parentheses then come off, leaving "a, b" and 5. The cursor moves with each character used
// and stops on the one that ended the list.
bool TInstruction::GetParams(bool AIgnoreCommas) {
  TMainScript& M = *MainScript;
  if (M.ScriptLength == 0) return false;
  if (M.RemainScriptLength() <= 0) return true;
  const QString& text = M.ScriptTxt;
  const qsizetype start = M.CharIndex - 1;
  const QChar first = text.at(start);
  if (!bParamsForAssign && first != u'(' && first != u'"' && first != u';') {
    M.ScriptError(QStringLiteral("Parametry dla instrukcji <bb>") + KindName +
                  QStringLiteral("</bb> muszą się rozpoczynać od znaku <bb>(</bb> lub <bb>\"</bb>.||"
                                 "Przyczyną błędu może też być niezakończenie tej instrukcji średnikiem."));
    return false;
  }
  // In a THEN branch the word ELSE can end a statement that has no semicolon. Only the directly
  // enclosing block is asked.
  const bool inThen = ParentScript && ParentScript->ParseMode == pmThen;
  const bool singleThen = inThen && !ParentScript->IsBlock;
  const QString afterClose = QStringLiteral("Instrukcja: <bb>") + KindName + QStringLiteral(".</bb> ");
  QStringList params;
  QString current;
  int depth = 0;
  bool quoted = false, escape = false, closed = false, complete = false;
  for (qsizetype i = start; i < text.size() && !complete; ++i) {
    const QChar c = text.at(i);
    // A line that ends in a semicolon while a quote, an escape or a parenthesis is still open is
    // taken as a badly closed statement; without this stop the scan would swallow the statements
    // that follow.
    if (c == CR && i > 0 && text.at(i - 1) == u';' && (quoted || escape || depth > 0)) {
      M.ScriptError(QStringLiteral(
          "Polecenie wydaje się być nieprawidłowo zakończone. Występuje na końcu średnik ale brak kończącego nawiasu "
          "lub brak kończącego cudzysłowu lub przed średnikiem jest pojedynczy znak \"\\\"."));
      return false;
    }
    // The character after a backslash loses its special meaning, so \" does not close the quote.
    // Escapes exist only inside quotes.
    if (escape) {
      current += c;
      escape = false;
    } else if (quoted) {
      if (c == CR) {
        current += u' ';
      } else if (c == u'"') {
        current += c;
        quoted = false;
        if (depth == 0 && !bParamsForAssign) closed = true;
      } else if (c == u'\\') {
        escape = true;
        if (FPropagateBackslash) current += c;
      } else {
        current += c;
      }
    } else if (inThen && (WordAt(M, int(i) + 1, u"ELSE"))) {
      // The cursor stays on ELSE, where TInstructionIF::Parse looks for it.
      params << TrimRight(current);
      complete = true;
      break;
    } else if (c == CR) {
      current += u' ';
    } else if (c == u' ') {
      if (depth > 0 || inThen || bParamsForAssign) {
        current += c;
      } else {
        // With warnings on, a blank outside quotes and parentheses refuses the statement; with
        // them off it ends the parameter list.
        if (M.ShowWarnings) {
          M.ScriptWarning(QStringLiteral("Instrukcja zawiera spację poza cudzysłowami i poza nawiasami.||"
                                         "Instrukcja powinna być zakończona średnikiem."));
          return false;
        }
        params << current;
        complete = true;
        break;
      }
    } else if (c == u'"') {
      if (closed) {
        M.ScriptError(afterClose + QStringLiteral("Cudzysłów otwierający występuje po ostatnim nawiasie zamykającym!"));
        return false;
      }
      current += c;
      quoted = true;
    } else if (c == u'(') {
      if (closed) {
        M.ScriptError(afterClose + QStringLiteral("Nawias otwierający występuje po ostatnim nawiasie zamykającym!"));
        return false;
      }
      current += c;
      ++depth;
    } else if (c == u')') {
      current += c;
      // A surplus closing parenthesis does not push the depth below 0, where a later semicolon
      // would no longer end the list.
      depth = std::max(depth - 1, 0);
      if (depth == 0 && !bParamsForAssign) closed = true;
    } else if (c == u',') {
      if (closed) {
        M.ScriptError(afterClose + QStringLiteral("Przecinek występuje po ostatnim nawiasie zamykającym!"));
        return false;
      }
      // Commas deeper than the outer pair belong to a nested call: (F(a,b),c) gives F(a,b) and c.
      // An assignment asks to keep them all, so its value stays one parameter.
      if (depth <= 1 && !AIgnoreCommas) {
        params << current;
        current.clear();
      } else {
        current += c;
      }
    } else if (c == u';') {
      if (depth == 0) {
        params << current;
        complete = true;
        break;
      }
    } else {
      if (closed) {
        M.ScriptError(QStringLiteral("Instrukcja <bb>") + KindName +
                      QStringLiteral("</bb> wydaje się nie być zakończona średnikiem!"));
        return false;
      }
      current += c;
    }
    // A line break outside quotes and parentheses is taken as a forgotten semicolon. A single THEN
    // statement is exempt, as its ELSE may stand on the next line.
    if (c == CR && depth == 0 && !quoted && !escape && i > start && !singleThen) {
      M.ScriptError(QStringLiteral("Instrukcja <bb>") + KindName +
                    QStringLiteral("</bb> wydaje się nie być zakończona średnikiem"));
      return false;
    }
    M.Advance(1);
  }
  // A parameter list in parentheses loses them.
  const QString joined = Trim(params.join(u'\n'));
  // The opening and closing marks sit in the first and last parameters, so the list is joined to
  // remove both and split again. Empty parentheses leave one empty parameter.
  if (joined.size() >= 2 && joined.startsWith(u'(') && joined.endsWith(u')'))
    params = joined.mid(1, joined.size() - 2).split(u'\n');
  FParams = params;
  M.SkipBlanksAndSemicolon();
  ParseParamNodes(false);
  return true;
}

QString TInstruction::Indent() const { return QString(4 * (ParentScript ? ParentScript->Level : 0), u' '); }

QString TInstruction::ParamsDebugText() const {
  const QString p = Trim(LinesAsBlanks(FParams.join(u' ')));
  return p == u"\"\"" ? QString() : p;
}

QString TInstruction::BodyDebugText() const { return Script ? Script->DebugScript() : QString(); }

QString TInstruction::DebugScript() const {
  const QString p = ParamsDebugText();
  return Indent() + KindName + (p.isEmpty() ? QString() : u'(' + p + u')') + CRLF + BodyDebugText();
}

// The new block hangs under the block that holds this instruction, one level deeper. Its ParseMode
// is set before it parses, because that decides where TScript::Parse stops.
std::unique_ptr<TScript> TInstruction::MakeNested(TParseMode AMode) const {
  auto script = std::make_unique<TScript>(MainScript, ParentScript, ParentScript->Level + 1);
  script->ParseMode = AMode;
  return script;
}

// ------------------------------------------------------------------ tags

QString TInstructionTAG::ValParamsAll() const { return FValParams.join(u' '); }

QString TInstructionTAG::DebugScript() const {
  const QString p = ParamsDebugText();
  return Indent() + QStringLiteral("< ") + KindName + (p.isEmpty() ? QString() : u' ' + p) + QStringLiteral(" >") +
         CRLF + BodyDebugText();
}

bool TInstructionTAG::Parse() {
  TMainScript& M = *MainScript;
  if (M.RemainScriptLength() <= 0) return true;
  if (M.ScriptTxt.at(M.CharIndex - 1) != u'<') {
    M.ScriptError(QStringLiteral("Polecenie rozpoznane jako znacznik nie rozpoczyna się od znaku \"<\"!"));
    return false;
  }
  M.Skip(1);
  const QString name = TParserHelper::GetIdent(At(M.ScriptTxtUpr, M.CharIndex), true);
  if (name.isEmpty()) {
    M.ScriptError(QStringLiteral("Nieprawidłowy znacznik!"));
    return false;
  }
  if (const TInstructionDesc* d = TagByText(name)) {
    Kind = d->Kind;
    KindName = QString::fromLatin1(d->Txt);
    Group = d->Grp;
    SetCommand();
    M.Skip(int(name.size()));
    if (!GetParams(false)) return false;
    M.SkipBlanks();
    if (M.RemainScriptLength() <= 0 || M.ScriptTxt.at(M.CharIndex - 1) != u'>') {
      M.ScriptError(QStringLiteral("Znacznik <bb><") + KindName +
                    QStringLiteral("></bb> nie został zakończony znakiem \">\""));
      return false;
    }
    M.Skip(1);
    M.SkipBlanksAndSemicolon();
    // Must come before CheckParams: only now is the first parameter the bare value of iterate and
    // not the text iterate=value, which would spoil the check for repeated names.
    ReformatTagParams();
    return CheckParams();
  }
  if (M.OnParseInstruction) {
    bool recognized = false;
    M.OnParseInstruction(*this, recognized);
    if (recognized) {
      ReformatTagParams();
      return true;
    }
  }
  M.ScriptError(QStringLiteral("Nieznane polecenie!"));
  return false;
}

bool TInstructionTAG::EndParameter(QString& AText) {
  const QString t = Trim(AText);
  AText.clear();
  if (t.isEmpty()) return true;
  if (!t.contains(u'=')) {
    MainScript->ScriptError(QStringLiteral(
        "Błędna definicja parametrów dla znacznika.||Każdy parametr powinien mieć postać: NAZWA=WARTOŚĆ, kolejne "
        "parametry rozdziela się spacją lub przecinkiem, jeżeli WARTOŚĆ ma zawierać spację to należy ująć ją w "
        "cudzysłowy, np.: <bb>name=\"Arial CE\"</bb>"));
    return false;
  }
  qsizetype from = 0, to = t.size();
  while (from < to && (t.at(from) == u',' || t.at(from) == u' ')) ++from;
  while (to > from && (t.at(to - 1) == u',' || t.at(to - 1) == u' ')) --to;
  FParams << t.mid(from, to - from);
  return true;
}

// Splits at blanks and line breaks outside quotes: NAME="Arial CE" SIZE=10 gives two parameters,
// the first with its quotes, which TInstructionTAG::TranslateParams removes later. The scan stops
// on the closing mark without passing it, so Parse can check that it is there.
bool TInstructionTAG::GetParams(bool) {
  TMainScript& M = *MainScript;
  if (M.ScriptLength == 0) return false;
  FParams.clear();
  const QString& text = M.ScriptTxt;
  QString current;
  bool quoted = false, escape = false, equals = false;
  for (qsizetype i = M.CharIndex - 1; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (escape) {
      current += c;
      escape = false;
    } else if (quoted) {
      if (c == CR) current += u' ';
      else if (c == u'\\') escape = true;
      else current += c;
      if (c == u'"') quoted = false;
    } else if (c == CR || c == u' ') {
      if (!EndParameter(current)) return false;
      equals = false;
    } else if (c == u'"') {
      current += c;
      quoted = true;
    } else if (c == u'=') {
      if (equals) {
        M.ScriptError(QStringLiteral("Błędna definicja parametrów dla znacznika <") + KindName +
                      QStringLiteral(">.||Wartość parametru zawiera znak \"=\" poza cudzysłowami"));
        return false;
      }
      equals = true;
      current += c;
    } else if (c == u'>') {
      break;
    } else {
      current += c;
    }
    M.Advance(1);
  }
  if (!EndParameter(current)) return false;
  M.SkipBlanks();
  return true;
}

// Turns named parameters into positional values, so they can be read by index. For cmdHR, X=5
// WIDTH=100 becomes 100 and 5. A name left out gives an empty value, a name not in the order is
// dropped, and the first of two equal names wins. Kinds without an order keep the NAME=VALUE
// texts.
void TInstructionTAG::ReformatTagParams() {
  if (const QStringList* order = TagParameterOrder(Kind)) {
    QStringList values;
    for (const QString& name : *order) {
      QString value;
      for (const QString& p : std::as_const(FParams)) {
        const qsizetype eq = p.indexOf(u'=');
        if (eq >= 0 && Trim(p.left(eq)).compare(name, Qt::CaseInsensitive) == 0) {
          value = p.mid(eq + 1);
          break;
        }
      }
      values << value;
    }
    FParams = values;
  }
  ParseParamNodes(true);
}

// ----------------------------------------------------------- header tags

const QStringList& TTagParser::HeaderTagNames() {
  static const QStringList names{"VARIABLES",   "/VARIABLES", "MONIT_LIST", "MONIT_VALUE",   "MONIT_DATE_RANGE",
                                 "MONIT_DID",   "MONIT_ENR",  "MONIT_CHRG", "MONIT_PICKLIST"};
  return names;
}

// Serves as the parser's hook for statements and tags alike. An unknown name returns before
// anything changes, so Parse can still report it. A known one becomes cmdUserDefined, which a tag
// hands to OnExecute at run time.
bool TTagParser::CheckTag(TInstruction& AInstruction) {
  TMainScript& M = *AInstruction.MainScript;
  const QString name = TParserHelper::GetIdent(At(M.ScriptTxtUpr, M.CharIndex), true);
  if (!HeaderTagNames().contains(name)) return false;
  AInstruction.Kind = cmdUserDefined;
  AInstruction.KindName = name;
  AInstruction.Group = igNone;
  M.Skip(int(name.size()));
  if (!AInstruction.GetParams(false)) return false;
  // A tag ends with its ">"; a statement has already passed its ";".
  if (dynamic_cast<TInstructionTAG*>(&AInstruction)) M.Skip(1);
  M.SkipBlanksAndSemicolon();
  return true;
}

// ------------------------------------------------------------ assignment

TInstructionASSIGN::TInstructionASSIGN(TScript* AParentScript, TMainScript* AMainScript)
    : TInstruction(AParentScript, AMainScript) {
  // The value is read twice, first as a parameter and then as an expression, so the first scan
  // leaves the backslashes in for the second.
  FPropagateBackslash = true;
}

QString TInstructionASSIGN::DebugScript() const {
  return Indent() + VarName + QStringLiteral(" = ") + (MathExpr ? MathExpr->DebugScript() : QString()) + CRLF;
}

// Reads a name, an optional index in brackets, the sign and the value up to the semicolon. Index
// and value are parsed into expressions once here and calculated on each run.
bool TInstructionASSIGN::Parse() {
  TMainScript& M = *MainScript;
  Kind = cmdAssign;
  KindName = QStringLiteral("ASSIGN");
  const QString invalidValue =
      QStringLiteral("Polecenie przypisania wartości do zmiennej nie zawiera prawidłowego wyrażenia matematycznego!");
  if (!At(M.ScriptTxtUpr, M.CharIndex).trimmed().startsWith(VariablePrefix)) {
    M.ScriptError(QStringLiteral("Polecenie przypisania wartości do zmiennej nie rozpoczyna się od znaku $"));
    return false;
  }
  M.Skip(1);
  VarName = TParserHelper::GetIdent(At(M.ScriptTxtUpr, M.CharIndex), false);
  if (VarName.isEmpty()) {
    M.ScriptError(QStringLiteral("Polecenie przypisania wartości do zmiennej nie zawiera prawidłowej nazwy zmiennej!"));
    return false;
  }
  M.Skip(int(VarName.size()));
  if (M.RemainScriptLength() > 0 && M.ScriptTxt.at(M.CharIndex - 1) == u'[') {
    // One character more than the limit is looked at, so an index that does not close within it
    // comes out too long and is refused below.
    const QStringView window = At(M.ScriptTxt, M.CharIndex + 1, MaxIndexLength + 1);
    int depth = 1;
    qsizetype end = 0;
    for (; end < window.size(); ++end) {
      // Brackets inside the index are counted: for $T[$I[1]] the index is $I[1].
      if (window[end] == u'[') ++depth;
      else if (window[end] == u']' && --depth == 0) break;
    }
    ArrayIndx = window.left(end).toString();
    if (ArrayIndx.size() >= MaxIndexLength) {
      M.ScriptError(QStringLiteral("Polecenie przypisania wartości do zmiennej zawiera zbyt długie wyrażenie "
                                   "określające indeks (w nawiasach kwadratowych)!"));
      return false;
    }
    M.Advance(int(ArrayIndx.size()) + 2);
    M.SkipBlanks();
    ArrIndxExpr = std::make_unique<TExpresionMath>(MainScript);
    ArrIndxExpr->Parse(Trim(LinesAsBlanks(ArrayIndx)));
  }
  if (At(M.ScriptTxt, M.CharIndex, 2) == u":=") M.Skip(2);
  else if (At(M.ScriptTxt, M.CharIndex, 1) == u"=") M.Skip(1);
  // Must be set before GetParams: it lets the value begin with any character and contain blanks
  // outside parentheses.
  bParamsForAssign = true;
  if (!GetParams(true)) return false;
  if (FParams.size() != 1) {
    M.ScriptError(invalidValue);
    return false;
  }
  MathExpr = std::make_unique<TExpresionMath>(MainScript);
  return MathExpr->Parse(Trim(LinesAsBlanks(FParams[0])));
}

// -------------------------------------------------------------- IF, WHILE

namespace {

// The condition after the keyword up to the end word; the cursor is left
// on the end word. Empty when there is no condition.
QString ReadCondition(TMainScript& M, QStringView AEndWord, bool AUpperCase) {
  // Without the end word the scan takes the rest of the text, and ParseHeader then fails, since
  // the word is not at the cursor.
  int end = M.CharIndex;
  while (end <= M.ScriptLength && !WordAt(M, end, AEndWord)) ++end;
  const int length = end - M.CharIndex;
  QString condition = At(AUpperCase ? M.ScriptTxtUpr : M.ScriptTxt, M.CharIndex, length).toString();
  condition.replace(CR, u' ');
  M.Advance(length);
  return Trim(condition);
}

// Parses "IF cond THEN" or "WHILE cond DO" up to the branch.
bool ParseHeader(TInstruction& I, std::unique_ptr<TExpresionLogical>& ALogic, const QString& AKeyword,
                 QStringView AEndWord, bool AUpperCase) {
  TMainScript& M = *I.MainScript;
  const QString title = QStringLiteral("Błędna instrukcja %1..%2...!||").arg(AKeyword, AEndWord);
  if (TParserHelper::GetIdent(At(M.ScriptTxtUpr, M.CharIndex), false) != AKeyword) {
    M.ScriptError(title + QStringLiteral("Instrukcja rozpoznana jako konstrukcja %1..%2... nie zawiera słowa \"%1\".")
                              .arg(AKeyword, AEndWord));
    return false;
  }
  M.Advance(int(AKeyword.size()) + 1);
  M.SkipBlanks();
  const QString condition = ReadCondition(M, AEndWord, AUpperCase);
  if (condition.isEmpty()) {
    M.ScriptError(title + QStringLiteral("Nie określono wyrażenia warunkowego za słowem %1.").arg(AKeyword));
    return false;
  }
  ALogic = std::make_unique<TExpresionLogical>(&M);
  if (!ALogic->Parse(condition)) return false;
  if (!WordAt(M, M.CharIndex, AEndWord)) {
    M.ScriptError(title +
                  QStringLiteral("Brakuje słowa %1 za słowem %2 i wyrażeniem warunkowym.").arg(AEndWord, AKeyword));
    return false;
  }
  M.Advance(int(AEndWord.size()));
  M.SkipBlanks();
  return true;
}

}  // namespace

// The THEN branch parses itself up to its end, and a semicolon before ELSE is passed over, so IF c
// THEN x; ELSE y; works. With nested IFs the ELSE goes to the inner one, which looks for it first.
bool TInstructionIF::Parse() {
  TMainScript& M = *MainScript;
  Kind = cmdIf;
  KindName = QStringLiteral("IF");
  if (!ParseHeader(*this, ExprLogic, QStringLiteral("IF"), u"THEN", false)) return false;
  ScriptTHEN = MakeNested(pmThen);
  if (!ScriptTHEN->Parse()) return false;
  M.SkipBlanksAndSemicolon();
  if (WordAt(M, M.CharIndex, u"ELSE")) {
    M.Advance(4);
    M.SkipBlanks();
    ScriptELSE = MakeNested(pmOneBlock);
    if (!ScriptELSE->Parse()) return false;
    M.SkipBlanksAndSemicolon();
  }
  return true;
}

void TInstructionIF::FindVariables(QStringList& ANames) {
  if (ScriptTHEN) ScriptTHEN->FindVariables(ANames);
  if (ScriptELSE) ScriptELSE->FindVariables(ANames);
}

QString TInstructionIF::DebugScript() const {
  QString r = Indent() + QStringLiteral("<b>IF</b> (") + (ExprLogic ? ExprLogic->DebugScript() : QString()) +
              QStringLiteral(") ");
  if (ScriptTHEN) r += QStringLiteral("<b>THEN</b>||") + ScriptTHEN->DebugScript();
  if (ScriptELSE) r += Indent() + QStringLiteral("<b>ELSE</b>||") + ScriptELSE->DebugScript();
  return r;
}

bool TInstructionWHILE::Parse() {
  Kind = cmdWhile;
  KindName = QStringLiteral("WHILE");
  // The condition comes from the upper-case copy, so quoted texts in it are in capitals, while IF
  // keeps them as written.
  if (!ParseHeader(*this, ExprLogic, QStringLiteral("WHILE"), u"DO", true)) return false;
  Script = MakeNested(pmOneBlock);
  if (!Script->Parse()) return false;
  MainScript->SkipBlanksAndSemicolon();
  return true;
}

QString TInstructionWHILE::DebugScript() const {
  return Indent() + QStringLiteral("<b>WHILE</b> (") + (ExprLogic ? ExprLogic->DebugScript() : QString()) +
         QStringLiteral(") ") + Indent() + QStringLiteral("<b>DO</b>||") + BodyDebugText();
}

// ---------------------------------------------------------------- script

TScript::TScript(TMainScript* AMainScript, TScript* AParent, int ALevel)
    : Parent(AParent ? AParent : this), Level(ALevel), MainScript(AMainScript) {}

TScript::~TScript() { FreeAndClear(); }

void TScript::FreeAndClear() {
  // Freed one by one, the latest first, so that nested trees go before
  // the instructions that precede them.
  while (!Items.empty()) Items.pop_back();
}

// Empties the entries but keeps them in the list, so indexes do not shift; the walks over Items
// therefore skip null entries.
void TScript::FreeUserFreed() {
  for (auto& instruction : Items)
    if (instruction && instruction->bUserFreed) instruction.reset();
}

QString TScript::DebugScript() const {
  QString r;
  for (const auto& instruction : Items)
    if (instruction) r += instruction->DebugScript();
  return r;
}

// Asks whether this block or one around it has one of the modes; AModes has one bit per mode. The
// walk ends at the root, which the constructor makes its own parent.
bool TScript::FindParseMode(TParseModes AModes) const {
  for (const TScript* s = this;; s = s->Parent) {
    if (AModes & (1u << s->ParseMode)) return true;
    if (!s->Parent || s->Parent == s) return false;
  }
}

// Makes an instruction from finished values. They go into FValParams without trees, so it must be
// executed with AKeepValParams true: translating would clear the values and find nothing to refill
// them from. The block owns the instruction, and the pointer returned is valid only as long as the
// block keeps it.
TInstruction* TScript::CreateAndStore(TInstructionKind AKind, const QStringList& AValues,
                                      TSpareInstructions* ASpares) {
  std::unique_ptr<TInstruction> instruction;
  if (ASpares && !ASpares->empty() && ASpares->back()->MainScript == MainScript) {
    instruction = std::move(ASpares->back());
    ASpares->pop_back();
    instruction->ResetForReuse(this);
  } else {
    instruction = std::make_unique<TInstruction>(this, MainScript);
  }
  // A spare of the same kind keeps its name and bound command.
  if (instruction->KindName.isNull() || instruction->Kind != AKind) {
    instruction->Kind = AKind;
    instruction->KindName = GetInstructionText(AKind);
    instruction->SetCommand();
  }
  instruction->FParams = AValues;
  instruction->FValParams = AValues;
  Items.push_back(std::move(instruction));
  return Items.back().get();
}

// Only plain instructions are given, since CreateAndStore makes no other type. AMost bounds the
// whole pool, not this delivery; what is left over is freed.
void TScript::GiveSpares(TSpareInstructions& ASpares, size_t AMost) {
  // The last given is the first taken: given from the end.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it)
    if (*it && typeid(**it) == typeid(TInstruction) && ASpares.size() < AMost) ASpares.push_back(std::move(*it));
  FreeAndClear();
}

TInstruction* TScript::CreateAndStore2(TInstructionKind AKind, const QString& AValues) {
  return CreateAndStore(AKind, AValues.split(u','));
}

// The exception ends the walk over the instructions: Execute turns it into false, and
// FindVariables lets it rise to the root.
void TScript::CheckAbort() const {
  if (MainScript->ExecutionAborted || MainScript->Aborting)
    throw EScriptAbort(QStringLiteral("Przerwanie wykonania skryptu"));
}

// Decides by the next 50 characters without moving the cursor. Keywords need the blank behind them
// and are tried before commands, whose names they would fit as well. The sign after a variable
// must lie within those characters, or the statement is refused.
TScript::TStatementClass TScript::ClassifyStatement() {
  TMainScript& M = *MainScript;
  const QStringView s = At(M.ScriptTxtNoBR, M.CharIndex, 50);
  if (s.isEmpty() || s.front() == u';') return scEmpty;
  if (s.startsWith(u"IF ")) return scIf;
  if (s.startsWith(u"WHILE ")) return scWhile;
  if (s.startsWith(u"BEGIN ")) return scBegin;
  if (s.startsWith(u"END ") || s.startsWith(u"END;")) return scEnd;
  if (s.front() == u'<') return scTag;
  const QString syntax = QStringLiteral("Błędna instrukcja (nieprawidłowa składnia)!");
  if (s.front() == VariablePrefix) {
    const QString ident = TParserHelper::GetIdent(s.mid(1), false);
    if (ident.isEmpty()) {
      M.ScriptError(QStringLiteral("Błędna nazwa zmiennej!"));
      return scError;
    }
    const QStringView rest = s.mid(1 + ident.size()).trimmed();
    if (rest.startsWith(u":=") || rest.startsWith(u'=') || rest.startsWith(u'[')) return scAssign;
    M.ScriptError(syntax);
    return scError;
  }
  if (TParserHelper::GetIdent(s, false).size() >= 2) return scCommand;
  M.ScriptError(syntax + QStringLiteral("||Nazwa polecenia musi mieć co najmniej 2 znaki i powinna zaczynać się od "
                                        "litery oraz może składać się tylko z liter, cyfr i znaku \"_\"."));
  return scError;
}

// Takes the parsed instruction over into Items. Loops and macros get their body parsed first; a
// loop's body ends when its own block meets the loop end, which is not stored. Inside an IF branch
// in the loop the end is an error, because that block has another mode.
TProcessResult TScript::Process(std::unique_ptr<TInstruction>& AInstruction) {
  switch (AInstruction->Kind) {
    case cmdLoopTags:
    case cmdNewMacro: {
      AInstruction->Script = std::make_unique<TScript>(MainScript, this, Level + 1);
      AInstruction->Script->ParseMode = AInstruction->Kind == cmdLoopTags ? pmLoopTags : pmOneBlock;
      if (!AInstruction->Script->Parse()) return prError;
      break;
    }
    case cmdLoopTagsEnd:
      if (ParseMode == pmLoopTags) return prFinishScript;
      MainScript->ScriptError(QStringLiteral(
          "Polecenie LoopTagsEnd lub znacznik </LOOP_TAGS> występuje w niewłaściwym miejscu!||Proszę sprawdzić czy "
          "wcześniej rozpoczęto pętlę oraz czy wcześniej rozpoczęte bloki instrukcji zostały zakończone."));
      return prError;
    default:
      break;
  }
  Items.push_back(std::move(AInstruction));
  return prOK;
}

bool TScript::Parse() {
  TMainScript& M = *MainScript;
  const QString tooDeep = QStringLiteral("Zbyt głębokie zagnieżdżenie instrukcji!");
  if (Level > MaxNesting) {
    M.ScriptError(tooDeep);
    return false;
  }
  int begins = 0;
  int remembered = M.RemainScriptLength();
  while (M.RemainScriptLength() > 0) {
    M.SetStartingRemainScriptSht(M.ScriptRemainSht());
    std::unique_ptr<TInstruction> instruction;
    switch (ClassifyStatement()) {
      case scError:
        return false;
      case scEmpty:
        M.SkipBlanksAndSemicolon();
        break;
      case scCommand:
        instruction = std::make_unique<TInstruction>(this, MainScript);
        break;
      case scTag:
        instruction = std::make_unique<TInstructionTAG>(this, MainScript);
        break;
      case scAssign:
        instruction = std::make_unique<TInstructionASSIGN>(this, MainScript);
        break;
      case scIf:
        instruction = std::make_unique<TInstructionIF>(this, MainScript);
        break;
      case scWhile:
        instruction = std::make_unique<TInstructionWHILE>(this, MainScript);
        break;
      case scBegin:
        if (!Items.empty()) {
          M.ScriptError(QStringLiteral("Nadmiarowe słowo kluczowe BEGIN."));
          return false;
        }
        if (Level + begins >= MaxNesting) {
          M.ScriptError(tooDeep);
          return false;
        }
        IsBlock = true;
        M.Skip(5);
        ++begins;
        break;
      case scEnd:
        if (--begins < 0) {
          M.ScriptError(QStringLiteral("Niepotrzebne słowo kluczowe END."));
          return false;
        }
        M.Skip(3);
        M.SkipBlanksAndSemicolon();
        break;
    }
    if (instruction) {
      if (!instruction->Parse()) {
        M.ScriptError(QStringLiteral("Awaryjne wyjście z analizy szablonu - błędna instrukcja."));
        return false;
      }
      const TProcessResult result = Process(instruction);
      if (result == prError) return false;
      if (result == prFinishScript) break;
    }
    // A branch or body ends after one statement, or at the END that closes its BEGIN: in BEGIN a;
    // b; END; the count is 1 through a and b and 0 after END. A lone semicolon counts as a
    // statement and leaves the branch empty.
    if ((ParseMode == pmThen || ParseMode == pmOneBlock) && begins == 0) break;
    // Without this check an instruction that consumes nothing would be parsed for ever.
    if (M.RemainScriptLength() == remembered) {
      M.ScriptError(QStringLiteral("Awaryjne wyjście z analizy szablonu - analiza instrukcji nie spowodowała "
                                   "przesunięcia kursora do następnej instrukcji!"));
      return false;
    }
    remembered = M.RemainScriptLength();
  }
  bool result = true;
  // Also catches a loop end met while a BEGIN in the loop body is still open.
  if (begins > 0) {
    M.ScriptError(QStringLiteral("Nie zakończono wszystkich bloków BEGIN...END (jest więcej słów BEGIN niż END)!"));
    result = false;
  }
  // UpdateMacros stands first so that it runs even when a BEGIN was left open. Nested blocks call
  // it too as they end.
  return M.UpdateMacros() && result;
}

// Collects names in two ways: the blocks add the lists named by loops, and the root then scans the
// whole text for the prefix, quoted texts included. User-defined instructions are passed over.
void TScript::FindVariables(QStringList& ANames) {
  if (Level == 0) MainScript->Aborting = false;
  try {
    for (const auto& instruction : Items) {
      if (!instruction || instruction->Kind == cmdUserDefined) continue;
      CheckAbort();
      instruction->FindVariables(ANames);
    }
    if (Level != 0) return;
    const QString& text = MainScript->ScriptTxtUpr;
    for (qsizetype i = text.indexOf(VariablePrefix); i >= 0; i = text.indexOf(VariablePrefix, i + 1)) {
      qsizetype end = i + 1;
      while (end < text.size() && !EndsVariableName(text.at(end))) ++end;
      AddName(ANames, text.mid(i + 1, end - i - 1));
    }
  } catch (const EScriptAbort&) {
    // A nested block passes the abort on; the root ends quietly with the names found so far.
    if (Level != 0) throw;
  } catch (const Exception& e) {
    MsgError(QStringLiteral("Błąd w TScript.FindVariables: ||||") + e.Message());
  }
}
