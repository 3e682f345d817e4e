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
  enum class Kind {
    Wait,
    Click,
    Set,
    Png,
    Grab,
    Export,
    Log,
    Open,
    Save,
    Report,
    Resize,
    CalibrateResponse
  };
  Kind kind;
  std::string name;  // component name (Click, Set), form name (Grab)
  // Set: the text to put in; Open: the file to open; CalibrateResponse: the resistor's ohms as
  // typed; others: the file to write
  std::string value;
  int milliseconds = 0;
  std::string text;           // the action as written, for messages
  int width = 0, height = 0;  // Resize: the main window's new size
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

// Checks, before anything runs, that every action naming a component of a window already made
// names one that the action applies to. Components of a window that an earlier action opens (a
// dialog) are looked up when their action runs.
void CheckActions(const std::vector<SnapshotAction>& actions);

// Performs one action as a user would: waiting lets the program's own loop run, a click goes
// through the control's click, a set moves a track bar or replaces an edit's or a drop-down's
// text; a png writes the main window as it is now and notes it in the record, a grab writes
// another window (a dialog, the results); a resize sizes the main window as dragging its frame
// does. Export and log do what the results window's CSV export and the logger's menu item do once
// a file is chosen, and open, save and report what the tools menu's "open" and "save as" and the
// results window's report do; a failure is shown as the program shows it.
// A response calibration runs the calibration dialog's fourth step to its end and stores the table
// with OK; a table refused is shown in an error box with the dialog's reason, and nothing stored.
// Components are found by name in every window of the program.
void PerformAction(TForm1& form, const SnapshotAction& action, SnapshotRecord& record);
