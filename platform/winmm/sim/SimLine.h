// The virtual card's analog output as the line input sees it: the output's samples (after the
// device volume) on the output's own timeline, read back at any other rate through a
// band-limited interpolator, as a real converter pair would pass the signal.
#pragma once

#include <vector>

namespace winmm {

class SimLine {
 public:
  SimLine();
  // A new timeline at `rate` output frames per second, silent throughout.
  void Restart(int rate);
  int Rate() const { return rate_; }
  // Output frames index, index+1, ...; a jump forward leaves silence behind it. Values are on
  // the 16-bit scale and may go past it (an output hotter than the designed card's).
  void Write(long long index, const float* samples, int count);
  // Forgets everything from `index` on (output discarded before it was heard).
  void Truncate(long long index);
  // The signal at `position`, in output frames counted from the output's first (an input frame
  // falls between them unless its clock is a whole multiple of the output's). Silence where
  // nothing was played.
  double ValueAt(double position) const;

 private:
  double SampleAt(long long index) const;

  int rate_ = 22050;
  std::vector<float> ring_;
  long long end_ = 0;  // one past the last frame written
};

}  // namespace winmm
