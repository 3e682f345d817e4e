// The tools menu in the designed 792-pixel window: the three designed titles fill the menu bar
// with their blanks, and the fourth title, a picture as narrow as an icon, lies in the bar beside
// them in either language, reachable by mouse and by its access key, which its hint tells. Read
// from the window's own widgets, as a user meets them.
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cstdio>
#include <set>

#include "RunningForm.h"
#include "shell/AboutDialog.h"
#include "shell/GeneratorDialog.h"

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

// In both languages: the title lies within the bar, with no extension ("»") to hide it, beside the
// designed titles and as tall as they are; it shows its picture, its hint says its access key,
// and that key drops its menu down.
TEST_F(ToolsMenu, TheToolsTitleLiesWithinTheBarInBothLanguages) {
  ASSERT_EQ(Form1->ClientWidth(), 792);
  // A bar of the designed titles alone, in the bar's font.
  QMenuBar designed;
  designed.setFont(Bar()->font());
  for (TMenuItem* title : {Form1->volba, Form1->Volbamicchpstrojamprmetr1, Form1->mixnpult1})
    designed.addAction(QString::fromStdString(title->Caption()));
  for (TLanguage language : {TLanguage::Czech, TLanguage::English}) {
    ASSERT_TRUE(Application->SetLanguage(language));
    Application->ProcessMessages();
    const String caption = Form1->ToolsMenu->Caption();
    SCOPED_TRACE(caption);
    auto* extension = Bar()->findChild<QToolButton*>("qt_menubar_ext_button");
    EXPECT_TRUE(extension == nullptr || !extension->isVisible());
    const QRect tools = Bar()->actionGeometry(Form1->ToolsMenu->Action());
    EXPECT_FALSE(tools.isEmpty());
    EXPECT_TRUE(Bar()->rect().contains(tools)) << tools.x() << "+" << tools.width();
    EXPECT_EQ(Bar()->height(), designed.sizeHint().height()) << "the bar is as tall as designed";
    for (TMenuItem* title : {Form1->volba, Form1->Volbamicchpstrojamprmetr1, Form1->mixnpult1})
      EXPECT_LT(Bar()->actionGeometry(title->Action()).right(), tools.left()) << title->Name();
    const QImage shown = Bar()->grab().toImage();
    int dark = 0;
    for (int x = tools.left(); x <= tools.right(); ++x) {
      for (int y = tools.top(); y <= tools.bottom(); ++y) dark += qGray(shown.pixel(x, y)) < 64;
    }
    EXPECT_GT(dark, 20) << "its picture is drawn";

    const auto mnemonic = caption.find('&');
    ASSERT_NE(mnemonic, String::npos);
    const char key = caption.at(mnemonic + 1);
    const String hint = Form1->ToolsMenu->Hint();
    EXPECT_NE(hint.find(String("(Alt+") + key + ")"), String::npos) << hint;
    QHelpEvent rest(QEvent::ToolTip, tools.center(), Bar()->mapToGlobal(tools.center()));
    QApplication::sendEvent(Bar(), &rest);
    EXPECT_EQ(QToolTip::text().toStdString(), hint);
    QToolTip::hideText();

    QTest::keyClick(Form1->Widget(), static_cast<Qt::Key>(Qt::Key_A + (key - 'A')),
                    Qt::AltModifier);
    Application->ProcessMessages();
    EXPECT_EQ(QApplication::activePopupWidget(), Form1->ToolsMenu->SubMenu());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  ASSERT_TRUE(Application->SetLanguage(TLanguage::Czech));
}

// Every item of the tools menu has an access key of its own in both languages.
TEST_F(ToolsMenu, EveryItemHasItsOwnAccessKeyInBothLanguages) {
  for (TLanguage language : {TLanguage::Czech, TLanguage::English}) {
    ASSERT_TRUE(Application->SetLanguage(language));
    for (TMenuItem* menu : {Form1->ToolsMenu, Form1->LanguageMenu}) {
      std::set<QString> keys;
      for (int i = 0; i < menu->Count(); ++i) {
        const TMenuItem& item = *menu->Items(i);
        if (item.Caption() == "-") continue;
        const QString caption = QString::fromStdString(item.Caption());
        const auto at = caption.indexOf('&');
        ASSERT_GE(at, 0) << item.Caption();
        EXPECT_TRUE(keys.insert(caption.mid(at + 1, 1).toLower()).second) << item.Caption();
      }
    }
  }
  ASSERT_TRUE(Application->SetLanguage(TLanguage::Czech));
}

// Alt+N drops the tools menu down under the bar, with its items, as Alt+V, Alt+A and Alt+Z drop
// down the designed ones. The picture of the window with it open is written for a person to see.
TEST_F(ToolsMenu, AltNDropsTheToolsMenuDown) {
  Application->DoIdle();  // the instruments drawn, for the picture
  QTest::keyClick(Form1->Widget(), Qt::Key_N, Qt::AltModifier);
  Application->ProcessMessages();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, Form1->ToolsMenu->SubMenu());
  QStringList items;
  for (QAction* action : popup->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{
                       "&Generátor…", "&Zvuková karta…", "&Kalibrace…", "&Výsledky rozmítání…",
                       "Os&ciloskop…", "Záznam &měření do souboru…", "", "&Nový experiment",
                       "Otevřít e&xperiment…", "&Uložit experiment jako…", "&Poslední experimenty",
                       "", "Úsporný &režim", "&Jazyk", "", "&O programu…", "Kon&ec"}))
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
  ASSERT_NE(Form1->GeneratorDialog, nullptr) << "Enter opens the first item, the generator";
  EXPECT_TRUE(Form1->GeneratorDialog->Visible());
}

// Ctrl+Q, or "Konec" from the menu, closes the window as its close button does, and the program's
// loop ends with it.
TEST_F(ToolsMenu, CtrlQAndKonecCloseTheWindow) {
  QTest::keyClick(Form1->Widget(), Qt::Key_Q, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Widget()->isVisible());
  EXPECT_TRUE(Application->Terminated());

  Restart();
  Form1->QuitItem->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Widget()->isVisible());
  EXPECT_TRUE(Application->Terminated());
}

// The About box names the program, its version and licence and the devices in use, here the
// virtual card; the bench goes on measuring under it, and OK closes it.
TEST_F(ToolsMenu, TheAboutBoxTellsVersionLicenceAndDevicesWhileTheBenchRuns) {
  Form1->AboutItem->Click();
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
