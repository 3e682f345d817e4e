/*
 * A dialog that builds its controls in code and fills both boxes from the generator control when
 * it opens. On Apply or OK it parses the boxes, refuses in red when either holds a mistake, and
 * otherwise sets the frequency, then the amplitude, and reports in green what now plays.
 * shownHertz_ and shownVolts_ keep the text the boxes were filled with, so a box left untouched is
 * never parsed. The message is held as a function, so Retranslate can rewrite it in the new
 * language.
 */
#include "shell/GeneratorDialog.h"

#include "measure/Generator.h"
#include "shell/FormParts.h"

namespace {

constexpr int kWidth = 380;

// A step is the amplitude slider's position, and 100 sample units per step matches
// TrackBar1Change: for example, step 50 is an amplitude of 5000.
String VoltsOfStep(std::int32_t step, double correction) {
  return SourceVoltageText(step * 100, correction);
}

}  // namespace

TGeneratorDialog::TGeneratorDialog(TComponent* AOwner, TGeneratorControl& generator)
    : TForm(AOwner), generator_(generator) {
  SetName("GeneratorDialog");
  SetClientSize(kWidth, 150);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
  GeneratorFrequencyLabel = Place<TLabel>(this, this, "GeneratorFrequencyLabel", 12, 16, 120, 16);
  GeneratorFrequencyHz = Place<TEdit>(this, this, "GeneratorFrequencyHz", 136, 12, 80, 22);
  GeneratorFrequencyRange =
      Place<TLabel>(this, this, "GeneratorFrequencyRange", 224, 16, kWidth - 236, 16);
  GeneratorAmplitudeLabel = Place<TLabel>(this, this, "GeneratorAmplitudeLabel", 12, 48, 120, 16);
  GeneratorAmplitudeVolts = Place<TEdit>(this, this, "GeneratorAmplitudeVolts", 136, 44, 80, 22);
  GeneratorAmplitudeRange =
      Place<TLabel>(this, this, "GeneratorAmplitudeRange", 224, 48, kWidth - 236, 16);
  GeneratorMessage = Place<TLabel>(this, this, "GeneratorMessage", 12, 76, kWidth - 24, 32);
  GeneratorMessage->SetWordWrap(true);
  // The buttons are right-aligned, each 75 wide with a 6-pixel gap and a 12-pixel margin: Cancel
  // starts at 293, OK at 212 and Apply at 131.
  GeneratorApply = Place<TButton>(this, this, "GeneratorApply", kWidth - 249, 114, 75, 25);
  GeneratorApply->OnClick = [this](TObject*) { Apply(); };
  GeneratorOk = Place<TButton>(this, this, "GeneratorOk", kWidth - 168, 114, 75, 25);
  // The default button makes Enter run OkClick, and the cancel button makes Esc close with
  // mrCancel, which leaves whatever Apply already set in place.
  GeneratorOk->SetDefault(true);
  GeneratorOk->OnClick = [this](TObject*) { OkClick(); };
  GeneratorCancel = Place<TButton>(this, this, "GeneratorCancel", kWidth - 87, 114, 75, 25);
  GeneratorCancel->SetCancel(true);
  GeneratorCancel->OnClick = [this](TObject*) { SetModalResult(TModalResult::mrCancel); };
  // Retranslate writes into the controls made above, so it must come after them.
  Retranslate();
}

void TGeneratorDialog::Retranslate() {
  SetCaption(tk7::Tr("Generátor"));
  GeneratorFrequencyLabel->SetCaption(tk7::Tr("Frekvence:"));
  GeneratorAmplitudeLabel->SetCaption(tk7::Tr("Amplituda (zdroj):"));
  GeneratorApply->SetCaption(tk7::Tr("Použít"));
  GeneratorOk->SetCaption(tk7::Tr("OK"));
  GeneratorCancel->SetCaption(tk7::Tr("Zrušit"));
  GeneratorFrequencyHz->SetHint(
      tk7::Tr("Frekvence v celých hertzích, i nad 999 Hz, kam posuvník nedosáhne (Enter: OK)"));
  GeneratorAmplitudeVolts->SetHint(
      tk7::Tr("Efektivní napětí zdroje ve voltech, například 1,00 nebo 1.00 (Enter: OK)"));
  GeneratorApply->SetHint(tk7::Tr("Nastaví generátor a nechá okno otevřené"));
  GeneratorOk->SetHint(tk7::Tr("Nastaví generátor a zavře okno (Enter)"));
  GeneratorCancel->SetHint(tk7::Tr("Zavře okno; co bylo použito, platí dál (Esc)"));
  ShowRanges();
  // Calling message_ again here puts a shown message into the new language.
  GeneratorMessage->SetCaption(message_ ? message_() : String());
}

void TGeneratorDialog::ShowRanges() {
  GeneratorFrequencyRange->SetCaption(tk7::Tr(
      "Hz (%1 až %2)", {IntToStr(kLowestFrequency), IntToStr(generator_.HighestFrequency())}));
  GeneratorAmplitudeRange->SetCaption(
      tk7::Tr("V (0 až %1)", {VoltsOfStep(kHighestAmplitudeStep, generator_.SourceCorrection())}));
}

void TGeneratorDialog::Open() {
  ShowSettings();
  // The highest frequency and the correction can change between openings, so the ranges are shown
  // afresh each time the dialog opens.
  ShowRanges();
  // Clears the message left from the last opening.
  Tell({}, clBlack);
  GeneratorFrequencyHz->SelectAll();
  GeneratorFrequencyHz->SetFocus();
  ShowAsDialog();
}

void TGeneratorDialog::ShowSettings() {
  // The exact text written is kept for comparison, so any edit, even "100" to "0100", counts as
  // new and is parsed.
  shownHertz_ = IntToStr(generator_.GeneratorFrequency());
  shownVolts_ = VoltsOfStep(generator_.AmplitudeStep(), generator_.SourceCorrection());
  GeneratorFrequencyHz->SetText(shownHertz_);
  GeneratorAmplitudeVolts->SetText(shownVolts_);
}

// Both boxes are read before either setting changes, so a mistake in one changes nothing.
bool TGeneratorDialog::Apply() {
  const double correction = generator_.SourceCorrection();
  const bool newHertz = GeneratorFrequencyHz->Text() != shownHertz_;
  const bool newVolts = GeneratorAmplitudeVolts->Text() != shownVolts_;
  // A box left unchanged takes the generator's current value, so it cannot be refused.
  const std::optional<std::int32_t> hertz =
      newHertz ? TypedFrequency(GeneratorFrequencyHz->Text(), generator_.HighestFrequency())
               : generator_.GeneratorFrequency();
  const std::optional<std::int32_t> step =
      newVolts ? TypedAmplitudeStep(GeneratorAmplitudeVolts->Text(), correction)
               : generator_.AmplitudeStep();
  // Returning false keeps OkClick from closing the dialog.
  const auto refuse = [this](TEdit* box, std::function<String()> why) {
    Tell(std::move(why), clRed);
    box->SelectAll();
    box->SetFocus();
    return false;
  };
  if (!hertz) {
    // The highest frequency is captured when the refusal is made, while the voltage message reads
    // the correction each time it is shown.
    return refuse(GeneratorFrequencyHz, [highest = generator_.HighestFrequency()] {
      return tk7::Tr("Frekvence musí být celé číslo od %1 do %2 Hz.",
                     {IntToStr(kLowestFrequency), IntToStr(highest)});
    });
  }
  if (!step) {
    return refuse(GeneratorAmplitudeVolts, [this] {
      return tk7::Tr("Napětí musí být číslo od 0 do %1 V.",
                     {VoltsOfStep(kHighestAmplitudeStep, generator_.SourceCorrection())});
    });
  }
  if (newHertz) {
    // Beyond the slider's end the first step takes the slider to its end, whose handler plays
    // the end; a second step, the slider already there, plays the frequency, as a sweep's next
    // step past the end does.
    generator_.SetGeneratorFrequency(*hertz);
    if (generator_.GeneratorFrequency() != *hertz) generator_.SetGeneratorFrequency(*hertz);
  }
  if (newVolts) generator_.SetAmplitudeStep(*step);
  // The boxes are refilled from the generator, so the next Apply sees them as unchanged, and a
  // frequency beyond the slider shows as it was actually played.
  ShowSettings();
  Tell(
      [this] {
        const std::int32_t amplitude = generator_.AmplitudeStep();
        return tk7::Tr(
            "Generátor hraje %1 Hz, zdroj %2 V (posuvník amplitudy %3).",
            {IntToStr(generator_.GeneratorFrequency()),
             VoltsOfStep(amplitude, generator_.SourceCorrection()), IntToStr(amplitude)});
      },
      clGreen);
  return true;
}

void TGeneratorDialog::OkClick() {
  // The dialog closes only when Apply has succeeded.
  if (Apply()) SetModalResult(TModalResult::mrOk);
}

void TGeneratorDialog::Tell(std::function<String()> text, TColor colour) {
  message_ = std::move(text);
  // The message is bold in the given colour: red for a refusal, green for success, black when
  // cleared.
  GeneratorMessage->SetFont(MakeFont("MS Sans Serif", 11, true, colour));
  GeneratorMessage->SetCaption(message_ ? message_() : String());
}
