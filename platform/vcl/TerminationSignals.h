// The program ends as its window's close ends it when the process is told to end (SIGTERM,
// SIGINT): the signal handler only writes to a pipe, and a socket notifier on the user-interface
// thread reads it and makes the request there. One at a time; framework-internal.
#pragma once

#include <functional>
#include <memory>

namespace vcl {

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> request);
  ~TerminationSignals();  // the signals are handled as before again
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vcl
