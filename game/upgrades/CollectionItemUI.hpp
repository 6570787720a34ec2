// One tile of the collection window: lit and in colour when its treasure was collected, a dimmed
// black silhouette when not.
#pragma once
#include <string>

#include "engine/ui/Canvas.hpp"

namespace game {

class CollectionItemUI : public engine::Component {
public:
    // An editor label only: the tile's place in the window's list decides its treasure.
    int id = 0;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> background;

    void SetAquired(bool aquired);
    void SetIcon(const std::string& sprite);
};

}  // namespace game
