/*
 * Groups the configured mark numbers by closing kind on first request: rows (1, 5), (1, 6), (1, 5)
 * give kind 1 the list 5, 6.
 */
#include "middletier/DataModel.G.MarkConfig.h"

const QList<int>* TMarksConfig::GetMarknos(int AClosing) {
  if (!FMarknoByClosing) {
    FMarknoByClosing = std::make_unique<QMap<int, QList<int>>>();
    for (const TMarkConfig& c : FMarksConfig) {
      QList<int>& list = (*FMarknoByClosing)[c.Closing];
      if (!list.contains(c.Markno)) list << c.Markno;
    }
  }
  const auto it = FMarknoByClosing->constFind(AClosing);
  return it == FMarknoByClosing->constEnd() ? nullptr : &*it;
}
