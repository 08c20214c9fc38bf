/* station_floor [REPORT]: the station file of polar-station read and computed as a user would write
   it in C, the floor for its speed: lines by fgets, fields by strtok, numbers by strtod, the
   formulas in double with atan2, sin and cos, the points by printf("%.3f") in polar-station's text
   layout on standard output, a shorter orientation report to REPORT (standard error without it).
   Standard input only; no checks beyond a field count and strtod's end. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_REFS 64

static const double kPi = 3.14159265358979323846;

struct Ref {
  char id[65];
  double distance, azimuth, orientation;
};

static double Number(const char* text, int* ok) {
  char* end;
  const double value = strtod(text, &end);
  if (end == text || *end != '\0') *ok = 0;
  return value;
}

int main(int argc, char** argv) {
  FILE* report = argc > 1 ? fopen(argv[1], "w") : stderr;
  if (report == NULL) return 1;
  char line[4096];
  char station[65] = "";
  double Xs = 0, Ys = 0, mean = 0;
  struct Ref refs[MAX_REFS];
  int count = 0, oriented = 0, have_station = 0, status = 0;
  long number = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    ++number;
    char* hash = strchr(line, '#');
    if (hash != NULL) *hash = '\0';
    char* field[6];
    int n = 0;
    for (char* t = strtok(line, " \t\r\n"); t != NULL && n < 6; t = strtok(NULL, " \t\r\n")) field[n++] = t;
    if (n == 0) continue;
    int ok = 1;
    if (strcmp(field[0], "station") == 0 && n == 4) {
      snprintf(station, sizeof station, "%s", field[1]);
      Xs = Number(field[2], &ok);
      Ys = Number(field[3], &ok);
      count = 0;
      oriented = 0;
      have_station = ok;
    } else if (strcmp(field[0], "ref") == 0 && n == 5 && have_station && !oriented && count < MAX_REFS) {
      struct Ref* r = &refs[count];
      const double dX = Number(field[2], &ok) - Xs;
      const double dY = Number(field[3], &ok) - Ys;
      const double direction = Number(field[4], &ok);
      snprintf(r->id, sizeof r->id, "%s", field[1]);
      r->distance = sqrt(dX * dX + dY * dY);
      r->azimuth = atan2(dY, dX) * 200 / kPi;
      if (r->azimuth <= 0) r->azimuth += 400;
      r->orientation = r->azimuth - direction;
      count += ok;
    } else if (strcmp(field[0], "point") == 0 && n == 4 && have_station && count > 0) {
      if (!oriented) {
        /* Each constant within half a turn of the first, then their mean. */
        double sum = 0;
        for (int i = 0; i < count; ++i) {
          double o = refs[i].orientation;
          while (o - refs[0].orientation > 200) o -= 400;
          while (o - refs[0].orientation < -200) o += 400;
          sum += o;
        }
        mean = sum / count;
        fprintf(report, "station %s: %d references, plain mean\n", station, count);
        fputs("  ref                  distance       azimuth   orientation   residual   deviation\n", report);
        double largest = 0;
        for (int i = 0; i < count; ++i) {
          double cc = refs[i].orientation - mean;
          while (cc > 200) cc -= 400;
          while (cc < -200) cc += 400;
          cc *= 10000;
          if (fabs(cc) > fabs(largest)) largest = cc;
          fprintf(report, "  %-18s %10.3f%14.4f%14.4f%8.1f cc%9.1f mm\n", refs[i].id, refs[i].distance, refs[i].azimuth,
                  refs[i].orientation, cc, cc / 10000 * kPi / 200 * refs[i].distance * 1000);
        }
        fprintf(report, "  mean %.4f, %d references, largest residual %.1f cc\n", mean, count, largest);
        oriented = 1;
      }
      const double direction = Number(field[2], &ok);
      const double distance = Number(field[3], &ok);
      if (ok) {
        const double t = (mean + direction) * kPi / 200;
        printf("%-11s  %14.3f %14.3f\n", field[1], Xs + distance * cos(t), Ys + distance * sin(t));
      }
    } else {
      ok = 0;
    }
    if (!ok) {
      fprintf(stderr, "station_floor: line %ld refused\n", number);
      status = 1;
    }
  }
  if (fflush(stdout) != 0 || ferror(stdout)) return 1;
  return status;
}
