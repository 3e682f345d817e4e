#include "audio/DeviceFault.h"

#include <array>

namespace {

const char* WhatFailed(TDeviceStage stage) {
  switch (stage) {
    case TDeviceStage::Open:
      return "could not be opened";
    case TDeviceStage::Start:
      return "could not be started";
    case TDeviceStage::Transfer:
      break;
  }
  return "stopped working";
}

}  // namespace

String DeviceFaultText(bool output, TDeviceStage stage, MMRESULT result) {
  std::array<char, MAXERRORLENGTH> codeText{};
  WAVEFAULTA fault{};
  if (output) {
    waveOutGetErrorTextA(result, codeText.data(), static_cast<UINT>(codeText.size()));
    waveOutGetLastFaultA(&fault);
  } else {
    waveInGetErrorTextA(result, codeText.data(), static_cast<UINT>(codeText.size()));
    waveInGetLastFaultA(&fault);
  }
  String text = String("Sound ") + (output ? "output" : "input") + " '" + fault.szDevice + "' " +
                WhatFailed(stage) + ". " + codeText.data();
  if (fault.szSystemText[0] != '\0') text += String(" (") + fault.szSystemText + ")";
  return text;
}
