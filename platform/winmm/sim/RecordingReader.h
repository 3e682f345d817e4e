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

struct SRC_STATE_tag;

namespace winmm {

class RecordingReader {
 public:
  // Only a regular, readable file that holds sound; otherwise nothing, and *error says why in
  // words for the user. A FIFO or a device is refused without waiting on it.
  static std::unique_ptr<RecordingReader> Open(const std::string& path, std::string* error);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  int Channels() const { return info_.channels; }
  int Rate() const { return info_.samplerate; }

  // The next `frames` stereo frames at `rate` frames per second.
  void Read(std::int16_t* stereo, int frames, int rate);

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
  template <class Sample>
  void Copy(Chunk<Sample>& chunk, std::int16_t* stereo, int frames);
  void Convert(std::int16_t* stereo, int frames, int rate);

  SNDFILE* file_;
  SF_INFO info_;
  Chunk<std::int16_t> samples_;  // at the file's own rate, converted to 16 bits by libsndfile
  Chunk<float> floats_;          // for the rate converter
  std::vector<float> converted_;
  SRC_STATE_tag* converter_ = nullptr;
  int convertedRate_ = 0;
};

}  // namespace winmm
