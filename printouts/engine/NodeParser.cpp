/*
 * Turns template text into nodes whose current value is read later. Parse walks the text with
 * NextEntity, which finds the next reference and lets MakeNode build its node and move the
 * position past it; the text in between becomes string nodes. Arguments of a function call go
 * through a new parser one level deeper, which makes the result a tree. The nodes hold references
 * to the variable store and the functions, so both must outlive them.
 */
#include "printouts/engine/NodeParser.h"

#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/Instructions.h"
#include "printouts/engine/TextFunctions.h"
#include "printouts/engine/VariableCUBE.h"

// Tries the dot first and the comma second, so 1.5 and 1,5 both give 1.5 whatever separator the
// program's settings name.
bool TryReadNumber(const QString& AText, double& AValue) {
  TFormatSettings format = FormatSettings();
  format.DecimalSeparator = u'.';
  if (TryStrToFloat(AText, AValue, format)) return true;
  format.DecimalSeparator = u',';
  return TryStrToFloat(AText, AValue, format);
}

// Looks only at the first and last character. The length test keeps a lone quote, which is both at
// once, from being taken for a pair.
QString RemoveEnclosingQuotes(const QString& AText) {
  if (AText.size() >= 2 && AText.startsWith(u'"') && AText.endsWith(u'"')) return AText.mid(1, AText.size() - 2);
  return AText;
}

QString TStringNode::Representation() const { return QStringLiteral("<STRING NODE : %1>").arg(Text); }

bool TStringNode::IsString() const {
  double value = 0;
  return !TryReadNumber(Text, value);
}

QString TVariableNode::Translate() { return Raw ? VariableName : FStore.Translate(VariableName); }

QString TVariableNode::Representation() const { return QStringLiteral("<VARIABLE NODE : %1>").arg(VariableName); }

// The inner lookup gives a name and the outer one its value: when A holds B, the result is the
// value of B.
QString TNestedVariableNode::Translate() { return FStore.Translate(FStore.Translate(VariableName)); }

QString TNestedVariableNode::Representation() const {
  return QStringLiteral("<NESTED_VARIABLE NODE : %1>").arg(VariableName);
}

TTextFunctionNode::TTextFunctionNode(TTextFunction& AFunction, std::vector<TNodePtr> AParams)
    : FFunctionName(AFunction.Name()), FFunction(AFunction), FParams(std::move(AParams)) {}

QString TTextFunctionNode::Translate() {
  FTranslatedParams.clear();
  for (const TNodePtr& param : FParams) FTranslatedParams << param->Translate();
  return FFunction.Call(FTranslatedParams);
}

QString TTextFunctionNode::Representation() const {
  return QStringLiteral("<TEXT FUNCTION NODE : %1>").arg(FFunctionName);
}

QString TNodeContainer::Translate() {
  QString out;
  for (const TNodePtr& node : FNodes) out += node->Translate();
  return out;
}

QString TNodeContainer::Representation() const {
  QString out = QStringLiteral("<NODE CONTAINER: ");
  for (const TNodePtr& node : FNodes) out += node->Representation() + u' ';
  return out + u'>';
}

namespace {

// Expects a character already in upper case. Letters outside A to Z end a name, so $KWOTĘ refers
// to KWOT and leaves Ę as text.
bool IsIdentChar(QChar C) {
  const char16_t c = C.unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_';
}

} // namespace

TNodeParser::TNodeParser(TVariableCUBE* AStore) : FStore(AStore ? *AStore : VariableCUBE()) {}

// Both copies are indexed with the same positions, so upper-casing must keep the length of the
// text.
void TNodeParser::Start(const QString& AText) {
  FText = AText;
  FTextUpper = UpperCasePL(AText);
  FCurrentPosition = 0;
}

bool TNodeParser::NextEntity(TNodePtr& ANode) {
  ANode.reset();
  const qsizetype n = FText.size();
  qsizetype from = FCurrentPosition;
  while (true) {
    const qsizetype dollar = FText.indexOf(VariablePrefix, from);
    if (dollar < 0 || dollar + 1 >= n) return false;
    qsizetype i = dollar + 1;
    int extraSigns = 0;
    while (i < n && FTextUpper.at(i) == VariablePrefix) {
      ++extraSigns;
      ++i;
    }
    const qsizetype start = i;
    while (i < n && IsIdentChar(FTextUpper.at(i))) ++i;
    if (i == start) {
      if (i >= n) return false;
      from = i;
      continue;
    }
    // One extra sign changes nothing: $$A reads A like $A, and $$$A is the nested form. A bracket
    // or parenthesis right after the name overrides this choice.
    TParserIdentifierType type = extraSigns >= 2 ? pitNestedVariable : pitVarible;
    if (i < n && FTextUpper.at(i) == u'(')
      type = pitFunction;
    else if (i < n && FTextUpper.at(i) == u'[')
      type = pitIndexedVariable;
    FIdentifierPosition = dollar;
    ANode = MakeNode(type, FTextUpper.mid(start, i - start), i);
    return true;
  }
}

TNodePtr TNodeParser::MakeNode(TParserIdentifierType AType, const QString& AIdentifier, qsizetype AEnd) {
  FCurrentPosition = AEnd;
  switch (AType) {
    case pitNestedVariable: return std::make_unique<TNestedVariableNode>(AIdentifier, FStore);
    case pitIndexedVariable: {
      int depth = 0;
      qsizetype i = AEnd;
      // Counts nested brackets to find the one that closes the first, so $T[$I[1]] is one
      // reference; when none closes it, the reference takes the rest of the text.
      for (; i < FText.size(); ++i) {
        if (FText.at(i) == u'[') ++depth;
        if (FText.at(i) == u']' && --depth == 0) break;
      }
      FCurrentPosition = i < FText.size() ? i + 1 : FText.size();
      return std::make_unique<TVariableNode>(AIdentifier + FText.mid(AEnd, FCurrentPosition - AEnd), FStore);
    }
    case pitFunction: {
      TTextFunction* function = TTextFunctionRegistry::Instance().Find(AIdentifier);
      // No such function: the reference, then the "(" as literal text.
      if (!function) return std::make_unique<TVariableNode>(AIdentifier, FStore);
      // Too deep: the call stays literal text.
      if (FDepth >= MaxCallDepth) return nullptr;
      qsizetype end = -1;
      const QString paramsText = ReadCallParams(FText, AEnd, end);
      FCurrentPosition = end >= 0 ? end + 1 : FText.size();
      std::vector<TNodePtr> params;
      // A separate parser is needed because Parse overwrites the text and position this one still
      // has to continue from.
      for (const QString& param : function->SplitParams(paramsText))
        params.push_back(TNodeParser(FStore, FDepth + 1).Parse(param, FPropagateBackslash));
      return std::make_unique<TTextFunctionNode>(*function, std::move(params));
    }
    default: return std::make_unique<TVariableNode>(AIdentifier, FStore);
  }
}

TNodePtr TNodeParser::Parse(const QString& AText, bool APropagateBackslash) {
  FPropagateBackslash = APropagateBackslash;
  Start(AText);
  std::vector<TNodePtr> nodes;
  qsizetype lastPosition = 0;
  TNodePtr node;
  while (NextEntity(node)) {
    // lastPosition stays where it was, so the skipped reference joins the next piece of literal
    // text.
    if (!node) continue;  // kept as literal text
    if (FIdentifierPosition > lastPosition)
      nodes.push_back(std::make_unique<TStringNode>(FText.mid(lastPosition, FIdentifierPosition - lastPosition)));
    nodes.push_back(std::move(node));
    lastPosition = FCurrentPosition;
  }
  if (lastPosition < FText.size()) nodes.push_back(std::make_unique<TStringNode>(FText.mid(lastPosition)));
  if (nodes.empty()) return std::make_unique<TEmptyNode>();
  // A single node is returned without a container, so a caller still sees the IsString answer of a
  // plain text.
  if (nodes.size() == 1) return std::move(nodes.front());
  return std::make_unique<TNodeContainer>(std::move(nodes));
}

TNodePtr TNodeParser::ParseOneEntity(const QString& AText) {
  Start(AText);
  TNodePtr node;
  while (NextEntity(node))
    if (node) return node;
  return std::make_unique<TEmptyNode>();
}
