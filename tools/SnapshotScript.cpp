#include "SnapshotScript.h"

#include <charconv>

#include "SnapshotReport.h"
#include "shell/SweepResults.h"
#include "shell/Unit1.h"

const char* const kSnapshotDescription =
    "Runs the bench headless for a scripted while and writes the window as PNG.\n"
    "ACTION is one of\n"
    "  wait:MS           let the program run for MS milliseconds\n"
    "  click:NAME        click the menu item or button named NAME\n"
    "  set:NAME=VALUE    move track bar NAME to VALUE, or type VALUE into edit NAME\n"
    "  png:FILE          write the window as it is now to FILE\n"
    "  window:NAME=FILE  write the program's window NAME (ResultsForm1) to FILE\n"
    "  export:FILE       write the last sweep's results as CSV to FILE\n"
    "  log:FILE          start writing every input block's readings to FILE\n"
    "Actions run in order; the program then runs another 300 ms before the picture is taken.";

const TCommandLineOption kSnapshotOptions[3] = {
    {"do", "ACTION", "an action, in order with the others"},
    {"png", "FILE", "where to write the window at the end (required)"},
    {"json", "FILE", "where to write the controls, menu, readings and messages"},
};

namespace {

int ParseInt(const std::string& text, const std::string& action) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != end) {
    throw ScriptError("'" + action + "': '" + text + "' is not a whole number");
  }
  return value;
}

// Clicks and sets act on a component; waits and pictures do not.
bool NamesComponent(SnapshotAction::Kind kind) {
  return kind == SnapshotAction::Kind::Click || kind == SnapshotAction::Kind::Set;
}

// The NAME=VALUE after an action's colon.
void TakeNameAndValue(const std::string& rest, const char* form, SnapshotAction& action) {
  const auto equals = rest.find('=');
  if (equals == std::string::npos) {
    throw ScriptError("'" + action.text + "': expected " + form);
  }
  action.name = rest.substr(0, equals);
  action.value = rest.substr(equals + 1);
}

SnapshotAction ParseAction(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw ScriptError("unknown action '" + text + "'");
  const std::string verb = text.substr(0, colon);
  const std::string rest = text.substr(colon + 1);
  SnapshotAction action{SnapshotAction::Kind::Wait, {}, {}, 0, text};
  if (verb == "wait") {
    action.milliseconds = ParseInt(rest, text);
    if (action.milliseconds < 0) throw ScriptError("'" + text + "': a wait cannot be negative");
  } else if (verb == "click") {
    action.kind = SnapshotAction::Kind::Click;
    action.name = rest;
  } else if (verb == "set") {
    action.kind = SnapshotAction::Kind::Set;
    TakeNameAndValue(rest, "set:NAME=VALUE", action);
  } else if (verb == "png" || verb == "export" || verb == "log") {
    action.kind = verb == "png"      ? SnapshotAction::Kind::Png
                  : verb == "export" ? SnapshotAction::Kind::Export
                                     : SnapshotAction::Kind::Log;
    action.value = rest;
  } else if (verb == "window") {
    action.kind = SnapshotAction::Kind::Window;
    TakeNameAndValue(rest, "window:NAME=FILE", action);
  } else {
    throw ScriptError("unknown action '" + text + "'");
  }
  if ((NamesComponent(action.kind) || action.kind == SnapshotAction::Kind::Window) &&
      action.name.empty()) {
    throw ScriptError("'" + text + "': no component name");
  }
  if (action.kind != SnapshotAction::Kind::Wait && action.kind != SnapshotAction::Kind::Click &&
      action.kind != SnapshotAction::Kind::Set && action.value.empty()) {
    throw ScriptError("'" + text + "': no file name");
  }
  return action;
}

// Controls a user can reach: the control and every parent up to the window are visible.
bool Showing(const TControl& control) {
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
  return dynamic_cast<TTrackBar*>(c) || dynamic_cast<TEdit*>(c) || dynamic_cast<TComboBox*>(c);
}

TComponent* Find(const TForm1& form, const SnapshotAction& action) {
  TComponent* found = form.FindComponent(action.name);
  if (found == nullptr) {
    throw ScriptError("'" + action.text + "': no component named '" + action.name + "'");
  }
  return found;
}

void RequireShowing(bool showing, const SnapshotAction& action) {
  if (!showing) throw ScriptError("'" + action.text + "': " + action.name + " is not visible");
}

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
  auto* control = static_cast<TControl*>(target);
  RequireShowing(Showing(*control), action);
  if (auto* trackBar = dynamic_cast<TTrackBar*>(target)) {
    trackBar->SetPosition(ParseInt(action.value, action.text));
    return;
  }
  if (auto* edit = dynamic_cast<TEdit*>(target); edit != nullptr && edit->ReadOnly()) {
    throw ScriptError("'" + action.text + "': " + action.name + " is read-only");
  }
  control->SetText(action.value);
}

void WritePicture(TForm& window, const SnapshotAction& action, SnapshotRecord& record) {
  if (!window.SaveScreenshot(action.value)) {
    throw ScriptError("'" + action.text + "': cannot write " + action.value);
  }
  record.pictures.push_back({action.value, record.idlePasses});
}

// The windows of the program besides the main one are made when first needed.
TForm& FindWindow(const TForm1& form, const SnapshotAction& action) {
  auto* window = dynamic_cast<TForm*>(form.FindComponent(action.name));
  if (window == nullptr) {
    throw ScriptError("'" + action.text + "': the program has no window named '" + action.name +
                      "'");
  }
  return *window;
}

}  // namespace

SnapshotOptions MakeSnapshotOptions(const std::vector<std::string>& actions,
                                    const std::string& pngPath, const std::string& jsonPath) {
  SnapshotOptions options;
  for (const std::string& action : actions) options.actions.push_back(ParseAction(action));
  options.pngPath = pngPath;
  options.jsonPath = jsonPath;
  if (options.pngPath.empty()) throw ScriptError("--png FILE is required");
  return options;
}

void CheckActions(const TForm1& form, const std::vector<SnapshotAction>& actions) {
  for (const SnapshotAction& action : actions) {
    if (!NamesComponent(action.kind)) continue;
    TComponent* target = Find(form, action);
    const bool fits =
        action.kind == SnapshotAction::Kind::Click ? Clickable(target) : Settable(target);
    if (!fits) {
      throw ScriptError("'" + action.text + "': " + action.name + " is a " + target->ClassName() +
                        ", which cannot be " +
                        (action.kind == SnapshotAction::Kind::Click ? "clicked" : "set"));
    }
  }
}

void PerformAction(TForm1& form, const SnapshotAction& action, SnapshotRecord& record) {
  switch (action.kind) {
    case SnapshotAction::Kind::Wait:
      Application->RunFor(action.milliseconds);
      return;
    case SnapshotAction::Kind::Png:
      WritePicture(form, action, record);
      return;
    case SnapshotAction::Kind::Window:
      WritePicture(FindWindow(form, action), action, record);
      return;
    case SnapshotAction::Kind::Export:
    case SnapshotAction::Kind::Log: {
      TSweepResults& results = *form.SweepResults;
      const std::optional<String> failure = action.kind == SnapshotAction::Kind::Export
                                                ? results.ExportLastRun(action.value)
                                                : results.StartLogger(action.value);
      if (failure) Application->ShowException(*failure);
      Application->ProcessMessages();
      return;
    }
    case SnapshotAction::Kind::Click:
    case SnapshotAction::Kind::Set:
      break;
  }
  TComponent* target = Find(form, action);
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
