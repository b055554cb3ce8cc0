#include "foundation/link/DbAP_Frame.h"

#include "foundation/utils/DbConvert.h"
#include "platform/core/CodePages.h"


namespace APFrame {

namespace {

void PutBE(QByteArray& AOut, quint64 AValue, int ABytes) {
  for (int i = ABytes - 1; i >= 0; --i) AOut.append(char((AValue >> (8 * i)) & 0xFF));
}

// Cuts one header field: up to the first "{#}" or "{|}". Without either, the
// rest is the field.
QByteArray CutHeaderField(QByteArray& ARest) {
  const qsizetype f = ARest.indexOf("{#}");
  const qsizetype r = ARest.indexOf("{|}");
  qsizetype at = f;
  if (at < 0 || (r >= 0 && r < at)) at = r;
  if (at < 0) {
    QByteArray all = ARest;
    ARest.clear();
    return all;
  }
  QByteArray field = ARest.left(at);
  ARest.remove(0, at + 3);
  return field;
}

}  // namespace

quint64 HeadNumber(const QString& AText) {
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  return ok ? quint64(v) : 0;
}

QString HeaderText(const QString& ACode, const QString& AStatementID, const QString& ARowLimit) {
  if (ACode == QLatin1String("02")) {
    const QString limit = ARowLimit.isEmpty() ? QStringLiteral("0") : ARowLimit;
    return ACode + QStringLiteral("{#}") + AStatementID + QStringLiteral("{#}") + limit + QStringLiteral("{#}");
  }
  return ACode + QStringLiteral("{#}");
}

QByteArray BuildFrame(const QString& ACode, const QString& AStatementID, const QString& ARowLimit,
                      const QByteArray& ABody, quint64 ATimeStamp, quint64 AUserID, bool ACompress) {
  const QByteArray header = ToAnsi(HeaderText(ACode, AStatementID, ARowLimit));
  const qsizetype length = header.size() + ABody.size() + 2;
  if (length > MaxRequestLength)
    throw EAPRequestTooLong(
        QStringLiteral("Przekroczona dozwolona długość zapytania do AP.||Proszę skontaktować się z producentem Tarvo.||||") +
        FromAnsi(ABody));
  QByteArray out;
  out.reserve(17 + 4 + length);
  PutBE(out, quint64(length), 4);
  PutBE(out, ATimeStamp, 8);
  PutBE(out, AUserID, 8);
  out.append(ACompress ? '\x01' : '\x00');
  out.append(header);
  out.append(ABody);
  out.append("\r\n", 2);
  return out;
}

quint32 FrameLength(const QByteArray& AFrame) {
  if (AFrame.size() < 4) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(AFrame.constData());
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

TReply SplitReply(const QByteArray& ARaw, bool AWithServerTime, bool AAllowInflate) {
  TReply r;
  if (ARaw.isEmpty()) return r;
  QByteArray rest = ARaw;
  r.TimeStamp = CutHeaderField(rest);
  if (AWithServerTime) {
    r.ServerTime = CutHeaderField(rest);
    r.HasServerTime = true;
  }
  r.TimeToRestart = CutHeaderField(rest);
  if (AAllowInflate && rest.size() >= 2 && uchar(rest[0]) == 0x78 && uchar(rest[1]) == 0x9C) {
    r.Body = Inflate(rest);
    r.WasCompressed = true;
  } else {
    r.Body = rest;
  }
  return r;
}

QByteArray Inflate(const QByteArray& AData, qsizetype AMaxLength) {
  try {
    return ZDecompressBytes(AData, AMaxLength);
  } catch (const Exception& e) {
    throw EAPReplyError(QStringLiteral("Uszkodzona skompresowana odpowiedź serwera (%1)").arg(e.Message()));
  }
}

}  // namespace APFrame
