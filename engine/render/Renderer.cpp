// Interned shader property names. Depends on nothing but the standard library.
#include "engine/render/Renderer.hpp"

#include <unordered_map>

namespace engine {

namespace {
// The two containers mirror each other: names[i] is the string whose entry in ids is i.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames table;
    return table;
}
}  // namespace

ShaderProperty ShaderProperty::Of(const std::string& name) {
    PropertyNames& table = Names();
    auto it = table.ids.find(name);
    if (it != table.ids.end()) return {it->second};
    // The id is the count before the push, so the first name gets 0 and the second 1.
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(name);
    table.ids.emplace(name, id);
    return {id};
}

const std::string& ShaderProperty::name() const {
    static const std::string kNone;
    const PropertyNames& table = Names();
    // A default id of -1 fails the first test, so it yields kNone instead of indexing the vector.
    return id >= 0 && static_cast<std::size_t>(id) < table.names.size() ? table.names[static_cast<std::size_t>(id)]
                                                                        : kNone;
}

}  // namespace engine
