// A TrueType font checked before stb_truetype reads it. stb_truetype trusts every offset and
// count inside the file, so a cut-off or damaged font would make it read far outside the bytes.
// FontFile walks each structure stb_truetype reads (the table directory, head, hhea, maxp, hmtx,
// loca, every glyph outline, the character map, the kerning in kern and GPOS) against the file's
// size first. A font whose essential tables are broken is refused with a reason; a broken glyph
// only loses its outline; broken kerning is hidden from stb_truetype, so text is set unkerned.
// An outline is also one stb_truetype can draw: at most eight composites deep along its whole
// chain, every placed coordinate within 16 bits, and no point above the box the glyph declares.
//
// Only glyph indexes from glyphFor() (always below glyphCount()) may be handed to stb_truetype's
// glyph functions, and outlines only of glyphs with hasOutline().
#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class FontFile {
public:
    // False, with a few words in why, when the bytes are no font that can be read safely.
    bool open(std::string bytes, std::string& why);
    const stbtt_fontinfo& info() const { return info_; }
    int glyphCount() const { return glyphCount_; }
    // The glyph of a Unicode character; 0 (the missing-glyph box) when the font has none.
    int glyphFor(uint32_t codepoint) const;
    // Whether the glyph's outline may be drawn (it has one, and it was found sound).
    bool hasOutline(int glyph) const;

private:
    std::string bytes_;
    stbtt_fontinfo info_{};
    int glyphCount_ = 0;
    uint32_t charMap_ = 0;     // offset of the character map subtable stb_truetype chose
    uint32_t charMapEnd_ = 0;  // end of the cmap table
    int charMapFormat_ = 0;
    std::vector<uint8_t> outline_;  // per glyph: 1 when the outline may be drawn
};

}  // namespace tw
