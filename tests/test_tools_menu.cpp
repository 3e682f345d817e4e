// The tools menu in the designed 792-pixel window: the three designed titles fill the menu bar
// with their blanks, so the fourth title goes to the bar's extension ("»") at its right end. It
// must stay reachable there by mouse and by its access key, and the designed titles must keep
// their places. Read from the window's own widgets, as a user meets them.
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "RunningForm.h"
#include "shell/AboutDialog.h"
#include "shell/DeviceDialog.h"

namespace {

class ToolsMenu : public RunningFormWithSettings {
 protected:
  void SetUp() override {
    RunningFormWithSettings::SetUp();
    Application->ShowMainForm();
    QApplication::setActiveWindow(Form1->Widget());
    Application->ProcessMessages();
  }
  static QMenuBar* Bar() { return Form1->MainMenu1->Bar(); }
  // The window afresh after a test closed it.
  void Restart() {
    TearDown();
    SetUp();
  }
};

TEST_F(ToolsMenu, TheDesignedTitlesKeepTheBarAndTheToolsTitleIsInItsExtension) {
  ASSERT_EQ(Form1->ClientWidth(), 792);
  auto* extension = Bar()->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(extension, nullptr);
  EXPECT_TRUE(extension->isVisible());
  for (TMenuItem* title : {Form1->volba, Form1->Volbamicchpstrojamprmetr1, Form1->mixnpult1}) {
    const QRect place = Bar()->actionGeometry(title->Action());
    EXPECT_LE(place.right(), extension->geometry().left()) << title->Name();
  }
  ASSERT_NE(extension->menu(), nullptr);
  const QList<QAction*> overflow = extension->menu()->actions();
  ASSERT_EQ(overflow.size(), 1);
  EXPECT_EQ(overflow.front()->text().toStdString(), "&Nástroje");
  EXPECT_EQ(overflow.front()->menu(), Form1->Nstroje1->SubMenu()) << "its items hang under it";
}

// Alt+N drops the tools menu down under the bar, with its items, as Alt+V, Alt+A and Alt+Z drop
// down the designed ones. The picture of the window with it open is written for a person to see.
TEST_F(ToolsMenu, AltNDropsTheToolsMenuDown) {
  Application->DoIdle();  // the instruments drawn, for the picture
  QTest::keyClick(Form1->Widget(), Qt::Key_N, Qt::AltModifier);
  Application->ProcessMessages();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, Form1->Nstroje1->SubMenu());
  QStringList items;
  for (QAction* action : popup->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Zvuková karta…", "Kalibrace…", "Výsledky rozmítání…",
                                "Osciloskop…", "Záznam měření do souboru…", "", "Úsporný režim",
                                "Jazyk", "", "O programu…", "Konec"}))
      << "a separator carries no caption, which some styles would draw beside its line";
  const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - Form1->Widget()->mapToGlobal(QPoint(0, 0));
  EXPECT_GE(at.y(), Bar()->height() - 1) << "under the bar";
  EXPECT_GT(at.x(), Form1->Widget()->width() / 2) << "at the bar's right end";

  QImage picture = Form1->Widget()->grab().toImage();
  QPainter(&picture).drawPixmap(at, popup->grab());
  const QString path = QString::fromStdString(::testing::TempDir() + "tools-menu.png");
  EXPECT_TRUE(picture.save(path));
  std::printf("the window with the tools menu open: %s\n", path.toUtf8().constData());

  QTest::keyClick(popup, Qt::Key_Return);
  Application->ProcessMessages();
  ASSERT_NE(Form1->DeviceDialog, nullptr) << "Enter opens the first item, the device dialog";
  EXPECT_TRUE(Form1->DeviceDialog->Visible());
}

// Ctrl+Q, or "Konec" from the menu, closes the window as its close button does, and the program's
// loop ends with it.
TEST_F(ToolsMenu, CtrlQAndKonecCloseTheWindow) {
  QTest::keyClick(Form1->Widget(), Qt::Key_Q, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Widget()->isVisible());
  EXPECT_TRUE(Application->Terminated());

  Restart();
  Form1->Konec1->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Widget()->isVisible());
  EXPECT_TRUE(Application->Terminated());
}

// The About box names the program, its version and licence and the devices in use, here the
// virtual card; the bench goes on measuring under it, and OK closes it.
TEST_F(ToolsMenu, TheAboutBoxTellsVersionLicenceAndDevicesWhileTheBenchRuns) {
  Form1->Oprogramu1->Click();
  ASSERT_NE(Form1->AboutDialog, nullptr);
  const TAboutDialog& about = *Form1->AboutDialog;
  EXPECT_TRUE(about.Visible());
  EXPECT_EQ(about.AboutTitle->Caption(), "tk7bench " + ProgramVersion());
  EXPECT_NE(about.AboutLicence->Caption().find("GPL-3.0-or-later"), String::npos);
  EXPECT_NE(about.AboutDevices->Caption().find("virtuální zvuková karta"), String::npos)
      << about.AboutDevices->Caption();

  FeedInputBlock(1000, 1000);
  Application->DoIdle();
  EXPECT_EQ(Form1->Panel2->Caption(), "0.33 V") << "measured with the box open";

  about.AboutOk->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(about.Visible());
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
