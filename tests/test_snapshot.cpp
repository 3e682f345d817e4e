// The snapshot tool, run as a process the way a person or a script runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "ExperimentSamples.h"
#include "ScopedVariable.h"
#include "SnapshotTool.h"
#include "TempFolder.h"

namespace {

class SnapshotTool : public ::testing::Test {
 protected:
  ToolRun Snapshot(const std::vector<std::string>& actions) const { return files_.Run(actions); }
  Json ReadJson() const { return files_.ReadJson(); }

  SnapshotFiles files_;
};

TEST_F(SnapshotTool, WritesTheWindowAndWhatItShowsAfterTheActions) {
  const ToolRun run =
      Snapshot({"wait:200", "click:digitlnstdavamprmetr50Hz1", "set:TrackBar1=100"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();

  const Json& components = json["components"];
  const Json& form = Named(components, "Form1");
  EXPECT_EQ(form["class"].string, "TForm1");
  EXPECT_EQ(form["caption"].string,  // UTF-8 passes through
            "Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 "
            "(200 mA, 1 V)   Varnholt");
  const PngSize png = ReadPngSize(files_.png);
  EXPECT_EQ(png.width, form["png"].array[2].number);
  EXPECT_EQ(png.height, form["png"].array[1].number + form["png"].array[3].number);

  const Json& panel3 = Named(components, "Panel3");
  EXPECT_EQ(panel3["class"].string, "TPanel");
  EXPECT_TRUE(panel3["visible"].boolean);
  // The idle cycle ran: the panel shows the measured current, not the designed text.
  const std::string current = panel3["caption"].string;
  ASSERT_GT(current.size(), 3u);
  EXPECT_EQ(current.substr(current.size() - 3), " mA");
  EXPECT_NEAR(std::stod(current), json["readings"]["CurrentReading"].number, 0.05);
  EXPECT_EQ(panel3["left"].number, 200);
  ASSERT_EQ(panel3["png"].array.size(), 4u);
  EXPECT_EQ(panel3["png"].array[2].number, 400);
  EXPECT_EQ(Named(components, "TrackBar1")["position"].number, 100);
  EXPECT_EQ(Named(components, "Edit206")["text"].string, "100");
  EXPECT_FALSE(Named(components, "Panel215")["visible"].boolean);

  const Json& menu = json["menu"];
  EXPECT_TRUE(Named(menu, "digitlnstdavamprmetr50Hz1")["default"].boolean);
  EXPECT_FALSE(Named(menu, "stejnosmrn3")["visible"].boolean);
  EXPECT_EQ(Named(menu, "mixnpult1")["caption"].string.size(), 60u + 15u + 1u);

  EXPECT_EQ(json["readings"]["GeneratorAmplitude"].number, 10000);
  EXPECT_EQ(json["readings"]["GeneratorFrequency"].number, 100);
  EXPECT_TRUE(json["readings"].Has("SourceReading"));
  EXPECT_TRUE(json["messages"].array.empty());
}

// An error box the program raises is recorded in the JSON, and the run still succeeds.
TEST_F(SnapshotTool, RecordsTheErrorMessagesTheProgramShows) {
  const ToolRun run = Snapshot({"click:automat1", "set:Edit223=a\"b", "click:Button203"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  ASSERT_EQ(json["messages"].array.size(), 1u);
  EXPECT_EQ(json["messages"].array[0].string, "'a\"b' is not a valid integer value");
  EXPECT_EQ(Named(json["components"], "Edit223")["text"].string, "a\"b");
  EXPECT_EQ(Named(json["components"], "Button203")["caption"].string, "start");
}

// An export or a logger that cannot write shows its message as the program does, and the run
// goes on.
TEST_F(SnapshotTool, ExportAndLogFailuresAreShownAsTheProgramShowsThem) {
  const ToolRun run = Snapshot({"export:" + files_.Beside("run.csv"), "log:/dev/full"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  ASSERT_EQ(json["messages"].array.size(), 2u);
  EXPECT_EQ(json["messages"].array[0].string, "Není vybrán žádný běh.");
  EXPECT_EQ(json["messages"].array[1].string,
            "Záznam měření nelze začít: /dev/full: No space left on device");
}

// A dialog opened by an action (the device dialog, the calibration, the About box) is reached by
// Where the menu's titles are drawn, and what a user learns of each control: its tooltip, whether
// Tab reaches it, whether it takes typing. The sweep panel's caption boxes take neither.
TEST_F(SnapshotTool, TellsTheTitlesPlacesAndTheControlsHintsAndKeys) {
  const ToolRun run = Snapshot({"click:automat1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  const Json& components = json["components"];
  const double windowWidth = Named(components, "Form1")["png"].array[2].number;
  const double clientTop = Named(components, "Image1")["png"].array[1].number;
  double titlesRight = 0;
  for (const char* title : {"volba", "Volbamicchpstrojamprmetr1", "mixnpult1", "ToolsMenu"}) {
    SCOPED_TRACE(title);
    const Json& place = Named(json["menu"], title)["png"];
    ASSERT_EQ(place.array.size(), 4u);
    EXPECT_GE(place.array[0].number, titlesRight) << "left to right";
    EXPECT_GT(place.array[2].number, 0);
    EXPECT_LE(place.array[0].number + place.array[2].number, windowWidth) << "in the bar";
    EXPECT_LE(place.array[1].number + place.array[3].number, clientTop) << "above the client";
    titlesRight = place.array[0].number + place.array[2].number;
  }
  EXPECT_FALSE(Named(json["menu"], "CzechItem").Has("png")) << "items of a drop-down";

  const Json& slider = Named(components, "TrackBar1");
  EXPECT_NE(slider["hint"].string.find("PgUp"), std::string::npos) << slider["hint"].string;
  EXPECT_TRUE(slider["tabStop"].boolean);
  EXPECT_FALSE(slider["readOnly"].boolean);
  const Json& start = Named(components, "Edit206");
  EXPECT_TRUE(start["tabStop"].boolean);
  EXPECT_FALSE(start["readOnly"].boolean);
  const Json& caption = Named(components, "Edit224");
  EXPECT_FALSE(caption["tabStop"].boolean);
  EXPECT_TRUE(caption["readOnly"].boolean);
  EXPECT_FALSE(Named(components, "Panel3")["tabStop"].boolean);
}

// Dragged to twice the designed width, the window shows the client area twice as large, centred
// in the taller room, and the picture and the rectangles say so.
TEST_F(SnapshotTool, ResizesTheWindowAsItsFrameWouldBeDragged) {
  const ToolRun run = Snapshot({"resize:1584x1400"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  const PngSize png = ReadPngSize(files_.png);
  EXPECT_EQ(png.width, 1584u);
  EXPECT_EQ(png.height, 1400u);
  const Json& image = Named(json["components"], "Image1")["png"];
  const Json& panel = Named(json["components"], "Panel3")["png"];
  EXPECT_EQ(Named(json["components"], "Panel3")["width"].number, 400) << "the program's own";
  EXPECT_EQ(panel.array[0].number, 2 * 200);
  EXPECT_EQ(panel.array[2].number, 2 * 400);
  EXPECT_EQ(image.array[0].number, 2 * -4);
  EXPECT_EQ(image.array[2].number, 2 * 800);
  const double top = image.array[1].number;  // the client area's top
  EXPECT_GT(top, 100) << "centred in the taller room, not at its top";
  EXPECT_LT(top + 2 * 539, 1400);

  const ToolRun small = Snapshot({"resize:300x200"});
  ASSERT_EQ(small.exitCode, 0) << small.errors;
  EXPECT_EQ(ReadPngSize(files_.png).width, 792u) << "no smaller than the window's minimum";
}

// name like the main window's controls, its window written with grab:, and the JSON lists its
// components after the main window's.
TEST_F(SnapshotTool, ReachesTheDialogsTheProgramOpens) {
  const std::string dialogPng = files_.Beside("dialog.png");
  const std::string aboutPng = files_.Beside("about.png");
  const ToolRun run =
      Snapshot({"click:SoundCardItem", "set:DeviceOutput=sim", "grab:DeviceDialog=" + dialogPng,
                "click:CalibrationItem", "click:AboutItem", "grab:AboutDialog=" + aboutPng});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  const Json& components = json["components"];
  EXPECT_EQ(components.array.front()["name"].string, "Form1");
  const Json& device = Named(components, "DeviceDialog");
  EXPECT_EQ(device["class"].string, "TDeviceDialog");
  EXPECT_EQ(device["caption"].string, "Zvuková karta");
  EXPECT_TRUE(device["visible"].boolean);
  EXPECT_EQ(Named(components, "DeviceOutput")["text"].string, "sim");
  EXPECT_EQ(Named(components, "DeviceOutput")["parent"].string, "DeviceDialog");
  const PngSize png = ReadPngSize(dialogPng);
  EXPECT_EQ(png.width, device["width"].number);
  EXPECT_EQ(png.height, device["height"].number);
  EXPECT_TRUE(Named(components, "CalibrationDialog")["visible"].boolean);
  EXPECT_TRUE(Named(components, "AboutDialog")["visible"].boolean);
  EXPECT_EQ(ReadPngSize(aboutPng).width, Named(components, "AboutDialog")["width"].number);
}

// The live readings of the latest block, window open or not, beside the meters': a series R-L-C
// above its resonance (159 Hz) at 300 Hz, on a card that plays harmonics 2 and 3 at 1 % and
// 0.3 %. The scope window is reached with grab: like any other.
TEST_F(SnapshotTool, GivesTheLiveReadingsAndReachesTheScopeWindow) {
  const ScopedVariable dut("TK7BENCH_SIM_DUT", "rlc:10,0.1,10e-6");
  const ScopedVariable distortion("TK7BENCH_SIM_DISTORTION", "2:1,3:0.3");
  const std::string scopePng = files_.Beside("scope.png");
  for (const bool windowOpen : {false, true}) {
    SCOPED_TRACE(windowOpen ? "with the scope window" : "without it");
    std::vector<std::string> actions{"set:TrackBar2=300", "wait:1500"};
    if (windowOpen)
      actions.insert(actions.end(), {"click:ScopeItem", "grab:ScopeForm1=" + scopePng});
    const ToolRun run = Snapshot(actions);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Json json = ReadJson();
    const Json& readings = json["readings"];
    const double played = 300 * 3.14159 / std::numbers::pi, w = 2 * std::numbers::pi * played;
    const std::complex<double> z(10, w * 0.1 - 1 / (w * 10e-6));
    EXPECT_NEAR(readings["InputFrequency"].number, played, 5e-5 * played);
    EXPECT_NEAR(readings["FundamentalVoltage"].number, 1.90, 0.01);
    EXPECT_NEAR(readings["FundamentalCurrent"].number, 1900 / std::abs(z),
                0.01 * 1900 / std::abs(z));
    EXPECT_NEAR(readings["Impedance"].number, std::abs(z), 0.002 * std::abs(z));
    EXPECT_NEAR(readings["Phase"].number, std::arg(z) * 180 / std::numbers::pi, 0.1);
    EXPECT_NEAR(readings["Resistance"].number, 10, 0.2);
    EXPECT_NEAR(readings["Reactance"].number, z.imag(), 0.002 * z.imag());
    EXPECT_NEAR(readings["Inductance"].number, z.imag() / w, 0.005 * z.imag() / w);
    EXPECT_FALSE(readings.Has("Capacitance"));
    EXPECT_NEAR(readings["VoltageThd"].number, 1.044, 0.02);
    EXPECT_TRUE(readings.Has("CurrentThd"));
    EXPECT_TRUE(readings.Has("VoltageReading")) << "beside the meters' readings";
    if (!windowOpen) continue;
    const Json& scope = Named(json["components"], "ScopeForm1");
    EXPECT_EQ(scope["caption"].string, "Osciloskop");
    EXPECT_EQ(ReadPngSize(scopePng).width, scope["width"].number);
    const std::string shown = Named(json["components"], "SeriesElementValue")["caption"].string;
    EXPECT_NE(shown.find(" mH"), std::string::npos) << shown;
  }
}

TEST_F(SnapshotTool, RefusesWhatItCannotDoWithAClearErrorAndNoPicture) {
  const struct {
    std::vector<std::string> actions;
    const char* named;  // what the error message must name
  } cases[] = {
      {{"jump:3"}, "jump:3"},
      {{"wait:soon"}, "soon"},
      {{"click:NoSuchItem"}, "NoSuchItem"},
      {{"set:Panel3=5"}, "Panel3"},
      {{"click:Button203"}, "not visible"},  // the sweep panel is closed
      {{"png:"}, "no file name"},
      {{"export:"}, "no file name"},
      {{"open:"}, "no file name"},
      {{"report:"}, "no file name"},
      {{"grab:Panel3=x.png"}, "cannot be grabbed as a window"},
      {{"grab:DeviceDialog"}, "expected grab:FORM=FILE"},
      {{"click:DeviceOk"}, "no component named 'DeviceOk'"},  // the dialog was never opened
      {{"click:SoundCardItem", "click:DeviceCancel", "click:DeviceOk"}, "not visible"},
      {{"resize:800"}, "expected resize:WIDTHxHEIGHT"},
      {{"resize:800x0"}, "above zero"},
      {{"resize:x600"}, "not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions.front());
    const ToolRun run = Snapshot(c.actions);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    EXPECT_EQ(ReadPngSize(files_.png).width, 0u);
  }
}

// The experiment through open:, save: and report:, and in the JSON. A file another program writes
// opens read-only with a notice, and one that is not an experiment is refused untouched.
TEST_F(SnapshotTool, ReachesTheExperimentAndItsFile) {
  const TempFolder folder("tk7snapshot");
  // The tool's settings and data go to a folder of their own: the experiment it opens is the one
  // its next start would reopen.
  const ScopedVariable config("XDG_CONFIG_HOME", (folder.Path() / "config").string());
  const ScopedVariable data("XDG_DATA_HOME", (folder.Path() / "data").string());
  const std::string lab = MakeExperimentFile((folder.Path() / "lab.tk7exp").string(), 2, 7);
  const std::string copy = (folder.Path() / "copy.tk7exp").string();
  const std::string report = (folder.Path() / "report.pdf").string();
  {
    const auto writer = ExperimentFile::Open(lab, true);  // this program writes it
    ASSERT_TRUE(writer.file && writer.file->Writable());
    ASSERT_EQ(Snapshot({"open:" + lab}).exitCode, 0);
    const Json json = ReadJson();
    const Json& experiment = json["experiment"];
    EXPECT_EQ(experiment["path"].string, lab);
    EXPECT_TRUE(experiment["readOnly"].boolean);
    ASSERT_EQ(experiment["runs"].array.size(), 2u);
    EXPECT_EQ(experiment["runs"].array[1]["name"].string, "run 2");
    EXPECT_EQ(experiment["runs"].array[1]["points"].number, 7);
    ASSERT_EQ(json["messages"].array.size(), 1u);
    EXPECT_EQ(json["messages"].array[0].string,
              "Experiment „lab.tk7exp“ právě zapisuje jiný program: je otevřen jen pro čtení.");
  }
  ASSERT_EQ(Snapshot({"open:" + lab, "save:" + copy, "report:" + report}).exitCode, 0);
  const Json json = ReadJson();
  EXPECT_TRUE(json["messages"].array.empty());
  EXPECT_EQ(json["experiment"]["path"].string, copy);
  EXPECT_EQ(json["experiment"]["name"].string, "copy");
  EXPECT_FALSE(json["experiment"]["readOnly"].boolean);
  EXPECT_EQ(ContentsOf(copy).runs.size(), 2u);
  EXPECT_EQ(ReadFile(report).substr(0, 5), "%PDF-");

  const std::string junk = (folder.Path() / "junk.tk7exp").string();
  WriteBytes(junk, "time_s\r\n");
  ASSERT_EQ(Snapshot({"open:" + junk}).exitCode, 0);
  const Json refused = ReadJson();
  ASSERT_EQ(refused["messages"].array.size(), 1u);
  EXPECT_NE(refused["messages"].array[0].string.find("není experiment"), std::string::npos);
  EXPECT_TRUE(refused["experiment"]["runs"].array.empty());
  EXPECT_EQ(ReadFile(junk), "time_s\r\n");
}

}  // namespace
