// The live readings of every block and the scope window of the tools menu, which shows them with
// the block while it is shown. The impedance and all that follows from it is divided by the card's
// response where one is in force, as a sweep's points are. The window is made when first shown, and
// shows the latest block at once rather than waiting for the next.
#include <span>

#include "shell/ScopeForm.h"
#include "shell/Unit1.h"

namespace {

std::span<const std::int32_t> LatestBlock(const TForm1& form) {
  return {form.Capture.Buffer.data(), static_cast<std::size_t>(form.Capture.BlockSampleCount)};
}

PointCalibration MeterFactors(const TForm1& form) {
  return {form.Voltmeter.Correction, form.Ammeter.Correction};
}

}  // namespace

void TForm1::ReadLiveBlock(double generatorHz) {
  Live = ReadBlock(LatestBlock(*this), generatorHz, MeterFactors(*this),
                   Response ? &*Response : nullptr);
  if (ScopeForm1 != nullptr && ScopeForm1->Visible())
    ScopeForm1->ShowBlock(LatestBlock(*this), Live, MeterFactors(*this));
}

void TForm1::ForgetLiveBlock() {
  Live.reset();
  if (ScopeForm1 != nullptr) ScopeForm1->ShowNoBlock();
}

TScopeForm* TForm1::ScopeWindow() {
  if (ScopeForm1 == nullptr) {
    ScopeForm1 = Own<TScopeForm>();
    ScopeForm1->SetName("ScopeForm1");
  }
  return ScopeForm1;
}

void TForm1::ScopeItemClick(TObject*) {
  TScopeForm* scope = ScopeWindow();
  if (Live) scope->ShowBlock(LatestBlock(*this), Live, MeterFactors(*this));
  scope->Show();
}
