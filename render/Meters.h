// The three analog instruments as the drawing routines see them: a picture and its tint.
#pragma once

#include "render/Tint.h"
#include "shell/Unit1.h"

struct TMeter {
  TImage* TForm1::*Image;
  TTint Tint;

  TCanvas& CanvasOf(TForm1& form) const { return *(form.*Image)->Canvas(); }
};

inline constexpr TMeter kAmmeter{&TForm1::Image1, TTint::Yellow};
inline constexpr TMeter kVoltmeter{&TForm1::Image3, TTint::Cyan};
inline constexpr TMeter kSourceMeter{&TForm1::Image2, TTint::Grey};
