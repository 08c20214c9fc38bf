// The dialog's fixed texts as a user sees them, to build the expected bytes of whole runs.
#pragma once

#include <string>
#include <string_view>

namespace polar::testing {

inline constexpr std::string_view kPrompts[10] = {
    "Podaj wspolrzedna X stanowiska",
    "Podaj wspolrzedna Y stanowiska",
    "Podaj wspolrzedna X punktu nawiazania A",
    "Podaj wspolrzedna Y punktu nawiazania A",
    "Podaj wartosc pomierzonego kierunku na punkt nawiazania A",
    "Podaj wspolrzedna X punktu nawiazania B",
    "Podaj wspolrzedna Y punktu nawiazania B",
    "Podaj wartosc pomierzonego kierunku na punkt nawiazania B",
    "Podaj wartosc pomierzonego kierunku na punkt o nieznanych wspolrzednych ",
    "Podaj pomierzona dlugosc na punkt o nieznanych wspolrzednych",
};
inline constexpr std::string_view kClosingPrompt = "*Nacisnij Enter, aby wyjsc z programu*";

inline std::string Line(std::string_view text = {}) {
  return std::string(text) + "\r\n";
}

// Everything written up to and including the prompt for value `count` (1 to 10), with the empty
// lines that come before it.
inline std::string DialogThroughPrompt(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Empty lines follow the station, each reference point's coordinates and each direction to one.
    if (i == 2 || i == 4 || i == 5 || i == 7 || i == 8) out += Line();
    out += Line(kPrompts[i]);
  }
  return out;
}

// The whole output of a run that ends normally with the result lines `x_line` and `y_line`.
inline std::string CompleteRun(std::string_view x_line, std::string_view y_line) {
  std::string out = DialogThroughPrompt(10);
  for (int i = 0; i < 5; ++i) out += Line();
  out += Line("Wspolrzedne szukanego punktu:");
  out += Line(x_line);
  out += Line(y_line);
  for (int i = 0; i < 6; ++i) out += Line();
  out += kClosingPrompt;
  return out;
}

// The ten values of the worked example, each on its own line, and the Enter for the final wait.
inline constexpr std::string_view kExampleInput = "1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100\n\n";

}  // namespace polar::testing
