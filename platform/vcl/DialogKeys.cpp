// The keys of a dialog, Escape and Enter, and the frame that shows where they go.
#include <QApplication>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "vcl/Bridge.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// A frame around the control that has the focus in a dialog, over everything else: the style's
// own marks of the focus are too faint to find at a glance.
class FocusFrame : public QWidget {
 public:
  explicit FocusFrame(QWidget* client) : QWidget(client) {
    setObjectName(kName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    QObject::connect(qApp, &QApplication::focusChanged, this, [this] { Follow(); });
  }

  void Follow() {
    QWidget* focus = QApplication::focusWidget();
    QWidget* client = parentWidget();
    if (!focus || !client->isAncestorOf(focus)) {
      hide();
      return;
    }
    const QRect around(focus->mapTo(client, QPoint(0, 0)), focus->size());
    setGeometry(around.adjusted(-kReach, -kReach, kReach, kReach));
    raise();
    show();
    update();
  }

  static constexpr const char* kName = "vclFocusFrame";
  static constexpr int kReach = 3;  // pixels beyond the control, the line's width included
  static constexpr int kWidth = 2;
  static constexpr QRgb kColour = qRgb(0, 84, 200);

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kColour));
    const QRect all = rect();
    painter.drawRect(0, 0, all.width(), kWidth);
    painter.drawRect(0, all.height() - kWidth, all.width(), kWidth);
    painter.drawRect(0, 0, kWidth, all.height());
    painter.drawRect(all.width() - kWidth, 0, kWidth, all.height());
  }
};

// The buttons of a form the user can press now.
std::vector<TButton*> PressableButtons(const TForm& form) {
  std::vector<TButton*> buttons;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* button = dynamic_cast<TButton*>(form.Components(i));
    if (button && button->Widget()->window() == form.Widget() && button->Widget()->isVisible() &&
        button->Enabled())
      buttons.push_back(button);
  }
  return buttons;
}

// Enter: the button that has the focus, else the default button.
void PressEnter(TForm& form) {
  auto* focused = dynamic_cast<TButton*>(vcl::ControlOf(QApplication::focusWidget()));
  const std::vector<TButton*> buttons = PressableButtons(form);
  if (focused && std::ranges::find(buttons, focused) != buttons.end()) {
    focused->Click();
    return;
  }
  const auto chosen = std::ranges::find_if(buttons, &TButton::Default);
  if (chosen != buttons.end()) (*chosen)->Click();
}

// Escape: the cancel button, else the dialog closes as if cancelled.
void PressEscape(TForm& form) {
  const std::vector<TButton*> buttons = PressableButtons(form);
  const auto cancel = std::ranges::find_if(buttons, &TButton::Cancel);
  if (cancel != buttons.end()) {
    (*cancel)->Click();
  } else {
    form.SetModalResult(TModalResult::mrCancel);
  }
}

}  // namespace

namespace vcl {

void GiveDialogKeys(TForm& form, QWidget* client) {
  if (client->findChild<QWidget*>(FocusFrame::kName, Qt::FindDirectChildrenOnly)) return;
  new FocusFrame(client);
  QWidget* window = form.Widget();
  const auto bind = [&form, window](QKeySequence keys, void (*press)(TForm&)) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [&form, press] { vcl::Guarded(&form, [&form, press] { press(form); }); });
  };
  bind(QKeySequence(Qt::Key_Escape), PressEscape);
  bind(QKeySequence(Qt::Key_Return), PressEnter);
  bind(QKeySequence(Qt::Key_Enter), PressEnter);
}

}  // namespace vcl
