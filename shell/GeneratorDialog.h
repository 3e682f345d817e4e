// The generator dialog of the tools menu: the generator's frequency typed in whole Hz (beyond the
// slider's 999 Hz, up to what the output plays) and its amplitude typed as the source voltage
// in volts. It sets them through the form's generator, as the sliders would, so every display
// follows; a box left as it opened leaves its setting as it is, and a mistake changes nothing.
#pragma once

#include <functional>

#include "shell/GeneratorControl.h"
#include "vcl/Vcl.h"

class TGeneratorDialog : public TForm {
 public:
  TGeneratorDialog(TComponent* AOwner, TGeneratorControl& generator);

  // Shows the generator's settings now, the frequency selected for typing over, and opens.
  void Open();
  void Retranslate() override;

  TLabel* GeneratorFrequencyLabel;
  TEdit* GeneratorFrequencyHz;
  TLabel* GeneratorFrequencyRange;  // "Hz (20 až 11024)"
  TLabel* GeneratorAmplitudeLabel;
  TEdit* GeneratorAmplitudeVolts;
  TLabel* GeneratorAmplitudeRange;  // "V (0 až 1.90)"
  TLabel* GeneratorMessage;         // what was set, or what was wrong
  TButton* GeneratorApply;
  TButton* GeneratorOk;
  TButton* GeneratorCancel;

 private:
  // Sets what was typed; false, with the reason shown and its box focused, when a box holds a
  // mistake.
  bool Apply();
  void OkClick();
  void ShowSettings();  // the boxes as the generator stands
  void ShowRanges();
  void Tell(std::function<String()> text, TColor colour);

  TGeneratorControl& generator_;
  String shownHertz_, shownVolts_;  // what the boxes held when last filled
  std::function<String()> message_;
};
