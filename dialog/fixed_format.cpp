#include "dialog/fixed_format.hpp"
// placeholder
namespace polar {
void WriteFixed(TextSink& out, double, int, int) {
  out.Write("  0.000");
}
}  // namespace polar
