// Forms and the application object: the message loop and the idle hook.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Translation.h"

class QApplication;
class QWidget;
class TMainMenu;
class TSettings;

// How a dialog was closed.
enum class TModalResult { mrNone, mrOk, mrCancel };

// A picture of a whole window, menu bar included, as SaveScreenshot writes it.
struct TScreenshot {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;        // row by row
  TColor Pixel(int x, int y) const;  // clInvalid outside
};

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);
  // The part of the window's screen that windows may take (without the desktop's panels), in
  // screen pixels.
  TRect WorkArea() const;
  // Asks the window manager to put the window's frame at (left, top) of the screen.
  void MoveOnScreen(int left, int top);
  // Shows the window over the program's others and gives it the keyboard.
  void BringToFront();
  // The user cannot make the client area smaller than this.
  void SetMinClientSize(int width, int height);
  // A form that scales to fit (the main window): a window larger than the client size the program
  // gave it shows that client area whole, scaled uniformly to fit, centred, and drawn at the
  // enlarged resolution as on a screen of that scale; what lies outside it stays unseen, and the
  // program's coordinates (ClientWidth, a control's bounds) stay the given ones. F11 switches
  // full screen on and off. At the given size the window is as without it.
  void SetScalesToFit(bool scales);
  // Pixels of the window per pixel of the client area: 1 at the given size.
  double Zoom() const;
  // Raised when Zoom changed; the pictures (TImage) are then at the new resolution, holding what
  // they showed resampled until they are drawn again.
  TNotifyEvent OnZoom;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  TNotifyEvent OnCreate;
  // Runs OnCreate; an exception ends it and is shown, and the form is still shown afterwards.
  void DoCreate();
  void Repaint();  // repaints the whole window at once
  // Writes every text the form shows again, in the language in force: a form calls it when it is
  // made, and the application calls it on every form when the language changes.
  virtual void Retranslate() {}
  void Close();  // closing the main form ends Run

  // Shows the form as a dialog over the main form: until it closes it takes the user's input from
  // every other window of the program. It returns at once rather than running a loop of its own,
  // so the program's loop and idle cycle go on while the dialog is open (its readings stay live,
  // and a test or a tool acts on it as on any window); OnClose tells when it has closed and
  // ModalResult how. In a dialog Escape clicks the cancel button (TButton::Cancel), or closes it
  // as cancelled when it has none; Enter clicks the button that has the focus, else the default
  // button; and a frame marks the control that has the focus.
  void ShowAsDialog();
  TModalResult ModalResult() const { return modalResult_; }
  // Anything but mrNone closes the form, as a dialog's OK and Cancel buttons do.
  void SetModalResult(TModalResult result);
  // Raised once the form has closed, whatever closed it; the window's own close button leaves a
  // dialog's ModalResult at mrCancel.
  TNotifyEvent OnClose;
  void DoClose();  // framework use only: the window has closed
  // Writes the whole window with its menu bar as PNG; false when it cannot be written.
  bool SaveScreenshot(const String& pngPath);
  TScreenshot Screenshot();

  // Width and height of a form are those of the whole window. Its place on the screen is the
  // window manager's: a left and top given here are kept but not passed on.
  void SetBounds(int left, int top, int width, int height) override;
  // Sizes the window as the user dragging its frame does: not below its smallest size, and the
  // client size the program gave it stays (a form that scales to fit scales).
  void DragFrameTo(int width, int height);
  QWidget* ClientWidget() const override { return client_; }
  void ZoomChanged();  // framework use only: puts the pictures at the new zoom, raises OnZoom

 protected:
  void ApplyText() override;
  void ApplyColor() override;
  void ApplyFont() override;
  void ApplyBounds() override;

 private:
  TMainMenu* menu_ = nullptr;
  QWidget* client_ = nullptr;
  TModalResult modalResult_ = TModalResult::mrNone;
};

// Every form that exists, in the order they were made (the main form first).
std::vector<TForm*> AllForms();

class TApplication : public TComponent {
 public:
  TApplication(int& argc, char** argv);  // becomes ::Application
  ~TApplication() override;

  void Initialize();
  // Constructs T (owned by the application) with every control, assigns it to `form` and only
  // then runs its OnCreate. The first form created is the main form and is shown by Run.
  template <class T>
  void CreateForm(T*& form) {
    T* created = Own<T>();
    form = created;
    FormCreated(created);
  }
  TForm* MainForm() const { return mainForm_; }
  // Destroys every form the application owns (tests use it between cases).
  void DestroyForms();

  // Shows the main form and runs the loop until the main form is closed or Terminate is called.
  void Run();
  // Runs the same loop for at most `milliseconds` (less when the main form closes or Terminate is
  // called) and returns; the application stays usable, and Run may follow.
  void RunFor(int milliseconds);
  void ShowMainForm();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Called with Done true whenever no message is pending. Done false: called again as soon as the
  // queue is empty; Done true: the loop waits for the next message.
  std::function<void(TObject* Sender, bool& Done)> OnIdle;

  // Handles every pending message, without idle passes.
  void ProcessMessages();
  // One idle pass; returns the Done the hook left.
  bool DoIdle();

  // Call inside a catch block: shows the current exception in the standard error message box.
  void HandleException(TObject* Sender);
  void ShowException(const String& message);
  // Replaces the modal box (tests, the snapshot tool); an empty hook restores the box.
  void SetMessageBoxHook(std::function<void(const String& text)> hook);
  // Asks `question` in a modal box with the buttons `yes` and `no` (texts of the caller's
  // language); true when the user chose `yes`. A hook answers in its place (tests, the snapshot
  // tool); with none, a program that is ending answers no.
  bool Confirm(const String& question, const String& yes, const String& no);
  void SetConfirmHook(std::function<bool(const String& question)> hook);

  // Puts a language in force (UseLanguage) and has every form write its texts in it; false when
  // its catalogue is missing and the texts stay Czech.
  bool SetLanguage(TLanguage language);

  // The program's settings file, read from TSettings::DefaultPath() at the first call and owned
  // by the application from then on, so the program, its forms and its tools share one.
  TSettings& Settings();
  // Puts another settings object in its place (a test's own file); nothing may still listen to
  // the one it replaces.
  void UseSettings(std::unique_ptr<TSettings> settings);

 private:
  struct Loop;
  void FormCreated(TForm* form);
  void RunLoop(int milliseconds);  // < 0: until terminated
  void EndOnRequest();             // SIGTERM, SIGINT

  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<Loop> loop_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool ending_ = false;  // told to end: no more boxes
  std::function<void(const String&)> messageBoxHook_;
  std::function<bool(const String&)> confirmHook_;
  std::unique_ptr<TSettings> settings_;
};

extern TApplication* Application;
