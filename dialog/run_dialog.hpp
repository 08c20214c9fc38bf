// The run: every prompt, read, computation and write, in their fixed order, once.
#pragma once

#include <array>
#include <string_view>

#include "dialog/console.hpp"
#include "survey/survey_values.hpp"

namespace polar {

// The prompts of the ten values, in the order the dialog asks for them: the station's X and Y; A's
// X, Y and the direction measured to it; B's likewise; the direction and the distance to the new
// point. The ninth ends with a blank (see RunDialog).
inline constexpr std::array<std::string_view, 10> kValuePrompts = {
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

// Walks the whole dialog over `values`; returns after the final wait for Enter, or leaves by the
// first error.
void RunDialog(Console& console, SurveyValues& values);

// The same walk, keeping in `value_at` the number (1 to 10) of the value whose prompt it wrote last,
// 0 before the first. A run that fails stops there: value entry at the value it reads, a
// computation at the last value read before it.
void RunDialog(Console& console, SurveyValues& values, int& value_at);

}  // namespace polar
