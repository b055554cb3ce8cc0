#pragma once
// Parameters of template statements and operands of expressions, parsed
// once into a small tree of nodes (literal text, "$" references, text
// function calls) that translates into its current value on every run.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TVariableCUBE;
class TTextFunction;

// True when the text reads as a number with either "." or "," as the
// decimal separator; AValue gets it.
bool TryReadNumber(const QString& AText, double& AValue);

// The text without one pair of double quotes that encloses it whole.
QString RemoveEnclosingQuotes(const QString& AText);

class TNode {
public:
  virtual ~TNode() = default;
  virtual QString Translate() = 0;
  virtual QString Representation() const = 0;
  virtual bool IsString() const { return false; }
  // Set for parameters that name a variable instead of reading it.
  bool Raw = false;
};
using TNodePtr = std::unique_ptr<TNode>;

class TStringNode : public TNode {
public:
  explicit TStringNode(const QString& AText) : Text(AText) {}
  QString Translate() override { return Text; }
  QString Representation() const override;
  // True when the text does not read as a number.
  bool IsString() const override;
  QString Text;
};

class TVariableNode : public TNode {
public:
  TVariableNode(const QString& AName, TVariableCUBE& AStore) : VariableName(AName), FStore(AStore) {}
  QString Translate() override;
  QString Representation() const override;
  // Upper case; an indexed reference keeps its bracket part as written.
  QString VariableName;

protected:
  TVariableCUBE& FStore;
};

// The variable holds the name of the variable to read.
class TNestedVariableNode : public TVariableNode {
public:
  using TVariableNode::TVariableNode;
  QString Translate() override;
  QString Representation() const override;
};

class TTextFunctionNode : public TNode {
public:
  TTextFunctionNode(TTextFunction& AFunction, std::vector<TNodePtr> AParams);
  // Raises EValidationException on a wrong argument count.
  QString Translate() override;
  QString Representation() const override;
  const std::vector<TNodePtr>& Params() const { return FParams; }

private:
  QStringList FTranslatedParams;
  QString FFunctionName;
  TTextFunction& FFunction;
  std::vector<TNodePtr> FParams;
};

class TEmptyNode : public TNode {
public:
  QString Translate() override { return QString(); }
  QString Representation() const override { return QStringLiteral("<EMPTY NODE>"); }
};

class TNodeContainer : public TNode {
public:
  explicit TNodeContainer(std::vector<TNodePtr> ANodes) : FNodes(std::move(ANodes)) {}
  QString Translate() override;
  QString Representation() const override;
  const std::vector<TNodePtr>& Nodes() const { return FNodes; }

private:
  std::vector<TNodePtr> FNodes;
};

class TNodeParser {
public:
  // References read AStore (the shared store by default).
  explicit TNodeParser(TVariableCUBE* AStore = nullptr);

  // A tree for the text: an empty node, the one node, or a container.
  // Never fails.
  TNodePtr Parse(const QString& AText, bool APropagateBackslash = false);
  // The node of the first reference or call of the text; an empty node
  // when there is none.
  TNodePtr ParseOneEntity(const QString& AText);

  // Calls nested deeper than this stay literal text.
  static constexpr int MaxCallDepth = 64;

private:
  enum TParserIdentifierType { pitNone, pitVarible, pitNestedVariable, pitIndexedVariable, pitFunction };

  TNodeParser(TVariableCUBE& AStore, int ADepth) : FStore(AStore), FDepth(ADepth) {}
  void Start(const QString& AText);
  // Finds the next reference from the current position and makes its node
  // (null for a call kept as literal text); false when none is left.
  bool NextEntity(TNodePtr& ANode);
  TNodePtr MakeNode(TParserIdentifierType AType, const QString& AIdentifier, qsizetype AEnd);

  TVariableCUBE& FStore;
  int FDepth = 0;
  QString FText;
  QString FTextUpper;
  qsizetype FCurrentPosition = 0;    // 0-based
  qsizetype FIdentifierPosition = 0;  // of the "$"
  bool FPropagateBackslash = false;
};
