// Forms: a top-level window with an optional menu bar on top and the client area below it.
#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "vcl/Bridge.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace {

// Shows a client area scaled: the scene draws the client widget through a scaled painter, so its
// text and frames are drawn at the enlarged resolution, and maps the user's input back to it.
class FitView : public QGraphicsView {
 public:
  explicit FitView(QWidget* parent) : QGraphicsView(parent), proxy_(new QGraphicsProxyWidget) {
    setObjectName("vclFitView");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::SmoothPixmapTransform);
    scene_.addItem(proxy_);  // the scene owns it
    setScene(&scene_);
    hide();
  }

  bool Holds(const QWidget* client) const { return proxy_->widget() == client; }

  // The client, top-level until now, is drawn in the view from here on.
  void Take(QWidget* client) {
    proxy_->setWidget(client);
    client->show();
    setFocus(Qt::OtherFocusReason);
  }

  // Gives the client back, to be made a child of its window again.
  void Release() { proxy_->setWidget(nullptr); }

  void Show(QSize client, double zoom) {
    setBackgroundBrush(proxy_->widget()->palette().window());
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(client)));
    setTransform(QTransform::fromScale(zoom, zoom));
    show();
  }

 private:
  QGraphicsScene scene_;
  QGraphicsProxyWidget* proxy_;
};

class FormWindow : public QWidget {
 public:
  FormWindow(TForm* form, QWidget* client) : form_(form), client_(client) {
    client_->setParent(this);
    client_->setAutoFillBackground(true);
  }

  // The client goes with the window, not with the view's scene.
  ~FormWindow() override {
    if (view_ && view_->Holds(client_)) {
      view_->Release();
      client_->setParent(this);
    }
  }

  void SetScalesToFit(bool scales) {
    if (scales && !view_) {
      view_ = new FitView(this);
      auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
      fullScreen->setContext(Qt::WindowShortcut);
      QObject::connect(fullScreen, &QShortcut::activated, this,
                       [this] { isFullScreen() ? showNormal() : showFullScreen(); });
    }
    scalesToFit_ = scales;
    Arrange();
  }

  void SetGivenClientSize(QSize size) { given_ = size; }
  QSize GivenClientSize() const { return given_; }
  // The client area is shown scaled, whatever the zoom.
  bool Fitting() const { return view_ && view_->Holds(client_); }
  double Zoom() const { return zoom_; }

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

  int MenuHeightAt(int width) const {
    if (!bar_) return 0;
    const int forWidth = bar_->heightForWidth(width);
    return forWidth > 0 ? forWidth : bar_->sizeHint().height();
  }

  void SetMinimumClientSize(QSize size) {
    minimumClient_ = size;
    ApplyMinimumSize();
  }

  void Arrange() {
    const int menuHeight = MenuHeight();
    if (bar_) bar_->setGeometry(0, 0, width(), menuHeight);
    const QRect room(0, menuHeight, width(), std::max(0, height() - menuHeight));
    const bool larger = room.width() > given_.width() || room.height() > given_.height();
    if (scalesToFit_ && !given_.isEmpty() && larger) {
      Fit(room);
    } else {
      Unfit(room);
    }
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
  // The given client area, whole and no more, as large as the room lets it be.
  void Fit(QRect room) {
    const double zoom =
        std::max(1.0, std::min(static_cast<double>(room.width()) / given_.width(),
                               static_cast<double>(room.height()) / given_.height()));
    if (!view_->Holds(client_)) {
      const QPointer<QWidget> focused = client_->focusWidget();
      client_->setParent(nullptr);
      view_->Take(client_);
      if (focused) focused->setFocus(Qt::OtherFocusReason);
    }
    client_->setGeometry(QRect(QPoint(0, 0), given_));
    // On whole pixels, so that a picture's pixels fall on the window's pixels one to one.
    const QSize shown(static_cast<int>(std::ceil(given_.width() * zoom)),
                      static_cast<int>(std::ceil(given_.height() * zoom)));
    view_->setGeometry(QRect(room.topLeft() + QPoint((room.width() - shown.width()) / 2,
                                                     (room.height() - shown.height()) / 2),
                             shown));
    view_->Show(given_, zoom);
    SetZoom(zoom);
  }

  void Unfit(QRect room) {
    if (view_ && view_->Holds(client_)) {
      const QPointer<QWidget> focused = client_->focusWidget();
      view_->Release();
      client_->setParent(this);
      client_->show();
      view_->hide();
      if (focused) focused->setFocus(Qt::OtherFocusReason);
    }
    client_->setGeometry(room);
    SetZoom(1);
  }

  void SetZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    form_->ZoomChanged();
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
  QSize given_;  // the client size the program set, shown whole when the window is larger
  bool scalesToFit_ = false;
  FitView* view_ = nullptr;  // made when the form first scales to fit
  double zoom_ = 1;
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

void TForm::DragFrameTo(int width, int height) {
  Widget()->resize(width, height);  // bounded by the minimum size, as the window manager bounds it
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
  const FormWindow* window = WindowOf(this);
  return window->Fitting() ? window->GivenClientSize().width() : Width();
}

int TForm::ClientHeight() const {
  const FormWindow* window = WindowOf(this);
  return window->Fitting() ? window->GivenClientSize().height()
                           : std::max(0, Height() - window->MenuHeight());
}

// A window the user enlarged keeps its size and shows the new client area in it.
void TForm::SetClientSize(int width, int height) {
  FormWindow* window = WindowOf(this);
  const bool fitting = window->Fitting();
  window->SetGivenClientSize(QSize(width, height));
  if (fitting) {
    window->Arrange();
    return;
  }
  // The menu bar's height depends on the width it wraps in.
  SetBounds(Left(), Top(), width, height + window->MenuHeightAt(width));
}

void TForm::SetScalesToFit(bool scales) {
  WindowOf(this)->SetScalesToFit(scales);
}

double TForm::Zoom() const {
  return WindowOf(this)->Zoom();
}

void TForm::ZoomChanged() {
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* image = dynamic_cast<TImage*>(Components(i))) image->Rescale();
  }
  if (OnZoom) vcl::Guarded(this, [this] { OnZoom(this); });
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
  vcl::GiveDialogKeys(*this, client_);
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
