// Window handles and posted messages: the one way other threads talk to the controls.
#pragma once

#include <cstdint>
#include <functional>

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle; 0 is no window. Handles are never reused within a run, so a message posted to
// a window that has been destroyed is dropped, never delivered to a newer window.
enum class HWND : std::uintptr_t {};
inline constexpr HWND NullHwnd{0};

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// Safe from any thread. Messages are delivered in posting order on the user-interface thread to
// the window's WndProc; returns false when no window has this handle.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// A hidden utility window with its own procedure (no control behind it). The procedure runs on
// the user-interface thread; exceptions it raises go to Application->HandleException.
HWND AllocateHWnd(std::function<void(TMessage&)> windowProc);
void DeallocateHWnd(HWND window);
