// The program brought up as its executable brings it up (StartProgram), for a tool that drives it
// in place of a person: the window shown, error boxes recorded and dismissed instead of waiting
// for a click, and the passes of the idle cycle counted so a run can show that the cycle went on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ProgramStart.h"
#include "shell/Unit1.h"

class DrivenProgram {
 public:
  // errorBoxes and idlePasses are filled while the program runs and must outlive it.
  DrivenProgram(char* program, const TProgramCommandLine& commandLine,
                std::vector<std::string>& errorBoxes, std::int64_t& idlePasses)
      : argv_{program, nullptr}, app_(argc_, argv_) {
    Application->SetMessageBoxHook(
        [&errorBoxes](const String& text) { errorBoxes.push_back(text); });
    // A question is recorded with the boxes and answered as a user who meant the click would.
    Application->SetConfirmHook([&errorBoxes](const String& question) {
      errorBoxes.push_back(question);
      return true;
    });
    StartProgram(commandLine);
    CountIdlePasses(idlePasses);
    Application->ShowMainForm();  // as Run does before its loop
  }

 private:
  // Wraps the idle hook the form set at start-up. Without one (start-up stopped early) there is
  // no cycle to count.
  static void CountIdlePasses(std::int64_t& passes) {
    auto programIdle = Application->OnIdle;
    if (!programIdle) return;
    Application->OnIdle = [&passes, programIdle](TObject* sender, bool& done) {
      ++passes;
      programIdle(sender, done);
    };
  }

  int argc_ = 1;  // the tool's own arguments are not the window system's
  char* argv_[2];
  TApplication app_;
};
