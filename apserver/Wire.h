#pragma once
// The request frame and the reply envelope of the application server, and the
// Windows-1250 text that travels inside them.
//
// Request frame: 4 bytes length L (big-endian), 8 bytes configuration
// timestamp, 8 bytes user id, 1 byte compression flag, then L bytes: the header
// text ("NN{#}", for "02" also "<statement id>{#}<row limit>{#}"), the body and
// CR LF. L is at most 60000.
// Reply: the byte count in decimal, "{#}", then that many bytes: the header
// fields (timestamp, server time except for "00", time to restart), each
// closed by "{#}", and the body, zlib-compressed when the client allows it
// and the body is large.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace apserver {

inline constexpr std::size_t kFrameHeadSize = 21;
inline constexpr std::uint32_t kMaxFrameLength = 60000;
// Bodies at least this long are compressed when the client accepts it. A
// shorter one goes faster as it is over the loopback or a LAN than through
// the compressor and the client's inflating (a page of a few hundred rows).
inline constexpr std::size_t kCompressThreshold = 65536;

inline constexpr std::string_view kFieldSep = "{#}";
inline constexpr std::string_view kRowSep = "{|}";

struct TRequest {
  std::uint64_t TimeStamp = 0;
  std::uint64_t UserId = 0;
  bool Compress = false;
  std::string Code;         // two digits
  std::string StatementId;  // "02" only
  std::int64_t RowLimit = 0;  // "02" only
  std::string Body;         // Windows-1250 bytes, without the closing CR LF
};

enum class TFrameStatus { Complete, NeedMore, Malformed };

struct TFrameResult {
  TFrameStatus Status = TFrameStatus::NeedMore;
  std::size_t Consumed = 0;  // bytes of one whole frame when Complete
  std::string Error;         // the reason when Malformed
  TRequest Request;
};

// Length field of a 21-byte head (the bytes that follow the head).
std::uint32_t FrameLength(std::string_view AHead);

// Checks a length field: empty when acceptable, else the reason.
std::string CheckFrameLength(std::uint32_t ALength);

// Reads one frame from the front of AData.
TFrameResult ParseFrame(std::string_view AData);

// Builds a request frame (the client side; used by tests and tools).
std::string BuildFrame(const TRequest& ARequest);

struct TReplyHead {
  std::string TimeStamp = "0";
  std::string ServerTime;        // omitted for "00"
  bool WithServerTime = true;
  std::string TimeToRestart;     // "" or e.g. "12.30"
};

// The whole reply as it goes on the wire: "<n>{#}" and n bytes.
std::string BuildReply(const TReplyHead& AHead, std::string_view ABody, bool ACompress);

// zlib at the fastest level, with the default level's header (the stream
// starts with 0x78 0x9C).
std::string Deflate(std::string_view AData);

// ---- A compressed body made as its pieces come ----
// The same stream Deflate makes of all the pieces fed, one after the other,
// so that a long body is compressed while the rest of it is still read:
// the pieces are gathered into chunks, and a thread of the deflater's own
// compresses each chunk while the caller makes the next. A body shorter
// than one chunk is compressed by Finish, on the caller's thread.
class TDeflater {
public:
  // AChunk: the size of the chunks handed to the compressing thread.
  explicit TDeflater(std::size_t AChunk = 256 * 1024);
  ~TDeflater();
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  void Feed(std::string_view APiece);
  std::size_t Fed() const { return FFed; }
  // The whole stream; nothing may be fed after it.
  std::string Finish();

private:
  struct TStream;
  void Hand(std::string AChunk);
  std::unique_ptr<TStream> FStream;
  std::string FChunk;  // gathered, not yet handed on
  std::size_t FFed = 0;
  std::size_t FChunkSize;
};
// The reply as BuildReply makes it of a body it compresses, from the body
// compressed already.
std::string BuildReplyDeflated(const TReplyHead& AHead, std::string_view ADeflatedBody);
// ---- end of the compressed body made as it comes ----
// Inflates a zlib stream; nullopt when it is not one.
std::optional<std::string> Inflate(std::string_view AData);

// Windows-1250 <-> UTF-8. Characters that Windows-1250 lacks become "?";
// bytes that it leaves undefined become U+FFFD.
std::string Utf8ToCp1250(std::string_view AText);
std::string Cp1250ToUtf8(std::string_view AText);
// ISO-8859-1 <-> UTF-8 (for BLOBs stored in that encoding).
std::string Latin1ToUtf8(std::string_view AText);
std::string Utf8ToLatin1(std::string_view AText);

// AUtf8 converted as Utf8ToCp1250 does, appended to AOut.
void AppendCp1250(std::string& AOut, std::string_view AUtf8);
// A reply field appended to AOut: AValue with CR LF as "{@}", then "{#}";
// AValue converted to Windows-1250 on the way when ACp1250 (the text the
// whole field would become through Utf8ToCp1250).
void AppendField(std::string& AOut, std::string_view AValue, bool ACp1250 = false);

// Splits ABody at "{#}" into at most AMaxParts pieces (the last piece keeps
// any further separators); AMaxParts 0 means no limit.
std::vector<std::string> SplitFields(std::string_view ABody, std::size_t AMaxParts = 0);

// Builds a reply body of fields and rows.
class TBodyBuilder {
public:
  explicit TBodyBuilder(std::string_view AStatus = "OK") { Field(AStatus); }
  // A value followed by "{#}"; CR LF inside it becomes "{@}".
  TBodyBuilder& Field(std::string_view AValue);
  // A value that cannot hold CR LF (a number, a date, a flag), as Field
  // writes it, without looking for them.
  TBodyBuilder& Plain(std::string_view AValue) {
    FText.append(AValue).append(kFieldSep);
    return *this;
  }
  TBodyBuilder& Null() { return Field("null"); }
  TBodyBuilder& EndRow() {
    FText += kRowSep;
    return *this;
  }
  const std::string& Text() const { return FText; }
  std::string Take() { return std::move(FText); }

private:
  std::string FText;
};

// ---- A reply body compressed while it is built ----
// A body of fields and rows in UTF-8 that, when the client takes compressed
// replies, goes to a TDeflater in Windows-1250 a piece at a time as its rows
// end, so that the compressing runs beside the building of the rest. Its
// reply is the one the whole text would get: compressed when the client
// allows it and the Windows-1250 body is at least kCompressThreshold long.
class TDeflatingBody {
public:
  explicit TDeflatingBody(bool ACompress) : FCompress(ACompress) {}
  TBodyBuilder& Body() { return FBody; }
  // After a row's end: what has gathered since the last piece goes on when
  // it is long enough.
  void RowEnded() {
    if (FCompress && FBody.Text().size() - FHanded >= kPiece) Hand();
  }
  // The body ended: its compressed form in ADeflated and nothing given back,
  // or the UTF-8 text (ADeflated left empty).
  std::string Finish(std::string& ADeflated);

private:
  static constexpr std::size_t kPiece = 64 * 1024;
  void Hand();
  bool FCompress;
  TBodyBuilder FBody{};
  std::size_t FHanded = 0;  // the text's bytes handed on
  std::optional<TDeflater> FStream;
  std::string FPiece;  // the piece in Windows-1250
};
// ---- end of the reply body compressed while it is built ----

// Whether AText is a plain SQL identifier (letters, digits, "_" and "$",
// not starting with a digit), so it may be put into a statement.
bool IsIdentifier(std::string_view AText);

}  // namespace apserver
