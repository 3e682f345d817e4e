// The panels that show the generator's settings, written from the form's generator state by the
// sliders, the sweep and the sweep panel's view command alike.
#pragma once

#include "measure/SweepWatch.h"
#include "vcl/SysUtils.h"

class TForm1;

// The source voltage of the amplitude in both digital source displays.
void ShowSourceVoltage(TForm1& form);

// The frequency in the frequency display and the frequency slider's label.
void ShowGeneratorFrequency(TForm1& form);
// The frequency slider's label for a frequency written as `hertz`: "frekvence [100Hz]".
String FrequencyLabelText(const String& hertz);

// The sweep panel's button as the sweep stands: "start", or "stop" while it runs.
void ShowSweepButton(TForm1& form);
// The sweep stops where it is, as its "stop" button stops it.
void EndSweep(TForm1& form);

// The tone the generator is set to, its voltage as the source voltmeter shows it.
PlayedTone GeneratorTone(const TForm1& form);

// A frequency below the generator's lowest is raised to it, and the slider follows.
void HoldLowestFrequency(TForm1& form);
