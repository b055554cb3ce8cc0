#pragma once
// The pick lists that the printout header tag MONIT_PICKLIST offers for a
// parameter, registered by kind after login: each shows its window and
// hands back the chosen value formatted.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

enum TPicklistType { ptTeacher };

class IPicklist {
public:
  virtual ~IPicklist() = default;
  // Shows the pick list; AText is the first chosen item by the first format
  // (an empty format without one), empty when nothing was chosen.
  virtual void Pick(const QStringList& AFormats, QString& AText, bool AMultipleChoice) = 0;
  virtual void Reset() = 0;
};

// The pick list of each kind: a maker, so that each use gets a fresh window.
using TPicklistMaker = std::function<std::unique_ptr<IPicklist>()>;

inline std::map<TPicklistType, TPicklistMaker>& PicklistRegistry() {
  static std::map<TPicklistType, TPicklistMaker> registry;
  return registry;
}

inline void RegisterPicklist(TPicklistType AType, TPicklistMaker AMaker) {
  if (AMaker) PicklistRegistry()[AType] = std::move(AMaker);
  else PicklistRegistry().erase(AType);
}

// A new pick list of the kind; null when none is registered.
inline std::unique_ptr<IPicklist> MakePicklist(TPicklistType AType) {
  const auto found = PicklistRegistry().find(AType);
  return found == PicklistRegistry().end() || !found->second ? nullptr : found->second();
}
