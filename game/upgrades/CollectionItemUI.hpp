// One tile of the collection window: lit and in colour when its treasure was collected, a dimmed
// black silhouette when not.
#pragma once
#include <string>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class CollectionItemUI : public engine::Component {
public:
    // An editor label only: the tile's place in the window's list decides its treasure.
    int id = 0;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> background;
    // The treasure's name, shown under the tile once it is found; a riddle until then.
    engine::Ref<engine::Text> txtName;
    std::string treasureName;

    void SetAquired(bool aquired);
    void SetIcon(const std::string& sprite);
};

}  // namespace game
