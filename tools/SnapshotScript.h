// The snapshot tool's command line and the actions it performs on the running window.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/CommandLine.h"

class TForm1;
struct SnapshotRecord;

// A mistake in the command line or in an action: the tool stops with a non-zero exit.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SnapshotAction {
  enum class Kind { Wait, Click, Set, Png, Window, Export, Log };
  Kind kind;
  std::string name;   // component name (Click, Set, Window)
  std::string value;  // Set: the text to put in; Png, Window, Export, Log: the file to write
  int milliseconds = 0;
  std::string text;  // the action as written, for messages
};

struct SnapshotOptions {
  std::vector<SnapshotAction> actions;
  std::string pngPath;
  std::string jsonPath;  // empty: no JSON
};

// The options of the tool's command line (beside the program's own: the devices), with the
// description of its actions for the usage.
extern const char* const kSnapshotDescription;
extern const TCommandLineOption kSnapshotOptions[3];

// Makes the options from the values given for --do (in order), --png and --json; raises
// ScriptError for an action that cannot be read or a missing picture file.
SnapshotOptions MakeSnapshotOptions(const std::vector<std::string>& actions,
                                    const std::string& pngPath, const std::string& jsonPath);

// Checks that every action names a component that the action applies to, before anything runs.
void CheckActions(const TForm1& form, const std::vector<SnapshotAction>& actions);

// Performs one action as a user would: waiting lets the program's own loop run, a click goes
// through the control's click, a set moves a track bar or replaces an edit's text; a png writes
// the window as it is now and notes it in the record, a window action another window of the
// program; export and log do what the results window's CSV export and the logger's menu item do
// once a file is chosen, a failure shown as the program shows it.
void PerformAction(TForm1& form, const SnapshotAction& action, SnapshotRecord& record);
