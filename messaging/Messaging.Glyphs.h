#pragma once
// The small status pictures of the mail and SMS recipient grids.

#include "platform/ui/Graphics.h"

namespace Messaging {

enum class TStatusGlyph { sgValid, sgInvalid, sgMissing };

// A 16-pixel picture: a green tick square, a red cross square, a grey dash.
TBitmap StatusGlyph(TStatusGlyph AKind);

}  // namespace Messaging
