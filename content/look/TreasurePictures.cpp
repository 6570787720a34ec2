#include "content/look/TreasurePictures.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>
#include <vector>

#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/core/Random.hpp"

namespace content {

using engine::draw::DrawList;
using engine::draw::MeshKind;
using engine::draw::PictureSheet;

namespace {

constexpr int kCellPixels = 256;
constexpr int kColumns = 4;
// The yaw a treasure's model is given where it lies, so the icon shows the side the player sees.
constexpr float kModelYaw = -230.0f;

std::shared_ptr<const PictureSheet> MakeSheet() {
    auto sheet = std::make_shared<PictureSheet>();
    sheet->id = 1;
    sheet->cellPixels = kCellPixels;
    sheet->columns = kColumns;
    // A world seeds the shared random source; the game's own sequence must not notice these.
    const engine::Random kept = engine::Random::Shared();
    for (const engine::PrefabPtr& model : TreasureModels()) {
        engine::World scratch(1);
        engine::SceneObject& o = model->build(scratch);
        o.transform().SetAngles({0.0f, kModelYaw, 0.0f});
        DrawList scene;
        engine::draw::GatherWorld(scratch, GameLooks(), scene);
        // A blob shadow would fill the silhouette of a treasure not yet found with a dark smudge.
        scene.blended[static_cast<std::size_t>(MeshKind::Disc)].clear();
        FrameScene(scene, {0.0f, -0.8f, 1.0f}, 0.1f);
        sheet->pictures.push_back(std::move(scene));
    }
    engine::Random::Shared() = kept;
    return sheet;
}

}  // namespace

void FrameScene(DrawList& scene, glm::vec3 lookDirection, float margin) {
    // Every shared mesh lies inside the unit cube about its origin: its corners bound what is drawn.
    std::vector<glm::vec3> points;
    for (const auto* lists : {&scene.opaque, &scene.blended})
        for (const auto& list : *lists)
            for (const auto& instance : list)
                for (int k = 0; k < 8; ++k)
                    points.push_back(glm::vec3(instance.model * glm::vec4((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f,
                                                                          (k & 4) ? 0.5f : -0.5f, 1.0f)));
    for (const auto& v : scene.triangles) points.push_back(v.position);
    if (points.empty()) points.emplace_back(0.0f);
    glm::vec3 lo = points.front(), hi = points.front();
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float reach = std::max(glm::length(hi - lo), 0.01f);
    const glm::vec3 eye = centre - glm::normalize(lookDirection) * (reach * 2.0f + 2.0f);
    // The world's z runs forward, GL's eye looks down its -z: the same turn the game's camera takes.
    scene.view =
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::lookAtLH(eye, centre, {0.0f, 1.0f, 0.0f});
    scene.cameraPosition = eye;
    // Framed on the corners as the eye sees them, not on the box round them, which a turned model
    // would leave far inside.
    glm::vec3 eyeLo(std::numeric_limits<float>::max()), eyeHi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : points) {
        const glm::vec3 e = glm::vec3(scene.view * glm::vec4(p, 1.0f));
        eyeLo = glm::min(eyeLo, e);
        eyeHi = glm::max(eyeHi, e);
    }
    const glm::vec2 mid = (glm::vec2(eyeLo) + glm::vec2(eyeHi)) * 0.5f;
    const float half = 0.5f * std::max(eyeHi.x - eyeLo.x, eyeHi.y - eyeLo.y) * (1.0f + 2.0f * margin);
    scene.projection = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half,
                                  std::max(-eyeHi.z - 1.0f, 0.01f), -eyeLo.z + 1.0f);
}

std::shared_ptr<const PictureSheet> TreasurePictures() {
    static const std::shared_ptr<const PictureSheet> sheet = MakeSheet();
    return sheet;
}

void AddTreasurePictureLooks(engine::draw::LookTable& table) {
    for (int i = 0; i < kTreasureKinds; ++i) {
        engine::draw::SpriteLook& look = table.sprites["treasure_" + std::to_string(i)];
        look.color = glm::vec4(1.0f);
        look.picture = true;
        look.pictureUv = PictureSheet::CellUv(i, kColumns, kCellPixels);
    }
}

}  // namespace content
