/*
 * Keeps the last value seen of each watched thing and writes a timestamped line only when a new
 * sample differs from it. Sample compares the world with that memory, updates the memory and hands
 * the text to Print. What happens between two samples shows only as its end result, so the trace
 * is as fine as the calls are frequent.
 */
#include "app/StartupTrace.hpp"

#include "engine/platform/PublisherServices.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace app {

void StartupTrace::Print(const engine::World& world, const std::string& text) {
    std::fprintf(out_, "%7.3f s  %s\n", world.time().time, text.c_str());
    // Flushed per line, so lines already printed survive a run that ends abruptly.
    std::fflush(out_);
}

void StartupTrace::Sample(engine::World& world) {
    // The remembered count starts at 0, so nothing is printed until the first call.
    if (int calls = engine::PublisherServices::initializeCount(); calls != publisherCalls_) {
        publisherCalls_ = calls;
        Print(world, "publisher services set up (" + std::to_string(calls) + " call)");
    }
    if (game::UIManager* ui = game::UIManager::instance) {
        struct Named {
            const char* label;
            game::Window* window;
        };
        const Named tracked[] = {
            {"fade cover", ui->fadeWindow.get()},
            {"score window", ui->scoreWindow.get()},
            {"money counter", ui->normalCurrencyCounter.get()},
            {"gem counter", ui->gemCurrencyCounter.get()},
            {"HUD", ui->gameplayWindow.get()},
        };
        // Filled once, in the order of tracked: the loop below pairs the two by index, so a new
        // window can go anywhere in the table.
        if (windows_.empty())
            for (const auto& t : tracked) windows_.push_back({t.label});
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            game::Window* w = tracked[i].window;
            // A missing window keeps its remembered state and is compared again once it exists.
            if (!w) continue;
            WindowState& s = windows_[i];
            if (w->ieHide.id != s.hideId) {
                s.hideId = w->ieHide.id;
                Print(world, s.label + ": hide");
            }
            if (w->ieShow.id != s.showId) {
                s.showId = w->ieShow.id;
                Print(world, s.label + ": show");
            }
            // The memory starts at -1, which is neither 0 nor 1, so the first sight of a window
            // prints its state either way.
            int shown = w->isShown() ? 1 : 0;
            if (shown != s.shown) {
                s.shown = shown;
                Print(world, s.label + (shown ? " is shown" : " is hidden"));
            }
        }
    }
    // Without the HasKey test an unsaved level would be reported as a stored one.
    if (engine::Prefs::IsInstalled() && engine::Prefs::Get().HasKey("CurrentLevel")) {
        int level = engine::Prefs::Get().GetInt("CurrentLevel");
        if (level != storedLevel_) {
            storedLevel_ = level;
            Print(world, "stored CurrentLevel = " + std::to_string(level));
        }
    }
    if (game::TargetingLineRenderer* line = game::GameManager::line()) {
        int active = line->sceneObject().active() ? 1 : 0;
        if (active != lineActive_) {
            lineActive_ = active;
            // The ends are named only when both are set, and only as the line appears.
            std::string text = active ? "guidance line shown" : "guidance line hidden";
            if (active && line->origin && line->target)
                text += ": from " + line->origin->sceneObject().name() + " to " + line->target->sceneObject().name();
            Print(world, text);
        }
    }
}

}  // namespace app
