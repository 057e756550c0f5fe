// Writes the files of the large-file check: an original file, a mutation file of a given
// size, or the converted mutation file that a correct conversion must give. The expected
// file is worked out here from what each line is meant to test, not by the converter.
//
//   large_file_gen original PATH
//   large_file_gen mutation PATH MIB
//   large_file_gen expected PATH MIB
//
// The mutation file (French model) holds an emptied point table and an area-geometry
// table near its start, about MIB MiB of copied lines (LF line ends), and behind them a
// second emptied point table and a second area-geometry table, whose boundary lines are
// matched, rewritten with "@", and split at an end point of the original. One boundary
// line of the late table holds more than 1 MiB of vertex lines, so that its vertex lines
// are read again from a position beyond 2 GiB that no buffer still holds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

class Output {
 public:
  Output(const char* path, bool expected) : m_expected(expected) {
    m_file = std::fopen(path, "wb");
    if (m_file == nullptr) {
      std::perror(path);
      std::exit(1);
    }
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 22);
  }
  ~Output() {
    if (std::fclose(m_file) != 0) {
      std::perror("close");
      std::exit(1);
    }
  }

  // One line of the mutation file, with its line end, and the lines that the conversion
  // turns it into (none for a dropped line), each ending in CR LF.
  void line(std::string_view text, std::initializer_list<std::string_view> converted,
            bool crlf = true) {
    if (m_expected) {
      for (const std::string_view out : converted) {
        put(out);
        put("\r\n");
      }
    } else {
      put(text);
      put(crlf ? "\r\n" : "\n");
    }
  }
  // A line that the conversion copies unchanged.
  void same(std::string_view text, bool crlf = true) { line(text, {text}, crlf); }
  // A line of the original file.
  void original(std::string_view text) {
    put(text);
    put("\r\n");
  }

 private:
  void put(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
      std::perror("write");
      std::exit(1);
    }
  }

  std::FILE* m_file = nullptr;
  bool m_expected;
};

void header(Output& out, bool original) {
  for (const char* text : {"SCNT", "Large file check", "////", "MTID INTERLIS1",
                           "MODL MD01MOMN95FR24F", "TOPI Points_fixesCategorie1"}) {
    original ? out.original(text) : out.same(text);
  }
}

void trailer(Output& out, bool original) {
  for (const char* text : {"ETOP", "EMOD", "ENDE"}) original ? out.original(text) : out.same(text);
}

// A point table of the topics before the nomenclature: its contents are dropped.
void emptiedTable(Output& out, const char* table, int lines) {
  out.same(table);
  char text[64];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(text, sizeof text, "OBJE %d 2600%03d.125 1200%03d.250 1", i, i % 1000, i % 997);
    out.line(text, {});
  }
  out.same("ETAB");
}

std::string vertex(const char* keyword, long x, const char* y) {
  return std::string(keyword) + " " + std::to_string(x) + ".000 " + y;
}

constexpr long kLongLineVertices = 50000;  // about 1.2 MiB of vertex lines
constexpr long kSplitVertex = 25000;

void writeOriginal(const char* path) {
  Output out(path, false);
  header(out, true);
  for (const char* text : {"TABL SurfaceCS_Geometrie",
                           "OBJE 1 1",
                           "STPT 100.000 100.000",
                           "LIPT 200.000 100.000",
                           "ELIN",
                           "OBJE 2 2",
                           "STPT 200.000 100.000",
                           "LIPT 200.000 200.000",
                           "ELIN",
                           "OBJE 3 r",
                           "STPT 0.000 0.000",
                           "LIPT 10.000 0.000",
                           "LIPT 10.000 10.000",
                           "LIPT 0.000 0.000",
                           "ELIN",
                           "ETAB",
                           "TABL Nom_local_Geometrie",
                           "OBJE 5 5",
                           "STPT 1000.000 1000.000",
                           "LIPT 2000.000 1000.000",
                           "ELIN",
                           "ETAB"}) {
    out.original(text);
  }
  trailer(out, true);
}

void writeMutation(const char* path, std::uint64_t mebibytes, bool expected) {
  Output out(path, expected);
  header(out, false);
  emptiedTable(out, "TABL Point_particulier", 1000);

  // Early area-geometry table.
  out.same("TABL SurfaceCS_Geometrie");
  // The first reference line in the opposite direction: kept.
  for (const char* text : {"OBJE 11 1", "STPT 200.000 100.000", "LIPT 100.000 100.000", "ELIN"}) {
    out.same(text);
  }
  // No counterpart: "@"; its inner vertex is an end point of the original: split there.
  out.line("OBJE 12 x", {"OBJE 12 @"});
  out.same("STPT 150.000 50.000");
  out.line("LIPT 200.000 200.000",
           {"LIPT 200.000 200.000", "ELIN", "OBJE 99999912 @", "STPT 200.000 200.000"});
  out.same("LIPT 250.000 250.000");
  out.same("ELIN");
  // A ring like the original's ring "r", elsewhere: takes the original ring's vertices.
  out.same("OBJE 13 r");
  out.line("STPT 50.000 50.000", {"STPT 0.000 0.000"});
  out.line("LIPT 60.000 50.000", {"LIPT 10.000 0.000"});
  out.line("LIPT 60.000 60.000", {"LIPT 10.000 10.000"});
  out.line("LIPT 50.000 50.000", {"LIPT 0.000 0.000"});
  out.same("ELIN");
  out.same("ETAB");

  // Copied lines with LF line ends, MIB MiB of them in the mutation file (counted there:
  // the expected file has one byte more per line).
  out.same("TABL Objet_divers_lineaire");
  const std::uint64_t target = mebibytes << 20;
  char text[96];
  for (std::uint64_t i = 0, bytes = 0; bytes < target; ++i) {
    const int length =
        std::snprintf(text, sizeof text, "OBJE %llu 2600%03u.%03u 1200%03u.%03u mur_%u",
                      static_cast<unsigned long long>(i), static_cast<unsigned>(i % 1000),
                      static_cast<unsigned>(i % 997), static_cast<unsigned>(i % 991),
                      static_cast<unsigned>(i % 983), static_cast<unsigned>(i % 97));
    out.same(std::string_view(text, static_cast<std::size_t>(length)), false);
    bytes += static_cast<std::uint64_t>(length) + 1;
  }
  out.same("ETAB");

  emptiedTable(out, "TABL PosPoint_particulier", 5000);

  // Late area-geometry table, beyond 2 GiB.
  out.same("TABL Nom_local_Geometrie");
  for (const char* text :
       {"OBJE 21 5", "STPT 1000.000 1000.000", "LIPT 2000.000 1000.000", "ELIN"}) {
    out.same(text);
  }
  out.line("OBJE 22 z", {"OBJE 22 @"});
  out.same("STPT 0.000 0.500");
  for (long i = 1; i < kLongLineVertices; ++i) {
    if (i == kSplitVertex) {
      out.line("LIPT 2000.000 1000.000",
               {"LIPT 2000.000 1000.000", "ELIN", "OBJE 100000022 @", "STPT 2000.000 1000.000"});
    } else {
      out.same(vertex("LIPT", i, "0.500"));
    }
  }
  out.same(vertex("LIPT", kLongLineVertices, "0.500"));
  out.same("ELIN");
  out.line("OBJE 23 q", {"OBJE 23 @"});
  for (const char* text : {"STPT 7.000 7.000", "LIPT 8.000 8.000", "ELIN", "ETAB"}) out.same(text);
  trailer(out, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "original") == 0) {
    writeOriginal(argv[2]);
    return 0;
  }
  if (argc == 4 &&
      (std::strcmp(argv[1], "mutation") == 0 || std::strcmp(argv[1], "expected") == 0)) {
    writeMutation(argv[2], std::strtoull(argv[3], nullptr, 10), argv[1][0] == 'e');
    return 0;
  }
  std::fprintf(stderr, "usage: %s original PATH | mutation PATH MIB | expected PATH MIB\n",
               argv[0]);
  return 2;
}
