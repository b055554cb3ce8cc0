// The request-frame reader of the stand-in server on arbitrary bytes: it must
// either read a frame, ask for more, or refuse with a reason, and a frame it
// reads must come out of BuildFrame unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "apserver/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  using namespace apserver;
  const std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  const TFrameResult r = ParseFrame(input);
  switch (r.Status) {
    case TFrameStatus::NeedMore:
      if (ASize >= kFrameHeadSize && ASize >= kFrameHeadSize + FrameLength(input)) std::abort();
      break;
    case TFrameStatus::Malformed:
      if (r.Error.empty()) std::abort();
      break;
    case TFrameStatus::Complete: {
      if (r.Consumed > ASize || FrameLength(input) > kMaxFrameLength) std::abort();
      // Command "02" frames with a row limit of leading zeros read back in the short form.
      const TFrameResult again = ParseFrame(BuildFrame(r.Request));
      if (again.Status != TFrameStatus::Complete || again.Request.Body != r.Request.Body ||
          again.Request.Code != r.Request.Code || again.Request.StatementId != r.Request.StatementId ||
          again.Request.RowLimit != r.Request.RowLimit || again.Request.UserId != r.Request.UserId)
        std::abort();
      // The body is text in Windows-1250: decoding never fails.
      (void)Cp1250ToUtf8(r.Request.Body);
      (void)SplitFields(r.Request.Body, 5);
      break;
    }
  }
  return 0;
}
