// Runs this benchmark program again as a child ("--child=KIND"), for measurements that need a
// fresh process: the child prints its report on its standard output and exits 0.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

// Starts the child, collects everything it prints and waits for it; true when it exited with 0.
inline bool RunSelfAsChild(const std::string& kind, std::string& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string self = "/proc/self/exe";
  std::string flag = "--child=" + kind;
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  output.clear();
  char chunk[256];
  for (ssize_t got; (got = read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
