#!/usr/bin/python3
"""polar-station's outputs as the programs that read them read them: the DXF drawing by ezdxf (as a
CAD program opens it, audited), the CSV and the PNEZD point file by Python's csv module. Each
reads back the points the station computes, by the axes each format states; the CSV of design
points set out, its columns by their header's names.

    outputs_test.py POLAR_STATION
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

import ezdxf

# Station S1 at (1000, 1000), oriented by A and B; 101 lies at X 1000, Y 1100 and 102 at X 900,
# Y 1000.
STATION = "station S1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\npoint 101 50 100\npoint 102 150 100\n"
POINTS = {"101": (1000.0, 1100.0), "102": (900.0, 1000.0)}

# The same station from a GSI-8 file, at height 100 with an instrument 1.5 m high: 101 and 102
# sighted level at 100 m, 101 coded TREE. Each lies at 100 + 1.5 + (1 - 0.13) 100^2 / (2 R), 101.501.
GSI = (
    "110001+0000000A 81..10+01100000 82..10+01100000\n"
    "110002+0000000B 81..10+01100000 82..10+00900000\n"
    "110003+000000S1 84..10+01000000 85..10+01000000 86..10+00100000 88..10+00001500\n"
    "110004+0000000A 21.102+00000000 22.102+10000000\n"
    "110005+0000000B 21.102+10000000 22.102+10000000\n"
    "110006+00000101 21.102+05000000 22.102+10000000 31..00+00100000 71....+0000TREE\n"
    "110007+00000102 21.102+15000000 22.102+10000000 31..00+00100000\n"
)
HEIGHTS = {"101": (101.501, "TREE"), "102": (101.501, "")}

# Design points, one with a height and one without, quoted where CSV must quote: set out from the
# GSI station, oriented 50 at height 100 with the instrument 1.5 m high, P1 lies at azimuth 50 (the
# reading 0), 70.711 m away and 0.3 m below the instrument's axis; "P,2" at azimuth 200, reading 150.
DESIGN = 'id,X,Y,H\nP1,1050,1050,101.2\n"P,2",900,1000,\n'
SETTING_OUT = {
    "P1": {"station": "S1", "azimuth": 50.0, "direction": 0.0, "distance": 70.711, "height": 101.2, "dH": -0.3},
    "P,2": {"station": "S1", "azimuth": 200.0, "direction": 150.0, "distance": 100.0, "height": None, "dH": None},
}


def run(program, fmt, source=STATION, more=()):
    done = subprocess.run([program, "--format", fmt, *more], input=source.encode(), capture_output=True, check=True)
    return done.stdout


def check(condition, what):
    if not condition:
        sys.exit(f"outputs_test: {what}")


def main():
    program = sys.argv[1]

    rows = list(csv.DictReader(io.StringIO(run(program, "csv").decode(), newline="")))
    check([r["id"] for r in rows] == ["101", "102"], f"the CSV's ids: {rows}")
    for r in rows:
        check((float(r["X"]), float(r["Y"])) == POINTS[r["id"]], f"the CSV's point {r}")

    rows = list(csv.reader(io.StringIO(run(program, "pnezd").decode(), newline="")))
    check([r[0] for r in rows] == ["101", "102"], f"the PNEZD file's ids: {rows}")
    for r in rows:
        check(len(r) == 5 and (float(r[1]), float(r[2])) == POINTS[r[0]], f"the PNEZD file's point {r}")

    rows = list(csv.DictReader(io.StringIO(run(program, "csv", GSI).decode(), newline="")))
    check([r["id"] for r in rows] == ["101", "102"], f"the CSV's ids with heights: {rows}")
    for r in rows:
        check((float(r["X"]), float(r["Y"])) == POINTS[r["id"]], f"the CSV's point with its height {r}")
        check((float(r["H"]), r["code"]) == HEIGHTS[r["id"]], f"the CSV's height and code {r}")

    rows = list(csv.reader(io.StringIO(run(program, "pnezd", GSI).decode(), newline="")))
    for r in rows:
        check((float(r[3]), r[4]) == HEIGHTS[r[0]], f"the PNEZD file's height and code {r}")

    check_setting_out(program)

    check_dxf(program, STATION, {"101": 0.0, "102": 0.0}, {"101": "0", "102": "0"})
    check_dxf(program, GSI, {"101": 101.501, "102": 101.501}, {"101": "TREE", "102": "0"})


def check_setting_out(program):
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "design.csv")
        with open(path, "w", encoding="ascii") as design:
            design.write(DESIGN)
        text = run(program, "csv", GSI, ("--stakeout", path)).decode()
    reader = csv.DictReader(io.StringIO(text, newline=""))
    rows = list(reader)
    columns = ["station", "id", "azimuth", "direction", "distance", "height", "dH"]
    check(reader.fieldnames == columns, f"the setting out's header: {reader.fieldnames}")
    check([r["id"] for r in rows] == list(SETTING_OUT), f"the setting out's ids: {rows}")
    for r in rows:
        read = {name: (float(r[name]) if r[name] else None) for name in columns[2:]}
        check(dict(read, station=r["station"]) == SETTING_OUT[r["id"]], f"the setting out of {r}")


def check_dxf(program, source, heights, layers):
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "points.dxf")
        with open(path, "wb") as drawing:
            drawing.write(run(program, "dxf", source))
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
        check(not auditor.errors and not auditor.fixes, f"the DXF audit: {auditor.errors} {auditor.fixes}")
        check(doc.dxfversion == "AC1009", f"the DXF version {doc.dxfversion}")
        entities = list(doc.modelspace())
        points = [e for e in entities if e.dxftype() == "POINT"]
        texts = [e for e in entities if e.dxftype() == "TEXT"]
        check(len(points) == 2 and len(texts) == 2 and len(entities) == 4, f"the DXF entities: {entities}")
        for point, text in zip(points, texts):
            x, y, z = point.dxf.location
            # The drawing's x is the easting, Y; its y the northing, X.
            name = text.dxf.text
            check(POINTS[name] == (y, x) and z == heights[name], f"the DXF point {name} at {x} {y} {z}")
            check(tuple(text.dxf.insert) == (x, y, z), f"the DXF text {name} at {text.dxf.insert}")
            check(point.dxf.layer == text.dxf.layer == layers[name], f"the DXF layer {point.dxf.layer} of {name}")


main()
