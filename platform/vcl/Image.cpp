// Pictures show their canvas's bitmap at their top-left corner, unscaled.
#include <QPainter>
#include <QWidget>

#include "vcl/Bridge.h"
#include "vcl/ExtCtrls.h"

namespace {

class ImageWidget : public QWidget {
 public:
  ImageWidget(TCanvas* const* canvas, bool* updatePending)
      : canvas_(canvas), updatePending_(updatePending) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    *updatePending_ = false;
    if (!*canvas_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, (*canvas_)->Image());
  }

 private:
  TCanvas* const* canvas_;
  bool* updatePending_;
};

}  // namespace

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
  AttachWidget(new ImageWidget(&canvasView_, &updatePending_));
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(Width(), Height(), [this] {
      // Strokes come by the thousand; the window system repaints once for all of them.
      if (updatePending_) return;
      updatePending_ = true;
      Widget()->update();
    });
    canvasView_ = canvas_.get();
  }
  return canvas_.get();
}
