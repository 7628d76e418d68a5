#!/usr/bin/python3
"""Writes the DXF fixtures of the point import tests with ezdxf, an
independent DXF writer. Run once with Debian's /usr/bin/python3; the output
is committed beside this script."""
import os
import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def survey(version, name):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    # A block holding POINTs, inserted once: its points are not model-space points.
    blk = doc.blocks.new(name="MARKER")
    blk.add_point((900.0, 900.0, 9.0))
    blk.add_point((901.0, 901.0, 9.5))
    msp.add_point((100.5, 200.25, 10.0))           # x = east, y = north
    msp.add_line((0, 0, 0), (10, 10, 0))
    msp.add_point((101.0, 201.0, 0.0))             # z = 0: left out
    msp.add_blockref("MARKER", (5, 5))
    msp.add_point((102.125, 202.5, -3.75), dxfattribs={"layer": "SURVEY"})
    msp.add_text("P", dxfattribs={"insert": (1, 1)})
    # A paper-space point.
    doc.layout("Layout1").add_point((7.0, 8.0, 9.0))
    if version != "R12":
        # A second paper-space layout keeps its entities in a block.
        doc.layouts.new("Layout2").add_point((17.0, 18.0, 19.0))
    msp.add_point((1e6 + 0.001, 5e6 + 0.002, 123.456))
    doc.saveas(os.path.join(HERE, name))


survey("R12", "survey_r12.dxf")
survey("R2000", "survey_r2000.dxf")
survey("R2010", "survey_r2010.dxf")
survey("R2018", "survey_r2018.dxf")

# All points at z = 0.
doc = ezdxf.new("R2010")
for i in range(3):
    doc.modelspace().add_point((i, i, 0.0))
doc.saveas(os.path.join(HERE, "flat_points.dxf"))

# Cut in the middle of the ENTITIES section.
with open(os.path.join(HERE, "survey_r2010.dxf"), "rb") as f:
    data = f.read()
cut = data.index(b"ENTITIES") + 200
with open(os.path.join(HERE, "truncated.dxf"), "wb") as f:
    f.write(data[:cut])

# Binary DXF.
doc = ezdxf.new("R2010")
doc.modelspace().add_point((1.0, 2.0, 3.0))
doc.saveas(os.path.join(HERE, "binary.dxf"), fmt="bin")
