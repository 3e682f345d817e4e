// The main window: every control of the bench, what each instrument owns, and the form's routines.
// The routines are the glue between the controls and the layers below: they read the controls,
// call measure/ and render/ on the instruments' state and write captions and pictures. Each group
// below names the file of shell/ that defines it; docs/ARCHITECTURE.md draws the whole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "measure/BenchClock.h"
#include "measure/LiveReadings.h"
#include "measure/ResponseCalibration.h"
#include "measure/RunStore.h"
#include "shell/DeviceChoice.h"
#include "shell/GeneratorControl.h"
#include "shell/Instruments.h"
#include "vcl/Vcl.h"

class TAudioIn;
class TAudioOut;
class TAudioMixer;
class TSweepRecording;
class TResponseRun;
class TBlockLogging;
class TResultsForm;
class TScopeForm;
class TDeviceDialog;
class TCalibrationDialog;
class TAboutDialog;
class TExperimentKeeper;
class TGeneratorDialog;
class TOpenDialog;
class TSaveDialog;
struct TCorrections;

class TForm1 : public TForm, public TGeneratorControl {
 public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // The controls keep the names of the window's design; what each one is:
  // The dials, the strips and the spare picture.
  TImage* Image1;  // ammeter dial
  TImage* Image3;  // voltmeter dial
  TImage* Image2;  // source-voltmeter dial
  TImage* Image4;  // strip under the source dial
  TImage* Image5;  // bottom strip; the source views hide it, hiding the source shows it
  TImage* Image6;  // spare picture: painted on every idle pass, never shown
  // The generator's sliders along the bottom.
  TPanel* Panel14;       // "amplituda", label of the amplitude slider
  TEdit* Edit2;          // amplitude caption under the slider
  TTrackBar* TrackBar1;  // amplitude, 0 to 327 (hundreds of sample units)
  TPanel* Panel7;        // caption strip below the sliders
  TTrackBar* TrackBar2;  // frequency, 20 to 999 Hz
  TPanel* Panel18;       // frequency slider's label, "frekvence [100Hz]"
  // The black unit badges over the dials: a unit label and the instrument's name, over a disabled
  // speed button that is hidden or covered.
  TPanel* Panel8;              // ammeter badge
  TSpeedButton* SpeedButton1;  //   disabled
  TPanel* Panel11;             //   ammeter unit, "mA" or "A" by range
  TPanel* Panel15;             //   "ampérmetr"
  TPanel* Panel9;              // voltmeter badge
  TSpeedButton* SpeedButton2;  //   disabled
  TPanel* Panel12;             //   voltmeter unit, "V"
  TPanel* Panel16;             //   "voltmetr"
  TPanel* Panel1;              // source badge
  TSpeedButton* SpeedButton3;  //   disabled
  TPanel* Panel13;             //   source unit, "V"
  TPanel* Panel17;             //   "střídavý zdroj"
  // The large digital displays, each in place of a dial.
  TPanel* Panel2;   // voltmeter, V
  TPanel* Panel3;   // ammeter, mA
  TPanel* Panel4;   // never shown; the source views hide it
  TPanel* Panel6;   // source voltage beside the frequency
  TPanel* Panel5;   // generator frequency, Hz
  TPanel* Panel10;  // source voltage alone
  // The sweep panel (automatic generator): value edits over label edits, and its buttons.
  TPanel* Panel215;        // the teal panel holding the rest
  TEdit* Edit224;          // label "krok změny frekvence ... Hz"
  TEdit* Edit225;          // label "od frekvence ... Hz"
  TEdit* Edit206;          // start frequency, Hz
  TEdit* Edit227;          // label "do frekvence ... Hz"
  TEdit* Edit216;          // end frequency, Hz
  TComboBox* ComboBox212;  // "ručně" / "automaticky", never read
  TEdit* Edit229;          // label "prodleva mezi kroky ... sec"
  TEdit* Edit222;          // delay between steps, s
  TEdit* Edit223;          // frequency step, Hz
  TButton* Button203;      // "start" / "stop"
  TButton* Button204;      // "zrušit": stops the sweep and closes the panel
  // Non-visual components.
  TAudioIn* AudioIn1;        // stereo line input: left the voltage, right the current
  TAudioOut* AudioOut1;      // the sine generator's output
  TAudioMixer* AudioMixer1;  // mixer device 0, opened at start-up
  TTimer* Timer1;            // the sweep's clock, one step per tick
  TMainMenu* MainMenu1;
  // The menu: three drop-downs of view commands, one per instrument.
  TMenuItem* volba;                                // voltmeter menu
  TMenuItem* rukovstejnosmrnvoltmetr1;             //   analog voltmeter
  TMenuItem* rukovstdavvoltmetr1;                  //   digital voltmeter
  TMenuItem* NEZOBRAZITVOLTMETR1;                  //   no voltmeter
  TMenuItem* stejnosmrn3;                          // hidden title, never shown
  TMenuItem* Volbamicchpstrojamprmetr1;            // ammeter menu
  TMenuItem* rukovstejnosmrnamprmetr1;             //   analog ammeter
  TMenuItem* digitlnstdavamprmetr50Hz1;            //   digital ammeter
  TMenuItem* NEZOBRAZITAMPRMETR1;                  //   no ammeter
  TMenuItem* mixnpult1;                            // source menu
  TMenuItem* zobrazitvoltmetrstejnosmrnhozdroje3;  //   analog source voltmeter
  TMenuItem* digitlnvoltmetrstejnosmrnhozdroje2;   //   digital source voltage
  TMenuItem* digitlnvoltmetrstdavhozdroje50Hz1;    //   source voltage and frequency
  TMenuItem* automat1;                             //   the same with the sweep panel
  TMenuItem* zobrazitvoltmetrstejnosmrnhozdroje4;  //   no source voltmeter
  // Beyond the designed window. The tools menu after the designed ones, built in one place
  // (ToolsMenu.cpp), and the dialogs it opens, made when first opened.
  TMenuItem* ToolsMenu;              // "&Nástroje"
  TMenuItem* GeneratorItem;          //   the generator's exact values
  TMenuItem* SoundCardItem;          //   the sound devices
  TMenuItem* CalibrationItem;        //   the calibration of the card
  TMenuItem* ResultsItem;            //   the results window
  TMenuItem* ScopeItem;              //   the scope window
                                     //   (the block logger's item, BlockLogging.h)
  TMenuItem* NewExperimentItem;      //   a new experiment, its file made at its first point
  TMenuItem* OpenExperimentItem;     //   another experiment in use
  TMenuItem* SaveExperimentAsItem;   //   a copy of the experiment, which becomes the one in use
  TMenuItem* RecentExperimentsItem;  //   a submenu of the files opened last:
  std::array<TMenuItem*, 5> RecentExperimentItems;  // newest first, hidden when unused
  TMenuItem* PowerSavingItem;                       //   power saving, a check item
  TMenuItem* LanguageMenu;                          //   the language: a submenu
  TMenuItem* CzechItem;                             //     "Čeština", the designed texts
  TMenuItem* EnglishItem;                           //     "English"
  TMenuItem* AboutItem;                             //   the About box
  TMenuItem* QuitItem;                              //   closes the window, Ctrl+Q
  TDeviceDialog* DeviceDialog = nullptr;
  TCalibrationDialog* CalibrationDialog = nullptr;
  TAboutDialog* AboutDialog = nullptr;
  TGeneratorDialog* GeneratorDialog = nullptr;
  TResultsForm* ResultsForm1 = nullptr;         // made when first shown
  TScopeForm* ScopeForm1 = nullptr;             // made when first shown
  TOpenDialog* ExperimentOpenDialog = nullptr;  // made when first used
  TSaveDialog* ExperimentSaveDialog = nullptr;
  // Notices, one under the other below the designed client area, where the designed window shows
  // nothing; the window grows by the room they take (Notices.cpp).
  TPanel* LevelNotice;            // the output or the capture is below full level or muted
  TLabel* LevelNoticeText;        //   which one, and how far
  TButton* LevelNoticeButton;     //   sets both to full and unmuted
  TPanel* SettingsNotice;         // what the settings file (unreadable, unwritable) or the sound
                                  // service (a recording it cannot play) had to say
  TLabel* SettingsNoticeText;     //   its words
  TButton* SettingsNoticeButton;  //   closes the notice

  // What the instruments own, zero until start-up sets it; docs/ARCHITECTURE.md maps the
  // members to the design's names.
  TAmmeterState Ammeter;
  TVoltmeterState Voltmeter;
  TSourceMeterState Source;
  TGenerator Generator;
  TSweep Sweep;
  TCapture Capture;
  // Beyond the design: the bench's clock (the input's, with the outages it missed), the runs of
  // the experiment in use, the sweeps recorded into it and the block logger. The recorder and the
  // logger only watch what the routines below hand them (SweepRecording.h, BlockLogging.h).
  std::unique_ptr<BenchClock> Clock;
  RunStore Runs;
  std::unique_ptr<TSweepRecording> SweepRecording;
  std::unique_ptr<TBlockLogging> BlockLogging;
  // The card's response measured with a resistor for the input in use, which sweep points and
  // the impedance readings are divided by (loaded with the corrections); the calibration dialog's
  // run that measures it (ResponseRun.h).
  std::optional<ResponseTable> Response;
  std::unique_ptr<TResponseRun> ResponseRun;
  // The live readings of the latest block (measure/LiveReadings.h), read as it arrives whether
  // the scope window shows them or not; empty before the first and while no block comes.
  std::optional<LiveReadings> Live;
  // The sound devices the form runs on; the device dialog changes them (DeviceChoice.h).
  TDeviceChoice Devices;
  // The experiment in use: its file, kept in step with Runs and the logger (ExperimentKeeper.h).
  std::unique_ptr<TExperimentKeeper> Experiment;
  // Power saving: the idle cycle runs a pass when something can have changed and then waits for
  // the next message, instead of running back to back (Unit1.cpp). Off as designed.
  bool PowerSaving = false;

  // Start-up and the idle cycle (Unit1.cpp).
  void FormCreate(TObject* Sender);
  void FormZoom(TObject* Sender);
  void MyIdleEvent(TObject* Sender, bool& Done);
  // Every text of the window in the language in force (FormTexts.cpp): the designed Czech, or its
  // translation.
  void Retranslate() override;
  // Installs MyIdleEvent as the application's idle hook, the last step of start-up.
  void StartIdleCycle();
  // Turns power saving on or off for this run, with the tools menu's check mark; the menu item
  // also keeps the choice in the settings file (ToolsMenu.cpp).
  void UsePowerSaving(bool on);
  // The meters (MeterRoutines.cpp).
  void MeasureVoltage();
  void MeasureCurrent();
  // Ranging (RangingRoutines.cpp).
  void ShowVoltmeter();
  void ShowAmmeter();
  void ShowSourceMeter();
  // The spare picture, painted on every idle pass (PanelRoutines.cpp).
  void PaintSparePanel();
  // The sound streams' handlers (MeterRoutines.cpp, GeneratorRoutines.cpp).
  bool AudioIn1BufferFilled(std::uint8_t* Buffer, std::int32_t& Size);
  bool AudioOut1FillBuffer(std::uint8_t* Buffer, std::int32_t& Size);
  // A stream's device failed, told once per failure in the error box (Unit1.cpp); the input
  // stopped delivering, so the meters read zero until its next block (MeterRoutines.cpp).
  void AudioDeviceError(TObject* Sender, const String& Text);
  void AudioIn1DeliveryStopped(TObject* Sender);
  void AudioOut1DeliveryStopped(TObject* Sender);
  // Reads the block just stored into Live at the frequency the output last played, and hands
  // both to the scope window when it is shown; forgets them when blocks stop (ScopeRoutines.cpp).
  void ReadLiveBlock(double generatorHz);
  void ForgetLiveBlock();
  // The sliders (GeneratorRoutines.cpp).
  void TrackBar1Change(TObject* Sender);
  void TrackBar2Change(TObject* Sender);
  // The generator as dialogs set it, through the sliders (GeneratorRoutines.cpp).
  std::int32_t AmplitudeStep() const override;
  void SetAmplitudeStep(std::int32_t step) override;
  std::int32_t GeneratorFrequency() const override;
  void SetGeneratorFrequency(std::int32_t hertz) override;
  std::int32_t HighestFrequency() const override;
  double SourceCorrection() const override;
  // The automatic generator: its view command (ViewCommands.cpp, beside the frequency view it
  // extends), its buttons and its timer (SweepRoutines.cpp).
  void automat1Click(TObject* Sender);
  void Button203Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Button204Click(TObject* Sender);
  // The view commands (ViewCommands.cpp).
  void rukovstejnosmrnvoltmetr1Click(TObject* Sender);
  void rukovstdavvoltmetr1Click(TObject* Sender);
  void NEZOBRAZITVOLTMETR1Click(TObject* Sender);
  void rukovstejnosmrnamprmetr1Click(TObject* Sender);
  void digitlnstdavamprmetr50Hz1Click(TObject* Sender);
  void NEZOBRAZITAMPRMETR1Click(TObject* Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje3Click(TObject* Sender);
  void digitlnvoltmetrstejnosmrnhozdroje2Click(TObject* Sender);
  void digitlnvoltmetrstdavhozdroje50Hz1Click(TObject* Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje4Click(TObject* Sender);
  // Panel backgrounds (PanelRoutines.cpp).
  void PaintAmmeterPanel();
  void PaintVoltmeterPanel();
  void PaintSourcePanel();
  void PaintBottomStrip();
  // Scale faces, one per range, and pointers (DialRoutines.cpp).
  void DrawAmmeterFace1();
  void DrawAmmeterFace2();
  void DrawAmmeterFace3();
  void DrawAmmeterFace4();
  void DrawAmmeterFace5();
  void DrawAmmeterFace6();
  void DrawAmmeterFace7();
  void DrawVoltmeterFace1();
  void DrawVoltmeterFace2();
  void DrawVoltmeterFace3();
  void DrawVoltmeterFace4();
  void DrawVoltmeterFace5();
  void DrawSourceFace1();
  void DrawSourceFace2();
  void DrawSourceFace3();
  void DrawSourceFace4();
  void DrawSourceFace5();
  void DrawAmmeterPointer();
  void DrawVoltmeterPointer();
  void DrawSourcePointer();

  // Beyond the designed window.
  // The tools menu (ToolsMenu.cpp).
  void GeneratorItemClick(TObject* Sender);
  void SoundCardItemClick(TObject* Sender);
  void CalibrationItemClick(TObject* Sender);
  // The results window (ResultsRoutines.cpp): made when first needed, shown from the menu and
  // when a sweep ends.
  TResultsForm* ResultsWindow();
  void ResultsItemClick(TObject* Sender);
  // The experiment's items (ExperimentRoutines.cpp); a refusal is shown in the error box.
  void NewExperimentItemClick(TObject* Sender);
  void OpenExperimentItemClick(TObject* Sender);
  void SaveExperimentAsItemClick(TObject* Sender);
  void RecentExperimentItemClick(TObject* Sender);
  // The experiment's name and the recent files, wherever they are shown.
  void ShowExperiment();
  // The scope window (ScopeRoutines.cpp): made when first shown, given every block while shown.
  TScopeForm* ScopeWindow();
  void ScopeItemClick(TObject* Sender);
  // The language chosen in the menu: in force at once, and stored for the next runs.
  void LanguageChosen(TLanguage language);
  void AboutItemClick(TObject* Sender);
  void QuitItemClick(TObject* Sender);
  // The devices chosen (DeviceRoutines.cpp): the streams and the mixer reopen on them at once, the
  // generator going on with its frequency and amplitude; their corrections and levels follow.
  void ReopenDevices();
  // The correction factors and the response stored for the devices in use (DeviceRoutines.cpp):
  // read at start, on a change of devices and whenever one of them changes in the settings file.
  void LoadCorrections();
  TCorrections Corrections() const;
  // The notices (Notices.cpp).
  void CheckLevels();  // reads the mixer's levels and shows or hides LevelNotice
  void LevelNoticeButtonClick(TObject* Sender);
  void ShowSettingsNotice(const TText& text);
  void SettingsNoticeButtonClick(TObject* Sender);

 private:
  void BuildToolsMenu();
  void ApplyKeptChoices(const TSettings& settings);  // the choices of the tools menu kept last
  void BuildRecentExperiments();
  void ShowToolsMenuTexts();
  void ShowHints();
  void BuildNotices();
  void ShowNoticeTexts();
  void ShowSettingsNoticeText();
  void WatchLevels();          // the mixer's changes, whoever makes them, check the levels again
  void WatchRuns();            // a sweep's run that ends brings up the results window
  void WatchServiceNotices();  // what the sound service tells shows in the settings' notice
  void HandleNotice(TMessage& message);
  void ArrangeNotices();                // places the shown notices and fits the window round them
  int noticeRoom_ = 0;                  // pixels the window has grown by for the notices shown
  std::vector<TText> settingsNotices_;  // those the settings notice shows
  // Messages to the form's own window, so a window or a notice comes up from a message of its
  // own, never inside a sound device's notification.
  static constexpr UINT kRunEndedNotice = 0x0400 + 0x3C8;
  static constexpr UINT kServiceNotice = 0x0400 + 0x3CA;
  HWND noticeWindow_ = NullHwnd;
};

extern TForm1* Form1;
