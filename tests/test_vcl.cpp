// The framework under the program: conversions, components, the application loop and its idle
// hook, posted messages, controls as a user drives them, the canvas and what a window shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "TestSupport.h"

// A form with one control, whose creation handler a test can set before CreateForm.
class TTestForm : public TForm {
 public:
  // Gives each test form one panel, owned by the form and parented to it, and sends OnCreate on to
  // the static WhenCreated hook. A test can therefore choose what happens at creation before
  // CreateForm builds the form, and with no hook set, creation does nothing more.
  explicit TTestForm(TComponent* owner) : TForm(owner) {
    Panel1 = Own<TPanel>();
    Panel1->SetParent(this);
    // The lambda reads WhenCreated when OnCreate fires, not when the form is built, so a hook set
    // or cleared after construction still decides what runs.
    OnCreate = [this](TObject* sender) {
      if (WhenCreated) WhenCreated(this, sender);
    };
  }
  // Owned through Own, so it is destroyed with the form. It is the form's first windowed child,
  // and the tests use it as a ready-made control for fonts, bevels, stacking order and tab order.
  TPanel* Panel1;
  // Shared by every TTestForm, including dialogs built from this class. The Vcl fixture clears it
  // in both SetUp and TearDown, so a hook left by one test never runs in the next.
  static inline std::function<void(TTestForm*, TObject*)> WhenCreated;
};

namespace {

// The shared reference that CreateForm fills in. TearDown nulls it after DestroyForms, because it
// would otherwise still name a destroyed form.
TTestForm* Form = nullptr;

// Every test starts with no form, no idle hook and no recorded error box.
class Vcl : public ::testing::Test {
 protected:
  // Clears the recorded error boxes and both hooks, so that RecordedMessages counts only the
  // errors raised by the test that runs next.
  void SetUp() override {
    RecordedMessages.clear();
    TTestForm::WhenCreated = nullptr;
    Application->OnIdle = nullptr;
  }
  // The idle hook is cleared first, then every form is destroyed, and only then are the creation
  // hook and the shared Form pointer reset.
  void TearDown() override {
    Application->OnIdle = nullptr;
    Application->DestroyForms();
    TTestForm::WhenCreated = nullptr;
    Form = nullptr;
  }
  // Passes the namespace-level Form by reference, so CreateForm assigns that variable. The pointer
  // returned is that same variable, read after the call.
  TTestForm* CreateTestForm() {
    Application->CreateForm(Form);
    return Form;
  }
};

// A windowed control that records what reaches its window procedure.
class TProbe : public TWinControl {
 public:
  // A windowed control with no drawing of its own. Tests either leave it unparented or parent it
  // to a hidden form, and use only its handle and its record of deliveries.
  explicit TProbe(TComponent* owner) : TWinControl(owner) {}
  // A kThrow message throws before anything is recorded, so it never shows up in received. Every
  // other message is stored together with the id of the thread that delivered it, which lets tests
  // check both the order of delivery and which thread did the delivering.
  void WndProc(TMessage& message) override {
    if (message.Msg == kThrow) throw Exception("window procedure failed");
    received.push_back(message);
    threads.push_back(std::this_thread::get_id());
  }
  // The message number that takes the throwing path. The tests otherwise post 1, 2, 7, 10 to 13
  // and other small numbers, all of which differ from it.
  static constexpr UINT kThrow = 0x7FFF;
  // Grows in step with threads: one entry in each per recorded message, at the same index.
  std::vector<TMessage> received;
  std::vector<std::thread::id> threads;
};

// ---------------------------------------------------------------- conversions

TEST(StrToInt, ReadsWhatTheRuleAllowsAndQuotesEverythingElse) {
  // One input to StrToInt: the text, whether it must be accepted, and the value expected when it
  // is.
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  };
  // Accepted: leading blanks, a single sign, leading zeros, and a "$" or "x" hex prefix in either
  // case after an optional sign. Rejected: a trailing blank, a bare sign or prefix, two signs, a
  // blank after the sign, "0x", an exponent, a fraction, and anything outside int32. "$FFFFFFFF"
  // is 4294967295, which is more than 2147483647, so it fails, while "-$80000000" is exactly
  // INT32_MIN and passes.
  const Case cases[] = {
      {"  12", true, 12},
      {"+5", true, 5},
      {"-5", true, -5},
      {"007", true, 7},
      {"$1F", true, 31},
      {"x1f", true, 31},
      {"X1F", true, 31},
      {"-$1F", true, -31},
      {"-x1f", true, -31},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, 2147483647},
      {"-$80000000", true, INT32_MIN},
      {"", false, 0},
      {"  ", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"+-5", false, 0},
      {"- 5", false, 0},
      {"0x1f", false, 0},
      {"1e3", false, 0},
      {"12.5", false, 0},
      {"abc", false, 0},
      {"$1G", false, 0},
      {"\xD9\xA3", false, 0},  // an Arabic-Indic digit three
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"$FFFFFFFF", false, 0},
  };
  // SCOPED_TRACE puts the input text into every failure reported inside this pass of the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.valid) {
      EXPECT_EQ(StrToInt(c.text), c.value);
      continue;
    }
    // A rejected text must throw EConvertError. Reaching ADD_FAILURE means the call returned a
    // value instead. The message quotes the text exactly as given, so "12 " gives "'12 ' is not a
    // valid integer value" with its blank kept.
    try {
      StrToInt(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + String(c.text) + "' is not a valid integer value");
    }
  }
}

// The output must use a point as the decimal separator even when the C library's numeric locale
// uses a comma.
TEST(FormatFixed, WritesAPointWithTheGivenDigitsWhateverTheLocale) {
  // The application object has taken the locale from the environment; try a comma locale too.
  for (const char* locale : {"de_DE.UTF-8", "cs_CZ.UTF-8", "C.UTF-8"}) {
    // The first locale that setlocale accepts is kept. The German and Czech locales use a decimal
    // comma. If none of the three is installed, setlocale leaves the locale as it was, and the
    // test then checks only the plain case.
    if (std::setlocale(LC_NUMERIC, locale)) break;
  }
  // 0.125 and 0.375 are exact in binary, so they are true ties: "0.12" and "0.38" round half to
  // even, as do 2.5 to "2" and -3.5 to "-4". 1e20 with one decimal is written in full, all 21
  // digits, without an exponent.
  struct Case {
    double value;
    int decimals;
    const char* text;
  } const cases[] = {
      {1.9, 2, "1.90"},  {0.125, 2, "0.12"},    {0.375, 2, "0.38"},
      {2.5, 0, "2"},     {-3.5, 0, "-4"},       {1234.5678, 1, "1234.6"},
      {0.0, 3, "0.000"}, {32700.0, 0, "32700"}, {1e20, 1, "100000000000000000000.0"},
  };
  // The value is streamed on failure, because the text alone would not show which input produced
  // it.
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  // Format takes printf-style arguments: %d and %s are filled from the int and the C string.
  EXPECT_EQ(Format("%d Hz, '%s'", 100, "x"), "100 Hz, 'x'");
  // Puts the numeric locale back to "C" so the tests that follow read and write numbers as usual.
  std::setlocale(LC_NUMERIC, "C");
}

// ---------------------------------------------------------------- components

class TTracked : public TComponent {
 public:
  // The log is not owned. It has to outlive every TTracked that writes to it, which the test
  // ensures by declaring the vector before the root.
  TTracked(TComponent* owner, std::vector<String>* log, String label)
      : TComponent(owner), log_(log), label_(std::move(label)) {}
  // Appends its label as it is destroyed, so the log records the order of destruction.
  ~TTracked() override { log_->push_back(label_); }

 private:
  std::vector<String>* log_;
  String label_;
};

// Ownership forms a tree. FindComponent searches it depth-first, and destruction runs from the
// last-created owned component back to the first.
TEST(Component, OwnerDestroysLastCreatedFirstAndFindsDepthFirst) {
  std::vector<String> log;
  // The root has no owner, so only the unique_ptr frees it and, with it, everything it owns.
  auto root = std::make_unique<TComponent>(nullptr);
  auto* a = root->Own<TTracked>(&log, "a");
  // inner is owned by a, not by root. This makes it a grandchild, which tests both the depth of
  // the search and the refusal of DestroyOwned further down.
  auto* inner = a->Own<TTracked>(&log, "a.inner");
  auto* b = root->Own<TTracked>(&log, "b");
  auto* c = root->Own<TTracked>(&log, "c");
  // Two components share the name "Twin": inner, a grandchild under the first-created child a, and
  // c, a direct child of root created later.
  inner->SetName("Twin");
  c->SetName("Twin");
  b->SetName("Single");

  // inner is found rather than c. The search goes into a's own components before it moves on to b
  // and c.
  EXPECT_EQ(root->FindComponent("Twin"), inner);
  EXPECT_EQ(root->FindComponent("Single"), b);
  EXPECT_EQ(root->FindComponent("None"), nullptr);

  // DestroyOwned destroys b at once and takes it off root's list, so the count drops from 3 to 2.
  root->DestroyOwned(b);
  EXPECT_EQ(log, std::vector<String>{"b"});
  EXPECT_EQ(root->ComponentCount(), 2);
  root->DestroyOwned(inner);  // not root's own: nothing happens
  EXPECT_EQ(root->ComponentCount(), 2);

  // c, the last created, goes first, then a. The log shows "a" before "a.inner" because a's
  // destructor body runs before the base TComponent destructor frees what a owns.
  root.reset();
  EXPECT_EQ(log, (std::vector<String>{"b", "c", "a", "a.inner"}));
}

// ClassName gives the bare C++ type name, with no namespace, and works for a test type as well as
// for the framework's own.
TEST_F(Vcl, ClassNameIsTheDemangledTypeName) {
  TTestForm* form = CreateTestForm();
  EXPECT_EQ(form->ClassName(), "TTestForm");
  EXPECT_EQ(form->Panel1->ClassName(), "TPanel");
  EXPECT_EQ(Application->ClassName(), "TApplication");
}

// ---------------------------------------------------------------- application

TEST_F(Vcl, CreateFormAssignsTheFormBeforeItsCreationHandlerRuns) {
  // Filled by the creation hook, so the test can see what the shared reference held while OnCreate
  // ran.
  TTestForm* seen = nullptr;
  TPanel* panelSeen = nullptr;
  // The hook reads the shared Form variable, not its own self argument. seen therefore shows
  // whether CreateForm assigned Form before calling the handler.
  TTestForm::WhenCreated = [&](TTestForm* self, TObject* sender) {
    seen = Form;
    panelSeen = self->Panel1;
    EXPECT_EQ(sender, self);
  };
  // The form exists and Form names it before OnCreate runs. The first form created becomes the
  // main form.
  TTestForm* first = CreateTestForm();
  EXPECT_EQ(seen, first);
  EXPECT_NE(panelSeen, nullptr);
  EXPECT_EQ(Application->MainForm(), first);

  TTestForm* second = nullptr;
  // The second form is created into a separate local reference. Form still names the first, so the
  // hook's read of Form returns the first one again.
  Application->CreateForm(second);
  EXPECT_EQ(seen, first) << "the handler read the shared reference, which still names the first";
  EXPECT_EQ(Application->MainForm(), first);
  // CreateForm does not show the form; ShowMainForm or the loop does that later.
  EXPECT_FALSE(first->Visible()) << "forms open when the loop runs";
}

// An exception in OnCreate is turned into an error box rather than passed on to the caller of
// CreateForm.
TEST_F(Vcl, ErrorInCreationHandlerIsShownSkipsTheRestAndTheWindowStillOpens) {
  bool before = false, after = false;
  TTestForm::WhenCreated = [&](TTestForm*, TObject*) {
    before = true;
    // Throws EConvertError, so the assignment to after never runs.
    StrToInt("abc");
    after = true;
  };
  TTestForm* form = CreateTestForm();
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  // The box text is the exception's own message, word for word.
  EXPECT_EQ(RecordedMessages, std::vector<String>{"'abc' is not a valid integer value"});
  EXPECT_EQ(Application->MainForm(), form);
  // The failed handler leaves the form usable: it is still the main form, and it can be shown.
  Application->ShowMainForm();
  EXPECT_TRUE(form->Widget()->isVisible());
}

// DoIdle starts Done at true, runs the idle hook if there is one, and returns the Done the hook
// left.
TEST_F(Vcl, DoIdleReturnsTheHooksDoneAndShowsItsErrors) {
  EXPECT_TRUE(Application->DoIdle()) << "no hook: nothing to do";
  Application->OnIdle = [](TObject*, bool& done) { done = false; };
  EXPECT_FALSE(Application->DoIdle());
  // Done was true when this hook began, and the hook throws before changing it, so DoIdle returns
  // true and records the message.
  Application->OnIdle = [](TObject* sender, bool& done) {
    EXPECT_EQ(sender, Application);
    EXPECT_TRUE(done) << "every pass starts with Done true";
    throw Exception("idle failed");
  };
  EXPECT_TRUE(Application->DoIdle());
  EXPECT_EQ(RecordedMessages, std::vector<String>{"idle failed"});
}

// A hook that leaves Done false makes the loop run the idle hook again and again. Done true makes
// the loop wait until a message arrives.
TEST_F(Vcl, IdleHookRunsBackToBackUntilItIsDoneThenOnlyAfterMessages) {
  CreateTestForm();
  // Owned by the form but given no parent: its handle still accepts posted messages.
  auto* probe = Form->Own<TProbe>();
  int passes = 0;
  bool done = false;
  // Done copies the test's local flag, so the test can switch the hook's answer between the runs
  // below.
  Application->OnIdle = [&](TObject*, bool& Done) {
    ++passes;
    Done = done;
  };

  // RunFor's argument is in milliseconds: the run at the end of this file with 3000 is expected to
  // end in under 2 s once terminated.
  Application->RunFor(100);
  // More than 100 passes in 100 ms means more than one pass per millisecond, which can only happen
  // if the loop never blocks.
  EXPECT_GT(passes, 100) << "Done false: the loop never sleeps";

  done = true;
  passes = 0;
  Application->RunFor(100);
  // With no messages arriving, only a few passes happen: the first, and perhaps one or two from
  // the window system.
  EXPECT_LE(passes, 3) << "Done true: the loop waits for the next message";

  passes = 0;
  // Five posts 15 ms apart take about 75 ms, well inside the 250 ms run that follows.
  std::thread poster([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      PostMessage(probe->Handle(), 1, static_cast<WPARAM>(i), 0);
    }
  });
  Application->RunFor(250);
  poster.join();
  EXPECT_EQ(probe->received.size(), 5u) << "the loop delivers posted messages by itself";
  // Between 5 and 10 passes: one after each of the five messages, plus a small margin for the
  // window system's own events.
  EXPECT_GE(passes, 5) << "an idle pass follows every message";
  EXPECT_LE(passes, 10);

  passes = 0;
  // ProcessMessages delivers this sixth message but runs no idle pass.
  PostMessage(probe->Handle(), 2, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(passes, 0) << "ProcessMessages handles messages only";
  EXPECT_EQ(probe->received.size(), 6u);
}

// Returns the calling thread's user plus system processor time in seconds. RUSAGE_THREAD is a
// Linux extension of getrusage. The microsecond parts are summed before dividing, so 1 s and
// 250000 µs make 1.25.
double ThreadProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// With Done true the loop sleeps in the window system's wait: no wake-ups of its own, no
// processor time, until something arrives; a message posted from a device's thread ends the wait
// at once rather than at some later tick.
TEST_F(Vcl, ALoopThatIsDoneSleepsUntilAMessageWakesItAtOnceInRealTime) {
  // The hook reports Done true on each pass, so after the first pass the loop has nothing to do
  // but wait.
  CreateTestForm();
  int passes = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++passes;
    done = true;
  };
  int wakeUps = 0;
  QObject counting;  // disconnects when the test ends
  // awake is emitted each time the event dispatcher returns from waiting, so wakeUps counts how
  // often the loop woke during the run.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                   &counting, [&] { ++wakeUps; });
  // The run is measured by processor time, not wall-clock time, so sleeping costs nothing.
  const double processorBefore = ThreadProcessorSeconds();
  Application->RunFor(500);
  // 0.025 s out of a 500 ms run is the 5 % named in the message.
  EXPECT_LE(ThreadProcessorSeconds() - processorBefore, 0.025) << "at most 5 % of the time";
  EXPECT_LE(wakeUps, 3) << "the deadline of RunFor is the only timer";
  EXPECT_LE(passes, 2);

  using Clock = std::chrono::steady_clock;
  // Written on the device thread and read on this one, so it is atomic. Zero means no post has
  // happened yet.
  std::atomic<Clock::rep> posted{0};
  Clock::time_point handled;
  // A utility window whose handler stamps the time of handling and ends the loop, so RunFor
  // returns early.
  const HWND window = AllocateHWnd([&](TMessage&) {
    handled = Clock::now();
    Application->Terminate();
  });
  std::thread device([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The time is stored before PostMessage, so handled can never be earlier than posted.
    posted = Clock::now().time_since_epoch().count();
    PostMessage(window, 1, 0, 0);
  });
  const Clock::time_point start = Clock::now();
  // The deadline is 3000 ms, but Terminate in the handler should end the run about 100 ms in. The
  // check under 2 s at the end tells the two apart.
  Application->RunFor(3000);
  device.join();
  DeallocateHWnd(window);
  ASSERT_NE(posted.load(), 0);
  // Rebuilds the time point from the tick count stored across threads.
  const Clock::time_point postedAt{Clock::duration(posted.load())};
  EXPECT_LT(handled - postedAt, std::chrono::milliseconds(250)) << "handled when posted";
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

// Run keeps going until the main form closes. RunFor runs for at most a given time and leaves the
// application ready for more.
TEST_F(Vcl, RunEndsWhenTheMainFormClosesAndRunForLeavesTheApplicationUsable) {
  TTestForm* form = CreateTestForm();
  // Owned by the form, so it stops ticking when the form is destroyed. A 30 ms interval makes
  // three ticks take about 90 ms.
  auto* timer = form->Own<TTimer>();
  timer->SetInterval(30);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    // Closing the main form on the third tick is what ends Run.
    if (++ticks == 3) form->Close();
  };
  Application->ShowMainForm();
  // 20 ms is shorter than the 30 ms interval, so no tick happens and the application is not
  // terminated.
  Application->RunFor(20);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(ticks, 0);

  const auto start = std::chrono::steady_clock::now();
  Application->Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  Application->RunFor(10000);  // returns at once once terminated
}

// Told to end, the program closes its main window: Run returns as after the close button, and
// the process goes on to end in order.
TEST_F(Vcl, TerminationSignalsCloseTheMainFormAsItsCloseButtonDoes) {
  // Each signal the process sends to itself must close the main form and end Run, as the close
  // button would.
  for (const int signal : {SIGTERM, SIGINT}) {
    // Each pass starts with no forms and builds a fresh main form, so the second signal meets a
    // new window.
    Application->DestroyForms();
    TTestForm* form = CreateTestForm();
    auto* timer = form->Own<TTimer>();
    timer->SetInterval(30);
    // Every 30 ms tick sends the signal to the test's own process, until the form closes and Run
    // returns.
    timer->OnTimer = [signal](TObject*) { kill(getpid(), signal); };
    const auto start = std::chrono::steady_clock::now();
    Application->Run();
    EXPECT_TRUE(Application->Terminated()) << signal;
    EXPECT_FALSE(form->Widget()->isVisible()) << signal;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << signal;
  }
}

// Terminate called from within an idle pass ends RunFor at once, even while the hook keeps Done
// false.
TEST_F(Vcl, TerminateEndsRunForEarly) {
  CreateTestForm();
  Application->OnIdle = [](TObject*, bool& done) {
    done = false;
    Application->Terminate();
  };
  const auto start = std::chrono::steady_clock::now();
  Application->RunFor(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// An interval change restarts the count. A disabled timer does not tick. An error in OnTimer
// becomes an error box.
TEST_F(Vcl, TimerTicksWhileEnabledRestartsOnChangeAndShowsErrors) {
  TTestForm* form = CreateTestForm();
  auto* timer = form->Own<TTimer>();
  // A new timer starts enabled with a 1000 ms interval.
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1000);
  int ticks = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++ticks;
  };
  timer->SetInterval(200);
  // 120 ms of a 200 ms interval pass, and no tick is due yet.
  Application->RunFor(120);
  timer->SetInterval(200);  // starts the interval afresh: the next tick is 200 ms from here
  Application->RunFor(120);
  EXPECT_EQ(ticks, 0);
  // After 120 + 150 = 270 ms since the restart there is exactly one tick at 200 ms; the next would
  // come at 400.
  Application->RunFor(150);
  EXPECT_EQ(ticks, 1);

  // While disabled, 250 ms pass with no tick.
  timer->SetEnabled(false);
  Application->RunFor(250);
  EXPECT_EQ(ticks, 1);

  // 20 ms ticks over 70 ms give several throwing ticks. Each one may record a box, so the test
  // checks only that the first says "tick failed".
  timer->OnTimer = [](TObject*) { throw Exception("tick failed"); };
  timer->SetInterval(20);
  timer->SetEnabled(true);
  Application->RunFor(70);
  ASSERT_FALSE(RecordedMessages.empty());
  EXPECT_EQ(RecordedMessages.front(), "tick failed");
}

// ---------------------------------------------------------------- posted messages

TEST_F(Vcl, MessagesFromThreadsArriveInPostingOrderOnTheUserInterfaceThread) {
  // Messages from two threads keep each thread's own order. How the two threads interleave is left
  // open.
  TTestForm* form = CreateTestForm();
  auto* probe = form->Own<TProbe>();
  probe->SetParent(form);  // a hidden windowed child, as the sound streams make
  constexpr int kPerThread = 2000;
  // WParam carries the sequence number and LParam names the posting thread, 1 or 2.
  auto post = [&](LPARAM sender) {
    for (int i = 0; i < kPerThread; ++i) {
      EXPECT_TRUE(PostMessage(probe->Handle(), 7, static_cast<WPARAM>(i), sender));
    }
  };
  // Both threads post at the same time, 4000 messages in all, and every post must succeed.
  std::thread first(post, 1), second(post, 2);
  first.join();
  second.join();
  // After both threads have joined, one ProcessMessages call delivers everything queued.
  Application->ProcessMessages();

  ASSERT_EQ(probe->received.size(), 2u * kPerThread);
  // Indexed by LParam, 1 or 2; slot 0 is unused. Each thread's WParams must arrive as 0, 1, 2, …
  // in turn.
  WPARAM next[3] = {0, 0, 0};
  for (const TMessage& m : probe->received) {
    ASSERT_EQ(m.WParam, next[m.LParam]) << "thread " << m.LParam;
    ++next[m.LParam];
  }
  // Every delivery happened on the test's own thread, whichever thread posted the message.
  for (std::thread::id id : probe->threads) ASSERT_EQ(id, std::this_thread::get_id());
}

// Destroying a window drops the messages still queued for it. Its old handle stays dead even after
// another window is made.
TEST_F(Vcl, MessagesForADestroyedWindowAreDroppedAndHandlesAreNotReused) {
  TTestForm* form = CreateTestForm();
  auto* doomed = form->Own<TProbe>();
  auto* survivor = form->Own<TProbe>();
  // The handle is kept, so the test can post to it again after the window is gone.
  const HWND old = doomed->Handle();
  PostMessage(old, 1, 1, 0);
  PostMessage(survivor->Handle(), 1, 2, 0);
  // The message posted to doomed before this point must not be delivered anywhere.
  form->DestroyOwned(doomed);
  EXPECT_FALSE(PostMessage(old, 1, 3, 0));
  // The newcomer's handle differs from old, so a stale post can never reach it.
  auto* newcomer = form->Own<TProbe>();
  EXPECT_NE(newcomer->Handle(), old);
  EXPECT_FALSE(PostMessage(NullHwnd, 1, 4, 0));

  Application->ProcessMessages();
  // Only the survivor's own message arrives. The message posted to doomed is not passed on to the
  // newcomer.
  ASSERT_EQ(survivor->received.size(), 1u);
  EXPECT_EQ(survivor->received[0].WParam, 2u);
  EXPECT_TRUE(newcomer->received.empty());
}

// A throwing window procedure becomes an error box, and the message posted after it is still
// delivered.
TEST_F(Vcl, ErrorInAWindowProcedureIsShownAndTheNextMessageStillArrives) {
  TTestForm* form = CreateTestForm();
  auto* probe = form->Own<TProbe>();
  PostMessage(probe->Handle(), TProbe::kThrow, 0, 0);
  PostMessage(probe->Handle(), 1, 9, 0);
  Application->ProcessMessages();
  EXPECT_EQ(RecordedMessages, std::vector<String>{"window procedure failed"});
  // TProbe throws before recording, so only the message with WParam 9 is in the list.
  ASSERT_EQ(probe->received.size(), 1u);
  EXPECT_EQ(probe->received[0].WParam, 9u);
}

TEST_F(Vcl, UtilityWindowsHaveTheirOwnProcedureUntilDeallocated) {
  std::vector<UINT> seen;
  // A utility window has only a handler, no control. Its handle is used with PostMessage like any
  // other.
  const HWND window = AllocateHWnd([&](TMessage& m) { seen.push_back(m.Msg); });
  const HWND failing = AllocateHWnd([](TMessage&) { throw Exception("utility failed"); });
  EXPECT_TRUE(PostMessage(window, 10, 0, 0));
  EXPECT_TRUE(PostMessage(failing, 10, 0, 0));
  EXPECT_TRUE(PostMessage(window, 11, 0, 0));
  Application->ProcessMessages();
  // The failing window's error does not stop message 11 from reaching the other window.
  EXPECT_EQ(seen, (std::vector<UINT>{10, 11}));
  EXPECT_EQ(RecordedMessages, std::vector<String>{"utility failed"});

  // Message 12 is queued before deallocation, which drops it, so seen stays {10, 11}.
  EXPECT_TRUE(PostMessage(window, 12, 0, 0));
  DeallocateHWnd(window);
  DeallocateHWnd(failing);
  // Once deallocated, the handle refuses new posts.
  EXPECT_FALSE(PostMessage(window, 13, 0, 0));
  Application->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<UINT>{10, 11}));
}

// ---------------------------------------------------------------- controls

TEST_F(Vcl, TrackBarReportsEveryChangeOfItsClampedPosition) {
  // OnChange fires only when the position, after clamping to the range, actually changes.
  TTestForm* form = CreateTestForm();
  auto* bar = form->Own<TTrackBar>();
  bar->SetParent(form);
  std::vector<int> changes;
  // Records the position as the handler sees it, so each entry shows the value after clamping.
  bar->OnChange = [&](TObject*) { changes.push_back(bar->Position()); };

  // The starting position lies outside 20 to 999, so the range moves it to 20 and reports that one
  // change.
  bar->SetRange(20, 999);
  EXPECT_EQ(changes, std::vector<int>{20}) << "a new range that excludes the position moves it";
  // A requested position, the clamped position expected, and whether OnChange fires.
  struct Step {
    int set;
    int position;
    bool reported;
  } const steps[] = {{50, 50, true},    {50, 50, false}, {1500, 999, true},
                     {999, 999, false}, {-7, 20, true},  {20, 20, false}};
  for (const Step& step : steps) {
    changes.clear();
    bar->SetPosition(step.set);
    EXPECT_EQ(bar->Position(), step.position) << step.set;
    EXPECT_EQ(changes.size(), step.reported ? 1u : 0u) << step.set;
  }

  // The control's widget is a QSlider, so the test can drive it as the user would.
  auto* slider = static_cast<QSlider*>(bar->Widget());
  EXPECT_EQ(slider->value(), 20);
  changes.clear();
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);  // as the user does
  ASSERT_EQ(changes.size(), 1u);
  // A user's page step passes through OnChange once, and the control's Position follows the
  // widget.
  EXPECT_EQ(bar->Position(), slider->value());
  EXPECT_GT(bar->Position(), 20);

  // The throwing handler is reported, but the new position stays in place.
  bar->OnChange = [](TObject*) { throw Exception("slider failed"); };
  bar->SetPosition(500);
  EXPECT_EQ(RecordedMessages, std::vector<String>{"slider failed"});
  EXPECT_EQ(bar->Position(), 500);
}

// Setting Default on one item of a drop-down clears it on the others. A click counts only while
// the item is enabled and visible.
TEST_F(Vcl, MenuItemsKeepOneDefaultPerDropDownAndClickOnlyWhenAvailable) {
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  auto* title = form->Own<TMenuItem>();
  auto* hiddenTitle = form->Own<TMenuItem>();
  auto* first = form->Own<TMenuItem>();
  auto* second = form->Own<TMenuItem>();
  // The caption goes to the action unchanged, including its run of blanks and its "&".
  title->SetCaption("volba   &VOLTMETRU");
  hiddenTitle->SetCaption(
      "st\xC5\x99\xC3\xAD"
      "dav\xC3\xBD");
  // A hidden title's action is hidden too.
  hiddenTitle->SetVisible(false);
  menu->Items()->Add(title);
  menu->Items()->Add(hiddenTitle);
  title->Add(first);
  title->Add(second);
  form->SetMenu(menu);

  EXPECT_EQ(title->Action()->text().toStdString(), "volba   &VOLTMETRU");
  EXPECT_FALSE(hiddenTitle->Action()->isVisible());
  // Adding an item under a title makes that title its Parent and adds one to its Count.
  EXPECT_EQ(first->Parent(), title);
  ASSERT_EQ(title->Count(), 2);

  // The default item is drawn in bold. Making the second item default takes the flag and the bold
  // away from the first.
  first->SetDefault(true);
  EXPECT_TRUE(first->Action()->font().bold());
  second->SetDefault(true);
  EXPECT_FALSE(first->Default());
  EXPECT_FALSE(first->Action()->font().bold());
  EXPECT_TRUE(second->Action()->font().bold());

  int clicks = 0;
  first->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, first);
    ++clicks;
  };
  // A pick from the menu and a program's Click both reach OnClick, with the item as sender.
  first->Action()->trigger();  // as the user picks it
  first->Click();
  EXPECT_EQ(clicks, 2);
  // The item is clicked once while disabled and once while hidden, and neither adds to the count.
  first->SetEnabled(false);
  first->Click();
  first->SetEnabled(true);
  first->SetVisible(false);
  first->Click();
  EXPECT_EQ(clicks, 2);

  // The throwing handler is reported as an error box.
  second->OnClick = [](TObject*) { throw Exception("menu failed"); };
  second->Click();
  EXPECT_EQ(RecordedMessages, std::vector<String>{"menu failed"});
}

// A check item shows its mark as the item says, whether the user picks it from the menu (where
// the action would turn its own mark over) or a program clicks it; AutoCheck turns the mark over
// before OnClick sees it. The caption "-" is a separator line.
TEST_F(Vcl, CheckItemsAndSeparators) {
  // A check item, a separator and a plain item share one title.
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  auto* title = form->Own<TMenuItem>();
  auto* check = form->Own<TMenuItem>();
  auto* plain = form->Own<TMenuItem>();
  auto* line = form->Own<TMenuItem>();
  menu->Items()->Add(title);
  for (TMenuItem* item : {check, line, plain}) title->Add(item);
  form->SetMenu(menu);
  // The separator is given its caption only after it has been added and the menu set, and the
  // action still becomes a separator.
  line->SetCaption("-");
  EXPECT_TRUE(line->Action()->isSeparator());
  EXPECT_FALSE(check->Action()->isSeparator());

  check->SetAutoCheck(true);
  std::vector<bool> seen;
  check->OnClick = [&](TObject*) { seen.push_back(check->Checked()); };
  // Each pick or Click turns the mark over before OnClick reads it: trigger gives true, Click
  // gives false, trigger gives true again.
  check->Action()->trigger();  // as the user picks it
  check->Click();
  check->Action()->trigger();
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(check->Action()->isChecked());
  // While disabled, Click does nothing, so the mark stays true.
  check->SetEnabled(false);
  check->Click();
  EXPECT_TRUE(check->Checked()) << "a disabled item is not clicked";

  // Without AutoCheck the mark is the program's to set; picking the item leaves it.
  plain->SetChecked(true);
  // Without AutoCheck, a pick leaves Checked as the program set it, and the action's own mark
  // matches it.
  plain->Action()->trigger();
  EXPECT_TRUE(plain->Checked());
  EXPECT_TRUE(plain->Action()->isChecked());
  // Setting Checked from the program reaches the action's drawn mark.
  plain->SetChecked(false);
  EXPECT_FALSE(plain->Action()->isChecked());
}

// One-of-many choices: a radio item checked unchecks the radio items of its group under the same
// parent and no others; the window system draws the group as radio buttons, and a user's pick
// leaves the marks to the program as for check items.
TEST_F(Vcl, RadioItemsKeepOneCheckedPerGroup) {
  // Three radio items and one check item share one title. other is moved to group 1 on its own.
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  auto* title = form->Own<TMenuItem>();
  menu->Items()->Add(title);
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(form->Own<TMenuItem>());
    title->Add(items.back());
  }
  TMenuItem *a = items[0], *b = items[1], *other = items[2], *check = items[3];
  // Radio items of one group under one parent share an exclusive QActionGroup once the menu is
  // set. A non-radio item gets no group.
  for (TMenuItem* item : {a, b, other}) item->SetRadioItem(true);
  other->SetGroupIndex(1);
  form->SetMenu(menu);
  ASSERT_NE(a->Action()->actionGroup(), nullptr);
  EXPECT_TRUE(a->Action()->actionGroup()->isExclusive()) << "drawn as radio buttons";
  EXPECT_EQ(a->Action()->actionGroup(), b->Action()->actionGroup());
  EXPECT_NE(a->Action()->actionGroup(), other->Action()->actionGroup());
  EXPECT_EQ(check->Action()->actionGroup(), nullptr);

  // Checked in order check, other, a, b. b unchecks a, its group mate, but leaves other (group 1)
  // and check (not a radio item).
  check->SetChecked(true);
  other->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(a->Action()->isChecked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked()) << "another group";
  EXPECT_TRUE(check->Checked()) << "not a radio item";

  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  // An exclusive QActionGroup would check a and uncheck b on a pick. The item undoes that, so b
  // stays checked, and OnClick still fires once.
  a->Action()->trigger();  // the user picks it; the program has not checked it yet
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(a->Action()->isChecked());
  EXPECT_TRUE(b->Action()->isChecked()) << "the window system's own exclusion is undone";
  // With AutoCheck, Click checks a and unchecks b. The second Click leaves a checked instead of
  // turning it off.
  a->SetAutoCheck(true);
  a->Click();
  a->Click();
  EXPECT_TRUE(a->Checked()) << "a click checks an automatic radio item, it never unchecks it";
  EXPECT_FALSE(b->Checked());
}

// A title given a picture shows it in place of its caption, no taller than a title of words, and
// its hint while the mouse rests on it; its access key still drops it down.
TEST_F(Vcl, ATitleShownAsAPictureKeepsItsKeyAndTellsItsHint) {
  // A title given a picture shows only the picture but keeps its access key and hint.
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  auto* words = form->Own<TMenuItem>();
  auto* picture = form->Own<TMenuItem>();
  auto* item = form->Own<TMenuItem>();
  menu->Items()->Add(words);
  menu->Items()->Add(picture);
  picture->Add(item);
  words->SetCaption("&Words");
  // The long caption keeps "&T" for Alt+T. The picture is what the bar shows in its place.
  picture->SetCaption("&Tools with a long caption");
  item->SetCaption("Item");
  picture->SetHint("the tools (Alt+T)");
  form->SetMenu(menu);
  // The window is made active so that the Alt key reaches the menu bar.
  form->SetClientSize(300, 50);
  form->Show();
  QApplication::setActiveWindow(form->Widget());
  Application->ProcessMessages();
  QMenuBar* bar = menu->Bar();
  // The bar's height with words only, so the picture can be checked against it.
  const int heightOfWords = bar->height();

  // Drawing on the title's Bitmap turns the title into a picture.
  TCanvas& canvas = *picture->Bitmap();
  canvas.Pen().SetColor(clRed);
  canvas.MoveTo(2, 2);
  // A red line from x = 2 to Width - 3, ends included, covers Width - 4 pixels: a 16-pixel canvas
  // would give 2 to 13, 12 pixels.
  canvas.LineTo(canvas.Width() - 3, 2);
  Application->ProcessMessages();
  EXPECT_EQ(bar->height(), heightOfWords);
  const QRect place = bar->actionGeometry(picture->Action());
  // The place taken is narrower than the word "Tools", so none of the caption's text is drawn.
  EXPECT_LT(place.width(), bar->fontMetrics().horizontalAdvance("Tools")) << "the picture only";
  const QImage shown = bar->grab().toImage();
  int red = 0;
  for (int x = place.left(); x <= place.right(); ++x) {
    // An exact count of pure red pixels: the picture is copied one to one, with no scaling or
    // blending at its edges.
    for (int y = place.top(); y <= place.bottom(); ++y) red += shown.pixel(x, y) == qRgb(255, 0, 0);
  }
  EXPECT_EQ(red, canvas.Width() - 4) << "the line, and nothing of the white around it";

  // A ToolTip help event at the picture's centre stands in for the mouse resting there.
  QHelpEvent rest(QEvent::ToolTip, place.center(), bar->mapToGlobal(place.center()));
  QApplication::sendEvent(bar, &rest);
  EXPECT_EQ(QToolTip::text().toStdString(), "the tools (Alt+T)");
  QToolTip::hideText();

  // Alt+T, the caption's access key, must open the title's drop-down.
  QTest::keyClick(form->Widget(), Qt::Key_T, Qt::AltModifier);
  Application->ProcessMessages();
  EXPECT_EQ(QApplication::activePopupWidget(), picture->SubMenu());
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// A push button and a speed button both click from code and as the user clicks them, and neither
// does while disabled.
TEST_F(Vcl, ButtonsClickAsTheUserDoesAndNotWhileDisabled) {
  TTestForm* form = CreateTestForm();
  auto* button = form->Own<TButton>();
  auto* speed = form->Own<TSpeedButton>();
  button->SetParent(form);
  speed->SetParent(form);
  button->SetCaption("start");
  speed->SetCaption("st. zdroj ");
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  speed->OnClick = [&](TObject*) { ++clicks; };
  EXPECT_EQ(static_cast<QPushButton*>(button->Widget())->text().toStdString(), "start");

  // The widget's own click goes through the same OnClick as a program's Click.
  static_cast<QPushButton*>(button->Widget())->click();
  speed->Click();
  EXPECT_EQ(clicks, 2);
  // Both disabled: two Clicks from code and one widget click add nothing.
  button->SetEnabled(false);
  speed->SetEnabled(false);
  button->Click();
  speed->Click();
  static_cast<QToolButton*>(speed->Widget())->click();
  EXPECT_EQ(clicks, 2);

  button->SetEnabled(true);
  // The button is enabled again and its handler throws; the error is reported as a box.
  button->OnClick = [](TObject*) { throw Exception("button failed"); };
  button->Click();
  EXPECT_EQ(RecordedMessages, std::vector<String>{"button failed"});
}

// A text box and a drop-down keep exactly the text they are given or that the user types.
TEST_F(Vcl, EditsAndDropDownsKeepWhatTheUserEnters) {
  TTestForm* form = CreateTestForm();
  auto* edit = form->Own<TEdit>();
  auto* combo = form->Own<TComboBox>();
  edit->SetParent(form);
  combo->SetParent(form);
  edit->SetText("100");
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  EXPECT_EQ(line->text().toStdString(), "100");
  EXPECT_EQ(line->palette().color(QPalette::Base), QColor(Qt::white)) << "a text box is white";
  // end(false) puts the cursor after "100" with no selection, so typing 5 gives "1005".
  line->end(false);
  QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(line, &five);
  EXPECT_EQ(edit->Text(), "1005");
  edit->SetReadOnly(true);
  EXPECT_TRUE(line->isReadOnly());

  // The text is set before the items, and setting the items does not replace it: blanks and all,
  // Text and the widget's current text stay as written.
  combo->SetText("       ru\xC4\x8Dn\xC4\x9B ");
  combo->SetItems({"   ru\xC4\x8Dn\xC4\x9B", "automaticky", ""});
  auto* box = static_cast<QComboBox*>(combo->Widget());
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(combo->Text(), "       ru\xC4\x8Dn\xC4\x9B ");
  EXPECT_EQ(box->currentText().toStdString(), combo->Text());
  // A user's choice of item 1 becomes the control's Text.
  box->setCurrentIndex(1);  // as the user picks an item
  EXPECT_EQ(combo->Text(), "automaticky");
}

// Tab follows each parent's tab order, which is the order controls were given the parent until
// set; a control that is no tab stop is passed over but can still be clicked into, a panel never
// takes the focus, and a read-only edit that is no tab stop takes it in no way.
TEST_F(Vcl, TabFollowsTheTabOrderAndPassesOverWhatIsNoTabStop) {
  // Four edits on the form, to follow Tab through tab order and tab stops.
  TTestForm* form = CreateTestForm();
  std::vector<TEdit*> edits;
  // Given the form in turn, the edits get tab orders 1 to 4; Panel1 was given the form first.
  for (int i = 0; i < 4; ++i) {
    edits.push_back(form->Own<TEdit>());
    edits.back()->SetParent(form);
  }
  EXPECT_FALSE(form->Panel1->TabStop());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(edits[static_cast<std::size_t>(i)]->TabOrder(), i + 1);
  // Moving edits[3] to 1 shifts edits[0] to 2, so the order becomes 3, 0, 1, 2.
  edits[3]->SetTabOrder(1);
  // An edit that is no tab stop keeps ClickFocus. A read-only one that is also no tab stop gets
  // NoFocus and lets the mouse pass through.
  edits[1]->SetTabStop(false);
  edits[2]->SetReadOnly(true);
  edits[2]->SetTabStop(false);
  EXPECT_EQ(edits[3]->TabOrder(), 1);
  EXPECT_EQ(edits[0]->TabOrder(), 2);
  EXPECT_EQ(edits[1]->Widget()->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(edits[2]->Widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(edits[2]->Widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Made editable again, edits[2] can be clicked into once more.
  edits[2]->SetReadOnly(false);
  EXPECT_EQ(edits[2]->Widget()->focusPolicy(), Qt::ClickFocus) << "an edit again";

  form->Show();
  QApplication::setActiveWindow(form->Widget());
  // Starting from edits[3], Tab passes over 1 and 2 and the panel, so focus goes 3, 0, then back
  // to 3.
  edits[3]->Widget()->setFocus(Qt::TabFocusReason);
  std::vector<TEdit*> visited;
  // Each pass records which edit has focus, then presses Tab on whatever widget holds it.
  for (int i = 0; i < 3; ++i) {
    visited.push_back(nullptr);
    for (TEdit* edit : edits) {
      if (edit->Widget()->hasFocus()) visited.back() = edit;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (std::vector<TEdit*>{edits[3], edits[0], edits[3]}));
}

// A control without a font of its own takes its parent's font, even through a panel. A control
// with its own font keeps it.
TEST_F(Vcl, ControlsFollowTheirParentsFontUntilGivenTheirOwn) {
  TTestForm* form = CreateTestForm();
  auto* follower = form->Own<TEdit>();
  auto* own = form->Own<TEdit>();
  follower->SetParent(form->Panel1);
  own->SetParent(form->Panel1);
  TFont big;
  big.SetName("Arial Black");
  big.SetHeight(47);
  // own is given its font before the form's font changes, and still keeps it afterwards.
  own->SetFont(big);

  TFont yellow;
  yellow.SetHeight(11);
  yellow.SetBold(true);
  yellow.SetColor(clYellow);
  // follower, two levels down under Panel1, takes the form's colour, its 11-pixel height and its
  // bold.
  form->SetFont(yellow);
  EXPECT_EQ(follower->Font().Color(), clYellow);
  EXPECT_EQ(follower->Widget()->font().pixelSize(), 11);
  EXPECT_TRUE(follower->Widget()->font().bold());
  EXPECT_EQ(own->Font().Height(), 47);
  EXPECT_EQ(own->Widget()->font().pixelSize(), 47);
}

// MS Sans Serif is a bitmap face whose smallest size is 11 pixels; Windows draws a smaller
// request at that size, and so does its stand-in. A face that scales keeps any size.
TEST_F(Vcl, TheSmallBitmapFaceIsDrawnNoSmallerThanItsSmallestSize) {
  // MS Sans Serif requests below 11 pixels are drawn at 11, while the control still reports the
  // height it was given.
  TTestForm* form = CreateTestForm();
  auto* edit = form->Own<TEdit>();
  edit->SetParent(form->Panel1);
  struct Case {
    const char* face;
    int height, shown;
  } const cases[] = {{"MS Sans Serif", 5, 11}, {"MS Sans Serif", 13, 13}, {"Arial", 5, 5}};
  for (const Case& c : cases) {
    TFont font;
    font.SetName(c.face);
    font.SetHeight(c.height);
    edit->SetFont(font);
    EXPECT_EQ(edit->Font().Height(), c.height) << "the control keeps the size it was given";
    EXPECT_EQ(edit->Widget()->font().pixelSize(), c.shown) << c.face << " " << c.height;
  }
}

// A push button writes its caption in the button-text colour, as the standard Windows button
// does, even when its font (here the form's) is yellow: yellow on the grey button face is
// unreadable.
TEST_F(Vcl, ButtonCaptionsAreDrawnInTheButtonTextColour) {
  // The form's font is yellow, and the button inherits it, but its caption must still be drawn
  // dark.
  TTestForm* form = CreateTestForm();
  TFont yellow;
  yellow.SetHeight(11);
  yellow.SetBold(true);
  yellow.SetColor(clYellow);
  form->SetFont(yellow);
  auto* button = form->Own<TButton>();
  button->SetParent(form->Panel1);
  button->SetBounds(0, 0, 60, 24);
  button->SetText("zrušit");
  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(button->Font().Color(), clYellow);
  const QImage picture = button->Widget()->grab().toImage();
  int dark = 0, yellowish = 0;
  // Counts dark pixels, with a channel sum below 150, and yellowish pixels across the whole
  // grabbed button.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      dark += c.red() + c.green() + c.blue() < 150;
      yellowish += c.red() > 200 && c.green() > 200 && c.blue() < 100;
    }
  }
  EXPECT_GT(dark, 20) << "the caption is dark";
  EXPECT_EQ(yellowish, 0);
}

// Points convert to pixels at 96 per 72, rounded: 65 × 4 / 3 = 86.67 gives 87, 8 gives 10.67 and
// so 11. Back the other way, 11 pixels give 8.25 and so 8, and 87 give 65.
TEST(Font, PointsArePixelsAtNinetySixDotsPerInch) {
  struct Case {
    int points, pixels;
  } const cases[] = {{60, 80}, {65, 87}, {8, 11}, {12, 16}, {0, 0}};
  for (const Case& c : cases) {
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height(), c.pixels) << c.points;
  }
  TFont font;
  font.SetHeight(11);
  EXPECT_EQ(font.Size(), 8);
  font.SetHeight(87);
  EXPECT_EQ(font.Size(), 65);
}

// Windows face names map to installed faces, matched without regard to letter case.
TEST(Font, WindowsFacesArePinnedToInstalledFacesWhateverTheirCase) {
  struct Case {
    const char* face;
    const char* installed;
  } const cases[] = {
      {"Arial", "Liberation Sans"},         {"Arial narrow", "Roboto Condensed"},
      {"ARIAL NARROW", "Roboto Condensed"}, {"MS Sans Serif", "Liberation Sans"},
      {"Small Fonts", "Liberation Sans"},   {"Arial Black", "Roboto"},
  };
  for (const Case& c : cases) {
    TFont font;
    font.SetName(c.face);
    EXPECT_EQ(InstalledFace(font), c.installed) << c.face;
  }
}

// The dark pixels 8-connected to (x, y), as (column, row) pairs.
std::set<std::pair<int, int>> DarkBlobAt(const TCanvas& canvas, int x, int y) {
  // Dark means a channel sum below 384 on a pixel inside the canvas; clInvalid, returned outside
  // it, is never dark.
  auto dark = [&](int px, int py) {
    const TColor c = canvas.Pixel(px, py);
    return c != clInvalid && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
  };
  // A flood fill from (x, y). Each popped pixel is skipped if it is light or already in the blob,
  // and otherwise its eight neighbours are queued.
  std::set<std::pair<int, int>> blob;
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    if (!dark(px, py) || !blob.insert({px, py}).second) continue;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) todo.push_back({px + dx, py + dy});
  }
  // The blob holds only pixels inside the canvas, since outside ones read as clInvalid.
  return blob;
}

// A decimal numeral on a scale face is its two digits with a "." drawn over the gap between them,
// in the narrow face at 60 points. The point must stay a mark of its own, not a bump on a digit:
// these are the numerals whose point the faces place 31 or 33 pixels right of the digits.
TEST(Font, TheNarrowFacesDecimalPointIsASeparateMark) {
  // The digit pairs and how far right of them the "." is drawn.
  struct Case {
    const char* digits;
    int pointOffset;
  } const cases[] = {{"01", 33}, {"04", 31}, {"06", 31}, {"07", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    // Both canvases get the point at the same spot; only numeral also gets the digits, at x = 10.
    TCanvas point(120, 100, {}), numeral(120, 100, {});
    for (TCanvas* canvas : {&point, &numeral}) {
      canvas->Font().SetName("Arial narrow");
      canvas->Font().SetSize(60);
      canvas->Font().SetColor(clBlack);
      canvas->Brush().SetStyle(TBrushStyle::bsClear);
      canvas->TextOut(10 + c.pointOffset, 0, ".");
    }
    numeral.TextOut(10, 0, c.digits);

    // The point's ink, as exact black pixels: with a clear brush the text has no blended edges.
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < point.Height(); ++y)
      for (int x = 0; x < point.Width(); ++x)
        if (point.Pixel(x, y) == clBlack) ink.insert({x, y});
    ASSERT_FALSE(ink.empty());
    // The set's first entry, with the smallest x and then the smallest y, is certainly a pixel of
    // the point.
    const auto [x, y] = *ink.begin();
    // The point's own ink is one blob; anything more is a digit it touches.
    EXPECT_EQ(DarkBlobAt(numeral, x, y).size(), ink.size()) << "the point joins a digit";
  }
}

// ---------------------------------------------------------------- canvas

struct Stroke {
  // A stroke from (x0, y0) to (x1, y1), drawn by MoveTo and LineTo.
  int x0, y0, x1, y1;
};

// Vertical and horizontal strokes inside, across every edge, outside, reversed and of no length,
// on a 40 x 30 bitmap.
const Stroke kAxisStrokes[] = {
    {10, 5, 10, 12}, {10, 12, 10, 5}, {0, 3, 0, 20},    {39, -5, 39, 40}, {-1, 2, -1, 9},
    {40, 2, 40, 9},  {-3, 2, -3, 9},  {12, 0, 12, 0},   {5, 29, 5, 35},   {3, 10, 30, 10},
    {30, 11, 3, 11}, {-8, 0, 5, 0},   {20, 29, 60, 29}, {2, 30, 9, 30},   {7, 7, 7, 7},
    {12, 8, 14, 8},  {14, 2, 14, 25}, {16, 2, 16, 25},  {18, 2, 18, 25},  {17, 1, 17, 26},
};

// Compares every pixel over fast's size. ASSERT_EQ returns from this helper at the first
// difference, so only one mismatch is reported.
void ExpectSamePixels(const TCanvas& fast, const TCanvas& reference, const char* what) {
  for (int y = 0; y < fast.Height(); ++y) {
    for (int x = 0; x < fast.Width(); ++x) {
      ASSERT_EQ(fast.Pixel(x, y), reference.Pixel(x, y)) << what << " at " << x << "," << y;
    }
  }
}

// The fast path for vertical and horizontal strokes must match the general line routine pixel for
// pixel, at every pen width.
TEST_F(Vcl, AxisAlignedStrokesMatchTheGeneralLineRoutinePixelForPixel) {
  // Odd and even widths, since the two centre a stroke differently.
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9}) {
    SCOPED_TRACE(width);
    // One stroke at a time, then all in a row with colour changes (side-by-side strokes overlap).
    for (const Stroke& s : kAxisStrokes) {
      TCanvas fast(40, 30, {}), reference(40, 30, {});
      for (TCanvas* canvas : {&fast, &reference}) canvas->Pen().SetWidth(width);
      fast.MoveTo(s.x0, s.y0);
      fast.LineTo(s.x1, s.y1);
      // DrawLineWithPainter is the reference that the fast canvas is checked against.
      reference.DrawLineWithPainter(s.x0, s.y0, s.x1, s.y1);
      ExpectSamePixels(fast, reference, "single stroke");
    }
    // One canvas per path, drawn in sequence, so that overlaps between strokes are compared too.
    TCanvas fast(40, 30, {}), reference(40, 30, {});
    int shade = 0;
    for (const Stroke& s : kAxisStrokes) {
      // Twenty strokes raise shade to 240, so 255 - shade stays at 15 or more and every channel
      // stays in 0 to 255.
      shade += 12;
      for (TCanvas* canvas : {&fast, &reference}) {
        canvas->Pen().SetWidth(width);
        canvas->Pen().SetColor(RGB(shade, 255 - shade, shade / 2));
      }
      fast.MoveTo(s.x0, s.y0);
      fast.LineTo(s.x1, s.y1);
      reference.DrawLineWithPainter(s.x0, s.y0, s.x1, s.y1);
    }
    ExpectSamePixels(fast, reference, "sequence");
  }
}

// The box a stroke covers: the pen's square at each end, reaching width / 2 up or left and (width
// - 1) / 2 down or right.
TEST_F(Vcl, AStrokeCoversTheDocumentedPixels) {
  struct Case {
    int width;
    Stroke stroke;
    // Expected box: width 3 on 10, 5 to 10, 12 gives 9 to 11 across and 4 to 13 down. Width 4
    // gives 8 to 11 and 3 to 13, one more on the left and top.
    int left, top, right, bottom;
  } const cases[] = {
      {1, {10, 5, 10, 12}, 10, 5, 10, 12},
      {3, {10, 5, 10, 12}, 9, 4, 11, 13},
      {4, {10, 12, 10, 5}, 8, 3, 11, 13},
      {5, {5, 10, 12, 10}, 3, 8, 14, 12},
  };
  for (const Case& c : cases) {
    TCanvas canvas(20, 20, {});
    canvas.Pen().SetWidth(c.width);
    canvas.MoveTo(c.stroke.x0, c.stroke.y0);
    canvas.LineTo(c.stroke.x1, c.stroke.y1);
    // Starting values outside the 20 × 20 canvas, so any black pixel replaces them.
    int left = 99, top = 99, right = -1, bottom = -1;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (canvas.Pixel(x, y) != clBlack) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}),
              (std::vector<int>{c.left, c.top, c.right, c.bottom}))
        << "width " << c.width;
  }
}

// The runs of `colour` along one row of device pixels.
struct DeviceRun {
  // A run's first device column and its length in pixels.
  int start, width;
};
// Walks one row. A new run starts at any match that does not directly follow the previous run, so
// columns 3, 4 and 7 give runs {3, 2} and {7, 1}.
std::vector<DeviceRun> RunsOf(const QImage& image, int row, QRgb colour) {
  std::vector<DeviceRun> runs;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixel(x, row) != colour) continue;
    if (runs.empty() || runs.back().start + runs.back().width != x) runs.push_back(DeviceRun{x, 0});
    ++runs.back().width;
  }
  return runs;
}

// On a scaling screen the bitmap has more pixels than the coordinates: a stroke keeps its place
// and covers its width times the scale, the same wherever it stands, so a scale's ticks do not
// alternate in width; strokes side by side, as in the shaded bands, leave no gap.
TEST_F(Vcl, AtAScreensScaleStrokesOfOneWidthAreEquallyWideAndLeaveNoGaps) {
  // 5 pixels at 1.25 is 6.25 device pixels, drawn as 7; at 1.5, 7.5 becomes 8 and 8 becomes 12.
  // Widths are rounded up to whole device pixels.
  struct Case {
    double ratio;
    int minor, major;  // device widths of 5- and 8-pixel ticks
  } const cases[] = {{1.5, 8, 12}, {2, 10, 16}, {1.25, 7, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // The fourth argument is the screen's scale. At 1.25 the image is ceil(1000) = 1000 device
    // pixels wide.
    TCanvas canvas(800, 40, {}, c.ratio);
    ASSERT_EQ(canvas.Image().width(), static_cast<int>(std::ceil(800 * c.ratio)));
    // A thirds scale: ticks every 23 pixels, every fifth one wider.
    for (int i = 0; i < 31; ++i) {
      // Thirty-one ticks from x = 50 to 50 + 23 × 30 = 740; ticks 0, 5, … 30 are 8 wide.
      canvas.Pen().SetWidth(i % 5 == 0 ? 8 : 5);
      canvas.MoveTo(50 + 23 * i, 2);
      canvas.LineTo(50 + 23 * i, 20);
    }
    const std::vector<DeviceRun> runs =
        RunsOf(canvas.Image(), static_cast<int>(10 * c.ratio), qRgb(0, 0, 0));
    ASSERT_EQ(runs.size(), 31u);
    for (int i = 0; i < 31; ++i) {
      const int width = i % 5 == 0 ? 8 : 5;
      EXPECT_EQ(runs[i].width, i % 5 == 0 ? c.major : c.minor) << "tick " << i;
      // For tick 0 at 1.5: (50 - 4) × 1.5 = 69. The run must start within half a pixel of that.
      const double left = (50 + 23 * i - width / 2) * c.ratio;  // its left edge, exactly
      EXPECT_LE(std::abs(runs[i].start - left), 0.5) << "tick " << i << " keeps its place";
    }

    // A band of 3-pixel strokes 2 pixels apart, in alternating colours.
    for (int x = 0; x <= 800; x += 2) {
      canvas.Pen().SetWidth(3);
      canvas.Pen().SetColor(x % 4 == 0 ? clRed : clBlue);
      canvas.MoveTo(x, 25);
      canvas.LineTo(x, 38);
    }
    const QImage& image = canvas.Image();
    const int row = static_cast<int>(30 * c.ratio);
    for (int x = 0; x < image.width(); ++x)
      ASSERT_NE(image.pixel(x, row), qRgb(255, 255, 255)) << "a gap at device column " << x;
  }
}

TEST_F(Vcl, DrawingOutsideTheBitmapIsClipped) {
  // Strokes that run far outside the bitmap are clipped to it rather than drawn elsewhere.
  TCanvas canvas(8, 6, {});
  canvas.Pen().SetColor(clRed);
  canvas.Pen().SetWidth(3);
  // A 3-wide vertical stroke at x = 4 from -2000000000 to 2000000000 covers columns 3 to 5, rows 0
  // to 5.
  canvas.MoveTo(4, -2000000000);
  canvas.LineTo(4, 2000000000);
  canvas.MoveTo(-100, -50);
  canvas.LineTo(200, 100);
  EXPECT_EQ(canvas.Pixel(4, 0), clRed);
  EXPECT_EQ(canvas.Pixel(5, 5), clRed);
  // Reading outside the bitmap gives clInvalid instead of a colour.
  EXPECT_EQ(canvas.Pixel(-1, 0), clInvalid);
  EXPECT_EQ(canvas.Pixel(8, 0), clInvalid);

  // On a bitmap of no size, lines and text draw nothing, and every pixel reads clInvalid.
  TCanvas empty(0, 0, {});
  empty.MoveTo(0, 0);
  empty.LineTo(5, 5);
  empty.TextOut(0, 0, "0");
  EXPECT_EQ(empty.Pixel(0, 0), clInvalid);
}

// TextOut's position is the top left of the text cell, not the baseline.
TEST_F(Vcl, TextStartsAtItsCellsTopLeftAndTheBrushDecidesTheBackground) {
  TCanvas canvas(200, 120, {});
  canvas.Font().SetName("Arial narrow");
  canvas.Font().SetSize(60);
  canvas.Font().SetColor(clBlack);
  // A clear brush leaves the background untouched; only the glyph's own ink is drawn.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextOut(20, 10, "1");
  int left = 999, top = 999, bottom = -1;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (canvas.Pixel(x, y) == clWhite) continue;
      // Every pixel that is not white must be exact black, which rules out any smoothing of the
      // glyph.
      EXPECT_EQ(canvas.Pixel(x, y), clBlack) << "clear brush, no antialiasing: " << x << "," << y;
      left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_GE(left, 20);
  EXPECT_LT(left, 40);
  EXPECT_GT(top, 10) << "a digit's top lies below the cell's internal leading";
  EXPECT_LT(top, 30);
  EXPECT_GT(bottom - top, 45) << "an 80-pixel font draws tall digits";
  // The narrow face's stand-ins have taller cells than the designed face; the digit still stands
  // on the designed baseline, 74 pixels below the cell's top at this size.
  EXPECT_EQ(bottom, 10 + 73);

  // A solid brush fills the cell from its top-left corner, (120, 10), and nothing to the left of
  // it.
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clLime);
  canvas.TextOut(120, 10, "1");
  EXPECT_EQ(canvas.Pixel(120, 10), clLime);
  EXPECT_EQ(canvas.Pixel(119, 10), clWhite);
}

// The calls for plots: a filled rectangle takes the brush's colour exactly; a polyline passes
// through its points between pixels, smoothed at its edges; a polygon is filled inside its
// outline; the text's cell is measured as TextOut fills it. At a screen's scale all of it is
// drawn in device pixels.
TEST_F(Vcl, PlotsFillRectanglesAndDrawSmoothCurvesAndShapes) {
  // The same checks at scale 1 and scale 2, read back in the canvas's own coordinates.
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    TCanvas canvas(100, 60, {}, ratio);
    canvas.Brush().SetColor(clYellow);
    // Arguments are left, top, width and height: 10, 10, 20, 5 covers columns 10 to 29 and rows 10
    // to 14.
    canvas.FillRect(10, 10, 20, 5);
    EXPECT_EQ(canvas.Pixel(10, 10), clYellow);
    EXPECT_EQ(canvas.Pixel(29, 14), clYellow);
    EXPECT_EQ(canvas.Pixel(30, 14), clWhite);
    EXPECT_EQ(canvas.Pixel(29, 15), clWhite);

    canvas.Pen().SetColor(clBlue);
    canvas.Pen().SetWidth(2);
    // The points lie on pixel centres. The line from (40.5, 40.5) to (60.5, 20.5) passes through
    // (50.5, 30.5), the centre of pixel (50, 30).
    const TPointF line[] = {{40.5, 40.5}, {60.5, 20.5}, {80.5, 40.5}};
    canvas.Polyline(line);
    const TColor onLine = canvas.Pixel(50, 30);  // the pixel's centre lies on it
    EXPECT_EQ(GetBValue(onLine), 255);
    EXPECT_LT(GetRValue(onLine) + GetGValue(onLine), 100) << "mostly the pen's blue";
    // (60, 30) lies 10 below the peak at 20.5, between the two legs, and is left white.
    EXPECT_EQ(canvas.Pixel(60, 30), clWhite) << "under the peak";
    bool smoothed = false;  // some edge pixel between the pen's colour and white
    const QImage& image = canvas.Image();
    for (int x = 0; x < image.width(); ++x) {
      // Device row 35 × ratio crosses both legs, where smoothed edge pixels should appear.
      const QRgb pixel = image.pixel(x, static_cast<int>(35 * ratio));
      smoothed |= pixel != qRgb(255, 255, 255) && pixel != qRgb(0, 0, 255);
    }
    EXPECT_TRUE(smoothed);

    canvas.Pen().SetWidth(1);
    canvas.Brush().SetColor(clRed);
    // (20, 45) lies inside the triangle, and (5, 45) lies left of its edge.
    const TPointF triangle[] = {{10, 50}, {30, 50}, {20, 30}};
    canvas.Polygon(triangle);
    EXPECT_EQ(canvas.Pixel(20, 45), clRed);
    EXPECT_EQ(canvas.Pixel(5, 45), clWhite);

    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(13);
    canvas.Brush().SetColor(clLime);
    canvas.TextOut(0, 0, "Hz");
    // TextWidth and TextHeight give exactly the cell that the lime brush fills.
    const int width = canvas.TextWidth("Hz"), height = canvas.TextHeight("Hz");
    EXPECT_EQ(canvas.Pixel(width - 1, height - 1), clLime);
    EXPECT_NE(canvas.Pixel(width, height - 1), clLime);
    EXPECT_NE(canvas.Pixel(width - 1, height), clLime);
  }
}

// ---------------------------------------------------------------- what the window shows

// A window that names its own place gets it as it is, and a window manager then puts the title
// bar above the screen's top edge; a form passes on only its size. Made smaller by the user, it
// stops at its minimum client area, below a menu bar as tall as the narrowest window wraps it.
TEST_F(Vcl, AFormLeavesItsPlaceToTheWindowManagerAndKeepsItsMinimumClientArea) {
  // Three long titles so that a 400-pixel window has to wrap its menu bar.
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  for (const char* caption : {"&first menu title", "&second menu title", "&third menu title"}) {
    auto* title = form->Own<TMenuItem>();
    title->SetCaption(caption);
    menu->Items()->Add(title);
  }
  form->SetMenu(menu);
  // SetBounds names a place, but WA_Moved stays false: the form passes on only its size.
  form->SetBounds(30, 40, 500, 300);
  form->SetClientSize(400, 200);
  form->SetMinClientSize(400, 200);
  QWidget* window = form->Widget();
  EXPECT_FALSE(window->testAttribute(Qt::WA_Moved)) << "the window asked for a place";
  EXPECT_EQ(window->width(), 400);
  EXPECT_EQ(form->ClientHeight(), 200);

  // A resize below the minimum stops at 400 wide with a 200-pixel client, whatever the menu's
  // wrapped height.
  window->resize(100, 50);  // as far as the user can drag it
  EXPECT_EQ(window->width(), 400);
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 200);
  form->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));
}

// A picture lies below windowed controls even when created after them, and repaints after its
// canvas changes.
TEST_F(Vcl, PicturesLieBelowWindowedControlsAndShowTheirBitmapAfterEachChange) {
  TTestForm* form = CreateTestForm();
  auto* menu = form->Own<TMainMenu>();
  auto* title = form->Own<TMenuItem>();
  title->SetCaption("&volba");
  menu->Items()->Add(title);
  form->SetMenu(menu);
  form->SetColor(clBtnFace);
  form->SetClientSize(200, 100);

  auto* low = form->Panel1;
  // With no bevel, the panel's colour reaches its edges, so single pixels can be read.
  low->SetBevelOuter(TBevelCut::bvNone);
  low->SetColor(clRed);
  low->SetBounds(50, 20, 40, 40);
  auto* image = form->Own<TImage>();  // created after the panel, still below it
  image->SetParent(form);
  // At x = -4 the picture's first 4 columns lie off the form; it covers form columns -4 to 115.
  image->SetBounds(-4, 0, 120, 60);
  auto* high = form->Own<TPanel>();
  high->SetParent(form);
  high->SetBevelOuter(TBevelCut::bvNone);
  high->SetColor(clAqua);
  high->SetBounds(80, 40, 40, 40);

  TCanvas* canvas = image->Canvas();
  ASSERT_EQ(canvas->Width(), 120);
  canvas->Pen().SetColor(clBlue);
  canvas->Pen().SetWidth(3);
  // 3-wide blue strokes 2 apart fill the picture entirely.
  for (int x = 0; x <= 120; x += 2) {
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, 60);
  }
  Application->ShowMainForm();
  Application->ProcessMessages();

  EXPECT_EQ(form->ClientWidth(), 200);
  EXPECT_EQ(form->ClientHeight(), 100);
  const TRect client = low->BoundsInWindow();
  // The panel's client top is 20, so the rest of its window top is the menu bar.
  const int menuHeight = client.Top - 20;
  EXPECT_GT(menuHeight, 10);
  const TRect picture = image->BoundsInWindow();
  EXPECT_EQ(picture.Left, -4);
  EXPECT_EQ(picture.Top, menuHeight);
  EXPECT_EQ(picture.Width, 120);

  TScreenshot shot = form->Screenshot();
  EXPECT_EQ(shot.Width, 200);
  // The screenshot includes the menu bar, so its height is 100 plus the bar.
  EXPECT_EQ(shot.Height, 100 + menuHeight);
  // (10, 10) lies in the picture. (60, 30) lies in the red panel at 50 to 89, 20 to 59. (85, 45)
  // lies where that panel overlaps the aqua one at 80 to 119, 40 to 79.
  EXPECT_EQ(shot.Pixel(10, menuHeight + 10), clBlue);
  EXPECT_EQ(shot.Pixel(60, menuHeight + 30), clRed) << "the panel lies over the picture";
  EXPECT_EQ(shot.Pixel(85, menuHeight + 45), clAqua) << "the later panel lies over the earlier";
  EXPECT_EQ(shot.Pixel(10, menuHeight + 80), clBtnFace);

  canvas->Pen().SetColor(clLime);
  // Canvas column 14, widened to 13 to 15, lands at window column 10 because the picture starts at
  // -4.
  canvas->MoveTo(14, 0);
  canvas->LineTo(14, 60);
  Application->ProcessMessages();
  shot = form->Screenshot();
  EXPECT_EQ(shot.Pixel(10, menuHeight + 10), clLime) << "the picture repaints after a change";
}

// Bevels are drawn in the system's button colours, and the caption is centred in the panel.
TEST_F(Vcl, PanelsPaintBevelsAndCentreTheirCaption) {
  TTestForm* form = CreateTestForm();
  form->SetClientSize(200, 100);
  TPanel* panel = form->Panel1;
  panel->SetBounds(10, 10, 120, 60);
  panel->SetColor(clYellow);
  panel->SetBevelOuter(TBevelCut::bvRaised);
  panel->SetBevelInner(TBevelCut::bvLowered);
  // With width 2, the raised outer bevel takes pixels 0 and 1 from each edge, the lowered inner
  // bevel takes 2 and 3, and the yellow face starts at 4.
  panel->SetBevelWidth(2);
  TFont font;
  font.SetName("Arial");
  font.SetHeight(20);
  font.SetColor(clBlack);
  panel->SetFont(font);
  panel->SetCaption("HH");
  Application->ShowMainForm();
  Application->ProcessMessages();

  const TScreenshot shot = form->Screenshot();
  const TRect r = panel->BoundsInWindow();
  EXPECT_EQ(shot.Pixel(r.Left, r.Top), clBtnHighlight) << "raised outer bevel";
  EXPECT_EQ(shot.Pixel(r.Left + r.Width - 1, r.Top + r.Height - 1), clBtnShadow);
  EXPECT_EQ(shot.Pixel(r.Left + 2, r.Top + 2), clBtnShadow) << "lowered inner bevel";
  EXPECT_EQ(shot.Pixel(r.Left + 4, r.Top + 4), clYellow);

  int top = 999, bottom = -1, left = 999, right = -1;
  // Scans inside the bevels for non-yellow pixels; their bounding box is the caption's ink.
  for (int y = r.Top + 4; y < r.Top + r.Height - 4; ++y) {
    for (int x = r.Left + 4; x < r.Left + r.Width - 4; ++x) {
      if (shot.Pixel(x, y) == clYellow) continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  ASSERT_GE(bottom, top) << "the caption shows";
  // The caption's centre must lie within 3 pixels of the panel's centre in each direction.
  EXPECT_NEAR((top + bottom) / 2.0, r.Top + r.Height / 2.0, 3.0);
  EXPECT_NEAR((left + right) / 2.0, r.Left + r.Width / 2.0, 3.0);
}

TEST_F(Vcl, ScreenshotsAreWrittenAsPng) {
  TTestForm* form = CreateTestForm();
  form->SetClientSize(64, 48);
  form->Panel1->SetBounds(0, 0, 10, 10);
  Application->ShowMainForm();
  Application->ProcessMessages();
  // A PNG of the client area, 64 × 48, without the frame.
  const String path = ::testing::TempDir() + "vcl-window.png";
  ASSERT_TRUE(form->SaveScreenshot(path));
  QImage written(QString::fromStdString(path));
  EXPECT_EQ(written.width(), 64);
  EXPECT_EQ(written.height(), 48);
  // The file is removed after it has been read back.
  std::remove(path.c_str());
  // A folder that does not exist makes SaveScreenshot return false rather than throw.
  EXPECT_FALSE(form->SaveScreenshot("/nonexistent-folder/vcl-window.png"));
}

// ---------------------------------------------------------------- dialogs, labels, settings

// A dialog holds the user's input until it closes, but the program's loop and idle cycle go on:
// showing it returns at once, and its result comes with OnClose however it was closed.
TEST_F(Vcl, ADialogReturnsAtOnceAndTellsHowItClosed) {
  // The dialog is a second TTestForm owned by the main form, not created through CreateForm.
  TTestForm* main = CreateTestForm();
  auto* dialog = main->Own<TTestForm>();
  Application->ShowMainForm();
  std::vector<TModalResult> closed;
  // OnClose runs after the dialog is hidden and sees the result it closed with.
  dialog->OnClose = [&](TObject* sender) {
    EXPECT_EQ(sender, dialog);
    EXPECT_FALSE(dialog->Visible());
    closed.push_back(dialog->ModalResult());
  };
  int passes = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++passes;
    done = false;
  };

  // ShowAsDialog returns at once with the result mrNone. The window is application-modal and
  // flagged as a dialog.
  dialog->ShowAsDialog();
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(dialog->ModalResult(), TModalResult::mrNone);
  EXPECT_EQ(dialog->Widget()->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(dialog->Widget()->windowFlags().testFlag(Qt::Dialog));
  // AllForms lists the forms in creation order, the dialog included while it exists.
  EXPECT_EQ(AllForms(), (std::vector<TForm*>{main, dialog}));
  // More than 10 idle passes in 50 ms show the loop still spinning under the dialog.
  Application->RunFor(50);
  EXPECT_GT(passes, 10) << "the idle cycle goes on under the dialog";
  EXPECT_TRUE(closed.empty());

  // Setting a result closes the dialog and calls OnClose at once, but the loop does not end.
  dialog->SetModalResult(TModalResult::mrOk);
  EXPECT_EQ(closed, std::vector<TModalResult>{TModalResult::mrOk});
  EXPECT_FALSE(Application->Terminated()) << "only the main form ends the loop";

  // Showing the dialog again resets its result to mrNone.
  dialog->ShowAsDialog();
  EXPECT_EQ(dialog->ModalResult(), TModalResult::mrNone);
  // Closed by its window's own button, the dialog reports mrCancel.
  dialog->Widget()->close();  // the window's own close button
  EXPECT_EQ(closed, (std::vector<TModalResult>{TModalResult::mrOk, TModalResult::mrCancel}));

  // A destroyed dialog leaves AllForms.
  main->DestroyOwned(dialog);
  EXPECT_EQ(AllForms(), std::vector<TForm*>{main});
}

// Word wrap together with AutoSize makes a label grow or shrink to fit the lines of its caption.
TEST_F(Vcl, LabelsBreakLongTextIntoLinesAndGrowToHoldThem) {
  TTestForm* form = CreateTestForm();
  auto* label = form->Own<TLabel>();
  label->SetParent(form);
  label->SetBounds(0, 0, 120, 14);
  const String words = "Soubor nastavení je poškozený; byl uložen stranou a platí výchozí.";
  label->SetCaption(words);
  EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text().toStdString(), words);
  EXPECT_EQ(label->Height(), 14) << "a label keeps its size unless told otherwise";

  // At 120 pixels wide the sentence takes at least three lines of 11 pixels.
  label->SetWordWrap(true);
  label->SetAutoSize(true);
  const int wrapped = label->Height();
  EXPECT_GE(wrapped, 3 * 11) << "several lines at 120 pixels";
  label->SetCaption("krátký");
  EXPECT_LT(label->Height(), wrapped);
  label->SetCaption(words);
  // At 600 pixels the same sentence fits on one line, so the label shrinks again.
  label->SetWidth(600);
  EXPECT_LT(label->Height(), wrapped) << "one line at 600 pixels";
}

// The application owns the settings file for the run; a test may put its own in place.
TEST(ApplicationSettings, OneFileForTheWholeRunUnlessReplaced) {
  // Settings gives the same object on each call and, by default, uses the default path.
  TSettings& settings = Application->Settings();
  EXPECT_EQ(&Application->Settings(), &settings);
  EXPECT_EQ(settings.Path(), TSettings::DefaultPath());
  const String own = ::testing::TempDir() + "vcl-settings.conf";
  // UseSettings replaces the application's settings with the given file.
  Application->UseSettings(std::make_unique<TSettings>(own));
  EXPECT_EQ(Application->Settings().Path(), own);
  // nullptr drops the replacement; the next call to Settings makes a fresh object on the default
  // path.
  Application->UseSettings(nullptr);
  EXPECT_EQ(Application->Settings().Path(), TSettings::DefaultPath()) << "made afresh when needed";
}

}  // namespace
