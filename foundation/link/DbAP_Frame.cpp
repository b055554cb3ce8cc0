#include "foundation/link/DbAP_Frame.h"

#include "foundation/utils/DbConvert.h"
#include "platform/core/CodePages.h"

#include <cstring>


namespace APFrame {

namespace {

void PutBE(QByteArray& AOut, quint64 AValue, int ABytes) {
  for (int i = ABytes - 1; i >= 0; --i) AOut.append(char((AValue >> (8 * i)) & 0xFF));
}

// Where the header field starting at AFrom ends: at the first "{#}" or "{|}",
// or -1 when neither follows. Only the short header is scanned; a reply
// without the marks is looked through once, by memchr.
qsizetype FieldEnd(const QByteArray& A, qsizetype AFrom) {
  const char* p = A.constData();
  const qsizetype n = A.size();
  for (qsizetype i = AFrom; i < n;) {
    const void* hit = std::memchr(p + i, '{', std::size_t(n - i));
    if (!hit) return -1;
    i = static_cast<const char*>(hit) - p;
    if (i + 2 < n && (p[i + 1] == '#' || p[i + 1] == '|') && p[i + 2] == '}') return i;
    ++i;
  }
  return -1;
}

// Cuts one header field off at APos; without either mark the rest is the field.
QByteArray CutHeaderField(const QByteArray& ARaw, qsizetype& APos) {
  const qsizetype at = FieldEnd(ARaw, APos);
  if (at < 0) {
    QByteArray all = ARaw.mid(APos);
    APos = ARaw.size();
    return all;
  }
  QByteArray field = ARaw.mid(APos, at - APos);
  APos = at + 3;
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

TReply SplitReply(QByteArray ARaw, bool AWithServerTime, bool AAllowInflate) {
  TReply r;
  if (ARaw.isEmpty()) return r;
  qsizetype pos = 0;
  r.TimeStamp = CutHeaderField(ARaw, pos);
  if (AWithServerTime) {
    r.ServerTime = CutHeaderField(ARaw, pos);
    r.HasServerTime = true;
  }
  r.TimeToRestart = CutHeaderField(ARaw, pos);
  const qsizetype rest = ARaw.size() - pos;
  const char* body = ARaw.constData() + pos;
  if (AAllowInflate && rest >= 2 && uchar(body[0]) == 0x78 && uchar(body[1]) == 0x9C) {
    // Inflated straight from the received bytes, without copying them first.
    r.Body = Inflate(QByteArray::fromRawData(body, rest));
    r.WasCompressed = true;
  } else {
    // An unshared array drops its header by moving its start, not its bytes.
    ARaw.remove(0, pos);
    r.Body = std::move(ARaw);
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
