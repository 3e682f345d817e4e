#include "shell/CalibrationDialog.h"

#include "measure/Generator.h"
#include "measure/Meter.h"
#include "shell/FormParts.h"
#include "shell/StoredSettings.h"
#include "shell/Unit1.h"
#include "tk7/Calibration.h"
#include "winmm/Devices.h"

namespace {

// The generator while the dialog is open: full amplitude, at the frequency where the meters'
// readings stand still (measure/Correction.h) and a multimeter reads true.
constexpr int kFullAmplitude = 327;

constexpr int kWidth = 560;
constexpr int kLine = kWidth - 24;  // the width of a line of text

TLabel* Words(TCalibrationDialog* dialog, const char* name, int top, int height,
              const String& text) {
  TLabel* label = Place<TLabel>(dialog, dialog, name, 12, top, kLine, height, text);
  label->SetWordWrap(true);
  return label;
}

TButton* Button(TCalibrationDialog* dialog, const char* name, int left, int top, int width,
                const String& caption, std::function<void()> click) {
  TButton* button = Place<TButton>(dialog, dialog, name, left, top, width, 25, caption);
  button->OnClick = [click = std::move(click)](TObject*) { click(); };
  return button;
}

String Quoted(const String& text) {
  return "„" + text + "“";
}

}  // namespace

TCalibrationDialog::TCalibrationDialog(TComponent* AOwner, TForm1& form)
    : TForm(AOwner), form_(form) {
  SetName("CalibrationDialog");
  SetCaption("Kalibrace zvukové karty");
  SetClientSize(kWidth, 388);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));

  CalibrationDevices = Words(this, "CalibrationDevices", 10, 30, {});
  CalibrationReadings = Words(this, "CalibrationReadings", 44, 16, {});
  CalibrationReadings->SetFont(MakeFont("MS Sans Serif", 11, true, clBlack));
  CalibrationFactors = Words(this, "CalibrationFactors", 62, 16, {});

  CalibrationSourceStep =
      Words(this, "CalibrationSourceStep", 90, 44,
            "1. Zdroj. Generátor hraje plnou amplitudou při " + IntToStr(kCalibrationFrequency) +
                " Hz. Změřte multimetrem efektivní napětí (RMS) na výstupu generátoru a zadejte "
                "ho ve voltech:");
  CalibrationSourceVolts = Place<TEdit>(this, this, "CalibrationSourceVolts", 12, 136, 100, 22);
  CalibrationSourceButton =
      Button(this, "CalibrationSourceButton", 120, 135, 90, "použít", [this] { SourceClick(); });

  CalibrationVoltmeterStep =
      Words(this, "CalibrationVoltmeterStep", 170, 30,
            "2. Voltmetr. Propojte výstup generátoru se vstupem napětí jednotky TK7: voltmetr se "
            "srovná s kalibrovaným zdrojem.");
  CalibrationVoltmeterButton = Button(this, "CalibrationVoltmeterButton", 12, 202, 90, "použít",
                                      [this] { VoltmeterClick(); });

  CalibrationAmmeterStep =
      Words(this, "CalibrationAmmeterStep", 236, 30,
            "3. Ampérmetr. Zapojte k výstupu generátoru přes jednotku TK7 rezistor a zadejte jeho "
            "odpor v ohmech: proud je napětí na voltmetru dělené odporem.");
  CalibrationResistorOhms = Place<TEdit>(this, this, "CalibrationResistorOhms", 12, 268, 100, 22);
  CalibrationAmmeterButton =
      Button(this, "CalibrationAmmeterButton", 120, 267, 90, "použít", [this] { AmmeterClick(); });

  CalibrationMessage = Words(this, "CalibrationMessage", 302, 36, {});
  CalibrationDesigned = Button(this, "CalibrationDesigned", 12, 350, 120, "výchozí hodnoty",
                               [this] { DesignedClick(); });
  CalibrationOk = Button(this, "CalibrationOk", 392, 350, 75, "OK", [this] { OkClick(); });
  CalibrationOk->SetDefault(true);
  CalibrationCancel = Button(this, "CalibrationCancel", 473, 350, 75, "Zrušit",
                             [this] { SetModalResult(TModalResult::mrCancel); });

  CalibrationTimer = Own<TTimer>();
  CalibrationTimer->SetName("CalibrationTimer");
  CalibrationTimer->SetEnabled(false);
  CalibrationTimer->SetInterval(250);
  CalibrationTimer->OnTimer = [this](TObject*) { ShowReadings(); };
  OnClose = [this](TObject*) { Closed(); };
}

void TCalibrationDialog::Open() {
  inForce_ = form_.Corrections();
  Found = inForce_;
  amplitudeBefore_ = form_.TrackBar1->Position();
  frequencyBefore_ = form_.TrackBar2->Position();
  form_.TrackBar1->SetPosition(kFullAmplitude);
  form_.TrackBar2->SetPosition(kCalibrationFrequency);
  const winmm::DeviceChoice devices = winmm::ChosenDevices();
  CalibrationDevices->SetCaption("Výstup " + Quoted(devices.output) + ", vstup " +
                                 Quoted(devices.input) +
                                 ". Součinitel 1 je kalibrace podle návrhu; každý násobí údaj "
                                 "svého přístroje.");
  CalibrationSourceVolts->SetText({});
  CalibrationResistorOhms->SetText({});
  Tell({}, clBlack);
  ShowReadings();
  CalibrationTimer->SetEnabled(true);
  ShowAsDialog();
}

void TCalibrationDialog::ShowReadings() {
  const double volts = DesignedVoltmeterMillivolts() * Found.Voltmeter;
  const double amps =
      DesignedReading(form_.Ammeter.Reading, form_.Ammeter.Correction) * Found.Ammeter;
  CalibrationReadings->SetCaption(
      "Zdroj " + SourceVoltageText(form_.Generator.Amplitude, Found.Source) + " V     Voltmetr " +
      VoltmeterText(volts) + " V     Ampérmetr " + AmmeterText(amps) + " mA");
  CalibrationFactors->SetCaption("Součinitele: zdroj " + FormatFixed(Found.Source, 4) +
                                 ", voltmetr " + FormatFixed(Found.Voltmeter, 4) + ", ampérmetr " +
                                 FormatFixed(Found.Ammeter, 4));
}

double TCalibrationDialog::DesignedVoltmeterMillivolts() const {
  return DesignedReading(form_.Voltmeter.Reading, form_.Voltmeter.Correction);
}

void TCalibrationDialog::SourceClick() {
  const String typed = CalibrationSourceVolts->Text();
  Take(SourceCorrection(typed, tk7::SourceMillivolts(form_.Generator.Amplitude)),
       &TCorrections::Source, typed, "zdroje");
}

void TCalibrationDialog::VoltmeterClick() {
  const double source = tk7::SourceMillivolts(form_.Generator.Amplitude) * Found.Source;
  Take(VoltmeterCorrection(source, DesignedVoltmeterMillivolts()), &TCorrections::Voltmeter, {},
       "voltmetru");
}

void TCalibrationDialog::AmmeterClick() {
  const String typed = CalibrationResistorOhms->Text();
  const double volts = DesignedVoltmeterMillivolts() * Found.Voltmeter;
  Take(AmmeterCorrection(typed, volts,
                         DesignedReading(form_.Ammeter.Reading, form_.Ammeter.Correction)),
       &TCorrections::Ammeter, typed, "ampérmetru");
}

void TCalibrationDialog::DesignedClick() {
  Found = {};
  Tell("Všechny součinitele jsou 1, kalibrace podle návrhu; uloží se tlačítkem OK.", clBlack);
  ShowReadings();
}

void TCalibrationDialog::OkClick() {
  StoreCorrections(Application->Settings(), winmm::ChosenDevices(), Found, inForce_);
  SetModalResult(TModalResult::mrOk);
}

void TCalibrationDialog::Closed() {
  CalibrationTimer->SetEnabled(false);
  form_.TrackBar1->SetPosition(amplitudeBefore_);
  form_.TrackBar2->SetPosition(frequencyBefore_);
}

void TCalibrationDialog::Take(const TCalibrationStep& step, double TCorrections::*factor,
                              const String& entry, const char* instrument) {
  const String unchanged = " Součinitel " + String(instrument) + " se nezměnil.";
  switch (step.Outcome) {
    case TCalibrationOutcome::Found:
      Found.*factor = step.Factor;
      Tell("Součinitel " + String(instrument) + " je " + FormatFixed(step.Factor, 4) +
               "; uloží se tlačítkem OK.",
           clGreen);
      break;
    case TCalibrationOutcome::NotANumber:
      Tell(Quoted(entry) + " není číslo: zadejte například 1,71 nebo 1.71." + unchanged, clRed);
      break;
    case TCalibrationOutcome::NotPositive:
      Tell("Zadaná hodnota musí být větší než nula." + unchanged, clRed);
      break;
    case TCalibrationOutcome::NoReading:
      Tell("Přístroj nic neměří: zkontrolujte zapojení." + unchanged, clRed);
      break;
    case TCalibrationOutcome::OutOfRange:
      Tell("Vychází součinitel " + FormatFixed(step.Factor, 3) + ", mimo rozsah " +
               FormatFixed(tk7::kFactorMinimum, 2) + " až " + FormatFixed(tk7::kFactorMaximum, 0) +
               ": zkontrolujte zapojení a zadanou hodnotu." + unchanged,
           clRed);
      break;
  }
  ShowReadings();
}

void TCalibrationDialog::Tell(const String& text, TColor colour) {
  CalibrationMessage->SetFont(MakeFont("MS Sans Serif", 11, true, colour));
  CalibrationMessage->SetCaption(text);
}
