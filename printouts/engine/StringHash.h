#pragma once
// The string comparer that keys every text map of the printout engine, and
// the engine's named timing counters.
//
// Keys compare exactly (letter case counts), so callers upper-case names
// before they use them as keys.

#include <QString>
#include <QtGlobal>
#include <unordered_map>

class THashComparer {
public:
  virtual ~THashComparer() = default;
  // Character for character, letter case significant.
  virtual bool Equals(const QString& ALeft, const QString& ARight) const { return ALeft == ARight; }
  virtual qint32 GetHashCode(const QString& AValue) const { return 0; }
};

// h starts at 0; per UTF-16 unit h := h * 2166136261 (mod 2^32), h := h xor
// unit; the result read as a signed 32-bit integer.
class TFNVHashComparer : public THashComparer {
public:
  qint32 GetHashCode(const QString& AValue) const override;
};

// The one comparer of the program.
const THashComparer& SharedHashComparer();

struct TSharedTextHash {
  size_t operator()(const QString& AKey) const {
    return size_t(quint32(SharedHashComparer().GetHashCode(AKey)));
  }
};
struct TSharedTextEqual {
  bool operator()(const QString& A, const QString& B) const { return SharedHashComparer().Equals(A, B); }
};

// Every text-keyed map of the engine.
template <typename T>
using TTextMap = std::unordered_map<QString, T, TSharedTextHash, TSharedTextEqual>;

// ------------------------------------------------------------ timing counters

struct TProfData {
  QString PartName;
  int Count = 0;
  float Time = 0;  // total seconds
  float MinTime = 2147483648.0f;
  float MaxTime = 0;
  qint64 iStart = 0;
  qint64 iStop = 0;
  bool bStarted = false;
};

// The counters run only while a frequency is set (counter ticks per second);
// 0, the start value, switches them off. EnableProfiling(true) sets the
// frequency of the monotonic clock behind the counters (nanoseconds).
void SetProfFrequency(qint64 AFrequency);
qint64 ProfFrequency();
void EnableProfiling(bool AOn);

// Sections are found by name ignoring letter case.
int ProfFind(const QString& AName);
int ProfAdd(const QString& AName);
void ProfStart(const QString& AName);
void ProfStop(const QString& AName);
const TProfData& ProfSection(int AIndex);
int ProfSectionCount();
float ProfTotalTime();
// Forgets every section and the total (for tests and a new measurement).
void ProfClear();
