/*
 * Builds the CSV from kResultColumns: the header from their names, then one line per point with a
 * field per column. WriteResultsCsv writes it through WriteFileAtomically.
 */
#include "files/ResultsCsv.h"

#include "files/AtomicFile.h"
#include "files/CsvText.h"
#include "measure/ResultColumns.h"

namespace {

std::string Field(const ResultColumn& column, const ResultPoint& point) {
  if (column.format == ColumnFormat::Note) {
    // The note column holds the note's name, or an empty field when the point has none.
    const NoteText* note = NoteOf(point);
    return note ? note->name : "";
  }
  // Every other column is a number, formatted by CsvNumber from the column's getter.
  return CsvNumber(column.get(point));
}

std::string Line(const ResultPoint& point) {
  std::array<std::string, kResultColumns.size()> fields;
  for (std::size_t i = 0; i < kResultColumns.size(); ++i)
    fields[i] = Field(kResultColumns[i], point);
  return CsvLine(fields);
}

}  // namespace

std::string ResultsCsvHeader() {
  std::string header;
  for (const ResultColumn& column : kResultColumns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header;
}

std::string ResultsCsvText(const std::vector<ResultPoint>& points) {
  std::string text = ResultsCsvHeader();
  // The header comes without a line end, so it is added here; with no points the text is the
  // header line alone.
  text += kCsvLineEnd;
  for (const ResultPoint& point : points) text += Line(point);
  return text;
}

std::optional<std::string> WriteResultsCsv(const std::string& path, const SweepRun& run) {
  return WriteFileAtomically(path, ResultsCsvText(run.points));
}
