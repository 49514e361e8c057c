/*
 * Packs a level into a short text that fits in a link, and unpacks it again. Encode writes the
 * level as a compact binary body, takes its checksum, deflates it and turns the result into
 * URL-friendly characters; Decode undoes these steps in reverse and stops at the first one that
 * fails, with a reason in error. EncodeBody and DecodeBody carry no field names, so they must
 * write and read the same fields in the same order. Writer and Reader hold the number formats both
 * sides share, and DecodeBody applies the grid and deck limits of LevelData.
 */
#include "Data/LevelShareCode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/Compat.h"
#include "engine/Mathf.h"

namespace Quorvel {

// The body, before deflate (integers as LEB128 varints, signed ones zigzagged first):
//   name length, name bytes; columns, rows;
//   palette count, then red, green, blue, alpha as one byte each;
//   cell form: 0 runs of (code, length) in row-major order, 1 codes packed at `bits` bits each
//   (then a byte `bits`), whichever is shorter;
//   deck column count, per column its pig count, per pig code and ammo;
//   maxTraces, holdingCount; a field mask, then the masked fields (canColorize is bit 0 itself,
//   maxColors a varint, the rest 32-bit little-endian floats) in the order of OPTIONAL_FLOATS.
// The code is base64url(version byte, CRC-32 of the body as 4 bytes little-endian, raw deflate).

namespace {

constexpr std::uint32_t MASK_CAN_COLORIZE = 1u << 0;
constexpr std::uint32_t MASK_MAX_COLORS = 1u << 1;
constexpr int FIRST_FLOAT_BIT = 2;
// One version byte plus the four bytes of the checksum; the deflated data starts right after them.
constexpr std::size_t HEADER_BYTES = 5;
// The longest palette DecodeBody accepts, 65536 entries, refused before the first entry is read.
constexpr int MAX_PALETTE = 1 << 16;

using FloatField = float LevelData::*;
// The position in this list is the mask bit: gridSize is bit 2 and holdingSpacing bit 9. Moving,
// adding or removing an entry shifts the bits after it, the overlay's included, and makes existing
// codes read into the wrong fields.
constexpr std::array<FloatField, 8> OPTIONAL_FLOATS = {
    &LevelData::gridSize,        &LevelData::blockScale,     &LevelData::slotSpacing,
    &LevelData::beltCornerRadius, &LevelData::trayStackSpacing, &LevelData::deckColSpacing,
    &LevelData::deckRowSpacing,  &LevelData::holdingSpacing,
};
// The overlay's four components follow the plain floats in the mask.
constexpr int OVERLAY_FIRST_BIT = FIRST_FLOAT_BIT + static_cast<int>(OPTIONAL_FLOATS.size());
// With eight plain floats the overlay takes bits 10 to 13, so the lowest 14 bits are known and the
// value is 0x3FFF. DecodeBody refuses a mask with a higher bit set.
constexpr std::uint32_t KNOWN_MASK = (1u << (OVERLAY_FIRST_BIT + 4)) - 1u;

// Moves the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. A plain cast of -1 would take five bytes.
std::uint32_t ZigZag(std::int32_t value) {
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

// Undoes ZigZag: the lowest bit turns into a mask of all zeros or all ones. For 3 that is 1 xor
// 0xFFFFFFFF, which is -2.
std::int32_t UnZigZag(std::uint32_t value) {
    return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1u) + 1u));
}

// Numbers the overlay's components so that writing, reading and the finite check can loop over
// them. The order is part of the code format, since component k belongs to mask bit 10 + k.
float* OverlayComponent(LevelData& level, int k) {
    switch (k) {
        case 0: return &level.overlayOffset.x;
        case 1: return &level.overlayOffset.y;
        case 2: return &level.overlayScale.x;
        default: return &level.overlayScale.y;
    }
}

// Appends values to a growing byte list in the formats Reader expects. Besides the body itself,
// WriteCells fills two spare ones to compare the lengths of its two cell forms.
class Writer {
public:
    // Seven bits per byte, lowest first, with the top bit set on every byte but the last: 300
    // becomes 0xAC 0x02, and values below 128 take one byte.
    void Varint(std::uint32_t value) {
        while (value >= 0x80) {
            bytes.push_back(static_cast<unsigned char>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    void Signed(std::int32_t value) { Varint(ZigZag(value)); }
    void Byte(unsigned char value) { bytes.push_back(value); }
    // Stores the bit pattern, lowest byte first, so the value comes back exactly and the bytes do
    // not depend on the machine's byte order.
    void Float(float value) {
        const std::uint32_t raw = Engine::BitCast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(raw >> (8 * i)));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<unsigned char> bytes;
};

/// Reads the body; every read past its end, or a varint longer than 32 bits, fails the whole read.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : data(bytes) {}

    bool Varint(std::uint32_t& out) {
        out = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at >= data.size()) return false;
            const unsigned char b = data[at++];
            // The fifth byte supplies bits 28 to 31, so only its low four bits may be set;
            // anything higher, the continuation bit included, would not fit in 32 bits.
            if (shift == 28 && (b & 0xF0)) return false;
            out |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Signed(std::int32_t& out) {
        std::uint32_t raw = 0;
        if (!Varint(raw)) return false;
        out = UnZigZag(raw);
        return true;
    }
    bool Byte(unsigned char& out) {
        if (at >= data.size()) return false;
        out = data[at++];
        return true;
    }
    bool Float(float& out) {
        // The subtraction cannot wrap because at never passes the size. Comparing the bytes left,
        // rather than at plus a length, also keeps a huge length in Bytes from overflowing.
        if (data.size() - at < 4) return false;
        std::uint32_t raw = 0;
        for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(data[at++]) << (8 * i);
        out = Engine::BitCast<float>(raw);
        return true;
    }
    bool Bytes(std::size_t size, std::string& out) {
        if (data.size() - at < size) return false;
        out.assign(reinterpret_cast<const char*>(data.data() + at), size);
        at += size;
        return true;
    }
    bool AtEnd() const { return at == data.size(); }

private:
    // Held by reference, so the byte list has to outlive the reader.
    const std::vector<unsigned char>& data;
    std::size_t at = 0;
};

constexpr char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Each three bytes become four characters. A rest of one byte gives two characters and a rest of
// two gives three, without the usual '=' padding, so the length alone tells the decoder how many
// bytes the last group holds.
std::string ToBase64Url(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out.push_back(BASE64URL[(v >> (6 * k)) & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        out.push_back(BASE64URL[(v >> 18) & 63]);
        out.push_back(BASE64URL[(v >> 12) & 63]);
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out.push_back(BASE64URL[(v >> 18) & 63]);
        out.push_back(BASE64URL[(v >> 12) & 63]);
        out.push_back(BASE64URL[(v >> 6) & 63]);
    }
    return out;
}

int Base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool FromBase64Url(std::string_view text, std::vector<unsigned char>& out, std::string& error) {
    // Full groups have four characters and a rest has two or three, so one character left over
    // cannot come from ToBase64Url: its six bits do not even fill a byte.
    if (text.size() % 4 == 1) {
        error = "the code is cut short";
        return false;
    }
    out.clear();
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = Base64UrlValue(c);
        if (v < 0) {
            error = "the code holds a character that is no part of a code";
            return false;
        }
        // acc holds the bits not yet written out, at most six between characters. Two characters
        // bring in 12 bits, of which 8 leave as a byte and 4 wait; bits still waiting at the end
        // of the text are the encoder's filler and are dropped.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>(acc >> bits));
        }
        acc &= (1u << bits) - 1u;
    }
    return true;
}

// The negative window size asks zlib for raw deflate without its own header and checksum, which
// saves bytes because the code carries its own CRC; Inflate must use the same value. The buffer
// has deflateBound's size, so a single call with Z_FINISH can complete the stream.
std::vector<unsigned char> Deflate(const std::vector<unsigned char>& body) {
    z_stream stream{};
    std::vector<unsigned char> out;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return out;
    out.resize(deflateBound(&stream, static_cast<uLong>(body.size())));
    stream.next_in = const_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Unpacks raw deflate data into out while limiting how far it may grow, so a small code cannot
// demand unbounded memory. It succeeds only if the stream reaches its end and uses up all its
// input.
bool Inflate(const unsigned char* data, std::size_t size, std::vector<unsigned char>& out, std::string& error) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) {
        error = "the code cannot be unpacked here";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    // Grown as the level unpacks, up to one byte past the most a level may take.
    out.assign(std::min<std::size_t>(size * 8 + 256, LevelShareCode::MAX_BODY_BYTES + 1), 0);
    int status = Z_OK;
    for (;;) {
        // Set anew on each round because the resize below may move the buffer; total_out says how
        // much of it is already filled.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_FINISH);
        // Another round makes sense only when the output buffer is full and still below its cap.
        // Z_BUF_ERROR with room left over means that the input ran out.
        if (status != Z_BUF_ERROR || stream.avail_out != 0 || out.size() > LevelShareCode::MAX_BODY_BYTES) break;
        out.resize(std::min<std::size_t>(out.size() * 2, LevelShareCode::MAX_BODY_BYTES + 1));
    }
    const std::size_t produced = stream.total_out;
    const bool allInput = stream.avail_in == 0;
    inflateEnd(&stream);
    // Has to come before the status test: a body that fills the buffer up to its extra byte also
    // ends with Z_BUF_ERROR and would otherwise be reported as cut short.
    if (produced > LevelShareCode::MAX_BODY_BYTES) {
        error = "the code unpacks to more than a level can hold";
        return false;
    }
    if (status != Z_STREAM_END) {
        error = status == Z_BUF_ERROR ? "the code is cut short" : "the code is damaged";
        return false;
    }
    if (!allInput) {
        error = "the code has bytes after its end";
        return false;
    }
    out.resize(produced);
    return true;
}

std::uint32_t Crc32(const std::vector<unsigned char>& body) {
    return static_cast<std::uint32_t>(crc32(0L, body.data(), static_cast<uInt>(body.size())));
}

// Bits needed for the largest code, at least one: 0 and 1 need 1, 4 needs 3, 255 needs 8.
int BitsFor(std::uint32_t largest) {
    int bits = 1;
    while (bits < 32 && (largest >> bits) != 0) ++bits;
    return bits;
}

// Builds the cells in both forms and keeps the shorter one. Runs suit large areas of one color,
// packing suits busy grids: a row of 1, 2, 1, 2 takes eight bytes as runs, but packs at two bits
// each into the single byte 0x99 plus the byte for the width.
void WriteCells(Writer& w, const LevelData& level) {
    const int rows = level.Rows();
    const int cols = level.Cols();
    Writer runs;
    std::int32_t largest = 0;
    bool packable = true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols;) {
            const int code = level.GetCell(r, c);
            int length = 1;
            while (c + length < cols && level.GetCell(r, c + length) == code) ++length;
            runs.Signed(code);
            runs.Varint(static_cast<std::uint32_t>(length));
            largest = std::max(largest, code);
            // Packed cells have no room for a sign, so one negative code forces the run form.
            if (code < 0) packable = false;
            c += length;
        }
    }
    // Runs restart on every row, so that a grid with ragged rows still writes exactly Cols cells
    // per row, as the level file would.
    Writer packed;
    const int bits = BitsFor(static_cast<std::uint32_t>(largest));
    if (packable) {
        std::uint64_t acc = 0;
        int filled = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // The first cell goes into the lowest bits. Rows follow each other without
                // padding; only the end of the grid is filled up to a whole byte. At most 7 bits
                // wait here and a code adds up to 31, so 64 bits are enough.
                acc |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(level.GetCell(r, c))) << filled;
                filled += bits;
                while (filled >= 8) {
                    packed.Byte(static_cast<unsigned char>(acc));
                    acc >>= 8;
                    filled -= 8;
                }
            }
        if (filled > 0) packed.Byte(static_cast<unsigned char>(acc));
    }
    // The extra one is the width byte that only the packed form needs; on a tie the runs are kept.
    if (packable && packed.bytes.size() + 1 < runs.bytes.size()) {
        w.Byte(1);
        w.Byte(static_cast<unsigned char>(bits));
        w.Bytes(packed.bytes.data(), packed.bytes.size());
    } else {
        w.Byte(0);
        w.Bytes(runs.bytes.data(), runs.bytes.size());
    }
}

// Fills a grid of the given size from either cell form. The caller must have checked rows and cols
// against the limits, since the grid is allocated first. When the bytes run out it returns false
// without touching error; an unknown form or a run that does not fit sets a reason.
bool ReadCells(Reader& r, LevelData& level, int rows, int cols, std::string& error) {
    level.layoutRows.assign(static_cast<std::size_t>(rows), LevelRow{std::vector<int>(static_cast<std::size_t>(cols), 0)});
    unsigned char form = 0;
    if (!r.Byte(form)) return false;
    if (form == 0) {
        for (int row = 0; row < rows; ++row) {
            std::vector<int>& cells = level.layoutRows[static_cast<std::size_t>(row)].cells;
            for (int c = 0; c < cols;) {
                std::int32_t code = 0;
                std::uint32_t length = 0;
                if (!r.Signed(code) || !r.Varint(length)) return false;
                // A run must move forward and stay within its row: with 5 columns and c at 3, a
                // length of 2 fits and 3 is refused. Without this the fill below would write past
                // the end of the row.
                if (length == 0 || length > static_cast<std::uint32_t>(cols - c)) {
                    error = "the code's cells do not fit its grid";
                    return false;
                }
                std::fill_n(cells.begin() + c, length, code);
                c += static_cast<int>(length);
            }
        }
        return true;
    }
    if (form != 1) {
        error = "the code's cells are in an unknown form";
        return false;
    }
    unsigned char bits = 0;
    if (!r.Byte(bits)) return false;
    // 31 bits hold the largest positive int, so each value read below fits an int and is never
    // negative.
    if (bits == 0 || bits > 31) {
        error = "the code's cells are in an unknown form";
        return false;
    }
    std::uint64_t acc = 0;
    int filled = 0;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < cols; ++c) {
            // Takes in bytes until one whole code is available; bits left over stay in acc for the
            // next cell, across row ends too.
            while (filled < bits) {
                unsigned char b = 0;
                if (!r.Byte(b)) return false;
                acc |= static_cast<std::uint64_t>(b) << filled;
                filled += 8;
            }
            level.layoutRows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(c)] =
                static_cast<int>(acc & ((std::uint64_t{1} << bits) - 1));
            acc >>= bits;
            filled -= bits;
        }
    return true;
}

// Values outside 0 to 1 are clamped, so 1.2 gives 255. A channel decoded as byte / 255 rounds back
// to the same byte, so encoding a decoded level does not shift its colors.
unsigned char ChannelByte(float value) {
    // The level file's rounding: value times 255, to the nearest integer, halves to even.
    return static_cast<unsigned char>(std::clamp(Engine::Mathf::RoundToInt(value * 255.0f), 0, 255));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Accepts a bare code or a whole link with blanks around it. If LINK_KEY occurs, the code is what
// follows it up to the next '&'; otherwise the trimmed text is returned as it is and FromBase64Url
// judges its characters.
std::string_view LevelShareCode::CodeOf(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (const std::size_t at = text.find(LINK_KEY); at != std::string_view::npos) {
        text.remove_prefix(at + LINK_KEY.size());
        if (const std::size_t end = text.find('&'); end != std::string_view::npos) text = text.substr(0, end);
    }
    return text;
}

// Cuts the base at its first '#', so building a link from an address that already carries a
// fragment replaces that fragment instead of adding to it.
std::string LevelShareCode::Link(std::string_view base, std::string_view code) {
    std::string link(base);
    if (const std::size_t hash = link.find('#'); hash != std::string::npos) link.resize(hash);
    link += LINK_KEY;
    link += code;
    return link;
}

std::string LevelShareCode::Encode(const LevelData& level) {
    const std::vector<unsigned char> body = EncodeBody(level);
    std::vector<unsigned char> out;
    out.push_back(VERSION);
    // The checksum covers the body before deflate, so Decode can compare it only after unpacking.
    const std::uint32_t crc = Crc32(body);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    const std::vector<unsigned char> packed = Deflate(body);
    out.insert(out.end(), packed.begin(), packed.end());
    return ToBase64Url(out);
}

std::vector<unsigned char> LevelShareCode::EncodeBody(const LevelData& level) {
    Writer w;
    const std::size_t nameBytes = std::min(level.levelName.size(), MAX_NAME_BYTES);
    w.Varint(static_cast<std::uint32_t>(nameBytes));
    w.Bytes(level.levelName.data(), nameBytes);
    w.Varint(static_cast<std::uint32_t>(level.Cols()));
    w.Varint(static_cast<std::uint32_t>(level.Rows()));
    w.Varint(static_cast<std::uint32_t>(level.palette.size()));
    for (const Engine::Color& color : level.palette) {
        w.Byte(ChannelByte(color.r));
        w.Byte(ChannelByte(color.g));
        w.Byte(ChannelByte(color.b));
        w.Byte(ChannelByte(color.a));
    }
    WriteCells(w, level);
    w.Varint(static_cast<std::uint32_t>(level.deck.size()));
    for (const DeckColumn& column : level.deck) {
        w.Varint(static_cast<std::uint32_t>(column.pigs.size()));
        for (const PigInfo& pig : column.pigs) {
            w.Signed(pig.c);
            w.Signed(pig.a);
        }
    }
    w.Signed(level.maxTraces);
    w.Signed(level.holdingCount);

    const LevelData defaults;
    std::uint32_t mask = level.canColorize ? MASK_CAN_COLORIZE : 0u;
    // A field equal to its default is left out and costs no bytes. DecodeBody starts from a
    // default LevelData, so changing a default there also changes what existing codes without that
    // field decode to.
    if (level.maxColors != defaults.maxColors) mask |= MASK_MAX_COLORS;
    // Compares bit patterns rather than values, so that -0.0 counts as different from 0.0 and
    // survives the trip.
    for (std::size_t k = 0; k < OPTIONAL_FLOATS.size(); ++k)
        if (Engine::BitCast<std::uint32_t>(level.*OPTIONAL_FLOATS[k]) !=
            Engine::BitCast<std::uint32_t>(defaults.*OPTIONAL_FLOATS[k]))
            mask |= 1u << (FIRST_FLOAT_BIT + k);
    // OverlayComponent hands out a pointer for writing and so needs a level that is not const; the
    // copies exist only for that.
    LevelData copy = level;
    LevelData defaultCopy;
    for (int k = 0; k < 4; ++k)
        if (Engine::BitCast<std::uint32_t>(*OverlayComponent(copy, k)) !=
            Engine::BitCast<std::uint32_t>(*OverlayComponent(defaultCopy, k)))
            mask |= 1u << (OVERLAY_FIRST_BIT + k);
    w.Varint(mask);
    if (mask & MASK_MAX_COLORS) w.Signed(level.maxColors);
    for (std::size_t k = 0; k < OPTIONAL_FLOATS.size(); ++k)
        if (mask & (1u << (FIRST_FLOAT_BIT + k))) w.Float(level.*OPTIONAL_FLOATS[k]);
    for (int k = 0; k < 4; ++k)
        if (mask & (1u << (OVERLAY_FIRST_BIT + k))) w.Float(*OverlayComponent(copy, k));
    // bytes is a member, which a plain return would copy; the move hands the buffer over.
    return std::move(w.bytes);
}

std::unique_ptr<LevelData> LevelShareCode::Decode(std::string_view codeOrLink, std::string& error) {
    const std::string_view code = CodeOf(codeOrLink);
    if (code.empty()) {
        error = "there is no code";
        return nullptr;
    }
    // Checked before anything is decoded, so the length of the text limits the work and memory of
    // the steps below.
    if (code.size() > MAX_CODE_CHARS) {
        error = "the code is longer than " + std::to_string(MAX_CODE_CHARS) + " characters";
        return nullptr;
    }
    std::vector<unsigned char> raw;
    if (!FromBase64Url(code, raw, error)) return nullptr;
    if (raw.empty()) {
        error = "the code is cut short";
        return nullptr;
    }
    // Tested ahead of the length and the checksum, because another version may lay out everything
    // after this byte differently; the player then reads about the version and not about damage.
    if (raw[0] != VERSION) {
        error = "this is no level code this game reads (it says version " + std::to_string(raw[0]) +
                "; this game reads version " + std::to_string(VERSION) + ")";
        return nullptr;
    }
    if (raw.size() <= HEADER_BYTES) {
        error = "the code is cut short";
        return nullptr;
    }
    std::vector<unsigned char> body;
    if (!Inflate(raw.data() + HEADER_BYTES, raw.size() - HEADER_BYTES, body, error)) return nullptr;
    std::uint32_t expected = 0;
    for (int i = 0; i < 4; ++i) expected |= static_cast<std::uint32_t>(raw[1 + i]) << (8 * i);
    if (Crc32(body) != expected) {
        error = "the code is damaged (its checksum does not match)";
        return nullptr;
    }
    return DecodeBody(body, error);
}

// Reads the fields in EncodeBody's order into a default level. Each count is checked against its
// limit before it sizes a list or drives a loop, and any failure returns nullptr, so the caller
// never sees a half-filled level.
std::unique_ptr<LevelData> LevelShareCode::DecodeBody(const std::vector<unsigned char>& body, std::string& error) {
    auto level = std::make_unique<LevelData>();
    Reader r(body);
    const std::string cutShort = "the code is cut short";
    // An empty reason stands for the common case, a read past the end of the body.
    auto fail = [&](const std::string& why) {
        error = why.empty() ? cutShort : why;
        return nullptr;
    };
    std::uint32_t nameBytes = 0, cols = 0, rows = 0, paletteCount = 0;
    if (!r.Varint(nameBytes)) return fail("");
    if (nameBytes > MAX_NAME_BYTES) return fail("the code's level name is longer than 255 bytes");
    if (!r.Bytes(nameBytes, level->levelName) || !r.Varint(cols) || !r.Varint(rows)) return fail("");
    if (cols > static_cast<std::uint32_t>(LevelData::MAX_GRID_SIDE) ||
        rows > static_cast<std::uint32_t>(LevelData::MAX_GRID_SIDE) ||
        static_cast<long long>(cols) * rows > LevelData::MAX_GRID_CELLS)
        return fail("a grid of " + std::to_string(cols) + " x " + std::to_string(rows) + " is larger than " +
                    std::to_string(LevelData::MAX_GRID_SIDE) + " per side or " +
                    std::to_string(LevelData::MAX_GRID_CELLS) + " cells");
    if (!r.Varint(paletteCount)) return fail("");
    if (paletteCount > static_cast<std::uint32_t>(MAX_PALETTE)) return fail("the code's palette is too long");
    for (std::uint32_t k = 0; k < paletteCount; ++k) {
        unsigned char c[4];
        for (unsigned char& byte : c)
            if (!r.Byte(byte)) return fail("");
        level->palette.push_back(Engine::Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
    }
    if (!ReadCells(r, *level, static_cast<int>(rows), static_cast<int>(cols), error))
        return fail(error);

    std::uint32_t columns = 0;
    if (!r.Varint(columns)) return fail("");
    if (columns > static_cast<std::uint32_t>(LevelData::MAX_DECK_COLUMNS))
        return fail("the code's deck has more than " + std::to_string(LevelData::MAX_DECK_COLUMNS) + " columns");
    long long pigs = 0;
    level->deck.resize(columns);
    for (DeckColumn& column : level->deck) {
        std::uint32_t count = 0;
        if (!r.Varint(count)) return fail("");
        // Summed over all columns in 64 bits and tested before the pigs are read, so neither one
        // huge count nor many moderate ones can pass the limit: 3000 and then 1001 fails at the
        // second column.
        pigs += count;
        if (pigs > LevelData::MAX_DECK_PIGS)
            return fail("the code's deck has more than " + std::to_string(LevelData::MAX_DECK_PIGS) + " pigs");
        for (std::uint32_t k = 0; k < count; ++k) {
            std::int32_t color = 0, ammo = 0;
            if (!r.Signed(color) || !r.Signed(ammo)) return fail("");
            column.pigs.emplace_back(color, ammo);
        }
    }
    std::uint32_t mask = 0;
    if (!r.Signed(level->maxTraces) || !r.Signed(level->holdingCount) || !r.Varint(mask)) return fail("");
    // A field behind an unknown bit has no known length, so nothing after the mask could be read
    // reliably.
    if (mask & ~KNOWN_MASK) return fail("the code holds settings this game does not know");
    // This bit is the setting itself and has no bytes behind it, unlike the other bits.
    level->canColorize = (mask & MASK_CAN_COLORIZE) != 0;
    if ((mask & MASK_MAX_COLORS) && !r.Signed(level->maxColors)) return fail("");
    for (std::size_t k = 0; k < OPTIONAL_FLOATS.size(); ++k)
        if ((mask & (1u << (FIRST_FLOAT_BIT + k))) && !r.Float(level.get()->*OPTIONAL_FLOATS[k])) return fail("");
    for (int k = 0; k < 4; ++k)
        if ((mask & (1u << (OVERLAY_FIRST_BIT + k))) && !r.Float(*OverlayComponent(*level, k))) return fail("");
    // A body that was read correctly is used up exactly; bytes left over mean it does not follow
    // this layout.
    if (!r.AtEnd()) return fail("the code has bytes after its level");

    // A level file can only carry finite numbers; the reader's own corrections apply as to a file.
    bool finite = true;
    for (FloatField field : OPTIONAL_FLOATS) finite = finite && std::isfinite(level.get()->*field);
    for (int k = 0; k < 4; ++k) finite = finite && std::isfinite(*OverlayComponent(*level, k));
    if (!finite) return fail("the code holds a number that is not finite");
    // The same replacements as in LevelData::ImportData, so a level behaves alike whether it
    // arrives as a code or as JSON; a change to one belongs in the other.
    if (!(level->blockScale > 0.0f)) level->blockScale = 1.0f;
    if (level->holdingCount <= 0) level->holdingCount = 5;
    return level;
}

}  // namespace Quorvel
