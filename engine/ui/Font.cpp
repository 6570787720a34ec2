// Font loading, baking and measuring on top of stb_truetype.
// Depends on stb_truetype (Debian's libstb, which carries the implementation) and the engine log.
#include "engine/ui/Font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"

namespace engine {

// Load fills this once and the finished Font only reads it. Two units live side by side: ascent,
// descent and lineGap are in the font's design units, while the packed characters are texels at
// bakedPixelHeight.
struct Font::Impl {
    std::string path;
    // stb_truetype reads the tables in place, so the bytes live as long as the font.
    std::vector<unsigned char> data;
    // Keeps a pointer into data, so data must not be resized or reassigned once stbtt_InitFont has
    // run. Handing the Impl over by unique_ptr moves neither.
    stbtt_fontinfo info{};
    float bakedPixelHeight = 0.0f;
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<std::uint8_t> atlas;
    std::vector<stbtt_packedchar> baked;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

namespace {

// Big-endian, as TrueType files store numbers. Each byte is widened before shifting because a byte
// of 0x80 or more shifted by 24 would not fit an int. There is no bounds check: the caller must
// know that at + 4 bytes exist.
std::uint32_t ReadU32(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           std::uint32_t{d[at + 3]};
}
std::uint32_t ReadU16(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 8) | std::uint32_t{d[at + 1]};
}

// stb_truetype trusts the file: check that the table directory and every table it names lie inside the
// bytes before handing them over, so a truncated or foreign file is an error instead of a wild read.
bool TablesInside(const std::vector<unsigned char>& d, std::size_t offset) {
    if (offset + 12 > d.size()) return false;
    const std::size_t tables = ReadU16(d, offset + 4);
    // The directory is a 12-byte header followed by 16 bytes per table. With offset 0 and 10
    // tables, at least 172 bytes are needed before any record is read.
    if (tables == 0 || offset + 12 + 16 * tables > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + 12 + 16 * i;
        // Table positions count from the start of the file, not from offset, also inside a
        // collection. The 64-bit sum matters: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and
        // pass the test.
        const std::uint64_t start = ReadU32(d, record + 8);
        const std::uint64_t length = ReadU32(d, record + 12);
        if (start + length > d.size()) return false;
    }
    return true;
}

// The offset of the first font in the file, or -1 when the file does not start like a font.
long FirstFontOffset(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return -1;
    const std::uint32_t tag = ReadU32(d, 0);
    if (tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */) return 0;
    if (tag == 0x74746366u /* ttcf */) {
        // A collection keeps its font count at byte 8 and the first font's offset at byte 12,
        // hence the 16 bytes needed here.
        if (ReadU32(d, 8) == 0 || d.size() < 16) return -1;
        return static_cast<long>(ReadU32(d, 12));
    }
    return -1;
}

// Decodes one UTF-8 character at i, which must be below s.size(), and moves i past it. The lead
// byte gives the number of continuation bytes and each of those adds six bits: E2 82 AC starts as
// 2, becomes 0x82, then 0x20AC, and i grows by 3. Every path advances i, so the loop in Lines
// ends.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A stray continuation byte or a sequence cut short stands for one replacement character.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded on its
        // own: E2 41 42 gives the replacement character, then A and B.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

// The result has at least one line, even for empty text, so Measure can subtract one from the
// count. A trailing line break adds an empty last line, and dropping '\r' makes Windows line ends
// count as one break.
std::vector<std::u32string> Lines(std::string_view utf8) {
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n')
            lines.emplace_back();
        else if (cp != U'\r')
            lines.back().push_back(cp);
    }
    return lines;
}

// Returns null so that Load can log, report and give up in a single return statement.
std::shared_ptr<const Font> Fail(const std::string& message, std::string* error) {
    Log::Error(message);
    if (error) *error = message;
    return nullptr;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& path, float bakedPixelHeight, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("Font '" + path + "' could not be opened", error);
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail("Font '" + path + "' could not be read", error);

    const long offset = FirstFontOffset(impl->data);
    // The order matters: a negative offset must be caught before the cast to size_t, and the
    // tables checked before stb_truetype follows them.
    if (offset < 0 || !TablesInside(impl->data, static_cast<std::size_t>(offset)) ||
        !stbtt_InitFont(&impl->info, impl->data.data(), static_cast<int>(offset)))
        return Fail("Font '" + path + "' is not a TrueType font", error);
    // The negated comparison also refuses NaN, which a test for <= 0 would let through.
    if (!(bakedPixelHeight > 0.0f)) return Fail("Font '" + path + "': the bake size must be positive", error);

    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    impl->bakedPixelHeight = bakedPixelHeight;
    const int count = static_cast<int>(kLastBaked - kFirstBaked + 1);
    impl->baked.resize(static_cast<std::size_t>(count));
    // Grow the atlas until every glyph fits; the bigger side stays at most twice the smaller.
    int w = 128;
    int h = 128;
    for (;;) {
        // Cleared on every try, so nothing drawn by a failed, smaller attempt remains.
        impl->atlas.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        // A glyph's quad takes in the padding round its ink and the averaging reaches a padding beyond
        // the quad, so the packer leaves three paddings between glyphs (two were not enough: the
        // footprint of a quad's edge pixel touched the next glyph's ink and drew a sliver of it).
        // Starting two paddings in leaves the same before the first row and column.
        const int pad = kAtlasPadding;
        // With a padding of 4 the packer starts at row 8, column 8. In a 128 by 128 atlas it is
        // told of 120 by 120 texels, while the stride stays 128 so that its rows line up with the
        // whole atlas.
        const int lead = 2 * pad;
        stbtt_pack_context pack;
        bool packed =
            stbtt_PackBegin(&pack, impl->atlas.data() + lead * w + lead, w - lead, h - lead, w, 3 * pad, nullptr) != 0;
        if (packed) {
            // The first font of the file is the one FirstFontOffset checked: index 0.
            packed = stbtt_PackFontRange(&pack, impl->data.data(), 0, bakedPixelHeight, static_cast<int>(kFirstBaked),
                                         count, impl->baked.data()) != 0;
            stbtt_PackEnd(&pack);
        }
        if (packed) {
            // The packer counted from the shifted start, so its boxes are moved by lead to index
            // the whole atlas. The texture coordinates in Layout rely on this.
            for (stbtt_packedchar& b : impl->baked) {
                b.x0 = static_cast<unsigned short>(b.x0 + lead);
                b.x1 = static_cast<unsigned short>(b.x1 + lead);
                b.y0 = static_cast<unsigned short>(b.y0 + lead);
                b.y1 = static_cast<unsigned short>(b.y1 + lead);
            }
            break;
        }
        // The width doubles first, then the height: 128x128, 256x128, 256x256 and so on. The last
        // size tried is therefore 8192x4096.
        if (w >= 8192) return Fail("Font '" + path + "': glyphs too big to bake", error);
        (w <= h ? w : h) *= 2;
    }
    impl->atlasWidth = w;
    impl->atlasHeight = h;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const Font>(new Font(std::move(impl)));
}

std::shared_ptr<const Font> Font::Default() {
    // The static is initialised once, so a failed load is remembered as null and not tried again.
    static const std::shared_ptr<const Font> font = Load(kDefaultPath);
    return font;
}

const std::string& Font::path() const { return impl_->path; }
float Font::bakedPixelHeight() const { return impl_->bakedPixelHeight; }
const std::vector<std::uint8_t>& Font::atlas() const { return impl_->atlas; }
int Font::atlasWidth() const { return impl_->atlasWidth; }
int Font::atlasHeight() const { return impl_->atlasHeight; }

float Font::Ascent(float fontSize) const {
    return static_cast<float>(impl_->ascent) * stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
}
float Font::Descent(float fontSize) const {
    return static_cast<float>(impl_->descent) * stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
}
// The descent is negative, so subtracting it adds to the height. With ascent 800, descent -200 and
// gap 100, size 20 gives a scale of 0.02 and a line height of 22; without the gap it would be
// exactly 20.
float Font::LineHeight(float fontSize) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) *
           stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
}

// The character alone, without the kerning that LineWidth and Layout add between neighbours.
float Font::Advance(char32_t codepoint, float fontSize) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
}

// Sums advances and kerning in whole design units and scales once at the end. Layout must step its
// pen by the same rules, or centred and right-aligned lines would miss their edges.
float Font::LineWidth(const std::u32string& line, float scale) const {
    int units = 0;
    int previous = 0;
    for (char32_t cp : line) {
        const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
        // Glyph 0 is what stb_truetype returns for a character the font lacks, so there is no
        // kerning after one, just as at the start of a line.
        if (previous) units += stbtt_GetGlyphKernAdvance(&impl_->info, previous, glyph);
        units += advance;
        previous = glyph;
    }
    return static_cast<float>(units) * scale;
}

glm::vec2 Font::Measure(std::string_view utf8, float fontSize) const {
    if (utf8.empty() || !(fontSize > 0.0f)) return {0.0f, 0.0f};
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
    const std::vector<std::u32string> lines = Lines(utf8);
    float width = 0.0f;
    for (const auto& line : lines) width = std::max(width, LineWidth(line, scale));
    // The line gap counts only between lines. With the metrics 800, -200 and 100 at size 20, one
    // line is 20 high and two are 42.
    const float height = static_cast<float>(impl_->ascent - impl_->descent) * scale +
                         static_cast<float>(lines.size() - 1) * LineHeight(fontSize);
    return {width, height};
}

// Walks a pen along each line, placing baked glyphs relative to the baseline. Empty text or a size
// that is not positive gives no quads.
std::vector<GlyphQuad> Font::Layout(std::string_view utf8, float fontSize, TextAlignment alignment) const {
    std::vector<GlyphQuad> quads;
    if (utf8.empty() || !(fontSize > 0.0f)) return quads;
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, fontSize);
    // Baked boxes are in texels at the bake size: a 48 pixel bake drawn at 24 halves them.
    const float toSize = fontSize / impl_->bakedPixelHeight;
    const glm::vec2 block = Measure(utf8, fontSize);
    const std::vector<std::u32string> lines = Lines(utf8);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float width = LineWidth(lines[l], scale);
        float pen = alignment == TextAlignment::Left     ? 0.0f
                    : alignment == TextAlignment::Center ? (block.x - width) * 0.5f
                                                         : block.x - width;
        // Y points up, so the first line has the highest baseline. In a block 42 high with ascent
        // 16 and line height 22, the baselines lie at 26 and 4.
        const float baseline = block.y - Ascent(fontSize) - static_cast<float>(l) * LineHeight(fontSize);
        int previous = 0;
        for (char32_t cp : lines[l]) {
            const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
            if (previous) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, glyph)) * scale;
            previous = glyph;
            // Characters outside the baked range get no quad but still advance the pen, which
            // keeps the line as wide as measured.
            if (cp >= kFirstBaked && cp <= kLastBaked) {
                const stbtt_packedchar& b = impl_->baked[cp - kFirstBaked];
                // A space has an empty box and needs no quad.
                if (b.x1 > b.x0 && b.y1 > b.y0) {
                    GlyphQuad q;
                    q.codepoint = cp;
                    q.min.x = pen + b.xoff * toSize;
                    q.max.x = q.min.x + static_cast<float>(b.x1 - b.x0) * toSize;
                    // The baked yoff runs downwards from the baseline to the glyph's top, so it is
                    // subtracted: yoff -36 at half size puts the top 18 above the baseline.
                    q.max.y = baseline - b.yoff * toSize;
                    q.min.y = q.max.y - static_cast<float>(b.y1 - b.y0) * toSize;
                    const glm::vec2 atlasSize(static_cast<float>(impl_->atlasWidth),
                                              static_cast<float>(impl_->atlasHeight));
                    q.uvMin = glm::vec2(b.x0, b.y0) / atlasSize;
                    q.uvMax = glm::vec2(b.x1, b.y1) / atlasSize;
                    quads.push_back(q);
                }
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
            pen += static_cast<float>(advance) * scale;
        }
    }
    return quads;
}

}  // namespace engine
