// Forms: a top-level window with an optional menu bar on top and the client area below it.
#include <QCloseEvent>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "vcl/Bridge.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace {

class FormWindow : public QWidget {
 public:
  FormWindow(TForm* form, QWidget* client) : form_(form), client_(client) {
    client_->setParent(this);
    client_->setAutoFillBackground(true);
  }

  void SetMenuBar(QMenuBar* bar) {
    if (bar_ && bar_ != bar) {
      bar_->hide();
      bar_->setParent(nullptr);
    }
    bar_ = bar;
    if (bar_) {
      bar_->setParent(this);
      bar_->show();
    }
    ApplyMinimumSize();
    Arrange();
  }

  // Height of the menu bar at the window's present width; 0 without one.
  int MenuHeight() const { return MenuHeightAt(width()); }

  void SetMinimumClientSize(QSize size) {
    minimumClient_ = size;
    ApplyMinimumSize();
  }

  void Arrange() {
    const int menuHeight = MenuHeight();
    if (bar_) bar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
  }

  // The menu bar belongs to its menu component, not to the window.
  void ReleaseMenuBar() { SetMenuBar(nullptr); }

 protected:
  void resizeEvent(QResizeEvent*) override { Arrange(); }
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (Application && Application->MainForm() == form_) Application->Terminate();
    form_->DoClose();
  }

 private:
  int MenuHeightAt(int width) const {
    if (!bar_) return 0;
    const int forWidth = bar_->heightForWidth(width);
    return forWidth > 0 ? forWidth : bar_->sizeHint().height();
  }

  // The menu bar wraps into more rows as the window narrows, so the smallest window is the
  // smallest client area below the menu bar as tall as it is at the narrowest.
  void ApplyMinimumSize() {
    if (minimumClient_.isEmpty()) return;
    setMinimumSize(minimumClient_.width(),
                   minimumClient_.height() + MenuHeightAt(minimumClient_.width()));
  }

  TForm* form_;
  QWidget* client_;
  QPointer<QMenuBar> bar_;
  QSize minimumClient_;
};

FormWindow* WindowOf(const TForm* form) {
  return static_cast<FormWindow*>(form->Widget());
}

std::vector<TForm*>& Registry() {
  static std::vector<TForm*> forms;
  return forms;
}

}  // namespace

std::vector<TForm*> AllForms() {
  return Registry();
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), client_(new QWidget) {
  AttachWidget(new FormWindow(this, client_));
  TControl::SetVisible(false);  // forms appear when shown, the main form when the loop runs
  Registry().push_back(this);
}

TForm::~TForm() {
  std::erase(Registry(), this);
  // The program's components go first, while the window they live in is still whole.
  DestroyComponents();
  if (Widget()) WindowOf(this)->ReleaseMenuBar();
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (Widget()) WindowOf(this)->Arrange();
}

// A window that asks for a place of its own is put there as it is, so a window manager would
// put its title bar above the screen's top edge at 0, 0; only the size is passed on, and the
// window manager places the window when it first shows it.
void TForm::ApplyBounds() {
  Widget()->resize(Width(), Height());
}

TRect TForm::WorkArea() const {
  const QScreen* screen = Widget()->screen();
  const QRect area = screen->availableGeometry();
  return {area.x(), area.y(), area.width(), area.height()};
}

void TForm::MoveOnScreen(int left, int top) {
  Widget()->move(left, top);
}

void TForm::BringToFront() {
  Widget()->show();
  Widget()->raise();
  Widget()->activateWindow();
}

void TForm::SetMinClientSize(int width, int height) {
  WindowOf(this)->SetMinimumClientSize(QSize(width, height));
}

int TForm::ClientWidth() const {
  return Width();
}

int TForm::ClientHeight() const {
  return std::max(0, Height() - WindowOf(this)->MenuHeight());
}

void TForm::SetClientSize(int width, int height) {
  // The menu bar's height depends on the width it wraps in.
  TControl::SetBounds(Left(), Top(), width, Height());
  SetBounds(Left(), Top(), width, height + WindowOf(this)->MenuHeight());
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  const int clientHeight = ClientHeight();
  WindowOf(this)->SetMenuBar(menu ? menu->Bar() : nullptr);
  SetClientSize(ClientWidth(), clientHeight);
}

void TForm::DoCreate() {
  if (OnCreate) vcl::Guarded(this, [this] { OnCreate(this); });
}

void TForm::Repaint() {
  Widget()->repaint();
}

void TForm::Close() {
  Widget()->close();
}

// The dialog's window belongs to no other widget (its form destroys it), so the window system
// learns only that it stands for the main window: above it, and centred on it when first shown.
void TForm::ShowAsDialog() {
  QWidget* window = Widget();
  const TForm* main = Application ? Application->MainForm() : nullptr;
  if (!window->windowFlags().testFlag(Qt::Dialog)) {
    window->setWindowFlags(Qt::Dialog);
    if (main && main != this) {
      const QRect over = main->Widget()->geometry();
      window->move(over.center() - QPoint(window->width() / 2, window->height() / 2));
    }
  }
  window->setWindowModality(Qt::ApplicationModal);
  modalResult_ = TModalResult::mrNone;
  Show();
  if (main && main != this && window->windowHandle() && main->Widget()->windowHandle()) {
    window->windowHandle()->setTransientParent(main->Widget()->windowHandle());
  }
  window->raise();
  window->activateWindow();
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (result != TModalResult::mrNone) Close();
}

void TForm::DoClose() {
  if (modalResult_ == TModalResult::mrNone) modalResult_ = TModalResult::mrCancel;
  TControl::SetVisible(false);
  if (OnClose) vcl::Guarded(this, [this] { OnClose(this); });
}

namespace {
// The window at 1:1, whatever the screen's scale.
QImage Grab(QWidget* window) {
  QPixmap picture = window->grab();
  picture.setDevicePixelRatio(1);
  return picture.toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

bool TForm::SaveScreenshot(const String& pngPath) {
  WindowOf(this)->Arrange();
  const QImage picture = Grab(Widget());
  return !picture.isNull() && picture.save(vcl::ToQString(pngPath), "PNG");
}

TScreenshot TForm::Screenshot() {
  WindowOf(this)->Arrange();
  const QImage picture = Grab(Widget());
  TScreenshot shot{picture.width(), picture.height(), {}};
  shot.Pixels.reserve(static_cast<std::size_t>(shot.Width) * static_cast<std::size_t>(shot.Height));
  for (int y = 0; y < shot.Height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < shot.Width; ++x) shot.Pixels.push_back(vcl::FromQRgb(row[x]));
  }
  return shot;
}

TColor TScreenshot::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return clInvalid;
  return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                static_cast<std::size_t>(x)];
}

void TForm::ApplyText() {
  Widget()->setWindowTitle(vcl::ToQString(Text()));
}

// The form's font is for its controls; the menu bar keeps the system's look.
void TForm::ApplyFont() {
  const TFont& font = Font();
  client_->setFont(vcl::ToQFont(font));
  QPalette palette = client_->palette();
  palette.setColor(QPalette::WindowText, vcl::ToQColor(font.Color()));
  client_->setPalette(palette);
}

void TForm::ApplyColor() {
  QPalette palette = client_->palette();
  palette.setColor(QPalette::Window, vcl::ToQColor(Color()));
  client_->setPalette(palette);
  client_->update();
}
