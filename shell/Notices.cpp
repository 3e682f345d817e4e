// The notices of the window: what the bench has to tell that is no error and asks for no answer
// (a level below full, a settings file that could not be used). Each is a slim bar with its text
// and one button, laid one under the other below the designed client area. The designed window
// shows nothing there (its two controls below the sliders show only in a taller window), so a
// notice never covers a reading, a dial or a control; the window grows by the bars shown and
// gives the room back when they go.
#include <algorithm>

#include "audio/AudioMixer.h"
#include "shell/FormParts.h"
#include "shell/Unit1.h"
#include "winmm/Levels.h"

namespace {

constexpr int kDesignedClientHeight = 539;
constexpr int kNoticeWidth = 792;
constexpr int kButtonWidth = 120;
constexpr int kMargin = 6;
constexpr TColor kNoticeColour = RGB(255, 241, 184);  // a pale yellow, as information bars are

struct Notice {
  TPanel* panel;
  TLabel* text;
  TButton* button;
};

Notice MakeNotice(TForm1* form, const char* name, const char* textName, const char* buttonName,
                  const String& buttonCaption) {
  auto* panel = Place<TPanel>(form, form, name, 0, kDesignedClientHeight, kNoticeWidth, 30);
  panel->SetColor(kNoticeColour);
  panel->SetBevelOuter(TBevelCut::bvRaised);
  panel->SetFont(MakeFont("MS Sans Serif", 11, true, clBlack));
  panel->Hide();
  auto* text = Place<TLabel>(form, panel, textName, kMargin + 2, 8,
                             kNoticeWidth - kButtonWidth - 3 * kMargin - 2, 14);
  text->SetWordWrap(true);
  text->SetAutoSize(true);
  auto* button = Place<TButton>(form, panel, buttonName, kNoticeWidth - kButtonWidth - kMargin, 4,
                                kButtonWidth, 22, buttonCaption);
  button->SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
  return {panel, text, button};
}

// The bar is as tall as its text, and never slimmer than its button.
void FitNotice(TPanel* panel, const TLabel* text) {
  panel->SetHeight(std::max(30, text->Height() + 16));
}

// "výstup 50 % místo 100 %", "záznam ztlumený", "výstup 80 % místo 100 % a ztlumený".
String LineText(const char* line, const winmm::LineLevel& level) {
  String text = line;
  const bool quiet = level.Percent() < 100;
  if (quiet) text += " " + IntToStr(level.Percent()) + " % místo 100 %";
  if (level.muted) text += quiet ? " a ztlumený" : " ztlumený";
  return text;
}

String LevelText(const winmm::MixerLevels& levels) {
  String lines;
  if (!levels.playback.Full()) lines = LineText("výstup", levels.playback);
  if (!levels.capture.Full()) {
    lines += (lines.empty() ? "" : ", ") + LineText("záznam", levels.capture);
  }
  return "Hlasitost není plná: " + lines + " – přístroje proto neukazují správně.";
}

}  // namespace

void TForm1::BuildNotices() {
  const Notice level =
      MakeNotice(this, "LevelNotice", "LevelNoticeText", "LevelNoticeButton", "nastavit 100 %");
  LevelNotice = level.panel;
  LevelNoticeText = level.text;
  LevelNoticeButton = level.button;
  LevelNoticeButton->OnClick = [this](TObject* s) { LevelNoticeButtonClick(s); };
  const Notice settings =
      MakeNotice(this, "SettingsNotice", "SettingsNoticeText", "SettingsNoticeButton", "zavřít");
  SettingsNotice = settings.panel;
  SettingsNoticeText = settings.text;
  SettingsNoticeButton = settings.button;
  SettingsNoticeButton->OnClick = [this](TObject* s) { SettingsNoticeButtonClick(s); };
}

void TForm1::WatchLevels() {
  AudioMixer1->OnMixerControlChange = [this](TObject*, std::uint32_t, std::uint32_t,
                                             std::uint32_t) { CheckLevels(); };
}

void TForm1::CheckLevels() {
  winmm::MixerLevels levels;
  const bool low = AudioMixer1->IsOpen() &&
                   winmm::ReadMixerLevels(AudioMixer1->MixerHandle(), &levels) && !levels.Full();
  if (low) {
    LevelNoticeText->SetCaption(LevelText(levels));
    FitNotice(LevelNotice, LevelNoticeText);
  }
  LevelNotice->SetVisible(low);
  ArrangeNotices();
}

// The mixer tells of every control it changes, and those notices check the levels again.
void TForm1::LevelNoticeButtonClick(TObject*) {
  winmm::SetFullMixerLevels(AudioMixer1->MixerHandle());
  CheckLevels();
}

void TForm1::ShowSettingsNotice(const String& text) {
  const String shown =
      SettingsNotice->Visible() ? SettingsNoticeText->Caption() + "\n" + text : text;
  SettingsNoticeText->SetCaption(shown);
  FitNotice(SettingsNotice, SettingsNoticeText);
  SettingsNotice->Show();
  ArrangeNotices();
}

void TForm1::SettingsNoticeButtonClick(TObject*) {
  SettingsNotice->Hide();
  ArrangeNotices();
}

void TForm1::ArrangeNotices() {
  int top = kDesignedClientHeight;
  for (TPanel* notice : {LevelNotice, SettingsNotice}) {
    if (!notice->Visible()) continue;
    notice->SetTop(top);
    top += notice->Height();
  }
  const int room = top - kDesignedClientHeight;
  if (room == noticeRoom_) return;
  SetClientSize(ClientWidth(), ClientHeight() - noticeRoom_ + room);
  noticeRoom_ = room;
}
