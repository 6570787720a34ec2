// The browser's local storage as a text shelf for the preference store: every write reaches it at
// once, so a reload or a closed tab loses nothing. Depends on the shelf store; emscripten appears only
// in BrowserShelf.cpp.
#pragma once
#include "engine/prefs/ShelfPrefStore.hpp"

namespace engine {

class BrowserShelf final : public TextShelf {
public:
    // False when the page may not reach its storage at all (storage switched off, private windows of
    // some browsers): the game then plays with a shelf in memory. Only reading is tried: a full
    // storage still gives back what it holds, and refused writes wait in the store.
    static bool Readable();
    std::vector<std::string> Names() const override;
    std::optional<std::string> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& text) override;
    void Remove(const std::string& name) override;
};

}  // namespace engine
