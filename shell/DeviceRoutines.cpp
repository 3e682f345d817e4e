// The form's routines for the devices it runs on: reopening everything on a new choice, and the
// correction factors that belong to the devices in use.
#include "audio/AudioIO.h"
#include "audio/AudioMixer.h"
#include "shell/GeneratorReadouts.h"
#include "shell/StoredSettings.h"
#include "shell/Unit1.h"
#include "winmm/mmsystem.h"

// The streams reopen on the chosen devices with the generator's frequency and amplitude as they
// are, and the output's volume as start-up sets it. The mixer counts the devices there are only
// when it is made, so a new one is made for the new devices; like start-up, opening it raises
// when they have no mixer, after the sound is already running again. A start-up that stopped at
// the mixer never began the measuring cycle: with a mixer now open, it begins here, so a user
// who picks a working device measures without a restart.
void TForm1::ReopenDevices() {
  AudioIn1->StopNow();
  AudioOut1->StopNow();
  AudioOut1->StartStream(AudioOut1);
  waveOutSetVolume(nullptr, 0x0000FFFF);
  AudioIn1->StartStream(AudioIn1);
  LoadCorrections();
  ShowSourceVoltage(*this);

  DestroyOwned(AudioMixer1);
  AudioMixer1 = Own<TAudioMixer>();
  AudioMixer1->SetName("AudioMixer1");
  WatchLevels();
  CheckLevels();  // nothing to tell until the new mixer is open
  AudioMixer1->OpenMixer();
  CheckLevels();
  if (!Application->OnIdle) StartIdleCycle();
}

void TForm1::LoadCorrections() {
  const TCorrections stored = StoredCorrections(Application->Settings(), Devices.Chosen());
  Voltmeter.Correction = stored.Voltmeter;
  Ammeter.Correction = stored.Ammeter;
  Source.Correction = stored.Source;
  Response = StoredResponse(Application->Settings(), Devices.Chosen());
}

TCorrections TForm1::Corrections() const {
  return {.Voltmeter = Voltmeter.Correction,
          .Ammeter = Ammeter.Correction,
          .Source = Source.Correction};
}
