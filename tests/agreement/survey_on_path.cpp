#include "tests/agreement/survey_on_path.hpp"

#include <cstring>

#include "numtext/double_to_text.hpp"
#include "survey/survey_values.hpp"
#include "tests/support/survey_run.hpp"

namespace agreement {

namespace {

static_assert(sizeof(polar::SurveyValues) == sizeof(Outcome::stored));

std::string Shown(double value) {
  polar::StringSink sink;
  polar::WriteFixed(sink, value, 7, 3);
  return sink.Text();
}

}  // namespace

#if POLAR_SOFT_EXTENDED
Outcome SoftPath(const Typed& typed) {
#else
Outcome HardwarePath(const Typed& typed) {
#endif
  const polar::testing::SurveyInput in{typed.Xs, typed.Ys, typed.XA, typed.YA, typed.rA,
                                       typed.XB, typed.YB, typed.rB, typed.rP, typed.d};
  const polar::SurveyValues v = polar::testing::ComputeSurvey(in);
  Outcome outcome{};
  std::memcpy(outcome.stored, &v, sizeof v);
  outcome.x_text = Shown(v.XP);
  outcome.y_text = Shown(v.YP);
  return outcome;
}

}  // namespace agreement
