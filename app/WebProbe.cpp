#include "app/WebProbe.hpp"

#include <emscripten.h>

#include <string>

#include "engine/prefs/PrefStore.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/ColliderSpheres.hpp"

namespace app {
namespace {
engine::World* probed = nullptr;
std::string answer;
}  // namespace

void InstallWebProbe(engine::World& world) { probed = &world; }

}  // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE const char* sandsweep_state_json() {
    using app::answer;
    answer = "{";
    if (engine::World* world = app::probed) {
        if (game::Player* player = game::Player::instance) {
            const glm::vec3 p = player->transform().position();
            answer += "\"player\":[" + std::to_string(p.x) + "," + std::to_string(p.z) + "],";
        }
        answer += "\"cellsLeft\":[";
        bool first = true;
        for (game::ColliderSpheres* sand : world->FindComponents<game::ColliderSpheres>(true)) {
            int left = 0;
            for (engine::Transform* cell : sand->transform().children()) left += cell->sceneObject().activeOwn() ? 1 : 0;
            answer += (first ? "" : ",") + std::to_string(left);
            first = false;
        }
        answer += "],";
        engine::PrefStore& store = engine::Prefs::Get();
        answer += "\"money\":" + std::to_string(store.GetInt("RegularCurrency")) + ",";
        answer += "\"length0\":" + std::to_string(store.GetInt("0_VACUUM_LENGTH")) + ",";
        answer += "\"frames\":" + std::to_string(world->time().frameCount) + ",";
        answer += "\"time\":" + std::to_string(world->time().time) + ",";
        const engine::Screen& screen = engine::Screen::Of(*world);
        answer += "\"screen\":[" + std::to_string(screen.width) + "," + std::to_string(screen.height) + "]";
        // Where the hose-length buy button is on the screen, while it can be pressed.
        game::UIManager* ui = game::UIManager::instance;
        auto* window = ui && ui->gameplayWindow ? static_cast<game::UpgradeSubWindow*>(ui->gameplayWindow->upgradesSubwindow.get()) : nullptr;
        if (window && !window->upgradeHolders.empty() && window->upgradeHolders.front()) {
            engine::Button* buy = window->upgradeHolders.front()->btnUpgrade.get();
            if (buy && buy->IsInteractable() && buy->sceneObject().active()) {
                const auto corners = engine::ResolveRect(buy->sceneObject()).Corners();
                answer += ",\"buy\":[" + std::to_string((corners[0].x + corners[2].x) / 2.0f) + "," +
                          std::to_string((corners[0].y + corners[2].y) / 2.0f) + "]";
            }
        }
    }
    answer += "}";
    return answer.c_str();
}
