/*
 * Builds the text a user reads when a wave device fails. It starts with a sentence chosen by
 * direction and stage that names the device. It adds the wave service's text for the result code.
 * When the service recorded the sound system's own words, those follow in parentheses.
 */
#include "audio/DeviceFault.h"

#include <array>

#include "vcl/Translation.h"

namespace {

// What failed, with the device's name for %1.
const char* WhatFailed(bool output, TDeviceStage stage) {
  // Transfer breaks out to the "stopped working" text below, and so does any value outside the
  // three listed stages.
  switch (stage) {
    case TDeviceStage::Open:
      return output ? tk7::TrNoop("Zvukový výstup '%1' nelze otevřít.")
                    : tk7::TrNoop("Zvukový vstup '%1' nelze otevřít.");
    case TDeviceStage::Start:
      return output ? tk7::TrNoop("Zvukový výstup '%1' nelze spustit.")
                    : tk7::TrNoop("Zvukový vstup '%1' nelze spustit.");
    case TDeviceStage::Transfer:
      break;
  }
  return output ? tk7::TrNoop("Zvukový výstup '%1' přestal fungovat.")
                : tk7::TrNoop("Zvukový vstup '%1' přestal fungovat.");
}

}  // namespace

String DeviceFaultText(bool output, TDeviceStage stage, MMRESULT result) {
  // The buffer and the fault record start zero-filled, so a field the service leaves unwritten
  // reads as an empty string.
  std::array<char, MAXERRORLENGTH> codeText{};
  WAVEFAULTA fault{};
  if (output) {
    waveOutGetErrorTextA(result, codeText.data(), static_cast<UINT>(codeText.size()));
    waveOutGetLastFaultA(&fault);
  } else {
    waveInGetErrorTextA(result, codeText.data(), static_cast<UINT>(codeText.size()));
    waveInGetLastFaultA(&fault);
  }
  String text = tk7::Tr(WhatFailed(output, stage), {fault.szDevice}) + " " + codeText.data();
  // The parenthesised part appears only when the fault record holds system text.
  if (fault.szSystemText[0] != '\0') text += String(" (") + fault.szSystemText + ")";
  return text;
}
