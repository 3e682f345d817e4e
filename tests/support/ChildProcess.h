// A test's work done in a process of its own: one the test can kill at a point it chooses, or
// whose limits (a file size, a lock it holds) end with it. The child tells the parent how far it
// is through a pipe.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class ChildProcess {
 public:
  // Runs `body` in a new process with the write end of the pipe, then ends it.
  explicit ChildProcess(const std::function<void(int toParent)>& body);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // What the child sent: `count` bytes, or fewer when it ended before.
  std::string Read(std::size_t count);
  // Everything the child sends until it ends; then waits for it.
  std::string ReadToEnd();
  // Ends the child with SIGKILL, as a power switch would end a program, and waits for it.
  void Kill();

 private:
  void Reap();

  pid_t pid_ = -1;
  int fromChild_ = -1;
};

// Sends `text` to the parent.
void TellParent(int toParent, const std::string& text);
// Runs `body` in a child and returns what it returned.
std::string InChild(const std::function<std::string()>& body);
