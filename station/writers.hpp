// The lines polar-station writes: the points in either format, the orientation report's block.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "numtext/text_sink.hpp"
#include "station/events.hpp"
#include "station/known_lists.hpp"

namespace polar::station {

// The CSV format's first line, written once at the start of the output.
inline constexpr std::string_view kCsvHeader = "station,id,X,Y\r\n";

// One point without its line end: in the text format the id in a column of at least 12 bytes and
// X and Y to the millimetre in columns of 14; in CSV station,id,X,Y.
void WritePointText(TextSink& out, std::string_view id, double X, double Y);

// The same line built at `at`, which has kPointLineRoom bytes, for an output that takes text in
// place: its end, or null where the id is longer than 64 bytes or a coordinate is not one the
// integer path writes (WritePointText then writes the line). The bytes after the end are scratch.
inline constexpr std::size_t kPointLineRoom = 128;
char* PointTextLine(char* at, std::string_view id, double X, double Y);
void WritePointCsv(TextSink& out, std::string_view station, std::string_view id, double X, double Y);

// The CSV format's first line where the run has heights or codes.
inline constexpr std::string_view kCsvHeightsHeader = "station,id,X,Y,H,code\r\n";

// A point's height and code after its X and Y: in the text format H to the millimetre in a column
// of 14 (blanks for none, where a code follows) and the code after a blank; in CSV two more fields,
// empty for none.
void WriteHeightText(TextSink& out, const std::optional<double>& H, std::string_view code);
void WriteHeightCsv(TextSink& out, const std::optional<double>& H, std::string_view code);

// The CSV header of the design points set out, and the one where a design point has a height.
inline constexpr std::string_view kStakeoutCsvHeader = "station,id,azimuth,direction,distance\r\n";
inline constexpr std::string_view kStakeoutCsvHeightsHeader = "station,id,azimuth,direction,distance,height,dH\r\n";

// A design point set out, without its line end. In the text format the station's id and the
// point's each in a column of at least 12 bytes, the azimuth and the circle reading as AngleText
// shows them in columns of 10, the distance to the millimetre in one of 12; where the point has a
// height, its height and its height over the instrument in columns of 12 and 10. In CSV
// station,id,azimuth,direction,distance, then with `heights` the height and dH, empty for none.
void WriteSetOutText(TextSink& out, const DesignPointSetOut& point);
void WriteSetOutCsv(TextSink& out, const DesignPointSetOut& point, bool heights);

// A point of the CAD programs' point file, without its line end: id,northing,easting,height,code
// (X is the northing), the height to the millimetre or empty, the fields quoted as in CSV.
void WritePointPnezd(TextSink& out, std::string_view id, double X, double Y, const std::optional<double>& H,
                     std::string_view code);

// A DXF R12 drawing of the points: its opening, each point as a POINT at (easting, northing,
// height) and a TEXT of its id there, on the layer its code names (layer 0 without one), and its
// closing. Every line ends with CR LF.
inline constexpr std::string_view kDxfOpening = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
inline constexpr std::string_view kDxfClosing = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
void WritePointDxf(TextSink& out, std::string_view id, double X, double Y, const std::optional<double>& H,
                   std::string_view code);
// A code as a DXF R12 layer name: letters, digits, $, - and _ kept (letters in upper case, as R12
// names are), every other byte _, at most 31 bytes; "0" for none.
std::string DxfLayer(std::string_view code);

// An angle in grads as the report shows it: rounded to four decimals, then brought into [0, 400)
// by whole turns on its digits, exactly, so that -92.6703 reads 307.3297 and 399.99999 reads
// 0.0000; the value itself is unchanged. A value written in the exponent form, or not finite, is
// shown as written.
std::string AngleText(double grads);

// A residual or a deviation as the report shows it: rounded to one decimal, and without the sign
// of a value that rounds to zero.
std::string ResidualText(double value);

// A station's orientation as the report shows it, its references in the order given, and where the
// coordinates of the station and of each reference were computed in the run, if they were; each
// line ends with LF.
void WriteReportBlock(TextSink& out, const StationOriented& station);

// The ids of a station sighted more than once, with how often and the spreads of their directions
// (cc) and measured distances (mm), in the order of their records; each line ends with LF.
void WriteSpreadBlock(TextSink& out, std::string_view station, std::span<const RepeatedSight> repeated);

// A known list's report: its points and which column went to which axis, then the columns ignored
// (each name cut to 16 bytes, the first three named); where it would pass 80 columns it goes on,
// indented by two, on a line of its own. Each line ends with LF.
//   list k.csv: 3 points; id 'Name', X 'North', Y 'East', H 'Elev'; ignored 'Date'
//   list k.txt: 2 points; no header, by position: id, X, Y, H, code
//   list k.gsi: 3 points from GSI blocks
void WriteKnownListReport(TextSink& out, const KnownListRead& list);

}  // namespace polar::station
