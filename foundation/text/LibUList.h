#pragma once
// LibUList: a small growable list of numbers, each kept both as an integer and
// as a floating-point value, tagged with the kind it was added as.

#include "platform/core/DateTime.h"

#include <vector>

enum class TUItemKind { ikInteger, ikDouble, ikDate, ikDateTime };

struct TUItem {
  qint32 iVal = 0;
  double dVal = 0;
  TUItemKind ItemKind = TUItemKind::ikInteger;
};

class TUList {
public:
  TUList() = default;

  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }

  void Add(int AValue);
  // iVal is the value truncated toward zero, clamped to the 32-bit range
  // (a NaN gives 0).
  void Add(double AValue);
  // Both tag their items ikDateTime; iVal holds the whole days.
  void AddDate(TDateTime AValue);
  void AddDT(TDateTime AValue);

  // Read directly by the users of the list.
  std::vector<TUItem> FItems;
};
