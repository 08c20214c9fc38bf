// The lines polar-station writes: the points in either format, the orientation report's block.
#pragma once

#include <span>
#include <string_view>

#include "numtext/text_sink.hpp"
#include "survey/station.hpp"

namespace polar::station {

// The CSV format's first line, written once at the start of the output.
inline constexpr std::string_view kCsvHeader = "station,id,X,Y\r\n";

// One point without its line end: in the text format the id in a column of at least 12 bytes and
// X and Y to the millimetre in columns of 14; in CSV station,id,X,Y.
void WritePointText(TextSink& out, std::string_view id, double X, double Y);
void WritePointCsv(TextSink& out, std::string_view station, std::string_view id, double X, double Y);

// A station's orientation as the report shows it, its references in the order given; each line
// ends with LF.
struct ReportedReference {
  std::string_view id;
  const ReferenceSight* sight;
  Residual residual;
};
void WriteReportBlock(TextSink& out, std::string_view station, bool weighted, double mean,
                      std::span<const ReportedReference> refs);

// The reference whose residual is largest in magnitude, the first of equals: the one the report's
// last line and the residual limit name.
const ReportedReference& LargestResidual(std::span<const ReportedReference> refs);

}  // namespace polar::station
