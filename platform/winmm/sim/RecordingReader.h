// A recording replayed as the virtual card's line input: any file libsndfile reads (WAV of any
// sample type, FLAC, Ogg and the rest), mono or stereo (of more channels the first two), at any
// rate, looped, delivered as stereo 16-bit frames at the rate the input runs at. The file is
// streamed, so memory does not grow with its length or with what its header claims.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Translation.h"

struct SRC_STATE_tag;

namespace winmm {

class RecordingReader {
 public:
  // Only a regular, readable file that holds sound; otherwise nothing, and *why says why in
  // words for the user. A FIFO or a device is refused without waiting on it.
  static std::unique_ptr<RecordingReader> Open(const std::string& path, TText* why);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  int Channels() const { return info_.channels; }
  int Rate() const { return info_.samplerate; }

  // The next `frames` stereo frames at `rate` frames per second. False, with *why, when the
  // recording gives nothing any more: its rate cannot be converted to `rate`, or the file was cut
  // short while it played and holds no sound now; the frames are then silence.
  bool Read(std::int16_t* stereo, int frames, int rate, TText* why);

 private:
  RecordingReader(SNDFILE* file, const SF_INFO& info);
  // One chunk of the file: as the file lays it out, and its first two channels (mono on both).
  template <class Sample>
  struct Chunk {
    std::vector<Sample> raw, stereo;
  };
  // The next frames of the file as stereo samples, at most `most`, from the start again at its
  // end; 0 when the file gives nothing even from its start.
  template <class Sample>
  long NextFrames(Chunk<Sample>& chunk, long most);
  static long Supply(void* reader, float** data);
  // Each returns the frames it gave; the rest of `frames` is silence.
  template <class Sample>
  int Copy(Chunk<Sample>& chunk, std::int16_t* stereo, int frames);
  long Convert(std::int16_t* stereo, int frames, int rate);

  SNDFILE* file_;
  SF_INFO info_;
  Chunk<std::int16_t> samples_;  // at the file's own rate, converted to 16 bits by libsndfile
  Chunk<float> floats_;          // for the rate converter
  std::vector<float> converted_;
  SRC_STATE_tag* converter_ = nullptr;
  int convertedRate_ = 0;
};

}  // namespace winmm
