// What the sound service has to tell the user that is no failed call: a recording the virtual
// card cannot play, say. A notice may be told from any thread (a device's worker); the program
// names a window to be woken by a message, and takes the notices on its own thread.
#pragma once

#include <vector>

#include "vcl/Messages.h"
#include "vcl/Translation.h"

namespace winmm {

// Keeps `text` for TakeNotices and posts the message named in SetNoticeWindow, if any.
void TellNotice(const TText& text);
// The notices told since the last call, in order.
std::vector<TText> TakeNotices();
// `window` gets `message` posted for every notice told; NullHwnd: nobody is woken.
void SetNoticeWindow(HWND window, UINT message);

}  // namespace winmm
