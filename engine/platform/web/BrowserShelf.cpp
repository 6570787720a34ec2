/*
 * Passes the shelf's calls on to the page's localStorage through small JavaScript functions. Each
 * of them catches exceptions, so a refusal by the browser arrives as 0, null or no effect and
 * never as an error to handle. Texts that come back are owned by Take, which copies and frees
 * them.
 */
#include "engine/platform/web/BrowserShelf.hpp"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

// clang-format off
EM_JS(int, sandsweep_shelf_readable, (), {
    try { var n = localStorage.length; if (n > 0) localStorage.key(0); return 1; }
    catch (e) { return 0; }
});
EM_JS(int, sandsweep_shelf_count, (), {
    try { return localStorage.length; } catch (e) { return 0; }
});
// Texts cross as UTF-8 copies in the module's memory, freed by the caller; null for none.
EM_JS(char*, sandsweep_shelf_name, (int i), {
    try {
        var s = localStorage.key(i);
        if (s === null) return 0;
        // The extra byte holds the terminator that stringToUTF8 writes.
        var n = lengthBytesUTF8(s) + 1; var p = _malloc(n); stringToUTF8(s, p, n); return p;
    } catch (e) { return 0; }
});
EM_JS(char*, sandsweep_shelf_read, (const char* name), {
    try {
        var s = localStorage.getItem(UTF8ToString(name));
        if (s === null) return 0;
        var n = lengthBytesUTF8(s) + 1; var p = _malloc(n); stringToUTF8(s, p, n); return p;
    } catch (e) { return 0; }
});
EM_JS(int, sandsweep_shelf_write, (const char* name, const char* text), {
    try { localStorage.setItem(UTF8ToString(name), UTF8ToString(text)); return 1; }
    catch (e) { return 0; }
});
EM_JS(void, sandsweep_shelf_remove, (const char* name), {
    try { localStorage.removeItem(UTF8ToString(name)); } catch (e) {}
});
// clang-format on

namespace {
// Consumes text, which must come from malloc or be null. Null means nothing was found or reading
// was refused, and stays distinct from a stored empty text, which gives an empty string.
std::optional<std::string> Take(char* text) {
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}
}  // namespace

bool BrowserShelf::Readable() { return sandsweep_shelf_readable() != 0; }

std::vector<std::string> BrowserShelf::Names() const {
    std::vector<std::string> names;
    // The count is taken once; an index that has no name by the time it is asked for is skipped.
    const int count = sandsweep_shelf_count();
    for (int i = 0; i < count; ++i)
        if (auto name = Take(sandsweep_shelf_name(i))) names.push_back(*name);
    return names;
}

std::optional<std::string> BrowserShelf::Read(const std::string& name) const {
    return Take(sandsweep_shelf_read(name.c_str()));
}

bool BrowserShelf::Write(const std::string& name, const std::string& text) {
    return sandsweep_shelf_write(name.c_str(), text.c_str()) != 0;
}

void BrowserShelf::Remove(const std::string& name) { sandsweep_shelf_remove(name.c_str()); }

}  // namespace engine
