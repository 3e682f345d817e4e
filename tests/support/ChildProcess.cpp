/*
 * Runs a test body in a forked child that writes to a pipe; the parent reads with Read or
 * ReadToEnd, and ReadToEnd, Kill and the destructor all end in Reap, which waits for the child and
 * closes the pipe.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

ChildProcess::ChildProcess(const std::function<void(int toParent)>& body) {
  int ends[2];
  // A failed pipe leaves both handles at -1, so Read returns empty and Kill does nothing.
  if (::pipe(ends) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[0]);
    body(ends[1]);
    ::_exit(0);
  }
  ::close(ends[1]);
  // The parent's write end was closed just above, so read sees end of file once the child exits.
  fromChild_ = ends[0];
}

ChildProcess::~ChildProcess() {
  Kill();
}

std::string ChildProcess::Read(std::size_t count) {
  std::string text;
  char buffer[256];
  while (fromChild_ >= 0 && text.size() < count) {
    const std::size_t wanted = std::min(sizeof buffer, count - text.size());
    const ssize_t n = ::read(fromChild_, buffer, wanted);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

std::string ChildProcess::ReadToEnd() {
  std::string text;
  for (std::string part; !(part = Read(256)).empty();) text += part;
  Reap();
  return text;
}

void ChildProcess::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Reap();
}

void ChildProcess::Reap() {
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (fromChild_ >= 0) ::close(fromChild_);
  fromChild_ = -1;
}

void TellParent(int toParent, const std::string& text) {
  [[maybe_unused]] const auto sent = ::write(toParent, text.data(), text.size());
}

std::string InChild(const std::function<std::string()>& body) {
  ChildProcess child([&body](int toParent) { TellParent(toParent, body()); });
  return child.ReadToEnd();
}
