#include "app/WebProbe.hpp"

#include <emscripten.h>

#include <string>

#include "engine/prefs/PrefStore.hpp"
#include "engine/view/Camera.hpp"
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
            const glm::vec3 p = player->transform().worldPosition();
            answer += "\"player\":[" + std::to_string(p.x) + "," + std::to_string(p.z) + "],";
        }
        answer += "\"cellsLeft\":[";
        bool first = true;
        for (game::ColliderSpheres* sand : world->FindComponents<game::ColliderSpheres>(true)) {
            int left = 0;
            for (engine::Transform* cell : sand->transform().children())
                left += cell->sceneObject().activeOwn() ? 1 : 0;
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
        auto* window = ui && ui->gameplayWindow
                           ? static_cast<game::UpgradeSubWindow*>(ui->gameplayWindow->upgradesSubwindow.get())
                           : nullptr;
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

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/CpuRenderBackend.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"

namespace {
// The comparison's two sides, alive from its start until its result is read.
struct ReadbackCheck {
    engine::gles3::GlesRenderBackend gpu;
    engine::CpuRenderBackend cpu;
    engine::RenderTexture onGpu{40, 40}, onCpu{40, 40};
    engine::ReadbackTicket ticket;
    std::vector<std::uint8_t> fromGpu;
};
std::unique_ptr<ReadbackCheck> check;
}  // namespace

// The same marks drawn by the GPU backend (through WebGL2 and its fenced readback) and by the CPU
// backend. The start draws both and asks for the GPU's bytes; the browser signals the fence only
// between frames, so the result is asked for later, as the game's own readbacks are.
extern "C" EMSCRIPTEN_KEEPALIVE int sandsweep_readback_start() {
    check = std::make_unique<ReadbackCheck>();
    std::string error;
    if (!check->gpu.Init(&error)) {
        check.reset();
        return 0;
    }
    check->gpu.Fill(check->onGpu, {0.1f, 0.2f});
    check->cpu.Fill(check->onCpu, {0.1f, 0.2f});
    std::vector<engine::SoftMark> marks;
    for (int i = 0; i < 60; ++i)
        marks.push_back({{5.0f + 0.5f * static_cast<float>(i), 20.0f + 8.0f * std::sin(0.3f * static_cast<float>(i))},
                         2.5f,
                         {0.05f, 0.08f}});
    marks.push_back({{0.0f, 0.0f}, 3.0f, {0.5f, 0.5f}});
    marks.push_back({{39.5f, 39.5f}, 2.0f, {1.0f, 1.0f}});
    for (const engine::SoftMark& mark : marks) {
        check->gpu.RasteriseMark(check->onGpu, mark);
        check->cpu.RasteriseMark(check->onCpu, mark);
    }
    check->ticket = check->gpu.StartReadback(check->onGpu, check->fromGpu);
    return 1;
}

// {"done": false} until the GPU's bytes have come; then {"done": true, "worst": the largest difference
// of a channel, "marked": how many bytes the marks changed from the fill}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sandsweep_readback_result() {
    static std::string result;
    if (!check || !check->gpu.IsReadbackDone(check->ticket)) return "{\"done\":false}";
    check->gpu.FinishReadback(check->ticket, check->fromGpu);
    std::vector<std::uint8_t> fromCpu;
    const engine::ReadbackTicket cpuTicket = check->cpu.StartReadback(check->onCpu, fromCpu);
    check->cpu.FinishReadback(cpuTicket, fromCpu);
    const std::vector<std::uint8_t>& a = check->fromGpu;
    int worst = a.size() == fromCpu.size() ? 0 : 255, marked = 0;
    for (std::size_t i = 0; i < std::min(a.size(), fromCpu.size()); ++i) {
        worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(fromCpu[i])));
        marked += fromCpu[i] != fromCpu[i % 2] ? 1 : 0;
    }
    check.reset();
    result = "{\"done\":true,\"worst\":" + std::to_string(worst) + ",\"marked\":" + std::to_string(marked) + "}";
    return result.c_str();
}
