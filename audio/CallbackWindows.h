// The hidden windows through which a wave device reports to its stream. Each open of a stream
// gets a window of its own, so whatever a device posts reaches the window of that open and
// never a later one.
#pragma once

#include "audio/AudioIO.h"

class TCallBackWin : public TWinControl {
 public:
  // The device's message numbers for open, close and a returned buffer.
  struct TMessages {
    UINT Open, Close, BufferBack;
  };

  TCallBackWin(TComponent* AOwner, TMessages messages);

  void WndProc(TMessage& message) override;

  DWORD_PTR Callback() const { return static_cast<DWORD_PTR>(Handle()); }
  void DeviceAttached() { deviceAttached_ = true; }
  // Nothing more will be posted here (its device never opened, or its close was handled) and
  // no handler of this window is running: the stream may destroy it.
  bool Disposable() const { return (!deviceAttached_ || closeHandled_) && depth_ == 0; }

 protected:
  virtual TAudioIO* Stream() const = 0;  // through StreamRef, on every message

 private:
  TMessages messages_;
  bool deviceAttached_ = false;
  bool closeHandled_ = false;
  int depth_ = 0;  // handlers of this window running (an event handler may pump messages)
};

class TCallBackWinIn final : public TCallBackWin {
 public:
  TCallBackWinIn(TComponent* AOwner, TAudioIn*& streamRef);
  TAudioIn*& StreamRef;

 protected:
  TAudioIO* Stream() const override { return StreamRef; }
};

class TCallBackWinOut final : public TCallBackWin {
 public:
  TCallBackWinOut(TComponent* AOwner, TAudioOut*& streamRef);
  TAudioOut*& StreamRef;

 protected:
  TAudioIO* Stream() const override { return StreamRef; }
};
