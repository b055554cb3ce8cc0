#pragma once
// The mark configuration of DIC_MARK_CONF: which mark numbers belong to which
// closing kind of a course.

#include <QList>
#include <QMap>
#include <memory>

struct TMarkConfig {
  int Closing = 0;  // COURSE_CLOSE
  int Markno = 0;   // MARK_NO
  int Mark = 0;     // MARK
};

class TMarksConfig {
public:
  explicit TMarksConfig(QList<TMarkConfig> AMarksConfig = {}) : FMarksConfig(std::move(AMarksConfig)) {}

  const QList<TMarkConfig>& MarksConfig() const { return FMarksConfig; }
  // The distinct mark numbers of a closing kind in the order of their first
  // row; null when no row has that kind.
  const QList<int>* GetMarknos(int AClosing);

private:
  QList<TMarkConfig> FMarksConfig;
  std::unique_ptr<QMap<int, QList<int>>> FMarknoByClosing;  // built on first use
};
