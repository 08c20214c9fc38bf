/* station_gen POINTS [PER_STATION]: writes a station file of POINTS points to standard output,
   PER_STATION to a station (1000 by default), for polar-station and bench/station_floor.c. Each
   station has two to four reference points, each sighted with a milligrad or two of noise against
   one orientation offset, then its points: directions to 4 decimals, distances of 1 m to 2 km to
   the millimetre, coordinates to the centimetre on a grid of millions of metres, as a surveyor's
   field book has them. The same arguments give the same bytes on every run: the numbers come from
   a fixed 64-bit generator and are written from whole units by integer arithmetic. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static unsigned long long state = 0x9E3779B97F4A7C15ULL;

/* xorshift64*: uniform 64-bit words from a fixed start. */
static unsigned long long Next(void) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1DULL;
}

static long long Below(long long n) {
  return (long long)(Next() % (unsigned long long)n);
}

/* Whole units written with `places` decimals: centimetres as metres, ten-thousandths of a grad. */
static void PutFixed(long long units, int places) {
  long long scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  printf(" %s%lld.%0*lld", units < 0 ? "-" : "", llabs(units) / scale, places, llabs(units) % scale);
}

/* A direction in grads brought into [0, 400) as ten-thousandths. */
static long long Reading(double grads) {
  long long units = llround(grads * 10000) % 4000000;
  return units < 0 ? units + 4000000 : units;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: station_gen POINTS [PER_STATION]\n", stderr);
    return 2;
  }
  const long long points = atoll(argv[1]);
  const long long per_station = argc > 2 ? atoll(argv[2]) : 1000;
  if (points < 0 || per_station <= 0) return 2;
  printf("# %lld points, %lld a station\n", points, per_station);
  long long id = 100000;
  for (long long station = 1, left = points; left > 0; ++station) {
    const long long Xs = 500000000 + Below(100000000); /* centimetres */
    const long long Ys = 400000000 + Below(400000000);
    printf("station S%lld", station);
    PutFixed(Xs, 2);
    PutFixed(Ys, 2);
    putchar('\n');
    const double offset = (double)Below(4000000) / 10000;
    const long long refs = 2 + Below(3);
    for (long long r = 1; r <= refs; ++r) {
      const long long dX = Below(400000) - 200000; /* up to 2 km either way */
      const long long dY = Below(400000) - 200000;
      const double azimuth = atan2((double)dY, (double)dX) * (200 / 3.14159265358979323846);
      const double noise = (double)(Below(41) - 20) / 10000; /* up to 2 milligrads */
      printf("ref R%lld", r);
      PutFixed(Xs + dX, 2);
      PutFixed(Ys + dY, 2);
      PutFixed(Reading(azimuth - offset + noise), 4);
      putchar('\n');
    }
    const long long here = left < per_station ? left : per_station;
    for (long long p = 0; p < here; ++p) {
      printf("point %lld", ++id);
      PutFixed(Below(4000000), 4);
      PutFixed(1000 + Below(1999000), 3);
      putchar('\n');
    }
    left -= here;
  }
  return ferror(stdout) || fflush(stdout) != 0 ? 1 : 0;
}
