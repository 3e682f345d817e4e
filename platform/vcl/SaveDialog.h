// The "save as" dialog: asks for a file name, with filters in the form
// "CSV (*.csv)|*.csv|Všechny soubory (*.*)|*.*".
#pragma once

#include <functional>
#include <optional>

#include "vcl/Classes.h"

class TSaveDialog : public TComponent {
 public:
  explicit TSaveDialog(TComponent* AOwner);

  String Title;
  String Filter;
  String DefaultExt;  // without the dot; added to a name the user gave without an extension
  String FileName;    // the name proposed, and after Execute the name chosen

  // Shows the dialog modally; true with FileName set when the user chose a name, false when
  // cancelled. A name that exists is confirmed with the user first.
  bool Execute();

  // Answers in place of the dialog until cleared (tests and tools, which must never wait for a
  // user): the name to use, or empty for Cancel.
  using ExecuteHook = std::function<std::optional<String>(const TSaveDialog& dialog)>;
  static void SetExecuteHook(ExecuteHook hook);
};
