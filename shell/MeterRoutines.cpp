// The meters' routines of the form: the input block handler, what the meters read while no block
// comes, and the two meter passes, each writing its reading's text into its digital display.
#include "audio/AudioIO.h"
#include "shell/SweepResults.h"
#include "shell/Unit1.h"

// The stream always hands over its whole buffer.
bool TForm1::AudioIn1BufferFilled(std::uint8_t* Buffer, std::int32_t& Size) {
  StoreBlock(Capture, Buffer, Size);
  SweepResults->BlockArrived();
  return true;
}

void TForm1::MeasureVoltage() {
  Panel2->SetCaption(MeasurePass(kVoltmeterSettings, Capture, AudioIn1->BufferSize(), Voltmeter) +
                     " V");
}

void TForm1::MeasureCurrent() {
  Panel3->SetCaption(MeasurePass(kAmmeterSettings, Capture, AudioIn1->BufferSize(), Ammeter) +
                     " mA");
}

// The last block is no longer what the unit measures. A notice that comes after the input works
// again (the error box before it stayed up meanwhile) leaves the block that came since alone.
void TForm1::AudioIn1DeliveryStopped(TObject*) {
  if (AudioIn1->Faulted()) ClearBlock(Capture);
}
