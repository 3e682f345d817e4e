// The main window as designed: every control with its place and look, the event bindings, the
// start-up sequence and the idle cycle. The texts the window shows in words are written in one
// place, Retranslate (FormTexts.cpp), in the language in force; numbers are written here.
#include "shell/Unit1.h"

#include "audio/AudioIO.h"
#include "audio/AudioMixer.h"
#include "shell/BlockLogging.h"
#include "shell/ExperimentKeeper.h"
#include "shell/FormParts.h"
#include "shell/GeneratorReadouts.h"
#include "shell/ResponseRun.h"
#include "shell/SettingsKeys.h"
#include "shell/SweepRecording.h"
#include "tk7/Calibration.h"
#include "vcl/Clock.h"
#include "winmm/Devices.h"
#include "winmm/ServiceNotices.h"
#include "winmm/mmsystem.h"

TForm1* Form1 = nullptr;

namespace {

// The black unit badges over the dials and their two kinds of inner panels share one look.
void LookOfBadge(TPanel* panel, const TFont& font) {
  panel->SetBevelInner(TBevelCut::bvLowered);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetBevelWidth(3);
  panel->SetColor(clBlack);
  panel->SetFont(font);
}

void LookOfUnitLabel(TPanel* panel, const TFont& font) {
  panel->SetBevelInner(TBevelCut::bvNone);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetColor(clBlack);
  panel->SetFont(font);
}

void LookOfInstrumentName(TPanel* panel, TColor color) {
  panel->SetBevelInner(TBevelCut::bvRaised);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetColor(color);
  panel->SetFont(MakeFont("MS Sans Serif", 11, true, clBlack));
}

void LookOfSpeedButton(TSpeedButton* button) {
  button->SetEnabled(false);
  button->SetFont(MakeFont("Arial", 11, false, clBlack));
}

// The large digital displays.
void LookOfDisplay(TPanel* panel, const TFont& font) {
  panel->SetBevelInner(TBevelCut::bvLowered);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetBevelWidth(4);
  panel->SetBorderStyle(TBorderStyle::bsSingle);
  panel->SetColor(clBlack);
  panel->SetFont(font);
  panel->Hide();
}

void LookOfSliderLabel(TPanel* panel) {
  panel->SetBevelInner(TBevelCut::bvRaised);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetFont(MakeFont("MS Sans Serif", 11, true, clWindowText));
}

void LookOfSweepEdit(TEdit* edit, TColor background, TColor textColor) {
  edit->SetColor(background);
  edit->SetFont(MakeFont("MS Sans Serif", 5, false, textColor));
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form1");
  SetClientSize(792, 539);
  SetMinClientSize(792, 539);
  SetScalesToFit(true);
  SetColor(clBtnFace);
  SetFont(MakeFont("MS Sans Serif", 11, true, clYellow));

  Image1 = Place<TImage>(this, this, "Image1", -4, 0, 800, 165);
  Image1->SetEnabled(false);
  Image3 = Place<TImage>(this, this, "Image3", -4, 164, 800, 165);
  Image2 = Place<TImage>(this, this, "Image2", -4, 328, 800, 169);
  Image4 = Place<TImage>(this, this, "Image4", 0, 502, 800, 10);
  Image5 = Place<TImage>(this, this, "Image5", 0, 504, 800, 20);
  Image6 = Place<TImage>(this, this, "Image6", -4, 0, 801, 165);
  Image6->Hide();

  Panel14 = Place<TPanel>(this, this, "Panel14", 0, 506, 65, 35);
  LookOfSliderLabel(Panel14);
  Edit2 = Place<TEdit>(this, this, "Edit2", 56, 550, 149, 19);
  Edit2->SetReadOnly(true);
  Edit2->SetColor(clLime);
  Edit2->SetFont(MakeFont("MS Sans Serif", 13, true, clBlack));
  Edit2->Hide();
  TrackBar1 = Place<TTrackBar>(this, this, "TrackBar1", 64, 507, 305, 30);
  TrackBar1->SetRange(0, kHighestAmplitudeStep);
  TrackBar1->SetFrequency(8);
  TrackBar1->SetTickMarks(TTickMarks::tmTopLeft);
  TrackBar1->SetThumbLength(25);
  TrackBar1->SetPosition(30);
  Panel7 = Place<TPanel>(this, this, "Panel7", -12, 556, 801, 13);
  Panel7->SetAlignment(TAlignment::taLeftJustify);
  Panel7->SetBevelInner(TBevelCut::bvNone);
  Panel7->SetBevelOuter(TBevelCut::bvNone);
  Panel7->SetFont(MakeFont("Small Fonts", 8, false, clBlack));

  Panel8 = Place<TPanel>(this, this, "Panel8", 342, 10, 100, 69);
  LookOfBadge(Panel8, MakeFont("Arial Narrow", 64, true, clYellow));
  SpeedButton1 = Place<TSpeedButton>(this, Panel8, "SpeedButton1", 8, 48, 85, 14);
  LookOfSpeedButton(SpeedButton1);
  SpeedButton1->Hide();
  Panel11 = Place<TPanel>(this, Panel8, "Panel11", 7, 5, 86, 40, "mA");
  LookOfUnitLabel(Panel11, MakeFont("Arial Black", 47, true, clYellow));
  Panel15 = Place<TPanel>(this, Panel8, "Panel15", 9, 48, 83, 14);
  LookOfInstrumentName(Panel15, clScrollBar);

  Panel9 = Place<TPanel>(this, this, "Panel9", 342, 174, 100, 69);
  LookOfBadge(Panel9, MakeFont("Arial Black", 61, true, clAqua));
  SpeedButton2 = Place<TSpeedButton>(this, Panel9, "SpeedButton2", 8, 48, 85, 14);
  LookOfSpeedButton(SpeedButton2);
  Panel12 = Place<TPanel>(this, Panel9, "Panel12", 7, 5, 86, 43, "V");
  LookOfUnitLabel(Panel12, MakeFont("Arial Black", 48, true, clAqua));
  Panel16 = Place<TPanel>(this, Panel9, "Panel16", 9, 48, 83, 14);
  LookOfInstrumentName(Panel16, clBtnFace);

  Panel1 = Place<TPanel>(this, this, "Panel1", 348, 338, 100, 69);
  LookOfBadge(Panel1, MakeFont("Arial Black", 48, true, clRed));
  SpeedButton3 = Place<TSpeedButton>(this, Panel1, "SpeedButton3", 8, 48, 85, 14);
  LookOfSpeedButton(SpeedButton3);
  Panel13 = Place<TPanel>(this, Panel1, "Panel13", 7, 5, 86, 43, "V");
  LookOfUnitLabel(Panel13, MakeFont("Arial Black", 47, true, clRed));
  Panel17 = Place<TPanel>(this, Panel1, "Panel17", 9, 48, 83, 14);
  LookOfInstrumentName(Panel17, clBtnFace);

  Panel2 = Place<TPanel>(this, this, "Panel2", 200, 173, 400, 120, "3.28 V");
  LookOfDisplay(Panel2, MakeFont("Arial Black", 87, true, clAqua));
  Panel3 = Place<TPanel>(this, this, "Panel3", 200, 9, 400, 120, "123 mA");
  LookOfDisplay(Panel3, MakeFont("Arial Black", 80, true, clYellow));
  Panel4 = Place<TPanel>(this, this, "Panel4", 400, 336, 400, 113, "275 mV");
  LookOfDisplay(Panel4, MakeFont("Arial Black", 87, true, clRed));
  const TFont sourceDisplayFont = MakeFont("Arial Black", 87, true, clLime);
  Panel6 = Place<TPanel>(this, this, "Panel6", 0, 337, 398, 120, " 0.10 V");
  LookOfDisplay(Panel6, sourceDisplayFont);
  Panel5 = Place<TPanel>(this, this, "Panel5", 398, 337, 398, 120, " 50 Hz");
  LookOfDisplay(Panel5, sourceDisplayFont);
  Panel10 = Place<TPanel>(this, this, "Panel10", 208, 337, 398, 120, " 0.00 V");
  LookOfDisplay(Panel10, sourceDisplayFont);

  TrackBar2 = Place<TTrackBar>(this, this, "TrackBar2", 488, 507, 313, 30);
  TrackBar2->SetRange(20, 999);
  TrackBar2->SetFrequency(30);
  TrackBar2->SetTickMarks(TTickMarks::tmTopLeft);
  TrackBar2->SetThumbLength(25);
  TrackBar2->SetPosition(50);
  Panel18 = Place<TPanel>(this, this, "Panel18", 368, 506, 121, 35,
                          FrequencyLabelText(" 50") + Blanks(17));
  Panel18->SetAlignment(TAlignment::taLeftJustify);
  LookOfSliderLabel(Panel18);

  Panel215 = Place<TPanel>(this, this, "Panel215", 0, 472, 800, 30);
  Panel215->SetColor(clTeal);
  Panel215->Hide();
  Edit224 = Place<TEdit>(this, Panel215, "Edit224", 288, 4, 260, 21);
  LookOfSweepEdit(Edit224, clGray, clWhite);
  Edit225 = Place<TEdit>(this, Panel215, "Edit225", 8, 4, 141, 21);
  LookOfSweepEdit(Edit225, cl3DLight, clBlack);
  Edit206 = Place<TEdit>(this, Panel215, "Edit206", 80, 4, 45, 21, "100");
  LookOfSweepEdit(Edit206, clWindow, clBlack);
  Edit227 = Place<TEdit>(this, Panel215, "Edit227", 148, 4, 133, 21);
  LookOfSweepEdit(Edit227, clSilver, clBlack);
  Edit216 = Place<TEdit>(this, Panel215, "Edit216", 216, 4, 41, 21, "200");
  LookOfSweepEdit(Edit216, clWindow, clBlack);
  ComboBox212 = Place<TComboBox>(this, Panel215, "ComboBox212", 400, 4, 89, 21);
  ComboBox212->SetItemHeight(13);
  ComboBox212->SetFont(MakeFont("MS Sans Serif", 5, false, clBlack));
  Edit229 = Place<TEdit>(this, Panel215, "Edit229", 555, 4, 153, 21);
  LookOfSweepEdit(Edit229, RGB(0, 64, 64), clWhite);
  Edit222 = Place<TEdit>(this, Panel215, "Edit222", 656, 4, 25, 21, "1");
  LookOfSweepEdit(Edit222, clWindow, clBlack);
  Edit223 = Place<TEdit>(this, Panel215, "Edit223", 488, 4, 35, 21, "10");
  LookOfSweepEdit(Edit223, clWindow, clBlack);
  Button203 = Place<TButton>(this, Panel215, "Button203", 712, 5, 35, 21);
  Button203->SetDefault(true);
  Button204 = Place<TButton>(this, Panel215, "Button204", 752, 5, 35, 21);
  Button204->SetDefault(true);
  // Beyond the design: the label boxes (and the amplitude's caption) are labels in the look of
  // edit boxes, which take neither the focus nor a key, and Tab goes through the sweep panel in
  // the order its values are read, then to its buttons; the drop-down, never read, is no stop.
  for (TEdit* label : {Edit2, Edit224, Edit225, Edit227, Edit229}) {
    label->SetReadOnly(true);
    label->SetTabStop(false);
  }
  ComboBox212->SetTabStop(false);
  int order = 0;
  for (TWinControl* stop : std::initializer_list<TWinControl*>{Edit206, Edit216, Edit223, Edit222,
                                                               Button203, Button204})
    stop->SetTabOrder(order++);
  BuildNotices();

  AudioIn1 = Own<TAudioIn>();
  AudioIn1->SetName("AudioIn1");
  AudioIn1->SetBufferSize(32000);
  AudioIn1->SetNumBuffers(2);
  AudioIn1->SetFrameRate(44100);
  AudioIn1->SetStereo(true);
  AudioIn1->SetQuantization(16);
  AudioOut1 = Own<TAudioOut>();
  AudioOut1->SetName("AudioOut1");
  AudioOut1->SetFrameRate(22050);
  AudioMixer1 = Own<TAudioMixer>();
  AudioMixer1->SetName("AudioMixer1");
  Timer1 = Own<TTimer>();
  Timer1->SetName("Timer1");

  MainMenu1 = Own<TMainMenu>();
  MainMenu1->SetName("MainMenu1");
  TMenuItem* bar = MainMenu1->Items();
  volba = AddItem(this, bar, "volba");
  rukovstejnosmrnvoltmetr1 = AddItem(this, volba, "rukovstejnosmrnvoltmetr1",
                                     [this](TObject* s) { rukovstejnosmrnvoltmetr1Click(s); });
  rukovstdavvoltmetr1 = AddItem(this, volba, "rukovstdavvoltmetr1",
                                [this](TObject* s) { rukovstdavvoltmetr1Click(s); });
  rukovstdavvoltmetr1->SetDefault(true);
  NEZOBRAZITVOLTMETR1 = AddItem(this, volba, "NEZOBRAZITVOLTMETR1",
                                [this](TObject* s) { NEZOBRAZITVOLTMETR1Click(s); });
  stejnosmrn3 = AddItem(this, bar, "stejnosmrn3");
  stejnosmrn3->SetVisible(false);
  Volbamicchpstrojamprmetr1 = AddItem(this, bar, "Volbamicchpstrojamprmetr1");
  rukovstejnosmrnamprmetr1 = AddItem(this, Volbamicchpstrojamprmetr1, "rukovstejnosmrnamprmetr1",
                                     [this](TObject* s) { rukovstejnosmrnamprmetr1Click(s); });
  digitlnstdavamprmetr50Hz1 = AddItem(this, Volbamicchpstrojamprmetr1, "digitlnstdavamprmetr50Hz1",
                                      [this](TObject* s) { digitlnstdavamprmetr50Hz1Click(s); });
  NEZOBRAZITAMPRMETR1 = AddItem(this, Volbamicchpstrojamprmetr1, "NEZOBRAZITAMPRMETR1",
                                [this](TObject* s) { NEZOBRAZITAMPRMETR1Click(s); });
  mixnpult1 = AddItem(this, bar, "mixnpult1");
  zobrazitvoltmetrstejnosmrnhozdroje3 =
      AddItem(this, mixnpult1, "zobrazitvoltmetrstejnosmrnhozdroje3",
              [this](TObject* s) { zobrazitvoltmetrstejnosmrnhozdroje3Click(s); });
  digitlnvoltmetrstejnosmrnhozdroje2 =
      AddItem(this, mixnpult1, "digitlnvoltmetrstejnosmrnhozdroje2",
              [this](TObject* s) { digitlnvoltmetrstejnosmrnhozdroje2Click(s); });
  digitlnvoltmetrstdavhozdroje50Hz1 =
      AddItem(this, mixnpult1, "digitlnvoltmetrstdavhozdroje50Hz1",
              [this](TObject* s) { digitlnvoltmetrstdavhozdroje50Hz1Click(s); });
  automat1 = AddItem(this, mixnpult1, "automat1", [this](TObject* s) { automat1Click(s); });
  zobrazitvoltmetrstejnosmrnhozdroje4 =
      AddItem(this, mixnpult1, "zobrazitvoltmetrstejnosmrnhozdroje4",
              [this](TObject* s) { zobrazitvoltmetrstejnosmrnhozdroje4Click(s); });
  Clock = std::make_unique<BenchClock>(AudioIn1->FrameRate(), MonotonicSeconds);
  const int blockFrames = AudioIn1->BufferSize() / AudioIn1->Format().nBlockAlign;
  SweepRecording = std::make_unique<TSweepRecording>(Runs, *Clock, blockFrames);
  ResponseRun = std::make_unique<TResponseRun>(*this, blockFrames);
  BlockLogging = std::make_unique<TBlockLogging>(*this, *Clock);
  Experiment = std::make_unique<TExperimentKeeper>(*this, Runs);
  Experiment->OnChange = [this] { ShowExperiment(); };
  BlockLogging->OnStarted = [this](const String& path) { Experiment->LogStarted(path); };
  BlockLogging->OnLine = [this](const BlockLogLine& line) { Experiment->LogRow(line); };
  BuildToolsMenu();
  ShowExperiment();
  Retranslate();  // before the menu is shown, so the bar is laid out with its titles
  SetMenu(MainMenu1);

  // Handlers are bound after the controls took their designed values, so loading the form
  // raises no change events. Once started, the levels the calibrations need are checked.
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    CheckLevels();
  };
  OnZoom = [this](TObject* s) { FormZoom(s); };
  AudioIn1->OnBufferFilled = [this](std::uint8_t* b, std::int32_t& n) {
    return AudioIn1BufferFilled(b, n);
  };
  AudioOut1->OnFillBuffer = [this](std::uint8_t* b, std::int32_t& n) {
    return AudioOut1FillBuffer(b, n);
  };
  AudioIn1->OnDeviceError = [this](TObject* s, const String& text) { AudioDeviceError(s, text); };
  AudioOut1->OnDeviceError = AudioIn1->OnDeviceError;
  AudioIn1->OnDeliveryStopped = [this](TObject* s) { AudioIn1DeliveryStopped(s); };
  AudioOut1->OnDeliveryStopped = [this](TObject* s) { AudioOut1DeliveryStopped(s); };
  TrackBar1->OnChange = [this](TObject* s) { TrackBar1Change(s); };
  TrackBar2->OnChange = [this](TObject* s) { TrackBar2Change(s); };
  Button203->OnClick = [this](TObject* s) { Button203Click(s); };
  Button204->OnClick = [this](TObject* s) { Button204Click(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  WatchLevels();
  noticeWindow_ = AllocateHWnd([this](TMessage& message) { HandleNotice(message); });
  WatchRuns();
  WatchServiceNotices();

  // The program's settings: what the file has to say is shown in the window, and the corrections
  // of the devices in use apply from the start and follow every change of them.
  TSettings& settings = Application->Settings();
  settings.SetOnNotice([this](TObject*, const TText& text) { ShowSettingsNotice(text); });
  settings.AddChangeListener(this, [this](TObject*, const String& key) {
    const winmm::DeviceChoice& devices = Devices.Chosen();
    if (key.starts_with(SettingsKey::Calibration::DeviceGroup(devices.input)) ||
        key.starts_with(SettingsKey::Calibration::DeviceGroup(devices.output))) {
      LoadCorrections();
      ShowSourceVoltage(*this);
    }
  });
  LoadCorrections();
  ApplyKeptChoices(settings);
}

TForm1::~TForm1() {
  // The idle hook and the settings call into this form; they must not outlive it.
  if (Application != nullptr) {
    Application->OnIdle = nullptr;
    Application->Settings().SetOnNotice(nullptr);
    Application->Settings().RemoveChangeListeners(this);
  }
  // The windows and components the form owns view its members (the runs, the clock); they go
  // first, while the members are whole.
  DestroyComponents();
  winmm::SetNoticeWindow(NullHwnd, 0);
  DeallocateHWnd(noticeWindow_);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  // The window keeps the place and size the window system gives it, with the designed client
  // area, so the placement requested here would have no lasting effect and is not applied.
  PaintAmmeterPanel();
  PaintVoltmeterPanel();
  PaintSourcePanel();
  DrawSourceFace1();
  DrawSourcePointer();
  Voltmeter.Off = 0;
  Ammeter.Off = 0;
  Source.Off = 0;
  Panel10->Hide();
  TrackBar1->Show();
  Edit2->Show();
  PaintBottomStrip();
  Voltmeter.Reading = 0;
  Ammeter.Reading = 0;
  Source.Reading = 0;
  Image2->Show();
  Ammeter.ScaleFlags.fill(0);
  Voltmeter.ScaleFlags.fill(0);
  Source.ScaleFlags.fill(0);
  Ammeter.PointerShownX = 0;
  Voltmeter.PointerShownX = 0;
  Ammeter.PointerX = 0;
  Voltmeter.PointerX = 0;
  Source.PointerShownX = 0;
  Source.PointerX = 0;
  Generator.Frequency = 50;
  TrackBar1->SetPosition(327);  // its change handler starts the output stream
  Generator.Amplitude = TrackBar1->Position() * 100;
  Voltmeter.Calibration = tk7::kDesigned.voltmeter;
  Ammeter.Calibration = tk7::kDesigned.ammeter;
  AudioMixer1->OpenMixer();  // raises when there is no usable mixer: the rest is skipped
  waveOutSetVolume(nullptr, 0x0000FFFF);
  Timer1->SetEnabled(false);
  Source.Suspended = 0;
  TrackBar2->SetPosition(100);
  AudioIn1->StartStream(AudioIn1);
  if (!AudioOut1->StartStream(AudioOut1)) AudioOut1->StartStream(AudioOut1);
  StartIdleCycle();
}

void TForm1::StartIdleCycle() {
  Application->OnIdle = [this](TObject* s, bool& done) { MyIdleEvent(s, done); };
}

// Shown as the framework shows any error: the streams raise this once per failure, from a
// message of their own, and go on reopening their device by themselves meanwhile.
void TForm1::AudioDeviceError(TObject* /*Sender*/, const String& Text) {
  Application->ShowException(Text);
}

// The framework calls the pass whenever no message is waiting. As designed it asks to be called
// again at once, so the passes run back to back. With power saving it leaves Done true and the
// loop waits: a pass changes only what a message changed before it (a block, a slider, a menu
// command, a timer tick), and the framework runs one after every message handled, so the window
// shows the same after each block either way.
void TForm1::MyIdleEvent(TObject* /*Sender*/, bool& Done) {
  MeasureVoltage();
  MeasureCurrent();
  ShowVoltmeter();
  ShowAmmeter();
  ShowSourceMeter();
  PaintSparePanel();
  if (!PowerSaving) Done = false;
}

void TForm1::UsePowerSaving(bool on) {
  PowerSaving = on;
  PowerSavingItem->SetChecked(on);
}
