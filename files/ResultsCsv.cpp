#include "files/ResultsCsv.h"

#include "files/AtomicFile.h"
#include "files/CsvText.h"

namespace {

std::string Line(const ResultPoint& p) {
  const std::string fields[] = {
      CsvNumber(p.timeS),         CsvNumber(p.frequencyHz),    CsvNumber(p.sourceV),
      CsvNumber(p.voltageV),      CsvNumber(p.currentMa),      CsvNumber(p.impedanceOhm),
      CsvNumber(p.phaseDeg),      CsvNumber(p.resistanceOhm),  CsvNumber(p.reactanceOhm),
      CsvNumber(p.meterVoltageV), CsvNumber(p.meterCurrentMa),
  };
  return CsvLine(fields);
}

}  // namespace

std::string ResultsCsvText(const std::vector<ResultPoint>& points) {
  std::string text(kResultsCsvHeader);
  text += kCsvLineEnd;
  for (const ResultPoint& point : points) text += Line(point);
  return text;
}

std::optional<std::string> WriteResultsCsv(const std::string& path, const SweepRun& run) {
  return WriteFileAtomically(path, ResultsCsvText(run.points));
}
