/*
 * Turns SIGTERM and SIGINT into a call of the request function on the Qt event thread by way of a
 * pipe. The constructor creates the non-blocking pipe and gives its write end to the handler
 * through wakeFd. It then watches the read end with a QSocketNotifier, and only after that
 * installs the handler, saving the previous handlers. The destructor restores those handlers
 * before it clears wakeFd and closes the pipe.
 */
#include "vcl/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>

namespace vcl {
namespace {

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

// The pipe's writing end, for the handler: writing is all a signal handler may safely do.
std::atomic<int> wakeFd{-1};

void OnSignal(int signal) {
  // write may change errno, and the interrupted code may be about to read it.
  const int saved = errno;
  // The byte only wakes the reader; its value is never looked at.
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const auto written = write(wakeFd.load(), &byte, 1);
  errno = saved;
}

}  // namespace

struct TerminationSignals::Impl {
  std::array<int, 2> pipe{-1, -1};
  std::array<struct sigaction, kSignals.size()> previous{};
  std::unique_ptr<QSocketNotifier> notifier;
};

TerminationSignals::TerminationSignals(std::function<void()> request)
    : impl_(std::make_unique<Impl>()) {
  // On failure nothing is installed, and the pipe stays at -1, which the destructor checks.
  if (pipe2(impl_->pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeFd.store(impl_->pipe[1]);
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated,
                   [fd = impl_->pipe[0], request = std::move(request)] {
                     char bytes[16];
                     // Reading until the non-blocking pipe is empty turns several signals into one
                     // request, and the notifier does not fire again for bytes already there.
                     while (read(fd, bytes, sizeof bytes) > 0) {
                     }
                     request();
                   });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &impl_->previous[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  if (impl_->pipe[0] < 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &impl_->previous[i], nullptr);
  }
  wakeFd.store(-1);
  // The notifier is destroyed before the descriptor it watches is closed.
  impl_->notifier.reset();
  for (const int fd : impl_->pipe) close(fd);
}

}  // namespace vcl
