#include "apserver/Wire.h"

#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace apserver {

namespace {

std::uint64_t ReadBE(std::string_view AData, std::size_t APos, std::size_t ASize) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < ASize; ++i) v = (v << 8) | static_cast<unsigned char>(AData[APos + i]);
  return v;
}

void WriteBE(std::string& AOut, std::uint64_t AValue, std::size_t ASize) {
  for (std::size_t i = ASize; i-- > 0;) AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

bool AllDigits(std::string_view AText) {
  if (AText.empty()) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  return true;
}

// Cuts the text before the next "{#}"; false when there is none.
bool CutField(std::string_view& AText, std::string_view& AField) {
  const auto pos = AText.find(kFieldSep);
  if (pos == std::string_view::npos) return false;
  AField = AText.substr(0, pos);
  AText.remove_prefix(pos + kFieldSep.size());
  return true;
}

// iconv with one substitute for what cannot be converted.
std::string Convert(const char* ATo, const char* AFrom, std::string_view AText, std::string_view ASubstitute,
                    bool AFromUtf8) {
  struct TCloser {
    void operator()(void* h) const { iconv_close(static_cast<iconv_t>(h)); }
  };
  iconv_t h = iconv_open(ATo, AFrom);
  if (h == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::unique_ptr<void, TCloser> guard(h);
  std::string out;
  out.reserve(AText.size() + AText.size() / 2 + 8);
  char* in = const_cast<char*>(AText.data());
  std::size_t inLeft = AText.size();
  char buf[4096];
  while (inLeft > 0) {
    char* o = buf;
    std::size_t oLeft = sizeof buf;
    const std::size_t r = iconv(h, &in, &inLeft, &o, &oLeft);
    out.append(buf, o - buf);
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: skip one input character and put the substitute.
    std::size_t skip = 1;
    if (AFromUtf8) {
      const auto c = static_cast<unsigned char>(*in);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
      for (std::size_t i = 1; i < skip; ++i)
        if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
          skip = i;
          break;
        }
    }
    in += skip;
    inLeft -= skip;
    out += ASubstitute;
    iconv(h, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// Windows-1250 both ways through one table of its 256 bytes, made once from
// iconv. The results are iconv's own, "?" and U+FFFD standing for what has
// no counterpart, and an invalid UTF-8 sequence losing as many bytes as
// Convert skips.
class TCp1250 {
public:
  static const TCp1250& Get() {
    static const TCp1250 table;
    return table;
  }

  std::string ToUtf8(std::string_view ABytes) const {
    std::string out;
    out.reserve(ABytes.size() + ABytes.size() / 8 + 8);
    for (char c : ABytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80)
        out += c;
      else
        out += FUtf8[b];
    }
    return out;
  }

  void AppendFromUtf8(std::string& out, std::string_view AText) const {
    const auto* p = reinterpret_cast<const unsigned char*>(AText.data());
    const auto* end = p + AText.size();
    while (p < end) {
      const unsigned char c = *p;
      if (c < 0x80) {
        // The plain run up to the next multi-byte character, at once,
        // looked at eight bytes a time.
        const auto* q = p + 1;
        for (std::uint64_t w; end - q >= 8; q += 8) {
          std::memcpy(&w, q, 8);
          if (w & 0x8080808080808080ULL) break;
        }
        while (q < end && *q < 0x80) ++q;
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
        p = q;
        continue;
      }
      std::size_t len = 0;
      const std::uint32_t cp = Decode(p, static_cast<std::size_t>(end - p), len);
      const auto it = cp ? FBytes.find(cp) : FBytes.end();
      if (it != FBytes.end()) {
        out += it->second;
        p += len;
        continue;
      }
      // Not valid, or not in the code page: the bytes Convert skips, one "?".
      std::size_t skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      skip = std::min(skip, static_cast<std::size_t>(end - p));
      for (std::size_t i = 1; i < skip; ++i)
        if ((p[i] & 0xC0) != 0x80) {
          skip = i;
          break;
        }
      out += '?';
      p += skip;
    }
  }

private:
  TCp1250() {
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      FUtf8[b] = Convert("UTF-8", "WINDOWS-1250", std::string_view(&byte, 1), "\xEF\xBF\xBD", false);
      std::size_t len = 0;
      const auto* u = reinterpret_cast<const unsigned char*>(FUtf8[b].data());
      const std::uint32_t cp = Decode(u, FUtf8[b].size(), len);
      if (cp && cp != 0xFFFD && len == FUtf8[b].size()) FBytes.emplace(cp, byte);
    }
  }

  // The code point of a well-formed UTF-8 sequence of two to four bytes at
  // AText (its length in ALen); 0 when it is not one.
  static std::uint32_t Decode(const unsigned char* AText, std::size_t ALeft, std::size_t& ALen) {
    const unsigned char c = AText[0];
    std::uint32_t cp;
    std::uint32_t least;
    if (c >= 0xC2 && c <= 0xDF) {
      ALen = 2, cp = c & 0x1Fu, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      ALen = 3, cp = c & 0x0Fu, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      ALen = 4, cp = c & 0x07u, least = 0x10000;
    } else {
      return 0;
    }
    if (ALen > ALeft) return 0;
    for (std::size_t i = 1; i < ALen; ++i) {
      if ((AText[i] & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (AText[i] & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp;
  }

  std::array<std::string, 256> FUtf8;
  std::unordered_map<std::uint32_t, char> FBytes;  // code point -> byte, above ASCII
};

}  // namespace

std::uint32_t FrameLength(std::string_view AHead) {
  if (AHead.size() < 4) return 0;
  return static_cast<std::uint32_t>(ReadBE(AHead, 0, 4));
}

std::string CheckFrameLength(std::uint32_t ALength) {
  if (ALength > kMaxFrameLength)
    return "frame length " + std::to_string(ALength) + " exceeds " + std::to_string(kMaxFrameLength);
  if (ALength < 2 + 5) return "frame length " + std::to_string(ALength) + " is too short for a header";
  return {};
}

TFrameResult ParseFrame(std::string_view AData) {
  TFrameResult r;
  if (AData.size() < kFrameHeadSize) return r;
  const std::uint32_t len = FrameLength(AData);
  r.Error = CheckFrameLength(len);
  if (!r.Error.empty()) {
    r.Status = TFrameStatus::Malformed;
    return r;
  }
  if (AData.size() < kFrameHeadSize + len) return r;
  r.Consumed = kFrameHeadSize + len;
  auto fail = [&](std::string AWhy) {
    r.Status = TFrameStatus::Malformed;
    r.Error = std::move(AWhy);
    return r;
  };
  TRequest& q = r.Request;
  q.TimeStamp = ReadBE(AData, 4, 8);
  q.UserId = ReadBE(AData, 12, 8);
  const auto flag = static_cast<unsigned char>(AData[20]);
  if (flag > 1) return fail("compression flag " + std::to_string(flag) + " is neither 0 nor 1");
  q.Compress = flag == 1;
  std::string_view text = AData.substr(kFrameHeadSize, len);
  if (text.substr(text.size() - 2) != "\r\n") return fail("frame does not end with CR LF");
  text.remove_suffix(2);
  std::string_view code;
  if (!CutField(text, code) || code.size() != 2 || !AllDigits(code)) return fail("header has no two-digit command code");
  q.Code = std::string(code);
  if (q.Code == "02") {
    std::string_view id, limit;
    if (!CutField(text, id)) return fail("command 02 has no statement id");
    if (!CutField(text, limit)) return fail("command 02 has no row limit");
    if (!limit.empty()) {
      if (!AllDigits(limit) || limit.size() > 9) return fail("row limit is not a decimal number");
      q.RowLimit = std::stoll(std::string(limit));
    }
    q.StatementId = std::string(id);
  }
  q.Body = std::string(text);
  r.Status = TFrameStatus::Complete;
  return r;
}

std::string BuildFrame(const TRequest& ARequest) {
  std::string text = ARequest.Code + std::string(kFieldSep);
  if (ARequest.Code == "02")
    text += ARequest.StatementId + std::string(kFieldSep) + std::to_string(ARequest.RowLimit) + std::string(kFieldSep);
  text += ARequest.Body;
  text += "\r\n";
  std::string out;
  out.reserve(kFrameHeadSize + text.size());
  WriteBE(out, text.size(), 4);
  WriteBE(out, ARequest.TimeStamp, 8);
  WriteBE(out, ARequest.UserId, 8);
  out.push_back(ARequest.Compress ? 1 : 0);
  out += text;
  return out;
}

namespace {

// The fastest level: replies are made once and read at once, over loopback
// or a LAN. The client knows a compressed body only by the header 0x78 0x9C,
// the one the default level writes; the header's level bits are a mere note
// (RFC 1950, FLEVEL), so the stream carries that header whatever level made
// it (0x789C is a multiple of 31, as the check bits require). The stream
// goes into a buffer that is not cleared first: compress2 writes what it
// gives back.
struct TDeflated {
  std::unique_ptr<char[]> Data;
  std::size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

// One compressor per thread, reset for each body: the stream compress2
// makes, without setting up the compressor's tables of some 300 KB (on
// glibc the largest of them mapped and faulted in afresh) for every reply.
struct TThreadDeflater {
  z_stream Z{};
  bool Ready = false;
  ~TThreadDeflater() {
    if (Ready) deflateEnd(&Z);
  }
};

z_stream* ThreadDeflater() {
  thread_local TThreadDeflater d;
  if (d.Ready) return deflateReset(&d.Z) == Z_OK ? &d.Z : nullptr;
  if (deflateInit(&d.Z, Z_BEST_SPEED) != Z_OK) return nullptr;
  d.Ready = true;
  return &d.Z;
}

TDeflated DeflateToBuffer(std::string_view AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  TDeflated out{std::unique_ptr<char[]>(new char[size]), 0};
  z_stream* z = AData.size() <= std::numeric_limits<uInt>::max() && size <= std::numeric_limits<uInt>::max()
                    ? ThreadDeflater()
                    : nullptr;
  if (z) {
    // The bound leaves room for the whole stream at once.
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    z->avail_in = static_cast<uInt>(AData.size());
    z->next_out = reinterpret_cast<Bytef*>(out.Data.get());
    z->avail_out = static_cast<uInt>(size);
    if (deflate(z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib compression failed");
    size = z->total_out;
  } else if (compress2(reinterpret_cast<Bytef*>(out.Data.get()), &size, reinterpret_cast<const Bytef*>(AData.data()),
                       static_cast<uLong>(AData.size()), Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("zlib compression failed");
  }
  if (size < 2) throw std::runtime_error("zlib compression failed");
  out.Size = size;
  out.Data[1] = '\x9C';
  return out;
}

}  // namespace

namespace {

std::string Assemble(const TReplyHead& AHead, std::string_view ABody) {
  std::string head = AHead.TimeStamp + std::string(kFieldSep);
  if (AHead.WithServerTime) head += AHead.ServerTime + std::string(kFieldSep);
  head += AHead.TimeToRestart + std::string(kFieldSep);
  // The whole reply made once, in a string of its final size.
  const std::string count = std::to_string(head.size() + ABody.size());
  std::string out;
  out.reserve(count.size() + kFieldSep.size() + head.size() + ABody.size());
  out += count;
  out += kFieldSep;
  out += head;
  out += ABody;
  return out;
}

}  // namespace

std::string BuildReply(const TReplyHead& AHead, std::string_view ABody, bool ACompress) {
  if (!ACompress) return Assemble(AHead, ABody);
  return Assemble(AHead, DeflateToBuffer(ABody).View());
}

std::string BuildReplyDeflated(const TReplyHead& AHead, std::string_view ADeflatedBody) {
  return Assemble(AHead, ADeflatedBody);
}

// The stream of compress2 at the same level, made by deflate over the
// chunks without flushing between them (deflate cuts its blocks by what it
// has seen, not by how the input came), by one thread at a time: the
// compressing thread while the deflater is fed, then Finish's caller.
struct TDeflater::TStream {
  z_stream Z{};
  bool Ready = false;
  std::string Out;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::string> Queue;  // handed on, not yet compressed
  bool Closing = false;           // no more chunks come
  bool Failed = false;
  std::thread Worker;

  ~TStream() {
    {
      // Left without Finish: what is still queued is not worth compressing.
      std::lock_guard g(Lock);
      Queue.clear();
    }
    Close();
    if (Ready) deflateEnd(&Z);
  }

  // Room for more of the stream when the output is full: the buffer doubles.
  void Room() {
    if (Z.avail_out > 0) return;
    const std::size_t used = Out.size();
    Out.resize(std::max<std::size_t>(used * 2, 65536));
    Z.next_out = reinterpret_cast<Bytef*>(Out.data() + used);
    Z.avail_out = static_cast<uInt>(Out.size() - used);
  }

  void Compress(std::string_view AData) {
    if (!Ready) {
      if (deflateInit(&Z, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("zlib compression failed");
      Ready = true;
    }
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    Z.avail_in = static_cast<uInt>(AData.size());
    while (Z.avail_in > 0) {
      Room();
      if (deflate(&Z, Z_NO_FLUSH) != Z_OK) throw std::runtime_error("zlib compression failed");
    }
  }

  void Run() {
    std::unique_lock g(Lock);
    while (true) {
      Changed.wait(g, [this] { return !Queue.empty() || Closing; });
      if (Queue.empty()) return;
      std::string chunk = std::move(Queue.front());
      Queue.pop_front();
      g.unlock();
      bool ok = true;
      try {
        Compress(chunk);
      } catch (const std::exception&) {
        ok = false;
      }
      g.lock();
      if (!ok) {
        Failed = true;
        Queue.clear();
        return;
      }
    }
  }

  void Hand(std::string AChunk) {
    {
      std::lock_guard g(Lock);
      if (Failed) return;
      Queue.push_back(std::move(AChunk));
    }
    if (!Worker.joinable()) Worker = std::thread([this] { Run(); });
    Changed.notify_one();
  }

  // Waits for the chunks handed on; false when one of them failed.
  bool Close() {
    if (!Worker.joinable()) return !Failed;
    {
      std::lock_guard g(Lock);
      Closing = true;
    }
    Changed.notify_one();
    Worker.join();
    return !Failed;
  }
};

TDeflater::TDeflater(std::size_t AChunk) : FStream(std::make_unique<TStream>()), FChunkSize(std::max<std::size_t>(AChunk, 1)) {}

TDeflater::~TDeflater() = default;

void TDeflater::Hand(std::string AChunk) { FStream->Hand(std::move(AChunk)); }

void TDeflater::Feed(std::string_view APiece) {
  FFed += APiece.size();
  // The first chunk grows as it fills (most bodies are short); after it,
  // each comes at its full size.
  while (!APiece.empty()) {
    const std::size_t take = std::min(APiece.size(), FChunkSize - FChunk.size());
    FChunk.append(APiece.data(), take);
    APiece.remove_prefix(take);
    if (FChunk.size() == FChunkSize) {
      Hand(std::move(FChunk));
      FChunk = std::string();
      FChunk.reserve(FChunkSize);
    }
  }
}

std::string TDeflater::Finish() {
  TStream& s = *FStream;
  if (!s.Close()) throw std::runtime_error("zlib compression failed");
  s.Compress(FChunk);
  FChunk = std::string();
  z_stream& z = s.Z;
  z.next_in = nullptr;
  z.avail_in = 0;
  int rc;
  do {
    s.Room();
    rc = deflate(&z, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) throw std::runtime_error("zlib compression failed");
  } while (rc != Z_STREAM_END);
  s.Out.resize(s.Out.size() - z.avail_out);
  z.avail_out = 0;
  if (s.Out.size() < 2) throw std::runtime_error("zlib compression failed");
  s.Out[1] = '\x9C';  // the default level's header, as Deflate writes it
  return std::move(s.Out);
}

std::string Deflate(std::string_view AData) { return std::string(DeflateToBuffer(AData).View()); }

std::optional<std::string> Inflate(std::string_view AData) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  z.avail_in = static_cast<uInt>(AData.size());
  std::string out;
  char buf[16384];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      return std::nullopt;
    }
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string Utf8ToCp1250(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  TCp1250::Get().AppendFromUtf8(out, AText);
  return out;
}
void AppendCp1250(std::string& AOut, std::string_view AUtf8) { TCp1250::Get().AppendFromUtf8(AOut, AUtf8); }
std::string Cp1250ToUtf8(std::string_view AText) { return TCp1250::Get().ToUtf8(AText); }
std::string Latin1ToUtf8(std::string_view AText) { return Convert("UTF-8", "ISO-8859-1", AText, "?", false); }
std::string Utf8ToLatin1(std::string_view AText) { return Convert("ISO-8859-1", "UTF-8", AText, "?", true); }

std::vector<std::string> SplitFields(std::string_view ABody, std::size_t AMaxParts) {
  std::vector<std::string> parts;
  while (true) {
    if (AMaxParts && parts.size() + 1 == AMaxParts) break;
    const auto pos = ABody.find(kFieldSep);
    if (pos == std::string_view::npos) break;
    parts.emplace_back(ABody.substr(0, pos));
    ABody.remove_prefix(pos + kFieldSep.size());
  }
  parts.emplace_back(ABody);
  return parts;
}

void AppendField(std::string& AOut, std::string_view AValue, bool ACp1250) {
  // CR LF and the conversion do not meet: both leave plain ASCII as it is.
  const TCp1250* table = ACp1250 ? &TCp1250::Get() : nullptr;
  auto piece = [&](std::string_view APiece) {
    if (table)
      table->AppendFromUtf8(AOut, APiece);
    else
      AOut.append(APiece);
  };
  const char* p = AValue.data();
  const char* end = p + AValue.size();
  while (p < end) {
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (!cr || end - cr < 2) break;
    if (cr[1] != '\n') {
      piece(std::string_view(p, static_cast<std::size_t>(cr + 1 - p)));
      p = cr + 1;
      continue;
    }
    piece(std::string_view(p, static_cast<std::size_t>(cr - p)));
    AOut += "{@}";
    p = cr + 2;
  }
  piece(std::string_view(p, static_cast<std::size_t>(end - p)));
  AOut += kFieldSep;
}

TBodyBuilder& TBodyBuilder::Field(std::string_view AValue) {
  AppendField(FText, AValue);
  return *this;
}

void TDeflatingBody::Hand() {
  const std::string& text = FBody.Text();
  if (!FStream) FStream.emplace(kPiece);
  FPiece.clear();
  AppendCp1250(FPiece, std::string_view(text).substr(FHanded));
  FStream->Feed(FPiece);
  FHanded = text.size();
}

std::string TDeflatingBody::Finish(std::string& ADeflated) {
  ADeflated.clear();
  // A text shorter than the threshold is shorter in Windows-1250 too: it
  // goes as it is, and nothing of it need be handed on.
  const std::size_t size = FBody.Text().size();
  if (FCompress && FHanded < size && (FStream || size >= kCompressThreshold)) Hand();
  if (FStream && FStream->Fed() >= kCompressThreshold) {
    ADeflated = FStream->Finish();
    return {};
  }
  return FBody.Take();
}

bool IsIdentifier(std::string_view AText) {
  if (AText.empty() || AText.size() > 63) return false;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (i > 0 && (digit || c == '$')))) return false;
  }
  return true;
}

}  // namespace apserver
