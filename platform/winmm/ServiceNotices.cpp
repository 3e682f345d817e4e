/*
 * Keeps notices in one process-wide queue guarded by a mutex. TellNotice appends a notice and
 * wakes the window named by SetNoticeWindow, and TakeNotices empties the queue in the order the
 * notices were told.
 */
#include "winmm/ServiceNotices.h"

#include <mutex>
#include <utility>

namespace winmm {
namespace {

struct Notices {
  std::mutex lock;
  std::vector<TText> waiting;
  HWND window = NullHwnd;
  UINT message = 0;
};

Notices& TheNotices() {
  static Notices notices;
  return notices;
}

}  // namespace

void TellNotice(const TText& text) {
  Notices& notices = TheNotices();
  HWND window = NullHwnd;
  UINT message = 0;
  {
    const std::lock_guard<std::mutex> hold(notices.lock);
    // The target is copied while the lock is held, and PostMessage is called only after the lock
    // is released.
    notices.waiting.push_back(text);
    window = notices.window;
    message = notices.message;
  }
  if (window != NullHwnd) PostMessage(window, message, 0, 0);
}

std::vector<TText> TakeNotices() {
  Notices& notices = TheNotices();
  const std::lock_guard<std::mutex> hold(notices.lock);
  // Swapping in an empty vector hands each notice out exactly once.
  return std::exchange(notices.waiting, {});
}

void SetNoticeWindow(HWND window, UINT message) {
  Notices& notices = TheNotices();
  const std::lock_guard<std::mutex> hold(notices.lock);
  notices.window = window;
  notices.message = message;
}

}  // namespace winmm
