/*
 * Runs the sound-card calibration dialog. Three steps each turn the live readings and a typed
 * value into a correction factor (source, voltmeter, ammeter), and a fourth sweeps frequencies
 * with a resistor to measure the card's response. Open saves the form's amplitude and frequency,
 * forces full amplitude at the calibration frequency, and starts a 250 ms timer that redraws the
 * readings. Closed cancels any sweep and restores both. Factors gather in Found and the response
 * in FoundResponse, and they reach the settings only through OK. Messages are held as functions in
 * message_ so Retranslate can rebuild them in a new language.
 */
#include "shell/CalibrationDialog.h"

#include <cmath>

#include "measure/Generator.h"
#include "measure/Meter.h"
#include "shell/FormParts.h"
#include "shell/StoredSettings.h"
#include "shell/Unit1.h"
#include "tk7/Calibration.h"
#include "winmm/Devices.h"

namespace {

constexpr int kWidth = 560;
// 560 - 24 = 536, the width the translators' notes give for each line of text.
constexpr int kLine = kWidth - 24;  // the width of a line of text

TLabel* Words(TCalibrationDialog* dialog, const char* name, int top, int height) {
  TLabel* label = Place<TLabel>(dialog, dialog, name, 12, top, kLine, height);
  label->SetWordWrap(true);
  return label;
}

// Every button is 25 pixels high, and its click runs a function that takes no arguments.
TButton* Button(TCalibrationDialog* dialog, const char* name, int left, int top, int width,
                std::function<void()> click) {
  TButton* button = Place<TButton>(dialog, dialog, name, left, top, width, 25);
  button->OnClick = [click = std::move(click)](TObject*) { click(); };
  return button;
}

// The quote marks pass through Tr, so a translation can use its own.
String Quoted(const String& text) {
  return tk7::Tr("„%1“", {text});
}

// To a tenth of a microsecond; a delay that rounds to nothing has no sign.
String Microseconds(double seconds) {
  return FormatFixed(std::round(seconds * 1e7) / 10 + 0.0, 1);
}

String Hertz(double hertz) {
  // Rounded to the nearest hertz, so 999.6 shows as 1000.
  return IntToStr(static_cast<std::int64_t>(std::lround(hertz)));
}

// Why the resistor's readings make no table, in the user's words.
String RefusalText(const ResponseRefusal& refusal) {
  const String at = Hertz(refusal.frequencyHz);
  switch (refusal.fault) {
    // None shares the message of a value that is not positive.
    case ResponseFault::None:
    case ResponseFault::NotAResistance:
      return tk7::Tr("Zadaná hodnota musí být větší než nula.");
    case ResponseFault::TooFewReadings:
      return tk7::Tr("Změřilo se příliš málo frekvencí.");
    case ResponseFault::Unsteady:
      return tk7::Tr("Při %1 Hz se nepodařilo naměřit ustálený signál: zkontrolujte zapojení.",
                     {at});
    case ResponseFault::NoCurrent:
      return tk7::Tr("Při %1 Hz neteče proud: obvod je přerušený.", {at});
    case ResponseFault::NoVoltage:
      return tk7::Tr("Při %1 Hz není na rezistoru napětí: obvod je zkratovaný.", {at});
    case ResponseFault::ReadsLow:
      return tk7::Tr(
          "Rezistor se jeví jako %1 Ω, méně než polovina zadaného odporu: zkontrolujte rezistor a "
          "zadanou hodnotu.",
          {FormatFixed(refusal.value, 1)});
    case ResponseFault::ReadsHigh:
      return tk7::Tr(
          "Rezistor se jeví jako %1 Ω, víc než dvojnásobek zadaného odporu: zkontrolujte rezistor "
          "a zadanou hodnotu.",
          {FormatFixed(refusal.value, 1)});
    case ResponseFault::GainVaries:
      return tk7::Tr(
          "Při %1 Hz se údaj liší o %2 dB od ostatních frekvencí, víc než u kterékoli karty: je "
          "zapojen jen rezistor?",
          {at, FormatFixed(refusal.value, 1)});
    case ResponseFault::DelayTooLong:
      return tk7::Tr(
          "Kanály karty jsou proti sobě posunuty o %1 µs, víc než u kterékoli karty: zkontrolujte "
          "zapojení.",
          {Microseconds(refusal.value)});
    case ResponseFault::PhaseVaries:
      return tk7::Tr(
          "Při %1 Hz má rezistor fázi %2°, víc než u kterékoli karty: nejsou přívody proudu "
          "prohozené a je zapojen jen rezistor?",
          {at, FormatFixed(refusal.value, 1)});
  }
  // Reached only for a fault outside the listed values, and it gives an empty text.
  return {};
}

String ResponseUnchanged(const String& why) {
  return why + tk7::Tr(" Odezva karty se nezměnila.");
}

}  // namespace

TCalibrationDialog::TCalibrationDialog(TComponent* AOwner, TForm1& form)
    : TForm(AOwner), form_(form) {
  SetName("CalibrationDialog");
  SetClientSize(kWidth, 490);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));

  // Rows run top to bottom; each step's description is followed by its edit box and button on one
  // row.
  CalibrationDevices = Words(this, "CalibrationDevices", 10, 30);
  CalibrationReadings = Words(this, "CalibrationReadings", 44, 16);
  CalibrationReadings->SetFont(MakeFont("MS Sans Serif", 11, true, clBlack));
  CalibrationFactors = Words(this, "CalibrationFactors", 62, 16);

  CalibrationSourceStep = Words(this, "CalibrationSourceStep", 90, 44);
  CalibrationSourceVolts = Place<TEdit>(this, this, "CalibrationSourceVolts", 12, 136, 100, 22);
  CalibrationSourceButton =
      Button(this, "CalibrationSourceButton", 120, 135, 90, [this] { SourceClick(); });

  CalibrationVoltmeterStep = Words(this, "CalibrationVoltmeterStep", 170, 30);
  CalibrationVoltmeterButton =
      Button(this, "CalibrationVoltmeterButton", 12, 202, 90, [this] { VoltmeterClick(); });

  CalibrationAmmeterStep = Words(this, "CalibrationAmmeterStep", 236, 30);
  CalibrationResistorOhms = Place<TEdit>(this, this, "CalibrationResistorOhms", 12, 268, 100, 22);
  CalibrationAmmeterButton =
      Button(this, "CalibrationAmmeterButton", 120, 267, 90, [this] { AmmeterClick(); });

  CalibrationResponseStep = Words(this, "CalibrationResponseStep", 300, 44);
  CalibrationResponseOhms = Place<TEdit>(this, this, "CalibrationResponseOhms", 12, 348, 100, 22);
  CalibrationResponseButton =
      Button(this, "CalibrationResponseButton", 120, 347, 90, [this] { ResponseClick(); });
  CalibrationResponseState = Words(this, "CalibrationResponseState", 378, 16);

  CalibrationMessage = Words(this, "CalibrationMessage", 400, 44);
  CalibrationDesigned =
      Button(this, "CalibrationDesigned", 12, 452, 120, [this] { DesignedClick(); });
  CalibrationOk = Button(this, "CalibrationOk", 392, 452, 75, [this] { OkClick(); });
  CalibrationOk->SetDefault(true);
  CalibrationCancel = Button(this, "CalibrationCancel", 473, 452, 75,
                             [this] { SetModalResult(TModalResult::mrCancel); });
  CalibrationCancel->SetCancel(true);
  // Enter in a step's box takes that step; elsewhere it is OK's.
  CalibrationSourceVolts->OnEnter = [this](TObject*) { EnterTakes(CalibrationSourceButton); };
  CalibrationResistorOhms->OnEnter = [this](TObject*) { EnterTakes(CalibrationAmmeterButton); };
  CalibrationResponseOhms->OnEnter = [this](TObject*) { EnterTakes(CalibrationResponseButton); };

  // The timer stays off until Open and is stopped again by Closed; every 250 ms it redraws the
  // readings and factors.
  CalibrationTimer = Own<TTimer>();
  CalibrationTimer->SetName("CalibrationTimer");
  CalibrationTimer->SetEnabled(false);
  CalibrationTimer->SetInterval(250);
  CalibrationTimer->OnTimer = [this](TObject*) { ShowReadings(); };
  // Every way of closing (OK, Cancel, Esc or the window's close) goes through Closed, which puts
  // the generator back as it was.
  OnClose = [this](TObject*) { Closed(); };
  Retranslate();
}

void TCalibrationDialog::Retranslate() {
  SetCaption(tk7::Tr("Kalibrace zvukové karty"));
  //: Three lines of 536 pixels at most.
  CalibrationSourceStep->SetCaption(
      tk7::Tr("1. Zdroj. Generátor hraje plnou amplitudou při %1 Hz. Změřte multimetrem efektivní "
              "napětí (RMS) na výstupu generátoru a zadejte ho ve voltech:",
              {IntToStr(kCalibrationFrequency)}));
  //: Two lines of 536 pixels at most.
  CalibrationVoltmeterStep->SetCaption(
      tk7::Tr("2. Voltmetr. Propojte výstup generátoru se vstupem napětí jednotky TK7: voltmetr se "
              "srovná s kalibrovaným zdrojem."));
  //: Two lines of 536 pixels at most.
  CalibrationAmmeterStep->SetCaption(
      tk7::Tr("3. Ampérmetr. Zapojte k výstupu generátoru přes jednotku TK7 rezistor a zadejte "
              "jeho odpor v ohmech: proud je napětí na voltmetru dělené odporem."));
  //: A button 90 pixels wide that takes the step's factor.
  const String use = tk7::Tr("použít");
  // The three factor steps share one caption; ShowResponseState below sets the response button's
  // own caption.
  for (TButton* button :
       {CalibrationSourceButton, CalibrationVoltmeterButton, CalibrationAmmeterButton})
    button->SetCaption(use);
  //: Three lines of 536 pixels at most.
  CalibrationResponseStep->SetCaption(
      tk7::Tr("4. Odezva karty. Zapojte místo měřeného prvku přesný rezistor a zadejte jeho odpor "
              "v ohmech: generátor projde frekvence od 20 Hz do 10 kHz a změří, jak se oba kanály "
              "karty liší v zesílení a fázi. O tento rozdíl se pak opravují impedance."));
  //: A button 120 pixels wide: every factor back to 1, and no response.
  CalibrationDesigned->SetCaption(tk7::Tr("výchozí hodnoty"));
  CalibrationOk->SetCaption(tk7::Tr("OK"));
  CalibrationCancel->SetCaption(tk7::Tr("Zrušit"));
  ShowResponseState();
  CalibrationSourceVolts->SetHint(
      tk7::Tr("Napětí naměřené multimetrem ve voltech, například 1,85 (Enter: použít)"));
  CalibrationSourceButton->SetHint(tk7::Tr("Spočte součinitel zdroje ze zadaného napětí"));
  CalibrationVoltmeterButton->SetHint(
      tk7::Tr("Spočte součinitel voltmetru: voltmetr má ukázat napětí zdroje"));
  CalibrationResistorOhms->SetHint(
      tk7::Tr("Odpor rezistoru v ohmech, například 100 (Enter: použít)"));
  CalibrationAmmeterButton->SetHint(
      tk7::Tr("Spočte součinitel ampérmetru: proud má být napětí dělené odporem"));
  CalibrationResponseOhms->SetHint(
      tk7::Tr("Odpor rezistoru místo měřeného prvku v ohmech, například 100 (Enter: změřit)"));
  CalibrationResponseButton->SetHint(
      tk7::Tr("Změří odezvu karty od 20 Hz do 10 kHz s rezistorem; během měření je zastaví"));
  CalibrationDesigned->SetHint(tk7::Tr("Vrátí všechny součinitele na 1"));
  CalibrationOk->SetHint(tk7::Tr("Uloží nalezené součinitele a zavře okno (Enter)"));
  CalibrationCancel->SetHint(tk7::Tr("Zavře okno beze změny (Esc)"));
  // A hidden dialog gets its devices and readings from Open. An open one redraws them, and it
  // rebuilds the message from its stored function so the message also shows in the new language.
  if (!Visible()) return;
  ShowDevices();
  ShowReadings();
  if (message_) CalibrationMessage->SetCaption(message_());
}

void TCalibrationDialog::Open() {
  // inForce_ keeps the factors as they were, for StoreCorrections on OK. Found starts equal to
  // them, so a step not taken keeps its value.
  inForce_ = form_.Corrections();
  Found = inForce_;
  FoundResponse = form_.Response;
  // With responseChanged_ false, OK leaves the stored response alone unless a sweep succeeds or
  // the defaults are chosen.
  responseChanged_ = false;
  ResponseOutcome.reset();
  // These are saved so Closed can restore them.
  amplitudeBefore_ = form_.AmplitudeStep();
  frequencyBefore_ = form_.GeneratorFrequency();
  // Full amplitude, at the frequency where the meters' readings stand still
  // (measure/Correction.h) and a multimeter reads true.
  form_.SetAmplitudeStep(kHighestAmplitudeStep);
  form_.SetGeneratorFrequency(kCalibrationFrequency);
  ShowDevices();
  // The typed values are cleared each time the box opens, so no entry carries over from a previous
  // session.
  CalibrationSourceVolts->SetText({});
  CalibrationResistorOhms->SetText({});
  CalibrationResponseOhms->SetText({});
  ShowResponseState();
  // An empty function leaves the message caption empty.
  Tell({}, clBlack);
  ShowReadings();
  CalibrationTimer->SetEnabled(true);
  // Until focus enters a step's box, Enter means OK.
  EnterTakes(CalibrationOk);
  CalibrationSourceVolts->SetFocus();
  ShowAsDialog();
}

void TCalibrationDialog::EnterTakes(TButton* button) {
  // Only these three buttons have their Default flag set or cleared here; the one equal to
  // `button` becomes the default.
  for (TButton* candidate : {CalibrationSourceButton, CalibrationAmmeterButton, CalibrationOk})
    candidate->SetDefault(candidate == button);
}

void TCalibrationDialog::ShowDevices() {
  const winmm::DeviceChoice& devices = form_.Devices.Chosen();
  CalibrationDevices->SetCaption(
      tk7::Tr("Výstup %1, vstup %2. Součinitel 1 je kalibrace podle návrhu; každý násobí údaj "
              "svého přístroje.",
              {Quoted(devices.output), Quoted(devices.input)}));
}

// To the millivolt and the hundredth of a milliampere: the digits the factors are computed from,
// so that a typed 1.85 V shows as 1.850 V, not as the display's 20-mV steps round it.
void TCalibrationDialog::ShowReadings() {
  // Each reading is the reading as designed times the factor found so far, so a factor just taken
  // shows at once. For example, a designed 1800 mV source with factor 1.0278 shows as 1.850 V.
  const double source = tk7::SourceMillivolts(form_.Generator.Amplitude) * Found.Source;
  const double volts = DesignedVoltmeterMillivolts() * Found.Voltmeter;
  const double amps =
      DesignedReading(form_.Ammeter.Reading, form_.Ammeter.Correction) * Found.Ammeter;
  CalibrationReadings->SetCaption(
      tk7::Tr("Zdroj %1 V     Voltmetr %2 V     Ampérmetr %3 mA",
              {FormatFixed(source / 1000, 3), FormatFixed(volts / 1000, 3), FormatFixed(amps, 2)}));
  CalibrationFactors->SetCaption(
      tk7::Tr("Součinitele: zdroj %1, voltmetr %2, ampérmetr %3",
              {FormatFixed(Found.Source, 4), FormatFixed(Found.Voltmeter, 4),
               FormatFixed(Found.Ammeter, 4)}));
}

// This is shared by the voltmeter and ammeter steps and by ShowReadings, so all three start from
// the same reading.
double TCalibrationDialog::DesignedVoltmeterMillivolts() const {
  return DesignedReading(form_.Voltmeter.Reading, form_.Voltmeter.Correction);
}

void TCalibrationDialog::SourceClick() {
  const String typed = CalibrationSourceVolts->Text();
  Take(SourceCorrection(typed, tk7::SourceMillivolts(form_.Generator.Amplitude)),
       &TCorrections::Source, typed, tk7::TrNoop("zdroje"));
}

void TCalibrationDialog::VoltmeterClick() {
  // The reference is the source as corrected by Found.Source, so a source factor taken first
  // carries into this one. For example, a designed 1800 mV with factor 1.02 gives 1836 mV.
  const double source = tk7::SourceMillivolts(form_.Generator.Amplitude) * Found.Source;
  // No entry is passed, since this step has nothing typed.
  Take(VoltmeterCorrection(source, DesignedVoltmeterMillivolts()), &TCorrections::Voltmeter, {},
       tk7::TrNoop("voltmetru"));
}

void TCalibrationDialog::AmmeterClick() {
  const String typed = CalibrationResistorOhms->Text();
  // The voltage the current is derived from already carries the voltmeter factor found in step 2.
  const double volts = DesignedVoltmeterMillivolts() * Found.Voltmeter;
  Take(AmmeterCorrection(typed, volts,
                         DesignedReading(form_.Ammeter.Reading, form_.Ammeter.Correction)),
       &TCorrections::Ammeter, typed, tk7::TrNoop("ampérmetru"));
}

void TCalibrationDialog::ResponseClick() {
  // The same button stops a running sweep; the response found so far in the dialog is kept.
  if (form_.ResponseRun->Running()) {
    form_.ResponseRun->Cancel();
    progress_.reset();
    ShowResponseState();
    Tell([] { return tk7::Tr("Měření odezvy přerušeno. Odezva karty se nezměnila."); }, clBlack);
    return;
  }
  const String typed = CalibrationResponseOhms->Text();
  const std::optional<double> ohms = ParseDecimal(typed);
  // The `!(> 0)` form also rejects a NaN along with zero and negatives.
  if (!ohms || !(*ohms > 0)) {
    // The message tells apart a number that is not positive from text that is not a number at all.
    Tell(
        [typed, number = ohms.has_value()] {
          return ResponseUnchanged(
              number
                  ? tk7::Tr("Zadaná hodnota musí být větší než nula.")
                  : tk7::Tr("%1 není číslo: zadejte například 1,71 nebo 1.71.", {Quoted(typed)}));
        },
        clRed);
    return;
  }
  Tell({}, clBlack);
  ResponseOutcome.reset();
  // Start takes the ohms, a progress callback that stores progress_ and redraws the state, and an
  // end callback.
  form_.ResponseRun->Start(
      *ohms,
      [this](const TResponseProgress& progress) {
        progress_ = progress;
        ShowResponseState();
      },
      [this](const TResponseOutcome& outcome) { ResponseEnded(outcome); });
}

void TCalibrationDialog::ResponseEnded(const TResponseOutcome& outcome) {
  progress_.reset();
  ResponseOutcome = outcome;
  // A table means success. A lost device is checked before the refusal, and neither case touches
  // FoundResponse, so the previous response stays.
  if (outcome.calibration.table) {
    FoundResponse = outcome.calibration.table;
    responseChanged_ = true;
    Tell([] { return tk7::Tr("Odezva karty je změřena; uloží se tlačítkem OK."); }, clGreen);
  } else if (outcome.deviceLost) {
    Tell([] { return ResponseUnchanged(tk7::Tr("Zvukové zařízení přestalo pracovat.")); }, clRed);
  } else {
    Tell(
        [refusal = outcome.calibration.refusal] { return ResponseUnchanged(RefusalText(refusal)); },
        clRed);
  }
  ShowResponseState();
}

// While a measurement runs: how far it has come, the other steps' buttons unusable (they would
// read a tone of another frequency). Otherwise the response as it stands in the dialog.
void TCalibrationDialog::ShowResponseState() {
  // Running is judged from progress_ alone, which only the progress callback sets and which
  // ResponseEnded, the interrupt and Closed clear.
  const bool running = progress_.has_value();
  for (TButton* button : {CalibrationSourceButton, CalibrationVoltmeterButton,
                          CalibrationAmmeterButton, CalibrationDesigned})
    button->SetEnabled(!running);
  //: A button 90 pixels wide: measures the card's response, and stops a measurement that runs.
  CalibrationResponseButton->SetCaption(running ? tk7::Tr("přerušit") : tk7::Tr("změřit"));
  if (running) {
    // done + 1 counts the frequency now being measured from 1, so done 0 of total 12 shows "1 z
    // 12".
    CalibrationResponseState->SetCaption(tk7::Tr(
        "Měří se %1 Hz (%2 z %3)…", {Hertz(progress_->frequencyHz), IntToStr(progress_->done + 1),
                                     IntToStr(progress_->total)}));
  } else if (FoundResponse) {
    CalibrationResponseState->SetCaption(
        tk7::Tr("Odezva karty změřena od %1 Hz do %2 Hz, proudový kanál zpožděn o %3 µs.",
                {Hertz(FoundResponse->LowestHz()), Hertz(FoundResponse->HighestHz()),
                 Microseconds(FoundResponse->DelayS())}));
  } else {
    CalibrationResponseState->SetCaption(
        tk7::Tr("Odezva karty není změřena: impedance se neopravují."));
  }
}

void TCalibrationDialog::DesignedClick() {
  // Default-constructed factors are the design values. Setting responseChanged_ makes OK store the
  // empty response, which replaces the stored one.
  Found = {};
  FoundResponse.reset();
  responseChanged_ = true;
  Tell(
      [] {
        return tk7::Tr(
            "Všechny součinitele jsou 1 a odezva se neopravuje, kalibrace podle návrhu; uloží se "
            "tlačítkem OK.");
      },
      clBlack);
  ShowReadings();
  ShowResponseState();
}

void TCalibrationDialog::OkClick() {
  const winmm::DeviceChoice& devices = form_.Devices.Chosen();
  // The previous factors go along with the new ones.
  StoreCorrections(Application->Settings(), devices, Found, inForce_);
  // The response is written only after a successful sweep or a reset to defaults.
  if (responseChanged_) StoreResponse(Application->Settings(), devices, FoundResponse);
  SetModalResult(TModalResult::mrOk);
}

void TCalibrationDialog::Closed() {
  // Cancel is called whether or not a sweep runs, then the timer stops and the generator returns
  // to its amplitude and frequency from before Open.
  form_.ResponseRun->Cancel();
  progress_.reset();
  ShowResponseState();
  CalibrationTimer->SetEnabled(false);
  form_.SetAmplitudeStep(amplitudeBefore_);
  form_.SetGeneratorFrequency(frequencyBefore_);
}

// `instrument` names the instrument in the genitive ("voltmetru"), as the messages need it.
void TCalibrationDialog::Take(const TCalibrationStep& step, double TCorrections::*factor,
                              const String& entry, const char* instrument) {
  // The instrument name arrives marked with TrNoop and is translated here each time the text is
  // built, so it follows a language change.
  auto unchanged = [instrument](const String& why) {
    return why + tk7::Tr(" Součinitel %1 se nezměnil.", {tk7::Tr(instrument)});
  };
  const double found = step.Factor;
  // The member pointer chooses which factor a step sets, and only a Found outcome changes it;
  // every other outcome leaves Found as it was.
  switch (step.Outcome) {
    case TCalibrationOutcome::Found:
      Found.*factor = found;
      Tell(
          [instrument, found] {
            return tk7::Tr("Součinitel %1 je %2; uloží se tlačítkem OK.",
                           {tk7::Tr(instrument), FormatFixed(found, 4)});
          },
          clGreen);
      break;
    case TCalibrationOutcome::NotANumber:
      Tell(
          [unchanged, entry] {
            return unchanged(
                tk7::Tr("%1 není číslo: zadejte například 1,71 nebo 1.71.", {Quoted(entry)}));
          },
          clRed);
      break;
    case TCalibrationOutcome::NotPositive:
      Tell([unchanged] { return unchanged(tk7::Tr("Zadaná hodnota musí být větší než nula.")); },
           clRed);
      break;
    case TCalibrationOutcome::NoReading:
      Tell(
          [unchanged] { return unchanged(tk7::Tr("Přístroj nic neměří: zkontrolujte zapojení.")); },
          clRed);
      break;
    case TCalibrationOutcome::OutOfRange:
      Tell(
          [unchanged, found] {
            // The lower limit shows with two decimals and the upper with none.
            return unchanged(tk7::Tr(
                "Vychází součinitel %1, mimo rozsah %2 až %3: zkontrolujte zapojení a zadanou "
                "hodnotu.",
                {FormatFixed(found, 3), FormatFixed(tk7::kFactorMinimum, 2),
                 FormatFixed(tk7::kFactorMaximum, 0)}));
          },
          clRed);
      break;
  }
  // The readings are redrawn so they show the new factor without waiting for the timer.
  ShowReadings();
}

void TCalibrationDialog::Tell(std::function<String()> text, TColor colour) {
  // The function is kept so Retranslate can call it again; the message is drawn bold in the given
  // colour.
  message_ = std::move(text);
  CalibrationMessage->SetFont(MakeFont("MS Sans Serif", 11, true, colour));
  CalibrationMessage->SetCaption(message_ ? message_() : String());
}
