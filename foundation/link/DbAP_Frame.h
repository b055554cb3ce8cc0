#pragma once
// The request frame and the reply envelope of the server link, as bytes.
//
// Frame: length (4 bytes, big-endian; header text + body + CR LF), the
// configuration timestamp and the user id (8 bytes each, big-endian), the
// compression flag (1 byte), the header text ("02{#}id{#}limit{#}" or "NN{#}"),
// the body and CR LF.
//
// Reply: after the length prefix (read by the socket) come the header fields
// (configuration timestamp; server time, except for "00"; time to restart),
// each ended by the first "{#}" or "{|}", then the body, which may be a zlib
// stream.

#include "platform/core/SysUtils.h"

#include <QByteArray>
#include <QString>

TARVO_DECLARE_EXCEPTION(EAPRequestTooLong, Exception);
TARVO_DECLARE_EXCEPTION(EAPReplyError, Exception);

namespace APFrame {

// Highest length value of a request (header text + body + CR LF).
inline constexpr qsizetype MaxRequestLength = 60000;
// Bounds of a reply as it travels and once inflated.
inline constexpr qsizetype MaxReplyLength = 256 * 1024 * 1024;
inline constexpr qsizetype MaxInflatedLength = 256 * 1024 * 1024;

// The text of a 64-bit head field: the number, or 0 when the text is none.
quint64 HeadNumber(const QString& AText);

// "02{#}" + id + "{#}" + limit (0 when empty) + "{#}" for "02", else code + "{#}".
QString HeaderText(const QString& ACode, const QString& AStatementID, const QString& ARowLimit);

// The whole frame. Raises EAPRequestTooLong (message + body text) when the
// length value would exceed MaxRequestLength. ABody is in the wire code page.
QByteArray BuildFrame(const QString& ACode, const QString& AStatementID, const QString& ARowLimit,
                      const QByteArray& ABody, quint64 ATimeStamp, quint64 AUserID, bool ACompress);

// The length value a frame carries (its bytes 0..3).
quint32 FrameLength(const QByteArray& AFrame);

struct TReply {
  QByteArray TimeStamp;
  QByteArray ServerTime;
  bool HasServerTime = false;
  QByteArray TimeToRestart;
  QByteArray Body;  // inflated when it was compressed
  bool WasCompressed = false;
};

// Takes a reply apart. AWithServerTime is false for "00". The body is inflated
// only when AAllowInflate is set and it begins with 0x78 0x9C. Raises
// EAPReplyError when the compressed body is broken or inflates past the bound.
TReply SplitReply(QByteArray ARaw, bool AWithServerTime, bool AAllowInflate);

// zlib (RFC 1950) inflate with an output bound; raises EAPReplyError.
QByteArray Inflate(const QByteArray& AData, qsizetype AMaxLength = MaxInflatedLength);

}  // namespace APFrame
