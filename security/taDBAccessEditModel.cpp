#include "security/taDBAccessEditModel.h"

#include <algorithm>
#include <functional>

namespace {

const QString kNone = QStringLiteral("none");
const QString kUnlimited = QStringLiteral("-1");

int Norm(int ACode) { return ACode < 0 ? 0 : ACode; }

void ForEachNode(const std::vector<std::unique_ptr<TRightsNode>>& ARoots,
                 const std::function<void(TRightsNode*)>& AVisit) {
  for (const auto& n : ARoots) {
    AVisit(n.get());
    ForEachNode(n->Children, AVisit);
  }
}

TRightsNode* Root(TRightsNode* ANode) {
  while (ANode->Parent) ANode = ANode->Parent;
  return ANode;
}

}  // namespace

QString SemAccShort(int ASemAcc) {
  static const QStringList forms = {QStringLiteral("Bież."),    QStringLiteral("Zam."),     QStringLiteral("B i Z"),
                                    QStringLiteral("B i Prz."), QStringLiteral("Z i Prz."), QStringLiteral("B,Z i P"),
                                    QStringLiteral("Wsz."),     QStringLiteral("-")};
  return ASemAcc >= 0 && ASemAcc < forms.size() ? forms[ASemAcc] : QStringLiteral("?");
}

QString TRightsRow::Text() const {
  QStringList f{QString::number(Kind)};
  for (int c : Did) f << QString::number(c);
  for (int c : Ewd) f << QString::number(c);
  for (int v : {Branch, Styp, Ssys, Profile, SemLo, SemHi, SemAcc}) f << QString::number(v);
  f << ChrgTypes;
  return f.join(QStringLiteral("{#}"));
}

// ------------------------------------------------------------ building

QString TDBAccessEditModel::BuildTree(const std::vector<TUnitRow>& ARows, int ADepth, int ALevels,
                                      std::vector<std::unique_ptr<TRightsNode>>& ARoots) {
  ARoots.clear();
  const int depth = std::min(ADepth, ALevels);
  if (depth <= 0) return QString();
  std::vector<TRightsNode*> last(std::size_t(ALevels), nullptr);
  const TUnitRow* previous = nullptr;
  for (const TUnitRow& row : ARows) {
    int level = -1;
    if (!previous) {
      level = 0;
      for (int l = depth - 1; l > 0; --l)
        if (row.Codes[l] > 0) {
          level = l;
          break;
        }
    } else {
      for (int l = depth - 1; l >= 0; --l)
        if (row.Codes[l] > 0 && row.Codes[l] != previous->Codes[l]) {
          level = l;
          break;
        }
    }
    previous = &row;
    if (level < 0) continue;
    auto node = std::make_unique<TRightsNode>();
    node->Name = row.Name;
    for (int l = 0; l <= level; ++l) node->Codes[l] = row.Codes[l];
    TRightsNode* parent = level > 0 ? last[level - 1] : nullptr;
    if (level > 0) {
      bool ok = parent != nullptr;
      for (int l = 0; ok && l < level; ++l) ok = parent->Codes[l] == row.Codes[l];
      if (!ok) return row.Name;
    }
    node->Parent = parent;
    TRightsNode* raw = node.get();
    if (parent) parent->Children.push_back(std::move(node));
    else ARoots.push_back(std::move(node));
    last[level] = raw;
    for (int l = level + 1; l < ALevels; ++l) last[l] = nullptr;
  }
  return QString();
}

QString TDBAccessEditModel::BuildEwdTree(const std::vector<TUnitRow>& ARows) {
  return BuildTree(ARows, Limits.TreeEwd, 5, EwdRoots);
}

QString TDBAccessEditModel::BuildDidTree(const std::vector<TUnitRow>& ARows) {
  return BuildTree(ARows, Limits.TreeDid, 3, DidRoots);
}

TRightsNode* TDBAccessEditModel::FindEwd(const std::array<int, 5>& ACodes) const {
  TRightsNode* found = nullptr;
  ForEachNode(EwdRoots, [&](TRightsNode* n) {
    if (found) return;
    bool same = true;
    for (int l = 0; same && l < 5; ++l) same = n->Codes[l] == Norm(ACodes[l]);
    if (same) found = n;
  });
  return found;
}

TRightsNode* TDBAccessEditModel::FindDid(const std::array<int, 3>& ACodes) const {
  TRightsNode* found = nullptr;
  ForEachNode(DidRoots, [&](TRightsNode* n) {
    if (!found && n->Codes[0] == Norm(ACodes[0]) && n->Codes[1] == Norm(ACodes[1]) && n->Codes[2] == Norm(ACodes[2]))
      found = n;
  });
  return found;
}

// ------------------------------------------------------------ rules

int TDBAccessEditModel::NextNodeRight(int AIcon) {
  switch (AIcon) {
    case 1: case 7: return 2;
    case 2: case 8: return 3;
    case 3: case 9: return 4;
    case 4: case 10: return 0;
    default: return 1;
  }
}

int TDBAccessEditModel::NextCombinationRight(int AKind) { return AKind >= 4 ? 0 : AKind + 1; }

std::vector<TCombination>& TDBAccessEditModel::Combinations(TRightsNode* ANode) {
  if (ANode->CombosBuilt) return ANode->Combos;
  ANode->CombosBuilt = true;
  for (const TMjrDefRow& d : MjrDef) {
    if (d.Codes != ANode->Codes) continue;
    TCombination c{d.Branch, d.Styp, d.Ssys, d.Profile, 0, {d.SemLo, d.SemHi, 0, QString()}};
    for (const TRightsRow& r : Stored) {
      bool same = Norm(r.Branch) == d.Branch && Norm(r.Styp) == d.Styp && Norm(r.Ssys) == d.Ssys &&
                  Norm(r.Profile) == d.Profile;
      for (int l = 0; same && l < 5; ++l) same = Norm(r.Ewd[l]) == d.Codes[l];
      if (!same) continue;
      c.Kind = r.Kind % 6;
      c.Det = {r.SemLo, r.SemHi, std::max(0, r.SemAcc), r.ChrgTypes == kUnlimited ? QString() : r.ChrgTypes};
      break;
    }
    ANode->Combos.push_back(c);
  }
  return ANode->Combos;
}

TRightsDetails TDBAccessEditModel::Effective(const TRightsDetails& D) const {
  TRightsDetails e;
  e.From = Limits.SemNoPanel() ? std::max(0, D.From) : -1;
  e.To = Limits.SemNoPanel() ? std::max(0, D.To) : -1;
  e.SemAcc = Limits.RecSemAccPanel() ? std::max(0, D.SemAcc) : -1;
  e.ChrgTypes = Limits.ChargePanel() ? D.ChrgTypes : QString();
  return e;
}

bool TDBAccessEditModel::SameDetails(const TRightsDetails& A, const TRightsDetails& B) const {
  return Effective(A) == Effective(B);
}

void TDBAccessEditModel::WorkOutOne(TRightsNode* N) {
  bool haveRef = false, combosDiffer = false;
  int refIcon = 0;
  TRightsDetails ref;
  if (Limits.CombinationPanel() && N->Kind < 6) {
    const auto& combos = Combinations(N);
    if (!combos.empty()) {
      haveRef = true;
      refIcon = combos[0].Kind;
      ref = combos[0].Det;
      for (const TCombination& c : combos)
        if (c.Kind != refIcon || (refIcon != 0 && !SameDetails(c.Det, ref))) combosDiffer = true;
    }
  }
  // A leaf without combination entries has nothing to be worked out from:
  // it keeps its own right.
  int newIcon = haveRef ? refIcon : N->Kind;
  TRightsDetails give = N->Det;
  bool childrenDiffer = false;
  int m = 0;
  if (!N->Children.empty()) {
    const TRightsNode* first = N->Children.front().get();
    const int c = first->Kind;
    const TRightsDetails effRef = Effective(ref);
    childrenDiffer = c == 5 || (haveRef && effRef.From != -1 && effRef.To != -1 && effRef.SemAcc != -1 &&
                                !effRef.ChrgTypes.isEmpty() && !SameDetails(first->Det, ref));
    for (const auto& ch : N->Children) {
      if (ch->Kind != c || (c != 0 && !SameDetails(ch->Det, first->Det))) childrenDiffer = true;
      const int base = ch->Kind % 6;
      if (base > 0 && (m == 0 || base < m)) m = base;
    }
    newIcon = c;
    if (N->Children.size() == 1) give = first->Det;
    else if (c != 0) give = N->Children.back()->Det;
    // Without a reference the node keeps its own details: "-1" here would
    // be saved and change the rows on every load and save.
    else if (haveRef) give = ref;
  }
  if (!childrenDiffer && !combosDiffer) {
    const bool wasGreyed = N->Kind >= 6;
    N->Kind = newIcon;
    N->Det = give;
    if (newIcon < 5 && wasGreyed && !FLoading && !N->Children.empty()) {
      const TRightsDetails down = N->Children.front()->Det;
      for (auto& ch : N->Children) FillDetails(ch.get(), down);
    }
  } else if (!childrenDiffer) {
    N->Kind = 5;
  } else if (N->Parent) {
    N->Kind = Root(N)->Kind % 6 + 6;
  } else {
    N->Kind = m < 5 ? m + 6 : 5;
  }
}

void TDBAccessEditModel::UpdateParentForEwdDet(TRightsNode* ANode) {
  for (TRightsNode* n = ANode; n; n = n->Parent) WorkOutOne(n);
}

void TDBAccessEditModel::WorkOutSubtree(TRightsNode* ANode) {
  for (auto& ch : ANode->Children) WorkOutSubtree(ch.get());
  WorkOutOne(ANode);
}

void TDBAccessEditModel::FillRight(TRightsNode* ANode, int ARight) {
  ANode->Kind = ARight;
  for (TCombination& c : Combinations(ANode)) c.Kind = ARight;
  for (auto& ch : ANode->Children) FillRight(ch.get(), ARight);
}

void TDBAccessEditModel::FillDetails(TRightsNode* ANode, const TRightsDetails& ADetails) {
  ANode->Det = ADetails;
  for (TCombination& c : Combinations(ANode)) c.Det = ADetails;
  for (auto& ch : ANode->Children) FillDetails(ch.get(), ADetails);
}

void TDBAccessEditModel::ClickNode(TRightsNode* ANode) { SetRight(ANode, NextNodeRight(ANode->Kind)); }

void TDBAccessEditModel::SetRight(TRightsNode* ANode, int ARight) {
  if (ReadOnly || !ANode || ARight < 0 || ARight > 4) return;
  if (!FLoading) FillDetails(ANode, ShownDetails);
  FillRight(ANode, ARight);
  WorkOutSubtree(ANode);
  if (ANode->Parent) UpdateParentForEwdDet(ANode->Parent);
  Modified = true;
}

void TDBAccessEditModel::ClickCombination(TRightsNode* ANode, int AIndex) {
  const auto& combos = Combinations(ANode);
  if (AIndex < 0 || AIndex >= int(combos.size())) return;
  SetCombinationRight(ANode, AIndex, NextCombinationRight(combos[std::size_t(AIndex)].Kind));
}

void TDBAccessEditModel::SetCombinationRight(TRightsNode* ANode, int AIndex, int ARight) {
  if (ReadOnly || !ANode) return;
  auto& combos = Combinations(ANode);
  if (AIndex < 0 || AIndex >= int(combos.size()) || ARight < 0 || ARight > 4) return;
  combos[std::size_t(AIndex)].Kind = ARight;
  UpdateParentForEwdDet(ANode);
  Modified = true;
}

void TDBAccessEditModel::SetDetails(TRightsNode* ANode, const TRightsDetails& ADetails) {
  if (ReadOnly || !ANode) return;
  FillDetails(ANode, ADetails);
  UpdateParentForEwdDet(ANode);
  Modified = true;
}

void TDBAccessEditModel::WorkOutDidOne(TRightsNode* N) {
  if (N->Children.empty()) return;
  const TRightsNode* first = N->Children.front().get();
  bool alike = true;
  int m = 0;
  for (const auto& ch : N->Children) {
    if (ch->Kind != first->Kind || (first->Kind != 0 && ch->Det.SemAcc != first->Det.SemAcc)) alike = false;
    const int base = ch->Kind % 6;
    if (base > 0 && (m == 0 || base < m)) m = base;
  }
  if (alike) {
    N->Kind = first->Kind;
    N->Det.SemAcc = first->Det.SemAcc;
  } else {
    N->Kind = m < 5 ? m + 6 : 5;
  }
}

void TDBAccessEditModel::UpdateParentForDid(TRightsNode* ANode) {
  for (TRightsNode* n = ANode; n; n = n->Parent) WorkOutDidOne(n);
}

void TDBAccessEditModel::ClickDidNode(TRightsNode* ANode) { SetDidRight(ANode, NextNodeRight(ANode->Kind)); }

void TDBAccessEditModel::SetDidRight(TRightsNode* ANode, int ARight) {
  if (ReadOnly || !ANode || ARight < 0 || ARight > 4) return;
  std::function<void(TRightsNode*)> fill = [&](TRightsNode* n) {
    n->Kind = ARight;
    for (auto& ch : n->Children) fill(ch.get());
  };
  fill(ANode);
  if (ANode->Parent) UpdateParentForDid(ANode->Parent);
  Modified = true;
}

void TDBAccessEditModel::SetDidSemAcc(TRightsNode* ANode, int ASemAcc) {
  if (ReadOnly || !ANode) return;
  std::function<void(TRightsNode*)> fill = [&](TRightsNode* n) {
    n->Det.SemAcc = ASemAcc;
    for (auto& ch : n->Children) fill(ch.get());
  };
  fill(ANode);
  if (ANode->Parent) UpdateParentForDid(ANode->Parent);
  Modified = true;
}

QString TDBAccessEditModel::ChargeText(const std::vector<bool>& AOn) const {
  QStringList codes;
  for (int i = 0; i < ChargeCodes.size(); ++i)
    if (i < int(AOn.size()) && AOn[std::size_t(i)]) codes << ChargeCodes[i];
  if (codes.size() == ChargeCodes.size()) return QString();
  return codes.isEmpty() ? kNone : codes.join(u'.');
}

std::vector<int> TDBAccessEditModel::ChargeIcons(const QString& AChrgTypes, int AIcon) const {
  const QStringList named = AChrgTypes.split(u'.', Qt::SkipEmptyParts);
  std::vector<int> icons;
  for (const QString& code : ChargeCodes)
    icons.push_back(AChrgTypes.isEmpty() || named.contains(code) ? AIcon : 0);
  return icons;
}

QString TDBAccessEditModel::ClickCharge(const QString& AChrgTypes, int AIcon, int AIndex) const {
  std::vector<int> icons = ChargeIcons(AChrgTypes, AIcon);
  for (int i = 0; i < int(icons.size()); ++i) {
    int& icon = icons[std::size_t(i)];
    if (AIndex == AllOn) icon = AIcon;
    else if (AIndex == AllOff) icon = 0;
    else if (i == AIndex) icon = icon != 0 ? 0 : AIcon;
  }
  std::vector<bool> on;
  for (int icon : icons) on.push_back(icon != 0);
  return ChargeText(on);
}

void TDBAccessEditModel::SetCombinationDetails(TRightsNode* ANode, int AIndex, const TRightsDetails& ADetails) {
  if (ReadOnly || !ANode) return;
  auto& combos = Combinations(ANode);
  if (AIndex < 0 || AIndex >= int(combos.size())) return;
  combos[std::size_t(AIndex)].Det = ADetails;
  UpdateParentForEwdDet(ANode);
  Modified = true;
}

QString TDBAccessEditModel::LegendText(int AIcon) {
  static const char* const kTexts[] = {"Brak uprawnień",
                                       "Tylko do odczytu",
                                       "Odczyt i edycja",
                                       "Odczyt, edycja i dodawanie",
                                       "Odczyt, edycja, dodawanie i kasowanie",
                                       "Kombinacje Filia/Studia/Dyplom mają różne upraw."};
  if (AIcon >= 0 && AIcon <= 5) return QString::fromUtf8(kTexts[AIcon]);
  return AIcon <= 10 ? QStringLiteral("Podgałęzie mają różne uprawnienia") : QString();
}

QString TDBAccessEditModel::CombinationText(const TCombination& C, const QString& ANames) const {
  QString text = ANames;
  if (Limits.SemNoPanel()) text += QStringLiteral(" [%1 - %2]").arg(C.Det.From).arg(C.Det.To);
  if (Limits.RecSemAccPanel()) text += QStringLiteral(" [") + SemAccShort(C.Det.SemAcc) + u']';
  if (Limits.ChargePanel()) {
    if (C.Det.ChrgTypes == kNone) text += QStringLiteral(" : Brak dostępu do typów opłat");
    else if (!C.Det.ChrgTypes.isEmpty()) text += QStringLiteral(" : Wybrane typy opłat");
  }
  return text;
}

QString TDBAccessEditModel::NodeText(const TRightsNode* N) const {
  if (N->Kind >= 5) return N->Name;
  TCombination asEntry;
  asEntry.Det = N->Det;
  return CombinationText(asEntry, N->Name);
}

// ------------------------------------------------------------ saving

TRightsRow TDBAccessEditModel::EwdRow(const TRightsNode* N, const TCombination* C) const {
  TRightsRow r;
  r.Kind = C ? C->Kind : N->Kind;
  for (int l = 0; l < 5; ++l) r.Ewd[std::size_t(l)] = Limits.TreeEwd > l ? N->Codes[std::size_t(l)] : -1;
  r.Branch = Limits.Branch ? (C ? C->Branch : 0) : -1;
  r.Styp = Limits.Styp ? (C ? C->Styp : 0) : -1;
  r.Ssys = Limits.Ssys ? (C ? C->Ssys : 0) : -1;
  r.Profile = Limits.Profile ? (C ? C->Profile : 0) : -1;
  const TRightsDetails& d = C ? C->Det : N->Det;
  r.SemLo = Limits.SemNo ? d.From : -1;
  r.SemHi = Limits.SemNo ? d.To : -1;
  r.SemAcc = Limits.SemAcc ? d.SemAcc : -1;
  r.ChrgTypes = Limits.ChrgType ? d.ChrgTypes : kUnlimited;
  return r;
}

TRightsRow TDBAccessEditModel::DidRow(const TRightsNode* N) const {
  TRightsRow r;
  r.Kind = N->Kind;
  for (int l = 0; l < 3; ++l) r.Did[std::size_t(l)] = Limits.TreeDid > l ? N->Codes[std::size_t(l)] : -1;
  r.SemAcc = Limits.SemAcc ? N->Det.SemAcc : -1;
  r.ChrgTypes = QStringLiteral("-");
  return r;
}

void TDBAccessEditModel::VisitEwd(TRightsNode* N, std::vector<TRightsRow>& ARows) {
  const TRightsNode* P = N->Parent;
  const auto write = [&](const TCombination* C) {
    const int kind = C ? C->Kind : N->Kind;
    if (kind == 0 && !P) return;
    ARows.push_back(EwdRow(N, C));
  };
  if (N->Kind == 5 && Limits.CombinationPanel()) {
    for (const TCombination& c : Combinations(N)) write(&c);
    return;
  }
  if (N->Kind <= 5) {
    if (!P || P->Kind != N->Kind + 6 || N->Kind == 0 || !SameDetails(N->Det, P->Det)) write(nullptr);
    return;
  }
  if (!P || P->Kind != N->Kind || !SameDetails(N->Det, P->Det)) write(nullptr);
  for (auto& ch : N->Children) VisitEwd(ch.get(), ARows);
}

void TDBAccessEditModel::VisitDid(TRightsNode* N, std::vector<TRightsRow>& ARows) {
  const TRightsNode* P = N->Parent;
  const bool same = P && (!Limits.DidSemAccPanel() || P->Det.SemAcc == N->Det.SemAcc);
  const auto write = [&] {
    if (N->Kind == 0 && !P) return;
    ARows.push_back(DidRow(N));
  };
  if (N->Kind < 6) {
    if (!P || P->Kind != N->Kind + 6 || !same) write();
    return;
  }
  if (!P || P->Kind != N->Kind || !same) write();
  for (auto& ch : N->Children) VisitDid(ch.get(), ARows);
}

std::vector<TRightsRow> TDBAccessEditModel::SaveRows() {
  std::vector<TRightsRow> rows;
  if (Limits.TreeEwd > 0)
    for (auto& n : EwdRoots) VisitEwd(n.get(), rows);
  if (Limits.TreeDid > 0)
    for (auto& n : DidRoots) VisitDid(n.get(), rows);
  return rows;
}

// ------------------------------------------------------------ loading

void TDBAccessEditModel::LoadRows(const std::vector<TRightsRow>& ARows) {
  Stored = ARows;
  ForEachNode(EwdRoots, [](TRightsNode* n) {
    n->Combos.clear();
    n->CombosBuilt = false;
  });
  const bool readOnly = ReadOnly;
  ReadOnly = false;
  FLoading = true;
  for (const TRightsRow& r : ARows) {
    const bool didactic = r.Ewd[0] < 0 && r.Did[0] >= 0;
    if (didactic) {
      if (TRightsNode* n = FindDid(r.Did)) {
        SetDidRight(n, r.Kind % 6);
        if (r.SemAcc >= 0) SetDidSemAcc(n, r.SemAcc);
      }
      continue;
    }
    TRightsNode* n = FindEwd(r.Ewd);
    if (!n) continue;
    const bool combination = r.Branch > 0 || r.Styp > 0 || r.Ssys > 0 || r.Profile > 0;
    const TRightsDetails det{r.SemLo, r.SemHi, std::max(0, r.SemAcc), r.ChrgTypes == kUnlimited ? QString() : r.ChrgTypes};
    if (!combination) {
      FillDetails(n, det);
      SetRight(n, r.Kind % 6);
      continue;
    }
    auto& combos = Combinations(n);
    for (std::size_t i = 0; i < combos.size(); ++i) {
      TCombination& c = combos[i];
      if (c.Branch == Norm(r.Branch) && c.Styp == Norm(r.Styp) && c.Ssys == Norm(r.Ssys) && c.Profile == Norm(r.Profile)) {
        c.Kind = r.Kind % 6;
        c.Det = det;
        UpdateParentForEwdDet(n);
        break;
      }
    }
  }
  FLoading = false;
  ReadOnly = readOnly;
  Modified = false;
}
