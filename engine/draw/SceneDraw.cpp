/*
 * Turns the live world into a DrawList: components are first sorted by dynamic type into a
 * SceneIndex, whose lists are then walked to append meshes, shadows, tubes, ribbons, particles,
 * labels and interface quads. SetCamera works apart from the index and fills in only the view, the
 * projection and the camera position. Camera and background values are overwritten, while geometry
 * is appended, so a second gather without DrawList::Clear between draws everything twice. The
 * index holds plain pointers, so its components must outlive its use.
 */
#include "engine/draw/SceneDraw.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/Collider.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/rope/RopeExtrudedRenderer.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine::draw {

namespace {

bool Shown(const Component& c) { return c.enabled() && c.sceneObject().active(); }

// A particle of size 1 is this many world units across, and none is drawn larger than the largest.
constexpr float kParticleScale = 0.16f;
// The cap applies before the scale, so the widest particle is 2 * 0.16 = 0.32 world units across.
constexpr float kLargestParticle = 2.0f;
// World units; a particle whipped along faster still is not drawn as a longer streak.
constexpr float kLongestTrail = 1.0f;

}  // namespace

// With no main camera or an empty target the list keeps the matrices it had. DrawList::Clear does
// not reset them, so a reused list goes on with the last good view.
void SetCamera(World& world, int width, int height, DrawList& list) {
    Camera* camera = Camera::main(world);
    if (!camera || width <= 0 || height <= 0) return;
    const Transform& t = camera->transform();
    // The engine's camera looks along +z; GL's looks along -z, so z is turned round after the view.
    glm::mat4 view =
        glm::mat4_cast(glm::inverse(t.worldRotation())) * glm::translate(glm::mat4(1.0f), -t.worldPosition());
    // Multiplied from the left, so it acts in camera space: a point 5 units ahead goes from z = 5
    // to z = -5, where glm's projections expect it. It is a mirror, not a rotation, so it also
    // reverses the winding of triangles.
    view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
    // Cast before dividing, since 1920 / 1080 in integers would be 1.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    glm::mat4 projection;
    if (camera->orthographic) {
        // orthographicSize is half the visible height: a size of 5 shows 10 units from bottom to
        // top, and the width follows from the aspect.
        const float h = camera->orthographicSize, w = h * aspect;
        projection = glm::ortho(-w, w, -h, h, camera->nearClipPlane, camera->farClipPlane);
    } else {
        projection =
            glm::perspective(glm::radians(camera->fieldOfView), aspect, camera->nearClipPlane, camera->farClipPlane);
    }
    list.view = view;
    list.projection = projection;
    list.cameraPosition = t.worldPosition();
}

// Lays a separate flat quad along each pair of neighbouring points, six vertices each. Corners are
// not joined: at a bend the quads overlap on the inner side and leave a wedge open on the outer.
// Fewer than two points add nothing.
void AddGroundRibbon(std::vector<LitVertex>& out, const std::vector<glm::vec3>& points, float width, glm::vec4 color) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        glm::vec3 a = points[i], b = points[i + 1];
        glm::vec3 d = b - a;
        d.y = 0.0f;
        // A segment going straight up or down, or between equal points, has no direction on the
        // ground, and normalizing it would divide by zero.
        if (glm::length(d) < 1e-5f) continue;
        // The ground direction turned by a quarter: (1, 0, 0) with width 0.5 gives (0, 0, 0.25).
        // Only the direction is flattened; both ends keep their own heights, so the ribbon can
        // slope.
        glm::vec3 side = glm::normalize(glm::vec3(-d.z, 0.0f, d.x)) * (width * 0.5f);
        const glm::vec3 up(0, 1, 0);
        out.push_back({a - side, up, color});
        out.push_back({b - side, up, color});
        out.push_back({b + side, up, color});
        out.push_back({a - side, up, color});
        out.push_back({b + side, up, color});
        out.push_back({a + side, up, color});
    }
}

// Serves world labels and the interface alike: `c` holds the block's corners as AddQuad orders
// them, and blockSize is the same block measured in font pixels, so the glyphs follow any turn or
// scale of the corners.
void AddTextBlock(std::vector<QuadVertex>& out, const std::string& text, float fontSize, TextAlignment alignment,
                  glm::vec4 color, const std::array<glm::vec3, 4>& c, glm::vec2 blockSize) {
    const auto font = Font::Default();
    if (!font || text.empty() || blockSize.x <= 0.0f || blockSize.y <= 0.0f) return;
    const glm::vec2 measured = font->Measure(text, fontSize);
    // Glyph pixels to the block: x across from the left corner, y up from the bottom one.
    const glm::vec3 right = (c[3] - c[0]) / blockSize.x, up = (c[1] - c[0]) / blockSize.y;
    // In a block 200 wide, text measuring 120 starts at 0, 40 or 80 for left, centre or right.
    // Text larger than its block gives a negative start and spills over; nothing is cut off here.
    float x0 = 0.0f;
    if (alignment == TextAlignment::Center) x0 = (blockSize.x - measured.x) * 0.5f;
    if (alignment == TextAlignment::Right) x0 = blockSize.x - measured.x;
    const float y0 = (blockSize.y - measured.y) * 0.5f;
    // Each quad takes in the empty padding round its glyph: drawn small, a glyph's ink reaches pixels
    // whose centres lie outside its tight box, and only a pixel inside the quad is drawn at all.
    const float pad = static_cast<float>(Font::kAtlasPadding);
    const glm::vec2 padUv(pad / static_cast<float>(std::max(font->atlasWidth(), 1)),
                          pad / static_cast<float>(std::max(font->atlasHeight(), 1)));
    // The same padding as padUv, in font pixels instead of a share of the atlas. With 4 texels of
    // padding in a font baked at 64, text of size 32 grows by 2 on each side.
    const float padPixels = pad * fontSize / font->bakedPixelHeight();
    for (GlyphQuad g : font->Layout(text, fontSize, alignment)) {
        g.min -= glm::vec2(padPixels);
        g.max += glm::vec2(padPixels);
        // The uv box must grow in step with the quad, or the glyph would be stretched over the
        // larger area.
        g.uvMin -= padUv;
        g.uvMax += padUv;
        auto at = [&](float x, float y) { return c[0] + right * (x0 + x) + up * (y0 + y); };
        DrawList::AddQuad(out, {at(g.min.x, g.min.y), at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y)},
                          g.uvMin, g.uvMax, color, QuadShape::Glyph);
    }
}

// Finds the list by the address of the type_info first, which is cheap. One type may have several
// type_info objects, for instance across shared libraries, so an unknown address is looked up by
// type_index and then remembered. The maps keep positions in lists_ and not pointers, so they stay
// right as lists_ grows.
std::vector<Component*>& SceneIndex::ListOf(const std::type_info& type) {
    if (auto at = byAddress_.find(&type); at != byAddress_.end()) return lists_[at->second];
    auto [it, added] = byType_.try_emplace(std::type_index(type), lists_.size());
    if (added) lists_.emplace_back();
    byAddress_.emplace(&type, it->second);
    return lists_[it->second];
}

// Lists are emptied but never removed, because the maps still hold their positions from earlier
// builds.
void SceneIndex::Build(World& world) {
    // The lists keep their room from frame to frame, so a steady world allocates nothing here.
    for (auto& list : lists_) list.clear();
    const std::type_info* lastType = nullptr;
    std::vector<Component*>* last = nullptr;
    world.ForEachComponent([&](Component& c) {
        const std::type_info& type = typeid(c);
        // Neighbours of one type skip the lookup. ListOf may add a list and move the others, but
        // `last` is renewed after each call, so it does not go stale.
        if (&type != lastType) {
            lastType = &type;
            last = &ListOf(type);
        }
        last->push_back(&c);
    });
}

// Builds an index for this one call. A caller that wants both the world and the interface can
// build one index and pass it to the other overloads, which saves a second walk over the
// components.
void GatherWorld(World& world, const LookTable& looks, DrawList& list) {
    SceneIndex index;
    index.Build(world);
    GatherWorld(index, looks, list);
}

void GatherInterface(World& world, const LookTable& looks, DrawList& list) {
    SceneIndex index;
    index.Build(world);
    GatherInterface(index, looks, list);
}

void GatherWorld(const SceneIndex& index, const LookTable& looks, DrawList& list) {
    list.background = looks.sky;
    std::vector<Renderer*> renderers = index.Of<Renderer>();
    // Sprites are added to a local vector so both kinds share the loop below; the index itself
    // stays unchanged.
    for (SpriteRenderer* sprite : index.Of<SpriteRenderer>()) renderers.push_back(sprite);
    for (Renderer* r : renderers) {
        if (!Shown(*r)) continue;
        // The hook goes first: true means it has dealt with this renderer, false leaves it to the
        // material table.
        if (looks.drawRenderer && looks.drawRenderer(*r, list)) continue;
        auto it = looks.materials.find(r->material);
        const MaterialLook& look = it != looks.materials.end() ? it->second : looks.fallbackMaterial;
        const SceneObject& o = r->sceneObject();
        glm::vec3 centre(0.0f), size = look.size;
        // A collider's size overrides the look's, and a box wins over a sphere. The meshes are
        // unit shapes, so a sphere of radius 0.5 scales by 1.
        if (auto* box = o.Get<BoxCollider>()) {
            centre = box->center();
            size = box->size();
        } else if (auto* sphere = o.Get<SphereCollider>()) {
            centre = sphere->center();
            size = glm::vec3(sphere->radius() * 2.0f);
        }
        // The centre is in the object's own units and is not multiplied by size, while the
        // object's scale acts on both: at scale 3, a size of 2 with centre (0, 1, 0) draws 6 units
        // wide, 3 above the origin.
        const glm::mat4 model = glm::scale(glm::translate(o.transform().toWorldMatrix(), centre), size);
        const glm::vec4 color = look.color * r->color;
        if (color.a <= 0.0f) continue;
        list.Add(look.mesh, model, color);
        if (look.shadow) {
            // The shadow lies under the drawn centre at height 0, wherever the object floats. A
            // cube 1 wide gets radius 0.6, so the disc shows 0.1 beyond each side. The absolute
            // values are for mirrored objects, whose scale is negative.
            const glm::vec3 p = glm::vec3(model[3]);
            const glm::vec3 world3 = o.transform().worldScale() * size;
            list.AddShadow({p.x, 0.0f, p.z}, 0.6f * std::max(std::fabs(world3.x), std::fabs(world3.z)));
        }
    }

    // Hoses: the tube mesh the rope renderer keeps, in the hose object's space, tinted by its renderer.
    for (RopeExtrudedRenderer* tube : index.Of<RopeExtrudedRenderer>()) {
        if (!Shown(*tube)) continue;
        const auto& v = tube->vertices();
        const auto& n = tube->normals();
        const auto& idx = tube->indices();
        if (v.empty() || idx.empty()) continue;
        glm::vec4 color{0.95f, 0.35f, 0.25f, 1.0f};
        // An unknown material keeps the colour above instead of the fallback look, still
        // multiplied by the renderer's own colour.
        if (auto* r = tube->sceneObject().Get<Renderer>()) {
            auto it = looks.materials.find(r->material);
            if (it != looks.materials.end()) color = it->second.color;
            color *= r->color;
            // The stretch pulse: the rim power drops towards 0 and the rim tint takes over the tube.
            const PropertyBlock& block = r->propertyBlock();
            const float power = block.GetFloat("_FresnelPower", 3.12f);
            const glm::vec4 tint = block.GetColor("_TintFresnel", glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
            // Without the property the power is 3.12 and the glow 0. At 1.56 with a tint alpha of
            // 0 the glow is 0.5 * 0.5 = 0.25, which moves the colour about 21% towards the tint.
            const float glow = std::clamp(1.0f - power / 3.12f, 0.0f, 1.0f) * std::max(tint.a, 0.5f);
            color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(tint), glow * 0.85f), color.a);
            // Held at its full length the hose keeps the warning colour, pulse or no pulse.
            const float atReach = std::clamp(block.GetFloat("_AtFullReach", 0.0f), 0.0f, 1.0f);
            // Mixed in after the pulse, so at full reach 70% of the result is the warning colour
            // whatever the pulse does. Alpha is left alone by both mixes.
            color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f, 0.22f, 0.14f), 0.7f * atReach), color.a);
        }
        const glm::mat4 m = tube->transform().toWorldMatrix();
        const glm::mat3 nm = glm::mat3(m);
        // All tubes share one corner list while each counts its indices from zero. Taken before
        // this tube's corners go in: after 100 earlier corners, index 5 becomes 105.
        const auto base = static_cast<std::uint32_t>(list.sharedCorners.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            list.sharedCorners.push_back({glm::vec3(m * glm::vec4(v[i], 1.0f)),
                                          glm::normalize(nm * (i < n.size() ? n[i] : glm::vec3(0, 1, 0))), color});
        // An incomplete last triple is dropped, and a triangle with an index out of range is
        // dropped whole, so sharedIndices stays a multiple of three.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
            if (idx[t] < v.size() && idx[t + 1] < v.size() && idx[t + 2] < v.size())
                for (std::size_t k = 0; k < 3; ++k) list.sharedIndices.push_back(base + idx[t + k]);
    }

    for (LineRenderer* line : index.Of<LineRenderer>()) {
        if (!Shown(*line) || line->pointCount() < 2) continue;
        std::vector<glm::vec3> points = line->points();
        if (!line->inWorldSpace)
            for (glm::vec3& p : points) p = line->transform().LocalToWorld(p);
        // The ribbon does not taper: widths of 0.2 and 0.4 give 0.3 all along.
        AddGroundRibbon(list.triangles, points, 0.5f * (line->startWidth + line->endWidth), line->color);
    }

    for (ParticleSystem* system : index.Of<ParticleSystem>()) {
        // A system named invisible only carries forces (the suction's pull); it has no picture.
        if (!Shown(*system) || system->sceneObject().name().find("Invisible") != std::string::npos) continue;
        // One on the interface lives in its canvas's units and is drawn with the interface, by its look.
        if (RootCanvasOf(system->sceneObject())) continue;
        const auto particles = system->particles();
        if (particles.empty()) continue;
        const glm::mat4 toWorld = system->simulationToWorld();
        for (const Particle& p : particles) {
            // Gone to nothing, in size or in colour: nothing to draw.
            const float s = std::min(system->DrawnSize(p), kLargestParticle) * kParticleScale;
            const glm::vec4 color = system->DrawnColor(p);
            if (s <= 0.0f || color.a <= 0.0f) continue;
            glm::vec3 trail(0.0f);
            if (system->trailTime > 0.0f) {
                // Velocity is a direction, so only the matrix's 3 x 3 part applies, without its
                // translation. A speed of 8 over a trail time of 0.25 gives 2 units, cut to 1
                // below with its direction kept.
                trail = glm::mat3(toWorld) * p.velocity * system->trailTime;
                const float length = glm::length(trail);
                if (length > kLongestTrail) trail *= kLongestTrail / length;
            }
            list.particles.push_back({glm::vec3(toWorld * glm::vec4(p.position, 1.0f)), s, color, trail});
        }
    }

    for (Text* text : index.Of<Text>()) {
        if (!Shown(*text) || !text->isWorldLabel() || text->text.empty()) continue;
        if (text->color.a <= 0.001f) continue;
        const auto corners = text->WorldCorners();
        const glm::vec2 size = text->preferredSize();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        // A dark outline all round keeps a world label readable over bright sand and grass alike.
        const glm::vec3 right = (corners[3] - corners[0]) / size.x, up = (corners[1] - corners[0]) / size.y;
        // In the label's font pixels: size 40 gets the least width of 3, size 100 gets 5.
        const float px = std::max(3.0f, text->fontSize * 0.05f);
        const glm::vec4 outline{0.10f, 0.12f, 0.24f, text->color.a * 0.9f};
        // Eight shifted copies at 45 degree steps go in before the label itself, so a label costs
        // nine times its glyph quads.
        for (int k = 0; k < 8; ++k) {
            const float a = 0.785398f * static_cast<float>(k);
            const glm::vec3 shift = right * (px * std::cos(a)) + up * (px * std::sin(a));
            std::array<glm::vec3, 4> moved = corners;
            for (auto& c : moved) c += shift;
            AddTextBlock(list.worldQuads, text->text, text->fontSize, TextAlignment::Left, outline, moved, size);
        }
        AddTextBlock(list.worldQuads, text->text, text->fontSize, TextAlignment::Left, text->color, corners, size);
    }
}

namespace {

// Draws an object and then its children, so children lie over their parents in screenQuads. An
// inactive object ends its whole branch, but a faded one skips only its own drawing: its children
// are still visited, each with its own combined group state.
void DrawInterfaceTree(const SceneObject& o, const ScreenRect& rect, const GroupState& state, const LookTable& looks,
                       float scale, DrawList& list) {
    if (!o.active()) return;
    const float alpha = state.alpha;
    if (alpha > 0.001f) {
        const auto corners = rect.Corners();
        if (const Image* image = o.Get<Image>(); image && image->enabled()) {
            // With no sprite, or one missing from the table, the image is a plain look with square
            // corners; a look that is found replaces all of it, corner included.
            SpriteLook look;
            look.corner = 0.0f;
            if (!image->sprite.empty()) {
                auto it = looks.sprites.find(image->sprite);
                if (it != looks.sprites.end()) look = it->second;
            }
            glm::vec4 color = look.color * image->color;
            color.a *= alpha;
            if (color.a > 0.001f) {
                // The corner is a share of the shorter side: 0.25 on a 200 x 40 image is a radius
                // of 10.
                const float shorter =
                    std::min(glm::length(corners[3] - corners[0]), glm::length(corners[1] - corners[0]));
                if (look.picture)
                    DrawList::AddQuad(list.screenQuads, corners, {look.pictureUv.x, look.pictureUv.y},
                                      {look.pictureUv.z, look.pictureUv.w}, color, QuadShape::Picture);
                else
                    DrawList::AddQuad(list.screenQuads, corners, {0, 0}, {0, 0}, color, look.shape,
                                      look.corner * shorter);
            }
        }
        // Called whether or not there is an image; what it adds lies over the image and under the
        // slider and text.
        if (looks.decorate) looks.decorate(o, rect, alpha, list);
        if (const Slider* slider = o.Get<Slider>(); slider && slider->enabled() && !o.Get<Image>()) {
            // A bar: the track and the filled part from the left.
            const glm::vec3 a = corners[0], b = corners[1], d = corners[3] - corners[0];
            const float t = slider->normalizedValue();
            const float shorter = std::min(glm::length(d), glm::length(b - a));
            DrawList::AddQuad(list.screenQuads, corners, {0, 0}, {0, 0}, {0.10f, 0.12f, 0.20f, 0.55f * alpha},
                              QuadShape::RoundedRect, 0.5f * shorter);
            // The radius shrinks with a short fill: a 200 x 20 bar at 0.05 has a fill 10 wide,
            // rounded by 5 instead of 10.
            if (t > 0.0f)
                DrawList::AddQuad(list.screenQuads, {a, b, b + d * t, a + d * t}, {0, 0}, {0, 0},
                                  {0.45f, 0.90f, 0.35f, alpha}, QuadShape::RoundedRect,
                                  0.5f * std::min(shorter, glm::length(d * t)));
        }
        if (const Text* text = o.Get<Text>(); text && text->enabled() && !text->text.empty()) {
            glm::vec4 color = text->color;
            color.a *= alpha;
            // Own-space corners of the rectangle, in canvas units, with the font pixels in them.
            const glm::vec2 size = rect.size();
            if (color.a > 0.001f && size.x > 0.0f && size.y > 0.0f) {
                // A thin dark outline keeps white labels readable over the bright ground.
                const float px = 2.0f / std::max(scale, 0.01f);
                // One canvas unit along each of the rectangle's own axes, so the outline turns and
                // scales with the text.
                const glm::vec3 right = (corners[3] - corners[0]) / size.x, up = (corners[1] - corners[0]) / size.y;
                // Down to both sides and straight down, none upwards, so the outline weighs
                // towards the bottom like a small drop shadow.
                for (glm::vec2 off : {glm::vec2(px, -px), glm::vec2(-px, -px), glm::vec2(0.0f, -1.5f * px)}) {
                    std::array<glm::vec3, 4> moved = corners;
                    for (auto& c : moved) c += right * off.x + up * off.y;
                    AddTextBlock(list.screenQuads, text->text, text->drawnFontSize(), text->alignment,
                                 {0.10f, 0.10f, 0.20f, color.a * 0.55f}, moved, size);
                }
                AddTextBlock(list.screenQuads, text->text, text->drawnFontSize(), text->alignment, color, corners, size);
            }
        }
    }
    for (Transform* child : o.transform().children()) {
        const SceneObject& c = child->sceneObject();
        if (!c.active()) continue;
        // Rectangle and group state are worked out from the parent's, which is why the walk goes
        // from the root down. The scale is passed on unchanged.
        DrawInterfaceTree(c, ChildRect(rect, c), CombineGroups(state, c), looks, scale, list);
    }
}

}  // namespace

void GatherInterface(const SceneIndex& index, const LookTable& looks, DrawList& list) {
    std::vector<Canvas*> canvases;
    // A canvas inside another is reached through its root's tree; listing it here too would draw
    // it twice. Its own sortingOrder is therefore not used.
    for (Canvas* c : index.Of<Canvas>())
        if (Shown(*c) && RootCanvasOf(c->sceneObject()) == c) canvases.push_back(c);
    // Lower orders are drawn first and end up underneath. The sort is stable, so canvases of equal
    // order keep their order in the index and do not swap places through sorting.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        const SceneObject& root = c->sceneObject();
        DrawInterfaceTree(root, ResolveRect(root), GroupStateOf(root), looks, c->scaleFactor(), list);
    }
}

}  // namespace engine::draw
