#!/usr/bin/env python3
"""A GSI-16 field file for polar-station's benchmarks: the coordinate blocks of two references, then
setups of a station (84, 85), its two references sighted and PER_SETUP points, each sight in DMS
(units digit 4) with its zenith angle (22) and slope distance (31, mm), CR LF line ends; from a
fixed seed, so that every run writes the same file.

Usage: bench/gsi_gen.py SIGHTS [PER_SETUP] > FILE
"""
import random
import sys


def word(index, info, value):
    return f"{index:02d}{info}{'-' if value < 0 else '+'}{abs(value):016d}"


def block(number, point_id, *words):
    return " ".join([f"*11{number % 10000:04d}+{point_id:0>16}", *words])


def main():
    sights = int(sys.argv[1])
    per_setup = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    random.seed(20261217)
    lines = [
        block(1, "A", word(81, "..10", 1100000), word(82, "..10", 1100000)),
        block(2, "B", word(81, "..10", 1100000), word(82, "..10", 900000)),
    ]
    number = 3
    written = 0
    while written < sights:
        lines.append(block(number, f"S{number}", word(84, "..10", 1000000), word(85, "..10", 1000000)))
        lines.append(block(number + 1, "A", word(21, ".104", 4500000), word(22, ".104", 900000)))
        lines.append(block(number + 2, "B", word(21, ".104", 13500000), word(22, ".104", 900000)))
        number += 3
        for _ in range(min(per_setup, sights - written)):
            hz = random.randint(0, 359) * 100000 + random.randint(0, 59) * 1000 + random.randint(0, 599)
            zenith = random.randint(80, 99) * 100000 + random.randint(0, 59) * 1000
            lines.append(block(number, f"P{written}", word(21, ".104", hz), word(22, ".104", zenith),
                               word(31, "..00", random.randint(1000, 900000))))
            number += 1
            written += 1
    sys.stdout.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
