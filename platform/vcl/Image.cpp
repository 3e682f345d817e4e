// Pictures show their canvas's bitmap at their top-left corner, one bitmap pixel to a device pixel.
#include <QPainter>
#include <QWidget>

#include "vcl/Bridge.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(TCanvas* const* canvas) : canvas_(canvas) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!*canvas_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, (*canvas_)->Image());
  }

 private:
  TCanvas* const* canvas_;
};

}  // namespace

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
  AttachWidget(new ImageWidget(&canvasView_));
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
  if (!canvas_) {
    // The canvas reports a change once until the picture is painted again, so thousands of
    // strokes schedule one repaint.
    // At the screen's scale, so that numerals and ticks are as sharp as the menus' text.
    canvas_ = std::make_unique<TCanvas>(
        Width(), Height(), [this] { Widget()->update(); }, ShownRatio());
    canvasView_ = canvas_.get();
  }
  return canvas_.get();
}

void TImage::Rescale() {
  if (canvas_) canvas_->SetDevicePixelRatio(ShownRatio());
}

double TImage::ShownRatio() const {
  const TControl* form = this;
  while (form->Parent() != nullptr) form = form->Parent();
  const auto* asForm = dynamic_cast<const TForm*>(form);
  return Widget()->devicePixelRatioF() * (asForm ? asForm->Zoom() : 1);
}
