/*
 * Turns saved entries into a JSON object whose text can be written out whatever bytes the save
 * held. Keys and string values go through JsonSafeText, which steps through the bytes with
 * SequenceAt, copying whole valid sequences and escaping the rest one byte at a time. Values of
 * other types go in as they are.
 */
#include "app/SavedJson.hpp"

#include <variant>

#include "engine/prefs/PrefCache.hpp"

namespace app {
namespace {

// The length of the valid UTF-8 sequence starting at i, or 0 when there is none: no overlong forms,
// no surrogates, nothing past U+10FFFF (what a JSON writer accepts).
std::size_t SequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte ever has narrower bounds. After E0 it starts at A0, so E0 80 80 is
    // refused as overlong; after ED it stops at 9F, short of the surrogates.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked before the following bytes are read, so a sequence cut off by the end of the text
    // counts as invalid.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (b < min || b > max) return 0;
    }
    return length;
}

}  // namespace

std::string JsonSafeText(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceAt(text, i);
        if (length) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // One byte is consumed and the scan resumes right after it: E2 82 41 becomes \xE2\x82A,
        // keeping the A.
        const auto b = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

nlohmann::json SavedToJson(const engine::PrefEntries& entries) {
    nlohmann::json saved = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        nlohmann::json entry;
        entry["kind"] = engine::KindName(engine::KindOf(value));
        // Strings are kept out of the visit below because nlohmann's dump throws by default on
        // invalid UTF-8.
        if (const std::string* text = std::get_if<std::string>(&value))
            entry["value"] = JsonSafeText(*text);
        else
            std::visit([&](const auto& v) { entry["value"] = v; }, value);
        saved[JsonSafeText(key)] = entry;
    }
    return saved;
}

}  // namespace app
