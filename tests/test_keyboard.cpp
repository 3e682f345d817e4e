// The bench driven as a teacher drives it, by keyboard alone or with a few clicks: Tab through the
// sweep panel in the order its values are read, past label boxes that take neither the focus nor
// a key; a tooltip on every control a user operates, saying its keys. Keys go to the window
// system's widgets, as a user's do.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "RunningForm.h"

namespace {

class Keyboard : public RunningFormWithSettings {
 protected:
  void SetUp() override {
    RunningFormWithSettings::SetUp();
    Application->ShowMainForm();
    QApplication::setActiveWindow(Form1->Widget());
    Application->ProcessMessages();
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    Application->ProcessMessages();
  }
  static void Type(const char* text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    Application->ProcessMessages();
  }
  // The control that has the focus, among those of every window.
  static TControl* Focused() {
    for (TForm* form : AllForms()) {
      for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        if (control && control->Widget() && control->Widget()->hasFocus()) return control;
      }
    }
    return nullptr;
  }
  static String FocusedName() {
    const TControl* control = Focused();
    return control ? control->Name() : "(none)";
  }
};

// Tab goes start → end → step → delay → start/stop → close, and Shift+Tab back; a typed end
// replaces the end, not the label box around it.
TEST_F(Keyboard, TabGoesThroughTheSweepPanelInTheOrderItsValuesAreRead) {
  ClickMenu("automat1");
  Form1->Edit206->Widget()->setFocus(Qt::MouseFocusReason);
  Application->ProcessMessages();
  std::vector<String> visited{FocusedName()};
  for (int i = 0; i < 5; ++i) {
    Press(Qt::Key_Tab);
    visited.push_back(FocusedName());
  }
  EXPECT_EQ(visited, (std::vector<String>{"Edit206", "Edit216", "Edit223", "Edit222", "Button203",
                                          "Button204"}));
  for (int i = 0; i < 4; ++i) Press(Qt::Key_Backtab);
  ASSERT_EQ(FocusedName(), "Edit216");
  Type("2000");
  EXPECT_EQ(Form1->Edit216->Text(), "2000") << "Tab selected the end's whole text";
  EXPECT_EQ(Form1->Edit227->Text(), "do frekvence                Hz");
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusedName(), "Button203");
  Press(Qt::Key_Space);
  EXPECT_EQ(Form1->Sweep.Running, 1);
  EXPECT_EQ(Form1->Sweep.To, 2000);
}

// The label boxes (and the amplitude's caption) look as designed, but neither a click nor a key
// reaches them: a click leaves the focus where it was, keys sent to them change nothing.
TEST_F(Keyboard, TheLabelBoxesTakeNoFocusAndNoKey) {
  ClickMenu("automat1");
  Form1->Edit206->Widget()->setFocus(Qt::MouseFocusReason);
  Application->ProcessMessages();
  for (TEdit* label :
       {Form1->Edit224, Form1->Edit225, Form1->Edit227, Form1->Edit229, Form1->Edit2}) {
    SCOPED_TRACE(label->Name());
    const String text = label->Text();
    EXPECT_FALSE(label->TabStop());
    QTest::mouseClick(label->Widget(), Qt::LeftButton, {}, QPoint(4, 4));
    Application->ProcessMessages();
    EXPECT_EQ(FocusedName(), "Edit206");
    QTest::keyClicks(label->Widget(), "2000");
    QTest::keyClick(label->Widget(), Qt::Key_Backspace);
    Application->ProcessMessages();
    EXPECT_EQ(label->Text(), text);
    EXPECT_EQ(static_cast<QLineEdit*>(label->Widget())->text().toStdString(), text);
  }
}

// Every control a user operates, in every window, says what it does and its keys.
TEST_F(Keyboard, EveryControlAUserOperatesHasATooltip) {
  ClickMenu("automat1");
  int operated = 0;
  for (TForm* form : AllForms()) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TWinControl*>(form->Components(i));
      if (!control || control->Widget()->focusPolicy() == Qt::NoFocus) continue;
      ++operated;
      EXPECT_FALSE(control->Hint().empty()) << form->Name() << "." << control->Name();
      EXPECT_EQ(control->Widget()->toolTip().toStdString(), control->Hint());
    }
  }
  EXPECT_GE(operated, 11);
  EXPECT_NE(Form1->TrackBar2->Hint().find("PgUp/PgDn"), String::npos);
}

}  // namespace
