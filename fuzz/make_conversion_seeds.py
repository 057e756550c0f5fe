#!/usr/bin/env python3
"""Writes the seed corpus of the in-memory conversion fuzz target.

    python3 fuzz/make_conversion_seeds.py DATA_DIR [OUT_DIR]

DATA_DIR holds the two public transfer files of the federal survey model
(bern-dm01-lv95.itf and solothurn-dm01-lv95.itf); OUT_DIR defaults to
fuzz/corpus/conversion_memory. Each seed is one input of the target (conversion_input.h):
an option byte, the original, a line "====", the mutation. The seeds are cut from the real
boundary lines, a few KB each, in French-model and German-cantonal-model variants, so that
the fuzzer starts inside area-geometry tables with real coordinates and with every way a
boundary line can meet the original: the same line, reversed, two lines joined where the
original has an end point, a moved vertex, rings started elsewhere or digitised again, arcs,
the undefined last attribute "@", a table the original does not hold, tables in another
order, tables that are never split, point tables that are emptied. The model, topic and
table lines come from fuzz/model_lines.h.

The output depends on the input files alone: running the script again gives the same bytes.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

FRENCH_MODEL = "MODL MD01MOMN95FR24F"
GERMAN_MODEL = "MODL DM01AVLV95FR24D"
SEPARATOR = "===="

# Option byte (conversion_input.h): bit 0 test mode, bits 1-3 and 4-6 the readers' buffer
# sizes (index into 4096, 1, 2, 3, 7, 16, 64, 512), bit 7 a small writer buffer.
PLAIN = 0x00
TEST_MODE = 0x01
SMALL_BUFFERS = (2 << 1) | (5 << 4) | 0x80  # 2-byte mutation, 16-byte original buffers


def read_catalogue():
    """The (German, French) topic lines and table lines of fuzz/model_lines.h."""
    text = open(os.path.join(HERE, "model_lines.h"), encoding="ascii").read()
    pairs = re.findall(r'\{"((?:MODL|TOPI|TABL) [^"]*)", "([^"]*)"\}', text)
    topics = [p for p in pairs if not p[0].startswith("TABL")]
    tables = [p for p in pairs if p[0].startswith("TABL")]
    assert len(topics) == 22 and len(tables) == 195, (len(topics), len(tables))
    return topics, tables


TOPICS, TABLES = read_catalogue()


class Boundary:
    """One boundary line: its OBJE line and its vertex lines (keyword and coordinates)."""

    def __init__(self, obje, vertices):
        self.obje = obje
        self.vertices = list(vertices)

    def coordinates(self, k):
        return self.vertices[k].split(" ", 1)[1]

    def first(self):
        return self.coordinates(0)

    def last(self):
        return self.coordinates(-1)

    def closed(self):
        return self.first() == self.last()

    def lines(self):
        return [self.obje] + self.vertices + ["ELIN"]

    def copy(self, obje=None):
        return Boundary(obje or self.obje, self.vertices)


def read_table(path, table):
    """The boundary lines of one table of a transfer file (bytes as Latin-1 text)."""
    lines = open(path, "rb").read().decode("latin-1").replace("\r\n", "\n").split("\n")
    start = lines.index("TABL " + table)
    boundaries = []
    current = None
    for line in lines[start + 1:]:
        if line == "ETAB":
            break
        if line.startswith("OBJE"):
            current = Boundary(line, [])
            boundaries.append(current)
        elif line == "ELIN":
            current = None
        elif current is not None:
            current.vertices.append(line)
    return boundaries


def read_objects(path, table, count):
    """The first `count` object lines of a table of points."""
    lines = open(path, "rb").read().decode("latin-1").replace("\r\n", "\n").split("\n")
    start = lines.index("TABL " + table)
    return [line for line in lines[start + 1:start + 1 + count] if line.startswith("OBJE")]


def moved(coordinates, millimetres):
    """The coordinates with the first one moved by a few millimetres, as text."""
    first, second = coordinates.split(" ")[:2]
    value = int(round(float(first) * 1000)) + millimetres
    return "%d.%03d %s" % (value // 1000, value % 1000, second)


def with_coordinates(vertex, coordinates):
    return vertex.split(" ", 1)[0] + " " + coordinates


def reversed_line(boundary):
    # STPT first, LIPT after it, the arc points with their coordinates.
    out = []
    for k, vertex in enumerate(reversed(boundary.vertices)):
        keyword = vertex.split(" ", 1)[0]
        if keyword != "ARCP":
            keyword = "STPT" if k == 0 else "LIPT"
        out.append(keyword + " " + vertex.split(" ", 1)[1])
    return Boundary(boundary.obje, out)


def rotated_ring(ring, shift):
    corners = ring.vertices[:-1]
    order = corners[shift:] + corners[:shift]
    out = []
    for k, vertex in enumerate(order):
        keyword = vertex.split(" ", 1)[0]
        keyword = "STPT" if k == 0 else ("ARCP" if keyword == "ARCP" else "LIPT")
        out.append(keyword + " " + vertex.split(" ", 1)[1])
    out.append("LIPT " + order[0].split(" ", 1)[1])
    return Boundary(ring.obje, out)


def redigitised(boundary, millimetres):
    """Every vertex moved a little: a line digitised again."""
    return Boundary(boundary.obje, [with_coordinates(v, moved(v.split(" ", 1)[1], millimetres))
                                    for v in boundary.vertices])


def with_last_attribute(boundary, attribute):
    identifier_and_attributes = boundary.obje.split(" ", 1)[1]
    head = boundary.obje.rsplit(" ", 1)[0] if " " in identifier_and_attributes else boundary.obje
    return Boundary(head + " " + attribute, boundary.vertices)


class Scenario:
    """Chooses real boundary lines of a table for each case, deterministically."""

    def __init__(self, boundaries, max_vertices=6):
        self.all = boundaries
        self.small = [b for b in boundaries if 2 <= len(b.vertices) <= max_vertices]
        self.by_end = {}
        for b in self.small:
            if not b.closed():
                self.by_end.setdefault(b.first(), []).append(b)
                self.by_end.setdefault(b.last(), []).append(b)

    def joinable(self, skip=0):
        """Two open lines where the first ends where the second starts (or ends)."""
        found = 0
        for a in self.small:
            if a.closed():
                continue
            for b in self.by_end.get(a.last(), []):
                if b is a or b.closed():
                    continue
                if found == skip:
                    return a, b
                found += 1
        raise ValueError("no two lines meet")

    def pairs(self, count):
        """The first `count` pairs of lines that meet, as joinable gives them."""
        return [self.joinable(k) for k in range(count)]

    def ring(self, skip=0, max_vertices=8):
        rings = [b for b in self.all if b.closed() and 5 <= len(b.vertices) <= max_vertices
                 and not any(v.startswith("ARCP") for v in b.vertices)]
        return rings[skip]

    def arc(self, skip=0):
        arcs = [b for b in self.small if any(v.startswith("ARCP") for v in b.vertices)
                and not b.closed()]
        return arcs[skip]

    def open_line(self, skip=0, min_vertices=3):
        lines = [b for b in self.small if not b.closed() and len(b.vertices) >= min_vertices
                 and not any(v.startswith("ARCP") for v in b.vertices)]
        return lines[skip]


def joined(a, b):
    """The line a followed by b, which starts (or ends) where a ends: one line whose inner
    vertex is an end point of both."""
    tail = b.vertices if b.first() == a.last() else reversed_line(b).vertices
    return Boundary(a.obje, a.vertices + ["LIPT " + v.split(" ", 1)[1] for v in tail[1:]])


def reconciled_pair(scenario, skip=0):
    """Original and mutation boundary lines of one table: every case once."""
    a, b = scenario.joinable(skip)
    same = scenario.open_line(skip + 3)
    turned = scenario.open_line(skip + 5)
    shifted = scenario.open_line(skip + 7)
    longer = scenario.open_line(skip + 9)
    ring = scenario.ring(skip)
    again = scenario.ring(skip + 1)
    arc = scenario.arc(skip)
    new = scenario.open_line(skip + 11)

    original = [same, turned, shifted, longer, a, b, ring, again, arc]
    moved_vertex = shifted.copy()
    moved_vertex.vertices[1] = with_coordinates(
        moved_vertex.vertices[1], moved(shifted.coordinates(1), 7))
    one_more = longer.copy()
    one_more.vertices = longer.vertices[:2] + [longer.vertices[1].replace("STPT", "LIPT")] + \
        longer.vertices[2:]
    arc_moved = arc.copy()
    arc_at = next(k for k, v in enumerate(arc.vertices) if v.startswith("ARCP"))
    arc_moved.vertices[arc_at] = with_coordinates(
        arc.vertices[arc_at], moved(arc.coordinates(arc_at), -4))
    mutation = [
        same,                                # kept
        reversed_line(turned),               # kept, reversed
        moved_vertex,                        # marked
        one_more,                            # marked: one vertex more
        joined(a, b),                        # marked and split where b starts
        rotated_ring(ring, 2),               # takes the original ring's vertices
        redigitised(again, 2),               # takes the original ring's vertices
        arc_moved,                           # kept: arc points pass
        redigitised(new, 5000),              # not in the original: marked
    ]
    return original, mutation


def boundary_lines(boundaries):
    return [line for b in boundaries for line in b.lines()]


def header(comment, model):
    return ["SCNT", comment, "////", "MTID INTERLIS1", model]


def french_file(comment, tables):
    """A French-model file: `tables` maps a topic index to [(French table line, lines)]."""
    lines = header(comment, FRENCH_MODEL)
    # Every topic up to the last one used, in model order, so that the topics are counted.
    for index in range(1, max(tables) + 1):
        lines.append(TOPICS[index][1])
        for table_line, body in tables.get(index, []):
            lines += [table_line] + body + ["ETAB"]
        lines.append("ETOP")
    return lines + ["EMOD", "ENDE"]


def german_file(comment, contents, last_position):
    """A German-cantonal-model file with every topic and table up to catalogue position
    `last_position` (1-based) in model order, so that the renaming reaches them; `contents`
    maps a position to the lines of that table, every other table is empty."""
    # The topic of each table: a table belongs to the topic whose first table comes at or
    # before it; the topics' first tables follow the catalogue.
    topic_starts = {1: 1, 10: 2, 19: 3, 28: 4, 49: 5, 65: 6, 72: 7, 82: 8, 103: 9, 115: 10,
                    119: 11, 128: 12, 133: 13, 138: 14, 139: 15, 145: 16, 148: 17, 151: 18,
                    163: 19, 176: 20, 187: 21}
    lines = header(comment, GERMAN_MODEL)
    for position in range(1, last_position + 1):
        if position in topic_starts:
            if position > 1:
                lines.append("ETOP")
            lines.append(TOPICS[topic_starts[position]][0])
        lines += [TABLES[position - 1][0]] + contents.get(position, []) + ["ETAB"]
    lines += ["ETOP", "EMOD", "ENDE"]
    return lines


def seed(options, original, mutation, original_end="\r\n", mutation_end="\r\n"):
    data = bytes([options])
    data += "".join(line + original_end for line in original).encode("latin-1")
    data += (SEPARATOR + "\r\n").encode("ascii")
    data += "".join(line + mutation_end for line in mutation).encode("latin-1")
    return data


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "corpus", "conversion_memory")
    bern = os.path.join(data, "bern-dm01-lv95.itf")
    solothurn = os.path.join(data, "solothurn-dm01-lv95.itf")

    land = Scenario(read_table(bern, "BoFlaeche_Geometrie"))
    parcels = Scenario([with_last_attribute(b, str(int(b.obje.split()[1]) % 3))
                        for b in read_table(bern, "Liegenschaft_Geometrie")])
    surfaces = Scenario(read_table(bern, "Flaechenelement_Geometrie"), max_vertices=8)
    solothurn_land = Scenario(read_table(solothurn, "BoFlaeche_Geometrie"))
    points = read_objects(bern, "Grenzpunkt", 4)

    land_original, land_mutation = reconciled_pair(land)
    parcel_original, parcel_mutation = reconciled_pair(parcels, skip=1)
    # Parcels keep the undefined last attribute "@" of the real file here and there.
    parcel_mutation[0] = with_last_attribute(parcel_mutation[0], "@")
    # Element_surfacique_Geometrie is never split: two joined rings' lines stay one.
    surface_original = [surfaces.ring(0), surfaces.ring(1), surfaces.ring(2)]
    surface_mutation = [rotated_ring(surfaces.ring(0), 1), surfaces.ring(1),
                        redigitised(surfaces.ring(2), 3)]
    so_original, so_mutation = reconciled_pair(solothurn_land)

    land_fr = ("TABL SurfaceCS_Geometrie", boundary_lines(land_original))
    point_fr = ("TABL Point_particulier", points)
    parcel_fr = ("TABL Bien_fonds_Geometrie", boundary_lines(parcel_original))
    original_fr = french_file("original, land cover and parcels",
                              {4: [land_fr, point_fr], 8: [parcel_fr]})

    seeds = {}
    # French model on both sides: land cover, points, parcels.
    # The point table before the nomenclature is emptied, the one after it (pipelines) kept.
    mutation_fr = french_file("mutation, land cover and parcels", {
        4: [("TABL SurfaceCS_Geometrie", boundary_lines(land_mutation)),
            ("TABL Point_particulier", points)],
        8: [("TABL Bien_fonds_Geometrie", boundary_lines(parcel_mutation))],
        9: [("TABL Point_particulier", points[:2])]})
    seeds["fr-land-cover-and-parcels"] = seed(PLAIN, original_fr, mutation_fr)
    seeds["fr-land-cover-and-parcels-test-mode-small-buffers"] = seed(
        TEST_MODE | SMALL_BUFFERS, original_fr, mutation_fr)

    # The original lacks the land cover: its lines are all marked, the parcels still found.
    original_without = french_file("original without land cover", {8: [parcel_fr]})
    seeds["fr-table-missing-from-original"] = seed(PLAIN, original_without, mutation_fr)
    # The original holds the parcels before the land cover: the later table is not found.
    original_swapped = french_file("original, parcels first", {4: [parcel_fr], 8: [land_fr]})
    seeds["fr-tables-in-another-order"] = seed(PLAIN, original_swapped, mutation_fr)

    # German cantonal model, renamed on the way; land cover and the emptied point tables.
    land_de = german_file("mutation, land cover", {
        39: boundary_lines(land_mutation), 47: points, 48: points[:1]}, 48)
    seeds["de-land-cover"] = seed(PLAIN, original_fr, land_de)
    seeds["de-land-cover-test-mode-small-buffers"] = seed(
        TEST_MODE | SMALL_BUFFERS, original_fr, land_de)
    # Up to the parcels, with surface elements (never split) on the way.
    original_de_two = french_file("original, surface elements and parcels", {
        5: [("TABL Element_surfacique_Geometrie", boundary_lines(surface_original))],
        8: [parcel_fr]})
    parcels_de = german_file("mutation, surface elements and parcels", {
        53: boundary_lines(surface_mutation), 97: boundary_lines(parcel_mutation)}, 97)
    seeds["de-surface-elements-and-parcels"] = seed(PLAIN, original_de_two, parcels_de)

    # Tables never split: the joined line of the land cover, as rights' boundary lines.
    no_split_original = french_file("original, rights", {
        8: [("TABL DDP_Geometrie", boundary_lines(land_original))]})
    no_split_mutation = french_file("mutation, rights", {
        8: [("TABL DDP_Geometrie", boundary_lines(land_mutation))]})
    seeds["fr-never-split"] = seed(PLAIN, no_split_original, no_split_mutation)

    # The second real file: LF line ends and a comment line in the header.
    so_original_lines = french_file("AGI SO Interlis Converter v0.0.1", {
        4: [("TABL SurfaceCS_Geometrie", boundary_lines(so_original))]})
    so_mutation_lines = french_file("AGI SO Interlis Converter v0.0.1", {
        4: [("TABL SurfaceCS_Geometrie", boundary_lines(so_mutation))]})
    seeds["fr-lf-line-ends"] = seed(PLAIN, so_original_lines, so_mutation_lines, "\n", "\n")

    # VD model: its surface elements are an area table only after the topic with index 5.
    # (Nothing is emptied in a VD-model file.)
    def vd_file(comment, tables):
        return ["MODL MD01MOVD" if line == FRENCH_MODEL else line
                for line in french_file(comment, tables)]
    surfaces_vd = ("TABL Element_surfacique_Geometrie", boundary_lines(surface_mutation))
    vd = vd_file("VD model, mutation", {5: [surfaces_vd, ("TABL Point_particulier", points)],
                                        9: [surfaces_vd]})
    vd_original = vd_file("VD model, original", {9: [(
        "TABL Element_surfacique_Geometrie", boundary_lines(surface_original))]})
    seeds["vd-model"] = seed(PLAIN, vd_original, vd)

    # A larger table: more reference lines than fit into one block of the fuzz build's
    # chunked arrays (64 lines); the mutation's lines run along several of them.
    short = [b for b in land.small if len(b.vertices) == 2 and not b.closed()][:72]
    many_original = french_file("original, many short lines", {
        4: [("TABL SurfaceCS_Geometrie", boundary_lines(short))]})
    many_mutation = french_file("mutation, lines along them", {
        4: [("TABL SurfaceCS_Geometrie", boundary_lines(
            [short[71], reversed_line(short[66]), short[3]] +
            [joined(a, b) for a, b in land.pairs(4)]))]})
    seeds["fr-many-reference-lines"] = seed(PLAIN, many_original, many_mutation)

    # Refused input and a cut-off file.
    refused = mutation_fr[:]
    at = refused.index("TABL SurfaceCS_Geometrie") + 1
    refused[at + 1:at + 1] = ["ELIN"]  # the first boundary line loses its vertices
    del refused[at + 2:refused.index("ELIN", at + 2) + 1]
    seeds["fr-boundary-line-without-vertices"] = seed(PLAIN, original_fr, refused)
    cut = mutation_fr[:mutation_fr.index("TABL Bien_fonds_Geometrie") + 4]
    seeds["fr-cut-off-inside-a-boundary-line"] = seed(PLAIN, original_fr, cut)

    # The example pair of the repository, as it is.
    example = os.path.join(ROOT, "examples")
    with open(os.path.join(example, "original.itf"), "rb") as f:
        example_original = f.read()
    with open(os.path.join(example, "mutation.itf"), "rb") as f:
        example_mutation = f.read()
    seeds["example-pair"] = bytes([PLAIN]) + example_original + b"====\r\n" + example_mutation

    os.makedirs(out, exist_ok=True)
    for name in sorted(seeds):
        with open(os.path.join(out, name), "wb") as f:
            f.write(seeds[name])
        print("%-52s %6d bytes" % (name, len(seeds[name])))


if __name__ == "__main__":
    main()
