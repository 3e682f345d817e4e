#include "audio/CallbackWindows.h"

namespace {

// Counts the handlers of one window that are running, also when one ends by an exception.
class TDepthGuard {
 public:
  explicit TDepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~TDepthGuard() { --depth_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

// Owned by the stream, shown nowhere: a hidden child of the window that owns the stream.
TCallBackWin::TCallBackWin(TComponent* AOwner, TMessages messages)
    : TWinControl(AOwner), messages_(messages) {
  Hide();
  if (auto* ownerWindow = dynamic_cast<TWinControl*>(AOwner->Owner())) SetParent(ownerWindow);
}

void TCallBackWin::WndProc(TMessage& message) {
  TDepthGuard running(depth_);
  TAudioIO* stream = Stream();
  if (message.Msg == messages_.Open) {
    if (stream != nullptr && stream->OnStart) stream->OnStart(this);
  } else if (message.Msg == messages_.Close) {
    closeHandled_ = true;
    if (stream != nullptr && stream->OnStop) stream->OnStop(this);
  } else if (message.Msg == messages_.BufferBack) {
    if (stream != nullptr) stream->BufferReturned(this);
  } else {
    TWinControl::WndProc(message);
  }
}

TCallBackWinIn::TCallBackWinIn(TComponent* AOwner, TAudioIn*& streamRef)
    : TCallBackWin(AOwner, {MM_WIM_OPEN, MM_WIM_CLOSE, MM_WIM_DATA}), StreamRef(streamRef) {}

TCallBackWinOut::TCallBackWinOut(TComponent* AOwner, TAudioOut*& streamRef)
    : TCallBackWin(AOwner, {MM_WOM_OPEN, MM_WOM_CLOSE, MM_WOM_DONE}), StreamRef(streamRef) {}
