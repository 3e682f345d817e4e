#include "SnapshotReport.h"

#include "JsonWriter.h"
#include "shell/ExperimentKeeper.h"
#include "shell/ResultsText.h"
#include "shell/Unit1.h"

namespace {

void WriteRect(JsonWriter& json, const TRect& r) {
  json.BeginArray(true);
  json.Int(r.Left);
  json.Int(r.Top);
  json.Int(r.Width);
  json.Int(r.Height);
  json.EndArray();
}

void WriteControl(JsonWriter& json, const TControl& control) {
  json.Field("visible", control.Visible());
  json.Field("enabled", control.Enabled());
  const bool hasText = dynamic_cast<const TCustomEdit*>(&control) != nullptr ||
                       dynamic_cast<const TComboBox*>(&control) != nullptr;
  json.Field(hasText ? "text" : "caption", control.Text());
  if (auto* trackBar = dynamic_cast<const TTrackBar*>(&control)) {
    json.Field("position", trackBar->Position());
  }
  json.Field("hint", control.Hint());
  const auto* windowed = dynamic_cast<const TWinControl*>(&control);
  json.Field("tabStop", windowed != nullptr && windowed->TabStop());
  const auto* edit = dynamic_cast<const TEdit*>(&control);
  json.Field("readOnly", edit != nullptr && edit->ReadOnly());
  if (control.Parent() != nullptr) json.Field("parent", control.Parent()->Name());
  json.Field("left", control.Left());
  json.Field("top", control.Top());
  json.Field("width", control.Width());
  json.Field("height", control.Height());
  json.Key("png");
  WriteRect(json, control.BoundsInWindow());
}

void WriteComponent(JsonWriter& json, const TComponent& component) {
  json.BeginObject();
  json.Field("name", component.Name());
  json.Field("class", component.ClassName());
  if (auto* control = dynamic_cast<const TControl*>(&component)) {
    WriteControl(json, *control);
  } else if (auto* timer = dynamic_cast<const TTimer*>(&component)) {
    json.Field("enabled", timer->Enabled());
    json.Field("interval", timer->Interval());
  }
  json.EndObject();
}

// Every window of the program (the main window first, then the dialogs made so far), each
// followed by its components. Menu items are listed under "menu", with their own fields, rather
// than among the components; a window owned by another is listed in its own turn.
void WriteComponents(JsonWriter& json) {
  json.Key("components");
  json.BeginArray();
  for (const TForm* form : AllForms()) {
    WriteComponent(json, *form);
    for (int i = 0; i < form->ComponentCount(); ++i) {
      const TComponent& component = *form->Components(i);
      if (dynamic_cast<const TMenuItem*>(&component) == nullptr &&
          dynamic_cast<const TForm*>(&component) == nullptr) {
        WriteComponent(json, component);
      }
    }
  }
  json.EndArray();
}

// Depth first, in menu order; items of a drop-down name the title they hang under.
void WriteMenuItems(JsonWriter& json, const TMenuItem& parent, const String& parentName) {
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem& item = *parent.Items(i);
    json.BeginObject();
    json.Field("name", item.Name());
    json.Field("caption", item.Caption());
    json.Field("visible", item.Visible());
    json.Field("enabled", item.Enabled());
    json.Field("default", item.Default());
    json.Field("checked", item.Checked());
    if (!parentName.empty()) {
      json.Field("parent", parentName);
    } else {
      json.Key("png");  // a title of the menu bar
      WriteRect(json, item.TitleBoundsInWindow());
    }
    json.EndObject();
    WriteMenuItems(json, item, item.Name());
  }
}

// The live readings of the latest block, those it gives: the counted frequency (Hz), the
// fundamentals (V, mA), the impedance and its parts (ohm, degrees), whether they were divided by
// the card's response, the series C or L (F, H) and the distortion (%).
void WriteLiveReadings(JsonWriter& json, const LiveReadings& live) {
  const auto field = [&json](const char* name, const std::optional<double>& value) {
    if (value) json.Field(name, *value);
  };
  field("InputFrequency", live.frequencyHz);
  json.Field("FundamentalVoltage", live.voltage.rms);
  json.Field("FundamentalCurrent", live.current.rms);
  field("Impedance", live.impedanceOhm);
  json.Field("ImpedanceCorrected", live.responseCorrected);
  field("Phase", live.phaseDeg);
  field("Resistance", live.resistanceOhm);
  field("Reactance", live.reactanceOhm);
  field("Capacitance", live.seriesCapacitanceF);
  field("Inductance", live.seriesInductanceH);
  field("VoltageThd", live.voltage.distortionPercent);
  field("CurrentThd", live.current.distortionPercent);
}

void WriteReadings(JsonWriter& json, const TForm1& form) {
  json.Key("readings");
  json.BeginObject();
  json.Field("CurrentReading", form.Ammeter.Reading);
  json.Field("VoltageReading", form.Voltmeter.Reading);
  json.Field("SourceReading", form.Source.Reading);
  json.Field("GeneratorAmplitude", form.Generator.Amplitude);
  json.Field("GeneratorFrequency", form.Generator.Frequency);
  if (form.Live) WriteLiveReadings(json, *form.Live);
  json.EndObject();
}

// The experiment in use: its file, and each run as the results window lists it.
void WriteExperiment(JsonWriter& json, const TForm1& form) {
  json.Key("experiment");
  json.BeginObject();
  json.Field("path", form.Experiment->Path());
  json.Field("name", form.Experiment->Name());
  json.Field("readOnly", form.Experiment->ReadOnly());
  json.Field("notes", form.Runs.Notes());
  json.Key("runs");
  json.BeginArray();
  for (const RunStore::Entry& entry : form.Runs.Entries()) {
    json.BeginObject();
    json.Field("id", entry.id);
    json.Field("name", RunDisplayName(entry));
    json.Field("note", entry.run.note);
    json.Field("points", static_cast<std::int64_t>(entry.run.points.size()));
    json.Field("reference", entry.reference);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

void WritePictures(JsonWriter& json, const std::vector<SnapshotRecord::Picture>& pictures) {
  json.Key("pictures");
  json.BeginArray();
  for (const SnapshotRecord::Picture& picture : pictures) {
    json.BeginObject();
    json.Field("file", picture.file);
    json.Field("idlePasses", picture.idlePasses);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

std::string SnapshotJson(const TForm1& form, const SnapshotRecord& record) {
  JsonWriter json;
  json.BeginObject();
  WriteComponents(json);
  json.Key("menu");
  json.BeginArray();
  if (form.MainMenu1 != nullptr) WriteMenuItems(json, *form.MainMenu1->Items(), {});
  json.EndArray();
  WriteReadings(json, form);
  json.Key("messages");
  json.BeginArray();
  for (const std::string& message : record.messages) json.Str(message);
  json.EndArray();
  json.Field("idlePasses", record.idlePasses);
  WritePictures(json, record.pictures);
  WriteExperiment(json, form);
  json.EndObject();
  return json.Text();
}
