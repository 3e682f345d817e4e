// The meters' routines of the form: the input block handler, what the meters read while no block
// comes, and the two meter passes, each writing its reading's text into its digital display.
#include "audio/AudioIO.h"
#include "shell/BlockLogging.h"
#include "shell/GeneratorReadouts.h"
#include "shell/ResponseRun.h"
#include "shell/SweepRecording.h"
#include "shell/Unit1.h"

namespace {

// What the meters will show for the block just stored, as the next idle pass computes it.
TBlockReadings ShownReadings(const TForm1& form) {
  const std::int32_t bytes = form.AudioIn1->BufferSize();
  return {MeasurePass(kVoltmeterSettings, form.Capture, bytes, form.Voltmeter).Reading / 1000,
          MeasurePass(kAmmeterSettings, form.Capture, bytes, form.Ammeter).Reading};
}

// The tone the output device had last played, as the source voltmeter shows it.
PlayedTone LastPlayedTone(const TForm1& form) {
  return form.SweepRecording->Watch().Played().value_or(GeneratorTone(form));
}

}  // namespace

// The stream always hands over its whole buffer. The recorder and the logger get the block with
// what the meters will show for it, worked out only when one of them wants it.
bool TForm1::AudioIn1BufferFilled(std::uint8_t* Buffer, std::int32_t& Size) {
  StoreBlock(Capture, Buffer, Size);
  Clock->BlockArrived(Capture.BlockSampleCount / 2);
  const bool wanted = SweepRecording->Recording() || BlockLogging->Logging();
  const TBlockReadings readings = wanted ? ShownReadings(*this) : TBlockReadings{};
  const std::span<const std::int32_t> block(Capture.Buffer.data(),
                                            static_cast<std::size_t>(Capture.BlockSampleCount));
  SweepRecording->Block(block, readings);
  ResponseRun->Block(block);
  if (BlockLogging->Logging()) BlockLogging->Block(LastPlayedTone(*this), readings);
  ReadLiveBlock(LastPlayedTone(*this).frequencyHz);
  return true;
}

void TForm1::MeasureVoltage() {
  const TMeterPass pass =
      MeasurePass(kVoltmeterSettings, Capture, AudioIn1->BufferSize(), Voltmeter);
  Panel2->SetCaption(TakePass(kVoltmeterSettings, pass, Capture, Voltmeter) + " V");
}

void TForm1::MeasureCurrent() {
  const TMeterPass pass = MeasurePass(kAmmeterSettings, Capture, AudioIn1->BufferSize(), Ammeter);
  Panel3->SetCaption(TakePass(kAmmeterSettings, pass, Capture, Ammeter) + " mA");
}

// The last block is no longer what the unit measures. A notice that comes after the input works
// again (the error box before it stayed up meanwhile) leaves the block that came since alone.
// The sweep's steps waiting for their blocks go as gaps, and the log marks where its blocks stop.
void TForm1::AudioIn1DeliveryStopped(TObject*) {
  if (!AudioIn1->Faulted()) return;
  ClearBlock(Capture);
  ForgetLiveBlock();
  SweepRecording->Outage();
  ResponseRun->Outage();
  BlockLogging->Outage();
}

// The output's tones queued or playing are lost: the sweep's steps waiting go as gaps.
void TForm1::AudioOut1DeliveryStopped(TObject*) {
  if (!AudioOut1->Faulted()) return;
  SweepRecording->Outage();
  ResponseRun->Outage();
}
