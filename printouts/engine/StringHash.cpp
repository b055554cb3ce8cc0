/*
 * Hashes text for the engine's text maps and adds up run times per named section. The sections sit
 * in one shared state made on first use. ProfStart finds or adds a section and notes the counter;
 * ProfStop turns the ticks since then into seconds and books them on the section and on the total.
 * Both do nothing while the frequency is 0.
 */
#include "printouts/engine/StringHash.h"

#include "platform/core/SysUtils.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

qint32 TFNVHashComparer::GetHashCode(const QString& AValue) const {
  quint32 h = 0;
  for (QChar c : AValue) {
    // The multiplication comes before the xor, so the first unit enters unchanged: "A" hashes to
    // 65, and an empty text to 0. Unsigned arithmetic makes the overflow wrap.
    h *= 2166136261u;
    h ^= c.unicode();
  }
  return qint32(h);
}

const THashComparer& SharedHashComparer() {
  static const TFNVHashComparer comparer;
  return comparer;
}

namespace {

struct TProfState {
  std::vector<TProfData> Sections;
  float Total = 0;
  qint64 Frequency = 0;
  QElapsedTimer Clock;
};

TProfState& Prof() {
  static TProfState state;
  return state;
}

qint64 ReadCounter() {
  TProfState& p = Prof();
  // The clock starts at the first reading, so counter values only have meaning as differences.
  if (!p.Clock.isValid()) p.Clock.start();
  return p.Clock.nsecsElapsed();
}

}  // namespace

void SetProfFrequency(qint64 AFrequency) { Prof().Frequency = std::max<qint64>(AFrequency, 0); }
qint64 ProfFrequency() { return Prof().Frequency; }
void EnableProfiling(bool AOn) { SetProfFrequency(AOn ? 1000000000 : 0); }

int ProfFind(const QString& AName) {
  const auto& s = Prof().Sections;
  for (size_t i = 0; i < s.size(); ++i)
    if (SameText(s[i].PartName, AName)) return int(i);
  return -1;
}

int ProfAdd(const QString& AName) {
  const int i = ProfFind(AName);
  if (i >= 0) return i;
  TProfData d;
  d.PartName = AName;
  Prof().Sections.push_back(d);
  return int(Prof().Sections.size()) - 1;
}

void ProfStart(const QString& AName) {
  if (Prof().Frequency == 0) return;
  const int i = ProfAdd(AName);
  // Starting a section that still runs books the time so far as one finished run, then begins a
  // new one.
  if (Prof().Sections[size_t(i)].bStarted) ProfStop(AName);
  TProfData& d = Prof().Sections[size_t(i)];
  d.bStarted = true;
  d.iStart = ReadCounter();
}

void ProfStop(const QString& AName) {
  TProfState& p = Prof();
  if (p.Frequency == 0) return;
  // Read before the search by name, so that search does not count as section time.
  const qint64 now = ReadCounter();
  const int i = ProfFind(AName);
  if (i < 0 || !p.Sections[size_t(i)].bStarted) return;
  TProfData& d = p.Sections[size_t(i)];
  d.iStop = now;
  d.bStarted = false;
  const float secs = float(double(d.iStop - d.iStart) / double(p.Frequency));
  p.Total += secs;
  d.Time += secs;
  ++d.Count;
  d.MinTime = std::min(d.MinTime, secs);
  d.MaxTime = std::max(d.MaxTime, secs);
}

const TProfData& ProfSection(int AIndex) { return Prof().Sections.at(size_t(AIndex)); }
int ProfSectionCount() { return int(Prof().Sections.size()); }
float ProfTotalTime() { return Prof().Total; }

void ProfClear() {
  Prof().Sections.clear();
  Prof().Total = 0;
}
