// The calibration dialog of the tools menu: guides the user through finding the three correction
// factors of the devices in use, with the readings as the new factors would show them in view,
// and then the response of the input's two channels across the band, with a resistor
// (ResponseRun.h). The generator plays at full amplitude and kCalibrationFrequency while it is
// open. OK stores the factors and the response found (they apply at once); Cancel changes nothing.
#pragma once

#include <functional>
#include <optional>

#include "measure/Correction.h"
#include "measure/ResponseCalibration.h"
#include "shell/ResponseRun.h"
#include "vcl/Vcl.h"

class TForm1;

class TCalibrationDialog : public TForm {
 public:
  TCalibrationDialog(TComponent* AOwner, TForm1& form);

  // Starts from the factors in force and opens the dialog.
  void Open();
  void Retranslate() override;
  // The live readings with the factors found so far (the dialog's timer calls it).
  void ShowReadings();

  TLabel* CalibrationDevices;
  TLabel* CalibrationReadings;
  TLabel* CalibrationFactors;
  TLabel* CalibrationSourceStep;
  TEdit* CalibrationSourceVolts;  // the multimeter's RMS volts at the generator's output
  TButton* CalibrationSourceButton;
  TLabel* CalibrationVoltmeterStep;
  TButton* CalibrationVoltmeterButton;
  TLabel* CalibrationAmmeterStep;
  TEdit* CalibrationResistorOhms;  // the resistor the generator drives through the unit
  TButton* CalibrationAmmeterButton;
  TLabel* CalibrationResponseStep;
  TEdit* CalibrationResponseOhms;      // the resistor in place of the device
  TButton* CalibrationResponseButton;  // measures, and stops a measurement that runs
  TLabel* CalibrationResponseState;    // how far the measurement has come, or the table's band
  TLabel* CalibrationMessage;          // what the last step found, or why it found nothing
  TButton* CalibrationDesigned;
  TButton* CalibrationOk;
  TButton* CalibrationCancel;
  TTimer* CalibrationTimer;

  TCorrections Found;                          // the factors as they stand in the dialog
  std::optional<ResponseTable> FoundResponse;  // the response as it stands in the dialog
  // How the last measurement of the response ended since the dialog opened; empty while none has.
  std::optional<TResponseOutcome> ResponseOutcome;

 private:
  void SourceClick();
  void VoltmeterClick();
  void AmmeterClick();
  void ResponseClick();
  void ResponseEnded(const TResponseOutcome& outcome);
  void ShowResponseState();
  void DesignedClick();
  void OkClick();
  void Closed();
  // The button Enter clicks while no button has the focus.
  void EnterTakes(TButton* button);
  // Takes a step's factor into Found, or tells why there is none.
  void Take(const TCalibrationStep& step, double TCorrections::*factor, const String& entry,
            const char* instrument);
  // Shows a message; it is written again in another language when the language changes.
  void Tell(std::function<String()> text, TColor colour);
  void ShowDevices();
  double DesignedVoltmeterMillivolts() const;

  TForm1& form_;
  TCorrections inForce_;                       // when the dialog opened
  bool responseChanged_ = false;               // FoundResponse is not the table in force
  std::optional<TResponseProgress> progress_;  // of the measurement that runs
  int amplitudeBefore_ = 0;
  int frequencyBefore_ = 0;
  std::function<String()> message_;
};
