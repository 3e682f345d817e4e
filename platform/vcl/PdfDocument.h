// A document to hand in, made as PDF: A4 pages with margins and page numbers, headings,
// paragraphs, a chart as it is drawn, and tables whose title row comes again on every page they
// run onto. It is made in memory and handed over as bytes, so the program writes it as it writes
// its other files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"

class TChart;

class TPdfDocument {
 public:
  // `title` is the PDF's own title, which a viewer shows.
  explicit TPdfDocument(const String& title);
  ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // Level 1 is the document's title, 2 a section's.
  void AddHeading(const String& text, int level);
  // Lines separated by "\n".
  void AddParagraph(const String& text);
  // The chart as it is drawn now, across the page's width.
  void AddChart(const TChart& chart);
  void AddTable(const std::vector<String>& titles, const std::vector<std::vector<String>>& rows);
  void AddPageBreak();

  // The whole PDF.
  std::string Bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
