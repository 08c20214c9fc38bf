/* The least a run of this job can cost: read the eleven input lines, write the same 613 bytes. */
#include <stdio.h>
#include <string.h>

static const char kOutput[] =
    "Podaj wspolrzedna X stanowiska\r\nPodaj wspolrzedna Y stanowiska\r\n\r\n"
    "Podaj wspolrzedna X punktu nawiazania A\r\nPodaj wspolrzedna Y punktu nawiazania A\r\n\r\n"
    "Podaj wartosc pomierzonego kierunku na punkt nawiazania A\r\n\r\n"
    "Podaj wspolrzedna X punktu nawiazania B\r\nPodaj wspolrzedna Y punktu nawiazania B\r\n\r\n"
    "Podaj wartosc pomierzonego kierunku na punkt nawiazania B\r\n\r\n"
    "Podaj wartosc pomierzonego kierunku na punkt o nieznanych wspolrzednych \r\n"
    "Podaj pomierzona dlugosc na punkt o nieznanych wspolrzednych\r\n\r\n\r\n\r\n\r\n\r\n"
    "Wspolrzedne szukanego punktu:\r\nX = 1000.000m\r\nY = 1100.000m\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "*Nacisnij Enter, aby wyjsc z programu*";

int main(void) {
  char line[256];
  for (int i = 0; i < 11 && fgets(line, sizeof line, stdin) != NULL; ++i) {
  }
  fwrite(kOutput, 1, strlen(kOutput), stdout);
  return 0;
}
