// The bench driven as a teacher drives it, by keyboard alone or with a few clicks: the generator's
// exact values typed (Ctrl+G, 440, Enter); Tab through the sweep panel in the order its values
// are read, past label boxes that take neither the focus nor a key; Escape and Enter in every
// dialog, with a frame that shows where the keys go; a tooltip on every control a user
// operates, saying its keys. Keys go to the window system's widgets, as a user's do.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "RunningForm.h"
#include "measure/Correction.h"
#include "shell/AboutDialog.h"
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/GeneratorDialog.h"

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
  // A shortcut of the main window, as the user presses it there.
  static void PressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QApplication::setActiveWindow(Form1->Widget());
    QTest::keyClick(Form1->Widget(), key, modifiers);
    Application->ProcessMessages();
  }
  // A dialog opened from the menu, active as a dialog the user opened is.
  template <class T>
  static T& Opened(const char* item, T* TForm1::*dialog) {
    ClickMenu(item);
    T* opened = Form1->*dialog;
    EXPECT_NE(opened, nullptr);
    QApplication::setActiveWindow(opened->Widget());
    Application->ProcessMessages();
    return *opened;
  }
};

// Ctrl+G opens the generator with its frequency selected: 440 and Enter play 440 Hz, moving the
// slider as its handler does. Above the slider's end the slider stops at 999 and the generator
// plays what was typed, as a sweep's steps past the end do; the amplitude is typed in volts.
TEST_F(Keyboard, TypingAFrequencySetsTheGenerator) {
  PressInWindow(Qt::Key_G, Qt::ControlModifier);
  ASSERT_NE(Form1->GeneratorDialog, nullptr);
  TGeneratorDialog& dialog = *Form1->GeneratorDialog;
  ASSERT_TRUE(dialog.Visible());
  QApplication::setActiveWindow(dialog.Widget());
  Application->ProcessMessages();
  EXPECT_EQ(FocusedName(), "GeneratorFrequencyHz");
  Type("440");
  Press(Qt::Key_Return);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(dialog.ModalResult(), TModalResult::mrOk);
  EXPECT_EQ(Form1->Generator.Frequency, 440);
  EXPECT_EQ(Form1->TrackBar2->Position(), 440);
  EXPECT_EQ(Form1->Panel5->Caption(), "440 Hz");
  EXPECT_EQ(Form1->Panel18->Caption().rfind("frekvence [440Hz]", 0), 0u);
  EXPECT_EQ(Form1->TrackBar1->Position(), 327) << "the amplitude box was left as it was";

  PressInWindow(Qt::Key_G, Qt::ControlModifier);
  QApplication::setActiveWindow(dialog.Widget());
  EXPECT_EQ(dialog.GeneratorFrequencyHz->Text(), "440");
  Type("1500");
  Press(Qt::Key_Tab);
  Type("1,00");
  Press(Qt::Key_Return);
  EXPECT_EQ(Form1->Generator.Frequency, 1500);
  EXPECT_EQ(Form1->TrackBar2->Position(), 999);
  EXPECT_EQ(Form1->Panel5->Caption(), "1500 Hz");
  EXPECT_EQ(Form1->TrackBar1->Position(), 172);
  EXPECT_EQ(Form1->Panel6->Caption(), "1.00 V");

  // A mistake changes nothing and keeps the dialog open, its box selected to type again.
  PressInWindow(Qt::Key_G, Qt::ControlModifier);
  QApplication::setActiveWindow(dialog.Widget());
  Type("12000");
  Press(Qt::Key_Return);
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.GeneratorMessage->Caption(), "Frekvence musí být celé číslo od 20 do 11024 Hz.");
  EXPECT_EQ(Form1->Generator.Frequency, 1500);
  Type("50");
  Press(Qt::Key_Escape);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Form1->Generator.Frequency, 1500) << "Escape applies nothing";
}

// Escape closes every dialog as cancelled, changing nothing; Enter clicks its default button.
TEST_F(Keyboard, EscapeCancelsAndEnterConfirmsEveryDialog) {
  struct Case {
    const char* item;
    std::function<TForm*()> dialog;
  };
  const Case cases[] = {
      {"AboutItem", [] { return Form1->AboutDialog; }},
      {"SoundCardItem", [] { return Form1->DeviceDialog; }},
      {"CalibrationItem", [] { return Form1->CalibrationDialog; }},
      {"GeneratorItem", [] { return Form1->GeneratorDialog; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, TModalResult::mrCancel},
                                      std::pair{Qt::Key_Return, TModalResult::mrOk}}) {
      ClickMenu(c.item);
      TForm* dialog = c.dialog();
      ASSERT_NE(dialog, nullptr);
      QApplication::setActiveWindow(dialog->Widget());
      Application->ProcessMessages();
      // Where Enter would apply a step, the focus is on the dialog's OK button.
      if (auto* calibration = dynamic_cast<TCalibrationDialog*>(dialog))
        calibration->CalibrationOk->SetFocus();
      Press(key);
      EXPECT_FALSE(dialog->Visible());
      EXPECT_EQ(dialog->ModalResult(), result);
    }
  }
  EXPECT_EQ(Form1->TrackBar1->Position(), 327) << "the calibration gave the generator back";
  EXPECT_TRUE(RecordedMessages.empty());
}

// In the calibration dialog Enter in a step's box takes that step (the dialog stays open), and a
// focused button takes its own click; the readings show the digits the factors come from.
TEST_F(Keyboard, EnterInACalibrationBoxTakesItsStep) {
  TCalibrationDialog& dialog = Opened("CalibrationItem", &TForm1::CalibrationDialog);
  EXPECT_EQ(FocusedName(), "CalibrationSourceVolts");
  Type("1,85");
  Press(Qt::Key_Return);
  EXPECT_TRUE(dialog.Visible());
  EXPECT_NEAR(dialog.Found.Source, 1850 / tk7::SourceMillivolts(32700), 1e-12);
  EXPECT_EQ(dialog.CalibrationReadings->Caption().rfind("Zdroj 1.850 V", 0), 0u)
      << dialog.CalibrationReadings->Caption();

  FeedInputBlock(1000, 1000);
  Application->DoIdle();
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusedName(), "CalibrationVoltmeterButton");
  Press(Qt::Key_Return);
  EXPECT_NEAR(dialog.Found.Voltmeter, 1850 / 325.275, 1e-3);
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusedName(), "CalibrationResistorOhms");
  Type("100");
  Press(Qt::Key_Return);
  EXPECT_NEAR(dialog.Found.Ammeter, 18.5 / 44.5459, 1e-3);
  EXPECT_TRUE(dialog.Visible());
  Press(Qt::Key_Escape);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Form1->Voltmeter.Correction, 1) << "cancelled";
}

// A frame of its own marks the control that has the focus in a dialog, and follows it.
TEST_F(Keyboard, TheFocusIsFramedInADialog) {
  TDeviceDialog& dialog = Opened("SoundCardItem", &TForm1::DeviceDialog);
  const auto framed = [&dialog](const TControl* control) {
    const QImage shown = dialog.Widget()->grab().toImage();
    const TRect place = control->BoundsInWindow();
    int marked = 0;
    for (int x = place.Left; x < place.Left + place.Width; ++x)
      marked += shown.pixel(x, place.Top - 2) == qRgb(0, 84, 200);
    return marked == place.Width;
  };
  ASSERT_EQ(FocusedName(), "DeviceOutput");
  EXPECT_TRUE(framed(dialog.DeviceOutput));
  EXPECT_FALSE(framed(dialog.DeviceOk));
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusedName(), "DeviceOk");
  EXPECT_TRUE(framed(dialog.DeviceOk));
  EXPECT_FALSE(framed(dialog.DeviceOutput));
  Press(Qt::Key_Escape);
}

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
  for (const char* item : {"GeneratorItem", "SoundCardItem", "CalibrationItem", "AboutItem"})
    ClickMenu(item);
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
  EXPECT_GE(operated, 25) << "the dialogs' controls too";
  EXPECT_NE(Form1->TrackBar2->Hint().find("PgUp/PgDn"), String::npos);
}

}  // namespace
