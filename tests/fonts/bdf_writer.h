// Small bitmap fonts in the BDF text format, written by the tests: one fixed
// pixel size, glyphs given as rows of '#' (set) and '.' (clear).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct BdfGlyph {
  int code;
  int advance;
  int x_offset, y_offset;  // of the bitmap's bottom-left corner from the pen on the baseline
  std::vector<std::string> rows;
};

struct BdfLayout {
  int pixel_size = 10;
  int ascent = 8, descent = 2;
  std::vector<BdfGlyph> glyphs;
};

inline std::string MakeBdf(const BdfLayout& f) {
  std::string out;
  char line[160];
  auto add = [&](const char* fmt, auto... args) {
    std::snprintf(line, sizeof line, fmt, args...);
    out += line;
  };
  add("STARTFONT 2.1\nFONT -ostrel-test-medium-r-normal--%d-%d-72-72-c-80-iso10646-1\n", f.pixel_size,
      f.pixel_size * 10);
  add("SIZE %d 72 72\nFONTBOUNDINGBOX %d %d 0 %d\n", f.pixel_size, f.pixel_size, f.ascent + f.descent,
      -f.descent);
  add("STARTPROPERTIES 5\nPIXEL_SIZE %d\nRESOLUTION_X 72\nRESOLUTION_Y 72\n", f.pixel_size);
  add("FONT_ASCENT %d\nFONT_DESCENT %d\nENDPROPERTIES\nCHARS %zu\n", f.ascent, f.descent, f.glyphs.size());
  for (const BdfGlyph& g : f.glyphs) {
    const int w = g.rows.empty() ? 0 : int(g.rows[0].size()), h = int(g.rows.size());
    add("STARTCHAR U+%04X\nENCODING %d\nSWIDTH %d 0\nDWIDTH %d 0\n", g.code, g.code,
        g.advance * 72000 / (72 * f.pixel_size), g.advance);
    add("BBX %d %d %d %d\nBITMAP\n", w, h, g.x_offset, g.y_offset);
    for (const std::string& row : g.rows) {
      for (int byte = 0; byte < (w + 7) / 8; ++byte) {
        int bits = 0;
        for (int b = 0; b < 8; ++b)
          if (byte * 8 + b < w && row[size_t(byte * 8 + b)] == '#') bits |= 0x80 >> b;
        add("%02X", bits);
      }
      out += '\n';
    }
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return out;
}

// Three glyphs: 'A' 5 x 7, a 10 x 3 bar crossing a byte boundary in each row,
// and a space.
inline BdfLayout SampleBdf(int pixel_size = 10) {
  BdfLayout f;
  f.pixel_size = pixel_size;
  f.glyphs.push_back({'A', 6, 0, 0, {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"}});
  f.glyphs.push_back({'=', 11, 1, -1, {"#.#.#.#.##", "..........", "##......##"}});
  f.glyphs.push_back({' ', 4, 0, 0, {}});
  return f;
}
