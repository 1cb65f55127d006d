// Tracking what changed on the composed screen, so that a back end is shown
// only the pixels that changed.
#pragma once

#include "platform/win.h"

namespace user {

void MarkScreenDirty(const RECT& screenArea);
void MarkWholeScreenDirty();
// Composes the changed part and hands it to the back end; nothing when
// nothing changed.
void PresentChanges();

}  // namespace user
