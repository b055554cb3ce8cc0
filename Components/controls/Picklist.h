#pragma once
// A pick list another window can open without knowing its class: Pick
// shows it modally and gives the chosen entry formatted by the first of
// the formats (empty when nothing was chosen); Reset forgets the last
// choice.

#include <QString>
#include <QStringList>

class IPicklist {
public:
  virtual ~IPicklist() = default;
  virtual void Reset() = 0;
  virtual void Pick(const QStringList& AFormats, QString& AResult, bool AMultipleChoice) = 0;
};
