// The application object and its loop. The loop is Qt's; the framework hooks the moment the
// dispatcher is about to wait: posted messages go first, then the idle hook, and a hook that
// leaves Done false wakes the dispatcher again at once so the loop never sleeps.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "vcl/Bridge.h"
#include "vcl/Forms.h"
#include "vcl/Settings.h"
#include "vcl/TerminationSignals.h"

TApplication* Application = nullptr;

namespace {

std::atomic<QAbstractEventDispatcher*> uiDispatcher{nullptr};

void WakeUiThread() {
  if (QAbstractEventDispatcher* dispatcher = uiDispatcher.load()) dispatcher->wakeUp();
}

const QEvent::Type kDeliverMessages = static_cast<QEvent::Type>(QEvent::User + 1);

// Receives the event that delivers posted messages on the user-interface thread.
class MessagePump : public QObject {
 public:
  void Request() {
    if (requested_) return;
    requested_ = true;
    QCoreApplication::postEvent(this, new QEvent(kDeliverMessages));
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kDeliverMessages) return QObject::event(event);
    requested_ = false;
    vcl::DeliverPostedMessages();
    return true;
  }

 private:
  bool requested_ = false;
};

String CurrentExceptionText() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

// Boxes and dialogs stacked on each other that an end request closes, at most.
constexpr int kMostModalWindows = 16;

struct TApplication::Loop {
  explicit Loop(std::function<void()> terminationRequest)
      : terminationSignals(std::move(terminationRequest)) {}
  MessagePump pump;
  QEventLoop* running = nullptr;  // the innermost loop run by Run or RunFor
  int runningLevel = 0;           // Qt's loop level inside it
  bool inIdle = false;
  vcl::TerminationSignals terminationSignals;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  // The portable dispatcher says "about to wait" only when nothing is queued, which is exactly
  // when the idle hook is due; the GLib one says it on every pass.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  qt_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(qt_.get(), &QApplication::focusChanged, [](QWidget*, QWidget* now) {
    auto* control = dynamic_cast<TWinControl*>(vcl::ControlOf(now));
    if (control && control->OnEnter)
      vcl::Guarded(control, [control] { control->OnEnter(control); });
  });
  loop_ = std::make_unique<Loop>([this] { EndOnRequest(); });
  ::Application = this;

  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  uiDispatcher.store(dispatcher);
  vcl::SetPostedMessageWaker(&WakeUiThread);
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop_->pump, [this] {
    if (vcl::HasPostedMessages()) {
      loop_->pump.Request();
      return;
    }
    // Idle passes belong to the loop of Run or RunFor, not to a modal box's loop inside it.
    if (!loop_->running || QThread::currentThread()->loopLevel() != loop_->runningLevel) return;
    if (!DoIdle()) uiDispatcher.load()->wakeUp();
  });
}

TApplication::~TApplication() {
  DestroyComponents();
  vcl::SetPostedMessageWaker(nullptr);
  uiDispatcher.store(nullptr);
  loop_.reset();
  qt_.reset();
  ::Application = nullptr;
}

void TApplication::Initialize() {}

// Told to end, the program closes its main window, so it ends as that window's close ends it. A
// box or dialog waiting for the user runs a loop of its own that would hold the program there:
// each is closed first, and no box is shown any more on the way out.
void TApplication::EndOnRequest() {
  ending_ = true;
  for (int closed = 0; closed < kMostModalWindows; ++closed) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) break;
    modal->close();
  }
  if (mainForm_) {
    mainForm_->Close();
  } else {
    Terminate();
  }
}

void TApplication::FormCreated(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}

void TApplication::DestroyForms() {
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (dynamic_cast<TForm*>(Components(i))) DestroyOwned(Components(i));
  }
  mainForm_ = nullptr;
  terminated_ = false;
}

void TApplication::ShowMainForm() {
  if (mainForm_) mainForm_->Show();
}

void TApplication::Run() {
  ShowMainForm();
  RunLoop(-1);
}

void TApplication::RunFor(int milliseconds) {
  RunLoop(milliseconds < 0 ? 0 : milliseconds);
}

void TApplication::RunLoop(int milliseconds) {
  if (terminated_) return;
  QEventLoop loop;
  QTimer deadline;
  if (milliseconds >= 0) {
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(milliseconds);
  }
  QEventLoop* outer = loop_->running;
  const int outerLevel = loop_->runningLevel;
  loop_->running = &loop;
  loop_->runningLevel = QThread::currentThread()->loopLevel() + 1;
  loop.exec();
  loop_->running = outer;
  loop_->runningLevel = outerLevel;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (loop_->running) loop_->running->quit();
}

void TApplication::ProcessMessages() {
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } while (vcl::DeliverPostedMessages());
}

bool TApplication::DoIdle() {
  bool done = true;
  if (!OnIdle || loop_->inIdle) return done;
  loop_->inIdle = true;
  vcl::Guarded(this, [&] { OnIdle(this, done); });
  loop_->inIdle = false;
  return done;
}

void TApplication::HandleException(TObject*) {
  if (!std::current_exception()) return;
  ShowException(CurrentExceptionText());
}

void TApplication::ShowException(const String& message) {
  if (messageBoxHook_) {
    messageBoxHook_(message);
    return;
  }
  if (ending_) {  // nobody is there to close it
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  vcl::ToQString(message), QMessageBox::Ok);
  box.exec();
}

void TApplication::SetMessageBoxHook(std::function<void(const String& text)> hook) {
  messageBoxHook_ = std::move(hook);
}

bool TApplication::Confirm(const String& question, const String& yes, const String& no) {
  if (confirmHook_) return confirmHook_(question);
  if (ending_) return false;
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  vcl::ToQString(question));
  QPushButton* yesButton = box.addButton(vcl::ToQString(yes), QMessageBox::AcceptRole);
  box.setDefaultButton(box.addButton(vcl::ToQString(no), QMessageBox::RejectRole));
  box.exec();
  return box.clickedButton() == yesButton;
}

void TApplication::SetConfirmHook(std::function<bool(const String& question)> hook) {
  confirmHook_ = std::move(hook);
}

bool TApplication::SetLanguage(TLanguage language) {
  const bool found = UseLanguage(language);
  for (TForm* form : AllForms()) form->Retranslate();
  return found;
}

TSettings& TApplication::Settings() {
  if (!settings_) settings_ = std::make_unique<TSettings>();
  return *settings_;
}

void TApplication::UseSettings(std::unique_ptr<TSettings> settings) {
  settings_ = std::move(settings);
}
