// The "open" dialog: asks for the name of a file that exists, with filters in the form
// "Experiment (*.tk7exp)|*.tk7exp|Všechny soubory (*.*)|*.*".
#pragma once

#include <functional>
#include <optional>

#include "vcl/Classes.h"

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);

  String Title;
  String Filter;
  String FileName;  // the name proposed, and after Execute the name chosen

  // Shows the dialog modally; true with FileName set when the user chose a file, false when
  // cancelled.
  bool Execute();

  // Answers in place of the dialog until cleared (tests and tools, which must never wait for a
  // user): the name to use, or empty for Cancel.
  using ExecuteHook = std::function<std::optional<String>(const TOpenDialog& dialog)>;
  static void SetExecuteHook(ExecuteHook hook);
};
