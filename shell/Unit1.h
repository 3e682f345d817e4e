// The main window: every control of the bench and every routine of the program. The routines are
// spread over the subsystems' folders (shell/, measure/, render/); the state they share lives in
// measure/MeasureState.h.
#pragma once

#include <cstdint>

#include "shell/Instruments.h"
#include "vcl/Vcl.h"

class TAudioIn;
class TAudioOut;
class TAudioMixer;

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // Pictures.
  TImage* Image1;  // ammeter dial
  TImage* Image3;  // voltmeter dial
  TImage* Image2;  // source-voltmeter dial
  TImage* Image4;  // strip under the source dial
  TImage* Image5;  // bottom strip
  TImage* Image6;  // painted on every idle pass, never shown
  // Amplitude and frequency controls.
  TPanel* Panel14;
  TEdit* Edit2;
  TTrackBar* TrackBar1;
  TPanel* Panel7;
  TTrackBar* TrackBar2;
  TPanel* Panel18;
  // Unit badges over the dials.
  TPanel* Panel8;
  TSpeedButton* SpeedButton1;
  TPanel* Panel11;
  TPanel* Panel15;
  TPanel* Panel9;
  TSpeedButton* SpeedButton2;
  TPanel* Panel12;
  TPanel* Panel16;
  TPanel* Panel1;
  TSpeedButton* SpeedButton3;
  TPanel* Panel13;
  TPanel* Panel17;
  // Digital displays.
  TPanel* Panel2;  // voltmeter
  TPanel* Panel3;  // ammeter
  TPanel* Panel4;
  TPanel* Panel6;   // source voltage beside the frequency
  TPanel* Panel5;   // frequency
  TPanel* Panel10;  // source voltage alone
  // Sweep panel.
  TPanel* Panel215;
  TEdit* Edit224;
  TEdit* Edit225;
  TEdit* Edit206;
  TEdit* Edit227;
  TEdit* Edit216;
  TComboBox* ComboBox212;
  TEdit* Edit229;
  TEdit* Edit222;
  TEdit* Edit223;
  TButton* Button203;
  TButton* Button204;
  // Non-visual components.
  TAudioIn* AudioIn1;
  TAudioOut* AudioOut1;
  TAudioMixer* AudioMixer1;
  TTimer* Timer1;
  TMainMenu* MainMenu1;
  // Menu.
  TMenuItem* volba;
  TMenuItem* rukovstejnosmrnvoltmetr1;
  TMenuItem* rukovstdavvoltmetr1;
  TMenuItem* NEZOBRAZITVOLTMETR1;
  TMenuItem* stejnosmrn3;
  TMenuItem* Volbamicchpstrojamprmetr1;
  TMenuItem* rukovstejnosmrnamprmetr1;
  TMenuItem* digitlnstdavamprmetr50Hz1;
  TMenuItem* NEZOBRAZITAMPRMETR1;
  TMenuItem* mixnpult1;
  TMenuItem* zobrazitvoltmetrstejnosmrnhozdroje3;
  TMenuItem* digitlnvoltmetrstejnosmrnhozdroje2;
  TMenuItem* digitlnvoltmetrstdavhozdroje50Hz1;
  TMenuItem* automat1;
  TMenuItem* zobrazitvoltmetrstejnosmrnhozdroje4;

  // What the instruments own, zero until start-up sets it; docs/ARCHITECTURE.md maps the
  // members to the design's names.
  TAmmeterState Ammeter;
  TVoltmeterState Voltmeter;
  TSourceMeterState Source;
  TGenerator Generator;
  TSweep Sweep;
  TCapture Capture;

  // Start-up and idle cycle (shell/).
  void FormCreate(TObject* Sender);
  void MyIdleEvent(TObject* Sender, bool& Done);

  // View commands (shell/).
  void rukovstejnosmrnvoltmetr1Click(TObject* Sender);
  void rukovstdavvoltmetr1Click(TObject* Sender);
  void NEZOBRAZITVOLTMETR1Click(TObject* Sender);
  void rukovstejnosmrnamprmetr1Click(TObject* Sender);
  void digitlnstdavamprmetr50Hz1Click(TObject* Sender);
  void NEZOBRAZITAMPRMETR1Click(TObject* Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje3Click(TObject* Sender);
  void digitlnvoltmetrstejnosmrnhozdroje2Click(TObject* Sender);
  void digitlnvoltmetrstdavhozdroje50Hz1Click(TObject* Sender);
  void automat1Click(TObject* Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje4Click(TObject* Sender);

  // Capture and meters (measure/).
  bool AudioIn1BufferFilled(std::uint8_t* Buffer, std::int32_t& Size);
  void MeasureVoltage();
  void MeasureCurrent();
  // Generator and sliders (measure/).
  bool AudioOut1FillBuffer(std::uint8_t* Buffer, std::int32_t& Size);
  void TrackBar1Change(TObject* Sender);
  void TrackBar2Change(TObject* Sender);
  // Sweep (measure/).
  void Button203Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Button204Click(TObject* Sender);

  // Panel backgrounds (render/).
  void PaintAmmeterPanel();
  void PaintVoltmeterPanel();
  void PaintSourcePanel();
  void PaintSparePanel();
  void PaintBottomStrip();
  // Auto-ranging (render/).
  void ShowAmmeter();
  void ShowVoltmeter();
  void ShowSourceMeter();
  // Scale faces (render/).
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
  // Pointers (render/).
  void DrawAmmeterPointer();
  void DrawVoltmeterPointer();
  void DrawSourcePointer();
};

extern TForm1* Form1;
