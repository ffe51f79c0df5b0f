#include "engine/core/font_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tw {

namespace {

// Bounds-checked big-endian reads over one range of the file. Every check is done in 64 bits,
// so no offset or count from the file can wrap around.
struct Bytes {
    const uint8_t* data = nullptr;
    uint64_t size = 0;

    // Compares by subtraction, and only once at <= size holds, so size - at cannot go below zero.
    // With size 10, at 8 and length 4, the test is 4 <= 2 and fails. The readers below do no check
    // of their own: callers must have covered the bytes with has() first.
    bool has(uint64_t at, uint64_t length) const { return at <= size && length <= size - at; }
    uint16_t u16(uint64_t at) const {
        return static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
    }
    int16_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(uint64_t at) const {
        return (static_cast<uint32_t>(data[at]) << 24) |
               (static_cast<uint32_t>(data[at + 1]) << 16) |
               (static_cast<uint32_t>(data[at + 2]) << 8) | data[at + 3];
    }
};

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
    // Unlike offset, this points at the 16-byte directory entry, whose first four bytes are the
    // table's name.
    uint64_t record = 0;  // where its directory entry is, to hide it from stb_truetype
    bool found = false;
};

// A view of one table: reads are relative to its start and may not leave it.
Bytes viewOf(const Bytes& file, const Table& table) {
    // Does not test the range itself; open() has already held every directory entry against the
    // file size.
    return Bytes{file.data + table.offset, table.length};
}

// Composites within composites: stb_truetype recurses once per level, so the chain below a
// glyph is counted along its whole length, not only from wherever the check happened to start.
constexpr int kMaxCompositeDepth = 8;
// Points of one glyph with all its components: far above any real letter, and low enough that
// composites nested into each other cannot multiply into millions of points.
constexpr uint64_t kMaxGlyphPoints = 1u << 16;

// The coordinates stb_truetype's vertices of a glyph hold, in font units.
struct Extent {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void add(int x, int y) {
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void add(const Extent& other) {
        if (other.empty) return;
        add(other.minX, other.minY);
        add(other.maxX, other.maxY);
    }
};

// A component's placement as stb_truetype reads and applies it: in single precision, each
// coordinate scaled once more by the length of its axis, then cut to 16 bits.
struct Placement {
    float mtx[6] = {1, 0, 0, 1, 0, 0};

    // The extent of `from` once placed, or false when a coordinate would not fit in 16 bits
    // (converting it would be undefined). Each placed coordinate only grows or only shrinks
    // with x and with y, rounding included, so the corners bound every vertex.
    bool place(const Extent& from, Extent& to) const {
        if (from.empty) return true;
        const float m = static_cast<float>(std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]));
        const float n = static_cast<float>(std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]));
        for (int x : {from.minX, from.maxX}) {
            for (int y : {from.minY, from.maxY}) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const float px = m * (mtx[0] * fx + mtx[2] * fy + mtx[4]);
                const float py = n * (mtx[1] * fx + mtx[3] * fy + mtx[5]);
                if (!(fits(px) && fits(py))) return false;
                to.add(static_cast<int>(px), static_cast<int>(py));
            }
        }
        return true;
    }
    // Also false for a value that is no number.
    static bool fits(float v) { return v > -32768.0f && v < 32767.0f; }
};

// A simple glyph's contours, flags and coordinates lie within its bytes; gives its points and
// their extent, the coordinates decoded as stb_truetype decodes them.
bool checkSimpleGlyph(const Bytes& g, int contours, uint64_t& points, Extent& outline) {
    const uint64_t endsAt = 10;
    if (!g.has(endsAt, 2u * contours + 2)) return false;
    int last = -1;
    std::vector<uint64_t> starts;
    starts.reserve(static_cast<size_t>(contours));
    for (int c = 0; c < contours; ++c) {
        const int end = g.u16(endsAt + 2u * c);
        if (end <= last) return false;
        starts.push_back(static_cast<uint64_t>(last + 1));
        last = end;
    }
    const uint64_t n = static_cast<uint64_t>(last) + 1;
    const uint64_t instructions = g.u16(endsAt + 2u * contours);
    uint64_t at = endsAt + 2u * contours + 2 + instructions;
    std::vector<uint8_t> flags;
    flags.reserve(static_cast<size_t>(n));
    while (flags.size() < n) {
        if (!g.has(at, 1)) return false;
        const uint8_t flag = g.data[at++];
        flags.push_back(flag);
        if (flag & 8) {
            if (!g.has(at, 1)) return false;
            for (int repeat = g.data[at++]; repeat > 0 && flags.size() < n; --repeat) {
                flags.push_back(flag);
            }
        }
    }
    uint64_t coordinates = 0;
    for (uint8_t flag : flags) {
        coordinates += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        coordinates += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
    }
    if (!g.has(at, coordinates)) return false;
    // A contour that starts off the curve borrows its next point; stb_truetype reads it even
    // when the contour is the last point of the glyph.
    for (uint64_t start : starts) {
        if (!(flags[start] & 1) && start + 1 >= n) return false;
    }
    // Each coordinate is a step from the one before, a byte (its sign in the flag) or a 16-bit
    // number, kept in 16 bits.
    auto decode = [&](uint8_t shortBit, uint8_t sameBit, std::vector<int16_t>& out) {
        int64_t v = 0;
        for (uint8_t flag : flags) {
            if (flag & shortBit) {
                const int step = g.data[at++];
                v += (flag & sameBit) ? step : -step;
            } else if (!(flag & sameBit)) {
                v += g.s16(at);
                at += 2;
            }
            out.push_back(static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff)));
        }
    };
    std::vector<int16_t> xs, ys;
    xs.reserve(flags.size());
    ys.reserve(flags.size());
    decode(2, 16, xs);
    decode(4, 32, ys);
    for (size_t i = 0; i < xs.size(); ++i) outline.add(xs[i], ys[i]);
    points = n;
    return true;
}

class GlyphChecker {
public:
    GlyphChecker(const Bytes& glyf, const Bytes& loca, bool longOffsets, int count)
        : glyf_(glyf), loca_(loca), long_(longOffsets), glyphs_(static_cast<size_t>(count)) {}

    // Whether stb_truetype may draw the glyph: every glyph below it sound, at most
    // kMaxCompositeDepth composites deep along any chain, every coordinate within 16 bits and
    // none above the glyph's own box. Each glyph is looked at once however many composites use it,
    // and without recursion, so a chain of any length costs no stack.
    bool sound(int root) {
        std::vector<int> path{root};
        while (!path.empty()) {
            Glyph& glyph = glyphs_[static_cast<size_t>(path.back())];
            if (glyph.state == kUnread) read(path.back(), glyph);
            if (glyph.state != kVisiting) {
                path.pop_back();
                continue;
            }
            if (glyph.next < glyph.components.size()) {
                const int component = glyph.components[glyph.next].glyph;
                const uint8_t state = glyphs_[static_cast<size_t>(component)].state;
                if (state == kUnread) {
                    path.push_back(component);
                } else if (state == kVisiting) {
                    glyph.state = kBroken;  // it contains itself
                } else {
                    ++glyph.next;
                }
                continue;
            }
            combine(glyph);
            path.pop_back();
        }
        return glyphs_[static_cast<size_t>(root)].state == kSound;
    }

private:
    static constexpr uint8_t kUnread = 0, kVisiting = 1, kSound = 2, kBroken = 3;

    struct Component {
        int glyph = 0;
        Placement placement;
    };
    struct Glyph {
        uint8_t state = kUnread;
        int height = 0;                     // composites below it along its longest chain
        uint64_t points = 0;                // with all its components
        Extent outline;                     // the points its edges are made of
        Extent values;                      // every coordinate stb_truetype computes for it
        int top = 0;                        // of its own box: stb_truetype sizes its bitmap by it
        std::vector<Component> components;  // of a composite, until it is combined
        size_t next = 0;                    // the first component not yet resolved
    };

    // Short tables store half the offset, so an entry of 300 means byte 600. check() also asks for
    // glyph + 1, which is why open() demands one entry more than there are glyphs.
    uint64_t offsetOf(int glyph) const {
        return long_ ? loca_.u32(4u * static_cast<uint64_t>(glyph))
                     : 2u * static_cast<uint64_t>(loca_.u16(2u * static_cast<uint64_t>(glyph)));
    }

    // Its own bytes: a simple glyph is then sound or broken, a composite waits for its parts.
    void read(int index, Glyph& glyph) {
        glyph.state = kBroken;
        const uint64_t begin = offsetOf(index), end = offsetOf(index + 1);
        if (begin == end) {  // no outline (a space)
            glyph.state = kSound;
            return;
        }
        if (end < begin || end > glyf_.size || end - begin < 10) return;
        const Bytes g{glyf_.data + begin, end - begin};
        glyph.top = g.s16(8);
        const int contours = g.s16(0);
        if (contours == 0) {
            glyph.state = kSound;
            return;
        }
        if (contours > 0) {
            if (!checkSimpleGlyph(g, contours, glyph.points, glyph.outline)) return;
            glyph.values = glyph.outline;
            glyph.values.add(0, 0);  // the unused control point of a straight edge
            if (fitsUnderItsTop(glyph)) glyph.state = kSound;
            return;
        }
        uint64_t at = 10;
        for (bool more = true; more;) {
            if (!g.has(at, 4)) return;
            const uint16_t flags = g.u16(at);
            Component c;
            c.glyph = g.u16(at + 2);
            at += 4;
            // Without x/y offsets stb_truetype stops on an assertion.
            if (!(flags & 2)) return;
            if (!g.has(at, (flags & 1) ? 4 : 2)) return;
            float* mtx = c.placement.mtx;
            if (flags & 1) {
                mtx[4] = g.s16(at);
                mtx[5] = g.s16(at + 2);
                at += 4;
            } else {
                mtx[4] = static_cast<int8_t>(g.data[at]);
                mtx[5] = static_cast<int8_t>(g.data[at + 1]);
                at += 2;
            }
            const int scales = (flags & 8) ? 1 : (flags & 64) ? 2 : (flags & 128) ? 4 : 0;
            if (!g.has(at, 2u * scales)) return;
            auto f2dot14 = [&](int i) { return static_cast<float>(g.s16(at + 2u * i)) / 16384.0f; };
            if (scales == 1) {
                mtx[0] = mtx[3] = f2dot14(0);
                mtx[1] = mtx[2] = 0;
            } else if (scales == 2) {
                mtx[0] = f2dot14(0);
                mtx[1] = mtx[2] = 0;
                mtx[3] = f2dot14(1);
            } else if (scales == 4) {
                for (int i = 0; i < 4; ++i) mtx[i] = f2dot14(i);
            }
            at += 2u * scales;
            if (c.glyph >= static_cast<int>(glyphs_.size())) return;
            glyph.components.push_back(c);
            more = (flags & 32) != 0;
        }
        glyph.state = kVisiting;
    }

    // A composite whose parts are all resolved.
    void combine(Glyph& glyph) {
        glyph.state = kBroken;
        for (const Component& c : glyph.components) {
            const Glyph& part = glyphs_[static_cast<size_t>(c.glyph)];
            if (part.state != kSound) return;
            glyph.height = std::max(glyph.height, part.height + 1);
            glyph.points += part.points;
            if (glyph.height > kMaxCompositeDepth || glyph.points > kMaxGlyphPoints) return;
            if (!c.placement.place(part.outline, glyph.outline) ||
                !c.placement.place(part.values, glyph.values)) {
                return;
            }
        }
        std::vector<Component>().swap(glyph.components);
        if (fitsUnderItsTop(glyph)) glyph.state = kSound;
    }

    // stb_truetype sizes a glyph's bitmap by the box its bytes declare. An edge wholly above
    // that bitmap trips its rasteriser (an assertion, or an edge skipped in a release build);
    // edges beside or below it are clipped, and real fonts round their boxes there.
    static bool fitsUnderItsTop(const Glyph& glyph) {
        return glyph.outline.empty || glyph.outline.maxY <= glyph.top;
    }

    Bytes glyf_, loca_;
    bool long_;
    std::vector<Glyph> glyphs_;
};

// The highest index a coverage table can give (-1 when none), or false when it overruns.
bool checkCoverage(const Bytes& t, uint64_t at, int64_t& maxIndex) {
    maxIndex = -1;
    if (!t.has(at, 4)) return false;
    const uint16_t format = t.u16(at);
    const uint64_t count = t.u16(at + 2);
    if (format == 1) {
        if (!t.has(at + 4, 2 * count)) return false;
        maxIndex = static_cast<int64_t>(count) - 1;
    } else if (format == 2) {
        if (!t.has(at + 4, 6 * count)) return false;
        for (uint64_t r = 0; r < count; ++r) {
            const uint64_t rec = at + 4 + 6 * r;
            const int64_t start = t.u16(rec), last = t.u16(rec + 2), first = t.u16(rec + 4);
            // A range covering glyphs 10 to 14 with first index 3 reaches 3 + 14 - 10 = 7.
            // Reversed ranges cover no glyph and are passed over.
            if (last >= start) maxIndex = std::max(maxIndex, first + last - start);
        }
    }
    return true;  // other formats give no index at all
}

// Format 1 lists one two-byte class per glyph after a six-byte header; format 2 lists six-byte
// ranges after four bytes. Only the extent is tested, not the class values.
bool checkClassDef(const Bytes& t, uint64_t at) {
    if (!t.has(at, 2)) return false;
    const uint16_t format = t.u16(at);
    if (format == 1) return t.has(at, 6) && t.has(at + 6, 2u * t.u16(at + 4));
    if (format == 2) return t.has(at, 4) && t.has(at + 4, 6u * t.u16(at + 2));
    return true;
}

// Pair adjustments, exactly as far as stb_truetype follows them.
bool checkGpos(const Bytes& t) {
    if (!t.has(0, 10)) return false;
    if (t.u16(0) != 1 || t.u16(2) != 0) return true;  // a version it does not read
    const uint64_t list = t.u16(8);
    if (!t.has(list, 2)) return false;
    const uint64_t lookups = t.u16(list);
    if (!t.has(list + 2, 2 * lookups)) return false;
    for (uint64_t i = 0; i < lookups; ++i) {
        // Offsets nest: lookups count from the lookup list, subtables from their lookup, and
        // coverage, pair sets and class tables from their subtable.
        const uint64_t lookup = list + t.u16(list + 2 + 2 * i);
        if (!t.has(lookup, 6)) return false;
        if (t.u16(lookup) != 2) continue;
        const uint64_t subtables = t.u16(lookup + 4);
        if (!t.has(lookup + 6, 2 * subtables)) return false;
        for (uint64_t s = 0; s < subtables; ++s) {
            const uint64_t table = lookup + t.u16(lookup + 6 + 2 * s);
            if (!t.has(table, 4)) return false;
            int64_t maxIndex = -1;
            if (!checkCoverage(t, table + t.u16(table + 2), maxIndex)) return false;
            if (maxIndex < 0) continue;
            const uint16_t format = t.u16(table);
            if (format == 1) {
                if (!t.has(table, 10)) return false;
                // Value formats 4 and 0 mean one two-byte advance for the first glyph and nothing
                // for the second. The record sizes used below hold for that combination alone, so
                // others are passed over.
                if (t.u16(table + 4) != 4 || t.u16(table + 6) != 0) continue;
                const uint64_t sets = t.u16(table + 8);
                // Follows the coverage, not the declared number of sets. A highest index of 5 with
                // 3 sets needs six offsets, each leading to a readable pair count, while the pairs
                // themselves are required for the first three only.
                const uint64_t offsets = static_cast<uint64_t>(maxIndex) + 1;
                if (!t.has(table + 10, 2 * offsets)) return false;
                for (uint64_t c = 0; c < offsets; ++c) {
                    const uint64_t pairs = table + t.u16(table + 10 + 2 * c);
                    if (!t.has(pairs, 2)) return false;
                    if (c < sets && !t.has(pairs + 2, 4u * t.u16(pairs))) return false;
                }
            } else if (format == 2) {
                if (!t.has(table, 16)) return false;
                if (t.u16(table + 4) != 4 || t.u16(table + 6) != 0) continue;
                if (!checkClassDef(t, table + t.u16(table + 8))) return false;
                if (!checkClassDef(t, table + t.u16(table + 10))) return false;
                // One two-byte value per pair of classes. The product is formed in 64 bits because
                // two 16-bit counts can overflow an int.
                const uint64_t records = uint64_t{t.u16(table + 12)} * t.u16(table + 14);
                if (!t.has(table + 16, 2 * records)) return false;
            }
        }
    }
    return true;
}

bool checkKern(const Bytes& t) {
    if (!t.has(0, 12)) return false;
    if (t.u16(2) < 1 || t.u16(8) != 1) return true;  // nothing stb_truetype reads further
    // Six-byte pairs start at byte 18 of the table, behind the table header and the first
    // subtable's header; their count is at byte 10.
    return t.has(18, 6u * t.u16(10));
}

// The character-map subtable stb_truetype would choose: the last Unicode one.
bool chooseCharMap(const Bytes& cmap, uint64_t& subtable) {
    if (!cmap.has(0, 4)) return false;
    const uint64_t records = cmap.u16(2);
    if (!cmap.has(4, 8 * records)) return false;
    // Zero can stand for "none found" because offset 0 is the cmap header itself. The chosen
    // offset is not yet checked against the table; checkCharMap does that.
    subtable = 0;
    for (uint64_t i = 0; i < records; ++i) {
        const uint64_t rec = 4 + 8 * i;
        const uint16_t platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
        const bool unicode =
            platform == STBTT_PLATFORM_ID_UNICODE ||
            (platform == STBTT_PLATFORM_ID_MICROSOFT &&
             (encoding == STBTT_MS_EID_UNICODE_BMP || encoding == STBTT_MS_EID_UNICODE_FULL));
        if (unicode) subtable = cmap.u32(rec + 4);
    }
    return subtable != 0;
}

bool checkCharMap(const Bytes& cmap, uint64_t at, int& format) {
    if (!cmap.has(at, 2)) return false;
    format = cmap.u16(at);
    switch (format) {
        case 0:
            return cmap.has(at, 6 + 256);
        case 4:
            // Four two-byte arrays plus two bytes of padding: 3 segments need 26 bytes after the
            // 14-byte header. The glyph array behind them is not covered here, so glyphFor checks
            // each read from it.
            return cmap.has(at, 14) && cmap.has(at + 14, 8u * (cmap.u16(at + 6) / 2) + 2);
        case 6:
            return cmap.has(at, 10) && cmap.has(at + 10, 2u * cmap.u16(at + 8));
        case 12:
        case 13:
            return cmap.has(at, 16) && cmap.has(at + 16, 12u * uint64_t{cmap.u32(at + 12)});
        default:
            // The accepted formats must match the cases in glyphFor, which relies on these
            // extents.
            return false;
    }
}

// The tables open() reads, found in the file's table directory.
enum TableName { kCmap, kHead, kHhea, kHmtx, kMaxp, kLoca, kGlyf, kKern, kGpos, kTableCount };
constexpr const char* kTableNames[kTableCount] = {"cmap", "head", "hhea", "hmtx", "maxp",
                                                  "loca", "glyf", "kern", "GPOS"};
struct Tables {
    Table found[kTableCount];
};

// The header and the table directory: every table inside the file, every essential one there
// and long enough for its fixed fields.
bool readDirectory(const Bytes& file, Tables& tables, std::string& why) {
    if (!file.has(0, 12)) {
        why = "too short for a font";
        return false;
    }
    const uint32_t version = file.u32(0);
    if (version != 0x00010000u && version != 0x74727565u /* "true" */) {
        why = "not a TrueType font with outlines";
        return false;
    }
    const uint64_t count = file.u16(4);
    if (!file.has(12, 16 * count)) {
        why = "table directory cut off";
        return false;
    }
    Table* found = tables.found;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t rec = 12 + 16 * i;
        if (!file.has(file.u32(rec + 8), file.u32(rec + 12))) {
            why = "table " +
                  std::string(reinterpret_cast<const char*>(file.data + rec),
                              static_cast<size_t>(4)) +
                  " lies outside the file";
            return false;
        }
        for (int t = 0; t < kTableCount; ++t) {
            // stb_truetype takes the first entry of a name; so do we.
            if (found[t].found || std::memcmp(file.data + rec, kTableNames[t], 4) != 0) continue;
            found[t] = Table{file.u32(rec + 8), file.u32(rec + 12), rec, true};
        }
    }
    const uint64_t minimum[] = {4, 54, 36, 4, 6, 2, 0};
    for (int t = kCmap; t <= kGlyf; ++t) {
        if (!found[t].found || found[t].length < minimum[t]) {
            why = std::string("table ") + kTableNames[t] +
                  (found[t].found ? " too short" : " missing");
            return false;
        }
    }
    return true;
}

// head, maxp, hhea, hmtx and loca agree and hold every glyph's metrics and location; gives the
// glyph count and whether loca holds 32-bit offsets.
bool checkMetrics(const Bytes& file, const Tables& tables, int& glyphs, bool& longLoca,
                  std::string& why) {
    const Table* found = tables.found;
    const Bytes head = viewOf(file, found[kHead]);
    const Bytes hhea = viewOf(file, found[kHhea]);
    const Bytes hmtx = viewOf(file, found[kHmtx]);
    const Bytes loca = viewOf(file, found[kLoca]);

    const uint16_t unitsPerEm = head.u16(18);
    const uint16_t locFormat = head.u16(50);
    if (unitsPerEm < 16 || unitsPerEm > 16384 || locFormat > 1) {
        why = "bad head table";
        return false;
    }
    glyphs = viewOf(file, found[kMaxp]).u16(4);
    const uint64_t longMetrics = hhea.u16(34);
    const uint64_t shortMetrics =
        longMetrics < static_cast<uint64_t>(glyphs) ? glyphs - longMetrics : 0;
    if (glyphs < 1 || longMetrics < 1 || !hmtx.has(0, 4 * longMetrics + 2 * shortMetrics)) {
        why = "glyph metrics cut off";
        return false;
    }
    if (!loca.has(0, (locFormat ? 4u : 2u) * (static_cast<uint64_t>(glyphs) + 1))) {
        why = "glyph locations cut off";
        return false;
    }
    longLoca = locFormat == 1;
    return true;
}

// Marks each glyph whose outline may be drawn; returns how many may.
int markSoundOutlines(const Bytes& file, const Tables& tables, bool longLoca, int glyphs,
                      std::vector<uint8_t>& outline) {
    GlyphChecker checker(viewOf(file, tables.found[kGlyf]), viewOf(file, tables.found[kLoca]),
                         longLoca, glyphs);
    outline.assign(static_cast<size_t>(glyphs), 0);
    int sound = 0;
    for (int g = 0; g < glyphs; ++g) {
        outline[static_cast<size_t>(g)] = checker.sound(g) ? 1 : 0;
        sound += outline[static_cast<size_t>(g)];
    }
    return sound;
}

// Kerning that does not hold together is hidden (its name changed in our copy of the
// directory): the text is then set without it rather than not at all.
void hideBrokenKerning(const Bytes& file, const Tables& tables, std::string& bytes) {
    const Table* found = tables.found;
    auto hide = [&](const Table& table) { bytes[static_cast<size_t>(table.record)] = '-'; };
    if (found[kKern].found && !checkKern(viewOf(file, found[kKern]))) hide(found[kKern]);
    if (found[kGpos].found && !checkGpos(viewOf(file, found[kGpos]))) hide(found[kGpos]);
}

}  // namespace

bool FontFile::open(std::string bytes, std::string& why) {
    bytes_ = std::move(bytes);
    info_ = stbtt_fontinfo{};
    glyphCount_ = 0;
    outline_.clear();
    const Bytes file{reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()};

    Tables tables;
    if (!readDirectory(file, tables, why)) return false;
    int glyphs = 0;
    bool longLoca = false;
    if (!checkMetrics(file, tables, glyphs, longLoca, why)) return false;
    const Table& cmapTable = tables.found[kCmap];
    const Bytes cmap = viewOf(file, cmapTable);
    uint64_t subtable = 0;
    int format = 0;
    if (!chooseCharMap(cmap, subtable) || !checkCharMap(cmap, subtable, format)) {
        why = "no readable Unicode character map";
        return false;
    }
    if (markSoundOutlines(file, tables, longLoca, glyphs, outline_) == 0) {
        why = "no glyph outline is readable";
        return false;
    }
    hideBrokenKerning(file, tables, bytes_);

    auto* data = reinterpret_cast<unsigned char*>(bytes_.data());
    if (!stbtt_InitFont(&info_, data, 0) ||
        info_.index_map != static_cast<int>(cmapTable.offset + subtable) ||
        info_.numGlyphs != glyphs) {
        why = "not readable";
        outline_.clear();
        return false;
    }
    glyphCount_ = glyphs;
    charMap_ = static_cast<uint32_t>(cmapTable.offset + subtable);
    charMapEnd_ = static_cast<uint32_t>(cmapTable.offset + cmapTable.length);
    charMapFormat_ = format;
    return true;
}

int FontFile::glyphFor(uint32_t cp) const {
    if (glyphCount_ == 0) return 0;
    // Starts at the subtable, so positions below are the ones checkCharMap measured, and ends with
    // the cmap table.
    const Bytes t{reinterpret_cast<const uint8_t*>(bytes_.data()) + charMap_,
                  charMapEnd_ - charMap_};
    uint32_t glyph = 0;
    switch (charMapFormat_) {
        case 0:
            if (cp < 256) glyph = t.data[6 + cp];
            break;
        case 6: {
            const uint32_t first = t.u16(6), count = t.u16(8);
            if (cp >= first && cp - first < count) glyph = t.u16(10 + 2 * uint64_t{cp - first});
            break;
        }
        case 4: {
            if (cp > 0xFFFF) break;
            const uint64_t segments = t.u16(6) / 2;
            // The two bytes between ends and starts are padding. With 3 segments the arrays begin
            // at 14, 22, 28 and 34.
            const uint64_t ends = 14, starts = ends + 2 * segments + 2;
            const uint64_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
            // The first segment whose end is at or after the character.
            uint64_t lo = 0, hi = segments;
            while (lo < hi) {
                const uint64_t mid = (lo + hi) / 2;
                if (t.u16(ends + 2 * mid) < cp) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            if (lo == segments) break;
            const uint32_t start = t.u16(starts + 2 * lo);
            // The character falls in a gap between two segments and has no glyph.
            if (cp < start) break;
            const uint64_t rangeAt = ranges + 2 * lo;
            const uint16_t range = t.u16(rangeAt);
            if (range == 0) {
                // The sum wraps at 65536 by design of the format: character 65 with delta 65500
                // gives 65565, hence glyph 29.
                glyph = static_cast<uint16_t>(cp + t.u16(deltas + 2 * lo));
            } else {
                // The range value counts bytes from its own position: entry at 34, range 6 and the
                // third character of the segment lead to 34 + 6 + 4 = 44.
                const uint64_t at = rangeAt + range + 2 * uint64_t{cp - start};
                // As stb_truetype reads it: the array's entry as it stands.
                if (t.has(at, 2)) glyph = t.u16(at);
            }
            break;
        }
        case 12:
        case 13: {
            uint64_t lo = 0, hi = t.u32(12);
            while (lo < hi) {
                const uint64_t mid = (lo + hi) / 2;
                const uint64_t group = 16 + 12 * mid;
                if (cp < t.u32(group)) {
                    hi = mid;
                } else if (cp > t.u32(group + 4)) {
                    lo = mid + 1;
                } else {
                    const uint32_t first = t.u32(group + 8);
                    // Format 12 numbers glyphs on through the group, format 13 gives the whole
                    // group one glyph. For a group starting at 100 with glyph 7, character 103
                    // yields 10 or 7.
                    glyph = charMapFormat_ == 12 ? first + (cp - t.u32(group)) : first;
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
    // The file can name any number, so results past the last glyph become 0; this also bounds a
    // format 12 sum.
    return glyph < static_cast<uint32_t>(glyphCount_) ? static_cast<int>(glyph) : 0;
}

bool FontFile::hasOutline(int glyph) const {
    // Accepts any int; the range test comes first so that outline_ is not indexed outside its
    // size.
    return glyph >= 0 && glyph < glyphCount_ && outline_[static_cast<size_t>(glyph)] != 0;
}

}  // namespace tw
