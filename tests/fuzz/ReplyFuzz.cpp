// Arbitrary bytes through the reply envelope and the field readers.

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Frame.h"
#include "platform/core/CodePages.h"

#include <cstddef>
#include <cstdint>

// Feeds the same bytes to the envelope splitter, then, decoded to text, to the field cutters and
// result checks. Nothing compares the values read, so a failure shows as a crash, a sanitizer
// report or an exception other than EAPReplyError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray raw(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // The flag's byte stays in the input: 0x31 sets withTime and still begins the reply.
  const bool withTime = ASize > 0 && (AData[0] & 1);
  try {
    const APFrame::TReply reply = APFrame::SplitReply(raw, withTime, true);
    (void)reply;
  } catch (const EAPReplyError&) {
  }

  QString text = FromAnsi(raw);
  // Keeps the whole text for the calls after the loop, whatever the cutters leave.
  QString copy = text;
  QString field;
  int i = 0;
  double d = 0;
  bool b = false;
  TDateTime when;
  // The cap ends the loop even if a cutter leaves text unshortened; n = 5 returns to the first
  // cutter.
  for (int n = 0; n < 64 && !text.isEmpty(); ++n) {
    switch (n % 5) {
      case 0: AP::CutFirstField(text, field); break;
      case 1: AP::CutFieldAsInteger(text, i, -1); break;
      case 2: AP::CutFieldAsFloat(text, d, -1); break;
      case 3: AP::CutFieldAsBoolean(text, b, false); break;
      case 4: AP::CutFieldAsDateTime(text, when, TDateTime(1)); break;
    }
  }
  AP::CutToSeparator(copy, field, QStringLiteral("{|}"));
  AP::IsResultOK(copy);
  AP::ShowServerError(FromAnsi(raw));
  return 0;
}
