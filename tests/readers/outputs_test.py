#!/usr/bin/python3
"""polar-station's outputs as the programs that read them read them: the DXF drawing by ezdxf (as a
CAD program opens it, audited), the CSV and the PNEZD point file by Python's csv module. Each
reads back the points the station computes, by the axes each format states.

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


def run(program, fmt):
    done = subprocess.run([program, "--format", fmt], input=STATION.encode(), capture_output=True, check=True)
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

    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "points.dxf")
        with open(path, "wb") as drawing:
            drawing.write(run(program, "dxf"))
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
            check(POINTS[text.dxf.text] == (y, x) and z == 0, f"the DXF point {text.dxf.text} at {x} {y} {z}")
            check(tuple(text.dxf.insert) == (x, y, z), f"the DXF text {text.dxf.text} at {text.dxf.insert}")
            check(point.dxf.layer == "0", f"the DXF layer {point.dxf.layer}")


main()
