#pragma once
// The frames of MDI child windows. A child's own bounds are those of its
// client area; its title bar and borders lie around them. These place and
// measure a child by the outside of its frame, in the main form's MDI area.

#include "platform/ui/Classes.h"

class TCustomForm;

// The outer bounds of a child's frame; its own bounds when it has none.
TRect MDIChildFrameBounds(const TCustomForm* AChild);
// Places a child so that its frame covers ABounds (the client area gets what
// lies inside the frame, within the child's constraints).
void SetMDIChildFrameBounds(TCustomForm* AChild, const TRect& ABounds);
