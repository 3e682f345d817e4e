// The notices of the window: what the bench has to tell that is no error and asks for no answer
// (a level below full, a settings file that could not be used). Each is a slim bar with its text
// and one button, laid one under the other below the designed client area. The designed window
// shows nothing there (its two controls below the sliders show only in a taller window), so a
// notice never covers a reading, a dial or a control; the window grows by the bars shown and
// gives the room back when they go.
#include <algorithm>

#include "audio/AudioMixer.h"
#include "shell/FormParts.h"
#include "shell/ResultsForm.h"
#include "shell/Unit1.h"
#include "winmm/Levels.h"
#include "winmm/ServiceNotices.h"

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

Notice MakeNotice(TForm1* form, const char* name, const char* textName, const char* buttonName) {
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
                                kButtonWidth, 22);
  button->SetFont(MakeFont("MS Sans Serif", 11, false, clBlack));
  return {panel, text, button};
}

// The bar is as tall as its text, and never slimmer than its button.
void FitNotice(TPanel* panel, const TLabel* text) {
  panel->SetHeight(std::max(30, text->Height() + 16));
}

// "výstup 50 % místo 100 %", "záznam ztlumený", "výstup 80 % místo 100 % a ztlumený".
String LineText(const String& line, const winmm::LineLevel& level) {
  const String percent = IntToStr(level.Percent());
  if (level.Percent() >= 100) return tk7::Tr("%1 ztlumený", {line});
  if (!level.muted) return tk7::Tr("%1 %2 % místo 100 %", {line, percent});
  return tk7::Tr("%1 %2 % místo 100 % a ztlumený", {line, percent});
}

String LevelText(const winmm::MixerLevels& levels) {
  String lines;
  if (!levels.playback.Full()) lines = LineText(tk7::Tr("výstup"), levels.playback);
  if (!levels.capture.Full()) {
    lines += (lines.empty() ? "" : ", ") + LineText(tk7::Tr("záznam"), levels.capture);
  }
  return tk7::Tr("Hlasitost není plná: %1 – přístroje proto neukazují správně.", {lines});
}

}  // namespace

void TForm1::BuildNotices() {
  const Notice level = MakeNotice(this, "LevelNotice", "LevelNoticeText", "LevelNoticeButton");
  LevelNotice = level.panel;
  LevelNoticeText = level.text;
  LevelNoticeButton = level.button;
  LevelNoticeButton->OnClick = [this](TObject* s) { LevelNoticeButtonClick(s); };
  const Notice settings =
      MakeNotice(this, "SettingsNotice", "SettingsNoticeText", "SettingsNoticeButton");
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

// Notices the service told before the form was there (a recording refused at start) come too.
void TForm1::WatchServiceNotices() {
  winmm::SetNoticeWindow(noticeWindow_, kServiceNotice);
  PostMessage(noticeWindow_, kServiceNotice, 0, 0);
}

void TForm1::HandleNotice(TMessage& message) {
  if (message.Msg == kRunEndedNotice) ResultsWindow()->Show();
  if (message.Msg == kServiceNotice)
    for (const TText& text : winmm::TakeNotices()) ShowSettingsNotice(text);
}

void TForm1::ShowSettingsNotice(const TText& text) {
  if (!SettingsNotice->Visible()) settingsNotices_.clear();
  settingsNotices_.push_back(text);
  ShowSettingsNoticeText();
  SettingsNotice->Show();
  ArrangeNotices();
}

// The notices told since the bar was last closed, one a line.
void TForm1::ShowSettingsNoticeText() {
  String shown;
  for (const TText& text : settingsNotices_)
    shown += (shown.empty() ? "" : "\n") + text.Translated();
  SettingsNoticeText->SetCaption(shown);
  FitNotice(SettingsNotice, SettingsNoticeText);
}

void TForm1::SettingsNoticeButtonClick(TObject*) {
  SettingsNotice->Hide();
  ArrangeNotices();
}

void TForm1::ShowNoticeTexts() {
  //: Button of the level notice, 120 pixels wide: sets the output and the capture to full.
  LevelNoticeButton->SetCaption(tk7::Tr("nastavit 100 %"));
  //: Button of the settings notice, 120 pixels wide.
  SettingsNoticeButton->SetCaption(tk7::Tr("zavřít"));
  LevelNoticeButton->SetHint(
      tk7::Tr("Nastaví výstup i záznam na 100 % a zruší ztlumení (mezerník, je-li vybráno)"));
  SettingsNoticeButton->SetHint(tk7::Tr("Zavře oznámení (mezerník, je-li vybráno)"));
  if (LevelNotice->Visible()) CheckLevels();
  if (SettingsNotice->Visible()) {
    ShowSettingsNoticeText();
    ArrangeNotices();
  }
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
