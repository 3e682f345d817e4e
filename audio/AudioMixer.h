// The mixer component: opens a mixer device and builds the tree of its lines and controls, keeps
// it current from the device's change notifications, and remembers which line plays which part
// (speakers, recording, line input, microphone...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/Vcl.h"
#include "winmm/mmsystem.h"

class EMixerID : public Exception {
 public:
  using Exception::Exception;
};
class EMixerCaps : public Exception {
 public:
  using Exception::Exception;
};
class EMixerOpen : public Exception {
 public:
  using Exception::Exception;
};

class TAudioControl;

// One value of a control: the control's only value, or that of one item of a multiple-item
// control. Signed controls read negative values as negative numbers, Boolean ones 0 or 1.
class TVolume : public TObject {
 public:
  std::uint32_t ItemIndex = 0;
  std::int64_t Left = 0;
  std::int64_t Right = 0;
  TAudioControl* Control = nullptr;
};

class TAudioControl : public TObject {
 public:
  bool Valid = false;
  std::uint32_t ControlID = 0;
  std::uint32_t ControlType = 0;
  bool Disabled = false;
  bool Multiple = false;
  bool Uniform = false;
  std::uint32_t ItemCount = 0;
  std::uint32_t Minimum = 0;
  std::uint32_t Maximum = 0;
  std::uint32_t Steps = 0;
  String ShortName;
  String Name;
  std::vector<TVolume> Values;
  std::uint32_t Channels = 0;  // the owning line's, when the control was made
  HMIXER MixerHandle = NullHmixer;
};

class TSource : public TObject {
 public:
  bool Valid = false;
  bool Disconnected = false;
  bool Active = false;
  std::uint32_t Channels = 0;
  std::uint32_t ControlCount = 0;
  String ShortName;
  String Name;
  std::vector<std::unique_ptr<TAudioControl>> Controls;
  std::uint32_t LineID = 0;
  std::int32_t MuteIndex = -1;
  std::int32_t VolumeIndex = -1;
  std::int32_t MuxIndex = -1;
  std::uint32_t SourceIndex = 0;
};

class TDestination : public TSource {
 public:
  std::uint32_t ConnectionCount = 0;
  std::vector<std::unique_ptr<TSource>> Sources;
};

// Which line plays which part; every slot refers into the tree and is empty while closed.
struct TMixerRoles {
  TDestination* WaveInDest = nullptr;
  TSource* WaveOutSource = nullptr;
  TSource* CDPlay = nullptr;
  TSource* CDRec = nullptr;
  TSource* SynthPlay = nullptr;
  TSource* LinePlay = nullptr;
  TSource* LineRec = nullptr;
  TSource* MicPlay = nullptr;
  TSource* MicRec = nullptr;
  TSource* PCSpeakerSource = nullptr;
  TSource* AuxPlay = nullptr;
  TSource* AuxRec = nullptr;
  TSource* AnalogPlay = nullptr;
  TSource* AnalogRec = nullptr;
  TSource* PhonePlay = nullptr;
  TSource* PhoneRec = nullptr;
  TDestination* OutputDest = nullptr;
  TDestination* VoiceInDest = nullptr;
};

// D: destination index; S: source index within it, or kDestinationLine for the destination line
// itself; C: control index within the line.
inline constexpr std::uint32_t kDestinationLine = 0xFFFFFFFFu;
using TMixerControlChangeEvent =
    std::function<void(TObject* Sender, std::uint32_t D, std::uint32_t S, std::uint32_t C)>;
using TMixerLineChangeEvent =
    std::function<void(TObject* Sender, std::uint32_t D, std::uint32_t S)>;

class TAudioMixer;

// Receives the device's notifications in a hidden window and hands them to the mixer.
class TMixerMan : public TObject {
 public:
  explicit TMixerMan(TAudioMixer* mixer) : mixer_(mixer) {}
  ~TMixerMan() override;
  TMixerMan(const TMixerMan&) = delete;
  TMixerMan& operator=(const TMixerMan&) = delete;

  // The notification window, made on first use and kept until the manager goes: reopening the
  // mixer reuses it, and nothing ever destroys it from inside its own procedure.
  HWND Window();
  void MixerWndProc(TMessage& message);

 private:
  void ControlChanged(std::uint32_t controlId);
  void LineChanged(std::uint32_t lineId);

  TAudioMixer* mixer_;
  HWND window_ = NullHwnd;
};

class TAudioMixer : public TComponent {
 public:
  explicit TAudioMixer(TComponent* AOwner);
  ~TAudioMixer() override;

  std::uint32_t DeviceCount() const { return deviceCount_; }
  std::uint32_t MixerID() const { return mixerId_; }
  // Closes an open mixer first; raises EMixerID for a device this machine does not have.
  void SetMixerID(std::uint32_t id);
  TMixerMan& Manager() { return *manager_; }
  const String& ProductName() const { return productName_; }
  std::uint32_t DestinationCount() const { return destinationCount_; }
  bool IsOpen() const { return isOpen_; }
  HMIXER MixerHandle() const { return mixerHandle_; }
  const std::vector<std::unique_ptr<TDestination>>& Destinations() const { return destinations_; }
  const TMixerRoles& Roles() const { return roles_; }

  TMixerControlChangeEvent OnMixerControlChange;
  TMixerLineChangeEvent OnMixerLineChange;

  // Opens device MixerID and builds the tree; raises EMixerID, EMixerCaps or EMixerOpen.
  void OpenMixer();
  void CloseMixer();

  // Re-read one line or control of the open tree (S kDestinationLine: the destination line).
  void ReadLineInfo(std::uint32_t D, std::uint32_t S);
  void ReadLineControls(std::uint32_t D, std::uint32_t S);
  void ReadControlValue(std::uint32_t D, std::uint32_t S, std::uint32_t C);

  virtual void DoControlChange(std::uint32_t D, std::uint32_t S, std::uint32_t C);
  virtual void DoLineChange(std::uint32_t D, std::uint32_t S);

 private:
  TSource& Line(std::uint32_t D, std::uint32_t S);
  void BuildLine(std::uint32_t D, std::uint32_t S);
  void TakeRole(const MIXERLINE& info, TSource& line, std::uint32_t S);

  std::uint32_t deviceCount_;
  std::uint32_t mixerId_ = 0;
  std::unique_ptr<TMixerMan> manager_;
  String productName_;
  std::uint32_t destinationCount_ = 0;
  bool isOpen_ = false;
  HMIXER mixerHandle_ = NullHmixer;
  std::vector<std::unique_ptr<TDestination>> destinations_;
  TMixerRoles roles_;
};
