/*
 * Parses the snapshot tool's --do actions into SnapshotAction values and carries them out one by
 * one against the running program. MakeSnapshotOptions parses every action before anything runs,
 * so a malformed script fails at once; CheckActions then tests the targets that already exist
 * against what their action needs; PerformAction carries each action out and lets the program
 * handle the messages it caused, as real input would. Script mistakes are thrown as ScriptError,
 * while failures of the program itself go through the application's own error display and the
 * script goes on.
 */
#include "SnapshotScript.h"

#include <charconv>
#include <optional>

#include "SnapshotReport.h"
#include "shell/BlockLogging.h"
#include "shell/CalibrationDialog.h"
#include "shell/ExperimentKeeper.h"
#include "shell/ResponseRun.h"
#include "shell/ResultsForm.h"
#include "shell/RunExport.h"
#include "shell/Unit1.h"

const char* const kSnapshotDescription =
    "Runs the bench headless for a scripted while and writes the window as PNG.\n"
    "ACTION is one of\n"
    "  wait:MS           let the program run for MS milliseconds\n"
    "  click:NAME        click the menu item or button named NAME, in any window\n"
    "  set:NAME=VALUE    move track bar NAME to VALUE, or type VALUE into edit or\n"
    "                    drop-down NAME\n"
    "  png:FILE          write the main window as it is now to FILE\n"
    "  grab:FORM=FILE    write the window named FORM (a dialog, ResultsForm1) as it is now\n"
    "                    to FILE\n"
    "  export:FILE       write the last sweep's results as CSV to FILE\n"
    "  log:FILE          start writing every input block's readings to FILE\n"
    "  open:FILE         open the experiment FILE in place of the one in use\n"
    "  save:FILE         save the experiment as FILE, which becomes the one in use\n"
    "  report:FILE       write the results window's report of its selected runs (the\n"
    "                    last one unless others are selected) as PDF to FILE\n"
    "  resize:WxH        size the main window to W x H pixels, as dragging its frame does\n"
    "  calibrate-response:OHMS\n"
    "                    measure the card's response with a resistor of OHMS in place of\n"
    "                    the device, as the calibration dialog does, and store it\n"
    "Actions run in order; the program then runs another 300 ms before the picture is taken.";

const TCommandLineOption kSnapshotOptions[3] = {
    {"do", "ACTION", "an action, in order with the others"},
    {"png", "FILE", "where to write the window at the end (required)"},
    {"json", "FILE", "where to write the controls, menu, readings and messages"},
};

namespace {

// A response calibration plays 26 frequencies, each for about a second; on a machine too busy to
// keep the sound going it is given up after this long.
constexpr int kResponseLongestMs = 120000;
// With the longest wait of 120000 ms, the loop below makes at most 1200 polls.
constexpr int kResponsePollMs = 100;

int ParseInt(const std::string& text, const std::string& action) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // Trailing characters fail through the ptr check ("10ms" is rejected), and a number too large
  // for int fails through ec; a sign is accepted, so "-5" yields -5 and callers check the range.
  if (text.empty() || result.ec != std::errc{} || result.ptr != end) {
    throw ScriptError("'" + action + "': '" + text + "' is not a whole number");
  }
  return value;
}

// The actions that take a file and nothing else.
std::optional<SnapshotAction::Kind> FileVerb(const std::string& verb) {
  using Kind = SnapshotAction::Kind;
  const std::pair<const char*, Kind> verbs[] = {{"png", Kind::Png},   {"export", Kind::Export},
                                                {"log", Kind::Log},   {"open", Kind::Open},
                                                {"save", Kind::Save}, {"report", Kind::Report}};
  for (const auto& [name, kind] : verbs)
    if (verb == name) return kind;
  return std::nullopt;
}

// Clicks and sets act on a component, a grab on a window; waits and pictures of the main window
// name nothing.
bool NamesComponent(SnapshotAction::Kind kind) {
  return kind == SnapshotAction::Kind::Click || kind == SnapshotAction::Kind::Set ||
         kind == SnapshotAction::Kind::Grab;
}

// Splits at the first colon only, so png:C:\shots\a.png keeps "C:\shots\a.png" whole as the file.
SnapshotAction ParseAction(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw ScriptError("unknown action '" + text + "'");
  const std::string verb = text.substr(0, colon);
  const std::string rest = text.substr(colon + 1);
  // Starts as Wait with empty name, empty value and zero size; each other branch overwrites the
  // kind, and the full text is kept for error messages.
  SnapshotAction action{SnapshotAction::Kind::Wait, {}, {}, 0, text};
  if (verb == "wait") {
    action.milliseconds = ParseInt(rest, text);
    if (action.milliseconds < 0) throw ScriptError("'" + text + "': a wait cannot be negative");
  } else if (verb == "click") {
    action.kind = SnapshotAction::Kind::Click;
    action.name = rest;
  } else if (verb == "set") {
    // Splits at the first '=', so set:Edit1=a=b gives the name Edit1 and the value "a=b"; an empty
    // value is allowed, and an empty name is caught after the branches.
    const auto equals = rest.find('=');
    if (equals == std::string::npos) throw ScriptError("'" + text + "': expected set:NAME=VALUE");
    action.kind = SnapshotAction::Kind::Set;
    action.name = rest.substr(0, equals);
    action.value = rest.substr(equals + 1);
  } else if (const auto file = FileVerb(verb)) {
    action.kind = *file;
    action.value = rest;
    if (rest.empty()) throw ScriptError("'" + text + "': no file name");
  } else if (verb == "resize") {
    // resize:800x600 gives width 800 and height 600; "800x" fails in ParseInt on the empty height.
    const auto by = rest.find('x');
    if (by == std::string::npos) throw ScriptError("'" + text + "': expected resize:WIDTHxHEIGHT");
    action.kind = SnapshotAction::Kind::Resize;
    action.width = ParseInt(rest.substr(0, by), text);
    action.height = ParseInt(rest.substr(by + 1), text);
    if (action.width <= 0 || action.height <= 0) {
      throw ScriptError("'" + text + "': a window's size is above zero");
    }
  } else if (verb == "calibrate-response") {
    action.kind = SnapshotAction::Kind::CalibrateResponse;
    action.value = rest;
    if (rest.empty()) throw ScriptError("'" + text + "': no resistance");
  } else if (verb == "grab") {
    const auto equals = rest.find('=');
    // A grab needs a file after the '='; an empty window name is caught by the check after the
    // branches.
    if (equals == std::string::npos || equals + 1 == rest.size()) {
      throw ScriptError("'" + text + "': expected grab:FORM=FILE");
    }
    action.kind = SnapshotAction::Kind::Grab;
    action.name = rest.substr(0, equals);
    action.value = rest.substr(equals + 1);
  } else {
    throw ScriptError("unknown action '" + text + "'");
  }
  if (NamesComponent(action.kind) && action.name.empty()) {
    throw ScriptError("'" + text + "': no component name");
  }
  return action;
}

// Controls a user can reach: the control and every parent up to the window are visible.
bool Showing(const TControl& control) {
  // Climbs the parents until there is none, so a control on a hidden panel counts as not showing.
  for (const TControl* c = &control; c != nullptr; c = c->Parent()) {
    if (!c->Visible()) return false;
  }
  return true;
}

bool Showing(const TMenuItem& item) {
  for (const TMenuItem* i = &item; i != nullptr; i = i->Parent()) {
    if (!i->Visible()) return false;
  }
  return true;
}

bool Clickable(TComponent* c) {
  return dynamic_cast<TMenuItem*>(c) || dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c);
}

bool Settable(TComponent* c) {
  return dynamic_cast<TTrackBar*>(c) || dynamic_cast<TCustomEdit*>(c) ||
         dynamic_cast<TComboBox*>(c);
}

// The component of that name in any window of the program, the main window's first.
TComponent* Lookup(const std::string& name) {
  // Matching a window's own name first lets grab find a window; the first window with a match
  // wins, so a name used in two windows resolves to the earlier one.
  for (TForm* form : AllForms()) {
    if (form->Name() == name) return form;
    if (TComponent* found = form->FindComponent(name)) return found;
  }
  return nullptr;
}

TComponent* Find(const SnapshotAction& action) {
  TComponent* found = Lookup(action.name);
  if (found == nullptr) {
    throw ScriptError("'" + action.text + "': no component named '" + action.name + "'");
  }
  return found;
}

// Actions that name no component have no kind of target to check.
bool Fits(const SnapshotAction& action, TComponent* target) {
  switch (action.kind) {
    case SnapshotAction::Kind::Click:
      return Clickable(target);
    case SnapshotAction::Kind::Set:
      return Settable(target);
    case SnapshotAction::Kind::Grab:
      return dynamic_cast<TForm*>(target) != nullptr;
    default:
      return true;
  }
}

void RequireFit(const SnapshotAction& action, TComponent* target) {
  if (Fits(action, target)) return;
  // Fits can fail only for Click, Set and Grab, so the last choice is the grab.
  const char* verb = action.kind == SnapshotAction::Kind::Click ? "clicked"
                     : action.kind == SnapshotAction::Kind::Set ? "set"
                                                                : "grabbed as a window";
  throw ScriptError("'" + action.text + "': " + action.name + " is a " + target->ClassName() +
                    ", which cannot be " + verb);
}

void RequireShowing(bool showing, const SnapshotAction& action) {
  if (!showing) throw ScriptError("'" + action.text + "': " + action.name + " is not visible");
}

// Called after RequireFit, so the target is one of these three kinds and one branch always
// applies.
void Click(TComponent* target, const SnapshotAction& action) {
  if (auto* item = dynamic_cast<TMenuItem*>(target)) {
    RequireShowing(Showing(*item), action);
    item->Click();
  } else if (auto* button = dynamic_cast<TButton*>(target)) {
    RequireShowing(Showing(*button), action);
    button->Click();
  } else if (auto* speedButton = dynamic_cast<TSpeedButton*>(target)) {
    RequireShowing(Showing(*speedButton), action);
    speedButton->Click();
  }
}

void Set(TComponent* target, const SnapshotAction& action) {
  // Sound because RequireFit admitted only track bars, edits and drop-downs here.
  auto* control = static_cast<TControl*>(target);
  RequireShowing(Showing(*control), action);
  if (auto* trackBar = dynamic_cast<TTrackBar*>(target)) {
    // A track bar takes only a whole number; other text stops the script through ParseInt.
    trackBar->SetPosition(ParseInt(action.value, action.text));
    return;
  }
  // Typing into a read-only edit is treated as a script mistake, not passed to the control.
  if (auto* edit = dynamic_cast<TCustomEdit*>(target); edit != nullptr && edit->ReadOnly()) {
    throw ScriptError("'" + action.text + "': " + action.name + " is read-only");
  }
  control->SetText(action.value);
}

// The calibration dialog's fourth step, to its end: opened if it is not, the resistor typed, the
// measurement started and waited for, then OK or, when no table came, Cancel.
void CalibrateResponse(TForm1& form, const SnapshotAction& action) {
  // Opened through the same handler the menu item uses when the dialog is not on screen.
  if (form.CalibrationDialog == nullptr || !form.CalibrationDialog->Visible())
    form.CalibrationItemClick(&form);
  TCalibrationDialog& dialog = *form.CalibrationDialog;
  dialog.CalibrationResponseOhms->SetText(action.value);
  dialog.CalibrationResponseButton->Click();
  // Runs the program's own loop in 100 ms steps while the measurement lasts, up to 120 s.
  for (int waited = 0; form.ResponseRun->Running() && waited < kResponseLongestMs;
       waited += kResponsePollMs)
    Application->RunFor(kResponsePollMs);
  // Still running after the limit: the button is clicked once more before the script stops with an
  // error.
  if (form.ResponseRun->Running()) {
    dialog.CalibrationResponseButton->Click();
    throw ScriptError("'" + action.text + "': not done within " +
                      std::to_string(kResponseLongestMs / 1000) + " s");
  }
  // Only an outcome carrying a table is accepted; otherwise the dialog's message is read before
  // Cancel closes it and shown as the program's error.
  if (dialog.ResponseOutcome && dialog.ResponseOutcome->calibration.table) {
    dialog.CalibrationOk->Click();
  } else {
    const String why = dialog.CalibrationMessage->Caption();
    dialog.CalibrationCancel->Click();
    Application->ShowException(why);
  }
  // Lets the messages caused by closing the dialog be handled before the next action.
  Application->ProcessMessages();
}

bool ActsOnAFile(SnapshotAction::Kind kind) {
  using Kind = SnapshotAction::Kind;
  // The file verbs other than png, which PerformAction handles itself.
  return kind == Kind::Export || kind == Kind::Log || kind == Kind::Open || kind == Kind::Save ||
         kind == Kind::Report;
}

// What an action on a file does, as the program's own item or button does it once the file is
// chosen: its message when it fails.
std::optional<String> FileAction(TForm1& form, const SnapshotAction& action) {
  using Kind = SnapshotAction::Kind;
  // Each call gives back a message when it fails and nothing when it succeeds.
  switch (action.kind) {
    case Kind::Export:
      return ExportLastRunCsv(form.Runs, action.value);
    case Kind::Log:
      return form.BlockLogging->Start(action.value);
    case Kind::Open:
      return form.Experiment->Open(action.value);
    case Kind::Save:
      return form.Experiment->SaveAs(action.value);
    case Kind::Report: {
      // The report covers the runs the results window would report itself, as the help text above
      // describes.
      TResultsForm* results = form.ResultsWindow();
      return results->ExportReport(results->ReportRuns(), action.value);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

SnapshotOptions MakeSnapshotOptions(const std::vector<std::string>& actions,
                                    const std::string& pngPath, const std::string& jsonPath) {
  SnapshotOptions options;
  // Every action is parsed before the png path is checked, so a bad action is reported before a
  // missing --png.
  for (const std::string& action : actions) options.actions.push_back(ParseAction(action));
  options.pngPath = pngPath;
  options.jsonPath = jsonPath;
  if (options.pngPath.empty()) throw ScriptError("--png FILE is required");
  return options;
}

void CheckActions(const std::vector<SnapshotAction>& actions) {
  for (const SnapshotAction& action : actions) {
    if (!NamesComponent(action.kind)) continue;
    // Names not found yet, such as those of a dialog not made so far, are left for Find to report
    // when their action runs.
    if (TComponent* target = Lookup(action.name)) RequireFit(action, target);
  }
}

void PerformAction(TForm1& form, const SnapshotAction& action, SnapshotRecord& record) {
  if (action.kind == SnapshotAction::Kind::Wait) {
    // Runs the program's own loop for that long, so timers and idle passes go on.
    Application->RunFor(action.milliseconds);
    return;
  }
  if (action.kind == SnapshotAction::Kind::Resize) {
    form.DragFrameTo(action.width, action.height);
    Application->ProcessMessages();
    return;
  }
  if (action.kind == SnapshotAction::Kind::Png) {
    if (!form.SaveScreenshot(action.value)) {
      throw ScriptError("'" + action.text + "': cannot write " + action.value);
    }
    // Recorded with the idle passes counted so far, so the report can show that the cycle went on
    // between pictures.
    record.pictures.push_back({action.value, record.idlePasses});
    return;
  }
  if (action.kind == SnapshotAction::Kind::CalibrateResponse) {
    CalibrateResponse(form, action);
    return;
  }
  if (ActsOnAFile(action.kind)) {
    // A failed file action is shown as the program's own error, and the script continues.
    if (const auto failure = FileAction(form, action)) Application->ShowException(*failure);
    Application->ProcessMessages();
    return;
  }
  // Only Click, Set and Grab remain here; each needs an existing, fitting component.
  TComponent* target = Find(action);
  RequireFit(action, target);
  if (action.kind == SnapshotAction::Kind::Grab) {
    auto* window = static_cast<TForm*>(target);
    // A window that is not shown cannot be grabbed.
    RequireShowing(window->Visible(), action);
    if (!window->SaveScreenshot(action.value)) {
      throw ScriptError("'" + action.text + "': cannot write " + action.value);
    }
    return;
  }
  try {
    if (action.kind == SnapshotAction::Kind::Click) {
      Click(target, action);
    } else {
      Set(target, action);
    }
  } catch (const Exception&) {
    // An error of the program's own is shown to the user like any other, and the script goes on.
    Application->HandleException(&form);
  }
  // Let the messages the action caused be handled, as after a real click or keystroke.
  Application->ProcessMessages();
}
