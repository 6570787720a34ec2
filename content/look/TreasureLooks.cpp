/*
 * Builds small treasure models out of cubes, spheres, cylinders and cones and adds them to a draw
 * list. DrawTreasure takes the object's world matrix apart into a box size and a pose without
 * scale, hands both to a Builder, and lets the kind number choose the model function from a table.
 * Each model then places its parts through the Builder, which turns shares of the box into
 * positions but leaves part sizes in world units. A ground shadow follows the model.
 */
#include "content/look/TreasureLooks.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace content {

using engine::draw::DrawList;
using engine::draw::MeshKind;

namespace {

constexpr float kPi = 3.14159265f;
constexpr glm::vec4 kTyre{0.16f, 0.17f, 0.22f, 1.0f};
constexpr glm::vec4 kSteel{0.78f, 0.80f, 0.86f, 1.0f};
constexpr glm::vec4 kInk{0.12f, 0.13f, 0.20f, 1.0f};
constexpr glm::vec4 kCream{0.98f, 0.95f, 0.88f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
constexpr glm::vec4 kGem{0.35f, 0.88f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{0.95f, 0.28f, 0.25f, 1.0f};
constexpr glm::vec4 kWood{0.60f, 0.36f, 0.18f, 1.0f};

// Scales the colour and keeps its alpha; a factor above 1 lightens, and the result is not clamped
// here.
glm::vec4 Shade(glm::vec4 c, float k) { return {glm::vec3(c) * k, c.a}; }

// Parts are placed in the treasure's box without its scale: positions as shares of the box
// (-0.5 .. 0.5 a side), sizes in world units, so a round wheel stays round in a long box.
struct Builder {
    // Held by reference, so a Builder must not outlive the list it was made with.
    DrawList& list;
    glm::mat4 frame;  // the object's pose without its scale
    glm::vec3 box;    // the box's size in world units

    // In a box 1.4 long, a share of 0.3 lies 0.42 units from the centre. Shares beyond 0.5 are
    // allowed and put a part outside the box, as the robot's arms do.
    glm::vec3 At(glm::vec3 share) const { return share * box; }
    void Part(MeshKind mesh, glm::vec3 share, glm::vec3 size, glm::vec4 color, const glm::mat4& turn = glm::mat4(1.0f)) {
        // Read from right to left: the part is sized along its own axes, turned, moved to its
        // place, and only then put into the object's pose. The size of a turned part is therefore
        // given as it was before the turn.
        list.Add(mesh, frame * glm::translate(glm::mat4(1.0f), At(share)) * turn * glm::scale(glm::mat4(1.0f), size),
                 color);
    }
    // A bar between two points given as shares of the box, `thick` world units across.
    void Bar(glm::vec3 a, glm::vec3 b, float thick, glm::vec4 color) {
        const glm::vec3 pa = At(a), pb = At(b), d = pb - pa;
        const float length = glm::length(d);
        // Two equal points have no direction, and dividing by the length below would fail.
        if (length <= 0.0f) return;
        // The cube's x axis turned onto the bar.
        const glm::vec3 x = d / length;
        // The helper must not run along the bar, or the cross product would be zero and could not
        // be normalised. A nearly upright bar therefore takes the x axis instead of y.
        const glm::vec3 helper = std::fabs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 z = glm::normalize(glm::cross(x, helper)), y = glm::cross(z, x);
        glm::mat4 m(1.0f);
        // The bar overshoots each end by a quarter of its thickness, which closes the gaps where
        // bars meet at an angle: a 0.5 long bar 0.06 thick becomes 0.53 long.
        m[0] = glm::vec4(x * (length + thick * 0.5f), 0.0f);
        m[1] = glm::vec4(y * thick, 0.0f);
        m[2] = glm::vec4(z * thick, 0.0f);
        m[3] = glm::vec4((pa + pb) * 0.5f, 1.0f);
        list.Add(MeshKind::Cube, frame * m, color);
    }
    // A wheel or disc facing along z: a cylinder turned onto the z axis.
    void Disc(glm::vec3 share, float diameter, float thick, glm::vec4 color) {
        // The cylinder stands along y before the quarter turn about x, so the thickness goes in
        // the middle of the size.
        Part(MeshKind::Cylinder, share, {diameter, thick, diameter}, color,
             glm::rotate(glm::mat4(1.0f), 0.5f * kPi, glm::vec3(1, 0, 0)));
    }
};

void Bicycle(Builder& b, glm::vec4 c) {
    for (float x : {-0.3f, 0.3f}) {
        // The smaller the disc, the thicker it is, so that rim and hub stand out of the tyre on
        // both sides instead of being hidden in it.
        b.Disc({x, -0.2f, 0.0f}, 0.48f, 0.07f, kTyre);
        b.Disc({x, -0.2f, 0.0f}, 0.32f, 0.09f, kSteel);
        b.Disc({x, -0.2f, 0.0f}, 0.08f, 0.14f, kTyre);
    }
    // The frame's joints are named once and shared by the tubes, so moving a joint moves each tube
    // that ends there.
    const glm::vec3 rear{-0.3f, -0.2f, 0}, front{0.3f, -0.2f, 0}, crank{-0.02f, -0.2f, 0}, seat{-0.09f, 0.2f, 0},
        head{0.2f, 0.22f, 0};
    for (auto [a, z] : {std::pair{rear, seat}, {rear, crank}, {crank, seat}, {seat, head}, {crank, head}, {head, front}})
        b.Bar(a, z, 0.06f, c);
    b.Part(MeshKind::Cube, {-0.1f, 0.3f, 0.0f}, {0.2f, 0.06f, 0.12f}, kInk);
    b.Bar(head, {0.22f, 0.4f, 0.0f}, 0.05f, kSteel);
    b.Part(MeshKind::Cube, {0.22f, 0.42f, 0.0f}, {0.05f, 0.05f, 0.34f}, kInk);
}

void Car(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Cube, {0.0f, -0.08f, 0.0f}, {1.24f, 0.26f, 0.74f}, c);
    b.Part(MeshKind::Cube, {-0.06f, 0.2f, 0.0f}, {0.64f, 0.2f, 0.66f}, {0.78f, 0.92f, 1.0f, 1.0f});
    b.Part(MeshKind::Cube, {-0.06f, 0.38f, 0.0f}, {0.68f, 0.06f, 0.7f}, c);
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.46f, 0.46f}) {
            b.Disc({x, -0.3f, z}, 0.28f, 0.1f, kTyre);
            // The hub is as thick as the tyre, so it is pushed outwards to show: from a share of
            // 0.46 to about 0.49.
            b.Disc({x, -0.3f, z * 1.06f}, 0.13f, 0.1f, kSteel);
        }
    for (float z : {-0.3f, 0.3f}) b.Part(MeshKind::Cube, {0.48f, -0.04f, z}, {0.05f, 0.08f, 0.14f}, kGold);
}

void Football(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Sphere, {0, 0, 0}, glm::vec3(0.6f), c);
    const glm::vec3 patches[] = {{0, 1, 0},
                                 {0.95f, 0.3f, 0},
                                 {-0.6f, 0.3f, 0.75f},
                                 {0.3f, 0.3f, 0.9f},
                                 {-0.2f, -0.4f, 0.9f},
                                 {0.75f, -0.5f, 0.4f},
                                 {-0.9f, -0.3f, -0.1f}};
    // The directions need not have unit length, as normalising brings each patch to 0.4 of the box
    // from the centre. The ball's size is in world units, so another box size shifts the patches
    // in or out against it.
    for (const glm::vec3& p : patches) b.Part(MeshKind::Sphere, glm::normalize(p) * 0.4f, glm::vec3(0.17f), kInk);
}

void Robot(Builder& b, glm::vec4 c) {
    for (float x : {-0.22f, 0.22f}) b.Part(MeshKind::Cube, {x, -0.36f, 0}, {0.14f, 0.3f, 0.18f}, Shade(c, 0.7f));
    b.Part(MeshKind::Cube, {0, -0.02f, 0}, {0.46f, 0.42f, 0.4f}, c);
    // Half the box's depth forward: in a box 0.4 deep that is 0.2 units, just the front face of
    // the 0.4 deep body.
    b.Part(MeshKind::Cube, {0, -0.02f, 0.5f}, {0.22f, 0.14f, 0.03f}, kGem);
    for (float x : {-0.6f, 0.6f}) b.Part(MeshKind::Cube, {x, 0.0f, 0}, {0.1f, 0.34f, 0.12f}, Shade(c, 0.8f));
    b.Part(MeshKind::Cube, {0, 0.3f, 0}, {0.34f, 0.26f, 0.3f}, c);
    for (float x : {-0.14f, 0.14f}) b.Part(MeshKind::Sphere, {x, 0.31f, 0.3f}, glm::vec3(0.08f), kGem);
    b.Part(MeshKind::Cylinder, {0, 0.45f, 0}, {0.03f, 0.12f, 0.03f}, kSteel);
    b.Part(MeshKind::Sphere, {0, 0.5f, 0}, glm::vec3(0.08f), kRed);
}

void Guitar(Builder& b, glm::vec4 c) {
    // Two overlapping discs of one colour and thickness make the waisted body, and the hole and
    // bridge sit further along z to lie on its front.
    b.Disc({0, -0.28f, 0}, 0.4f, 0.12f, c);
    b.Disc({0, -0.06f, 0}, 0.3f, 0.12f, c);
    b.Disc({0, -0.18f, 0.3f}, 0.11f, 0.02f, kInk);
    b.Part(MeshKind::Cube, {0, 0.24f, 0}, {0.07f, 0.6f, 0.05f}, kWood);
    b.Part(MeshKind::Cube, {0, 0.5f, 0}, {0.12f, 0.12f, 0.06f}, Shade(kWood, 0.7f));
    b.Part(MeshKind::Cube, {0, -0.38f, 0.3f}, {0.14f, 0.03f, 0.02f}, kInk);
}

void Megaphone(Builder& b, glm::vec4 c) {
    // This turn sends the mesh's y axis to -z, so the cone narrows backwards and its wide end
    // opens towards +z, where the red rim sits.
    const glm::mat4 forward = glm::rotate(glm::mat4(1.0f), -0.5f * kPi, glm::vec3(1, 0, 0));
    b.Part(MeshKind::Cone, {0, 0.05f, 0.08f}, {0.48f, 0.56f, 0.48f}, c, forward);
    b.Part(MeshKind::Cylinder, {0, 0.05f, 0.42f}, {0.5f, 0.04f, 0.5f}, kRed, forward);
    b.Part(MeshKind::Cylinder, {0, 0.05f, -0.32f}, {0.16f, 0.24f, 0.16f}, kCream, forward);
    b.Part(MeshKind::Cube, {0, -0.3f, -0.3f}, {0.08f, 0.2f, 0.1f}, kInk);
}

void Newspaper(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Cube, {0, -0.2f, 0}, {0.7f, 0.05f, 0.5f}, c);
    // The upper sheet is turned by 0.08 radians, about 4.6 degrees, so the two do not line up
    // exactly.
    b.Part(MeshKind::Cube, {0.02f, 0.2f, 0.02f}, {0.66f, 0.04f, 0.46f}, Shade(c, 1.04f),
           glm::rotate(glm::mat4(1.0f), 0.08f, glm::vec3(0, 1, 0)));
    b.Part(MeshKind::Cube, {-0.15f, 0.5f, -0.3f}, {0.34f, 0.02f, 0.08f}, kInk);
    // Four rows in two columns, with z running from -0.08 to 0.28 in steps of 0.12, clear of the
    // headline at -0.3.
    for (int k = 0; k < 4; ++k)
        for (float x : {-0.22f, 0.22f})
            b.Part(MeshKind::Cube, {x, 0.5f, -0.08f + 0.12f * static_cast<float>(k)}, {0.26f, 0.02f, 0.025f},
                   {0.55f, 0.56f, 0.62f, 1.0f});
}

void Ghost(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Sphere, {0, 0.14f, 0}, {0.66f, 0.7f, 0.66f}, c);
    b.Part(MeshKind::Cylinder, {0, -0.2f, 0}, {0.66f, 0.4f, 0.66f}, c);
    // Six balls, 60 degrees apart, form the wavy hem round the lower edge.
    for (int k = 0; k < 6; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 6.0f;
        b.Part(MeshKind::Sphere, {0.36f * std::cos(a), -0.42f, 0.36f * std::sin(a)}, glm::vec3(0.2f), c);
    }
    for (float x : {-0.16f, 0.16f}) b.Part(MeshKind::Sphere, {x, 0.2f, 0.44f}, {0.1f, 0.15f, 0.08f}, kInk);
    b.Part(MeshKind::Sphere, {0, 0.02f, 0.47f}, {0.12f, 0.09f, 0.06f}, kInk);
}

void Ring(Builder& b, glm::vec4 c) {
    const int segments = 12;
    for (int k = 0; k < segments; ++k) {
        // Each bar is a chord from one angle to the next; the last one ends at a full turn and so
        // closes the loop. Radii are shares, so the loop is round only when the box is as wide as
        // it is high.
        const float a0 = 2.0f * kPi * static_cast<float>(k) / segments,
                    a1 = 2.0f * kPi * static_cast<float>(k + 1) / segments;
        b.Bar({0.36f * std::cos(a0), -0.12f + 0.36f * std::sin(a0), 0},
              {0.36f * std::cos(a1), -0.12f + 0.36f * std::sin(a1), 0}, 0.06f, c);
    }
    b.Part(MeshKind::Cube, {0, 0.3f, 0}, {0.12f, 0.06f, 0.08f}, c);
    b.Part(MeshKind::Sphere, {0, 0.46f, 0}, glm::vec3(0.14f), kGem);
}

void Bow(Builder& b, glm::vec4 c) {
    const int segments = 8;
    // For t from -1 to 1 the curve rises from bottom to top and bulges towards +x: x is 0.2 in the
    // middle and -0.1 at both tips, where the string is tied.
    auto limb = [](float t) { return glm::vec3(0.3f * std::cos(t * 0.5f * kPi) - 0.1f, 0.46f * t, 0.0f); };
    for (int k = 0; k < segments; ++k) {
        const float t0 = -1.0f + 2.0f * static_cast<float>(k) / segments,
                    t1 = -1.0f + 2.0f * static_cast<float>(k + 1) / segments;
        b.Bar(limb(t0), limb(t1), 0.07f, c);
    }
    b.Bar(limb(-1.0f), limb(1.0f), 0.015f, kCream);
    b.Part(MeshKind::Cube, limb(0.0f), {0.09f, 0.16f, 0.09f}, Shade(c, 0.6f));
    b.Bar({-0.4f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, 0.025f, kCream);
    // The turn points the cone along +x, in line with the shaft that ends just behind it.
    b.Part(MeshKind::Cone, {0.6f, 0.0f, 0.0f}, {0.07f, 0.1f, 0.07f}, kSteel,
           glm::rotate(glm::mat4(1.0f), -0.5f * kPi, glm::vec3(0, 0, 1)));
}

void Shield(Builder& b, glm::vec4 c) {
    // The wider steel disc lies behind the coloured one and shows as a rim 0.05 units wide.
    b.Disc({0, 0, -0.1f}, 0.9f, 0.1f, kSteel);
    b.Disc({0, 0, 0.1f}, 0.8f, 0.1f, c);
    b.Part(MeshKind::Cube, {0, 0, 0.35f}, {0.12f, 0.7f, 0.04f}, kGold);
    b.Part(MeshKind::Cube, {0, 0, 0.35f}, {0.7f, 0.12f, 0.04f}, kGold);
    b.Part(MeshKind::Sphere, {0, 0, 0.45f}, glm::vec3(0.2f), kGold);
}

void Helmet(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Sphere, {0, 0.04f, 0}, {0.66f, 0.62f, 0.66f}, c);
    b.Part(MeshKind::Cylinder, {0, -0.3f, 0.04f}, {0.74f, 0.06f, 0.74f}, Shade(c, 0.75f));
    // A flattened sphere slightly taller and deeper than the dome, so only a narrow crest shows
    // above its surface.
    b.Part(MeshKind::Sphere, {0, 0.05f, 0}, {0.12f, 0.65f, 0.68f}, kCream);
    b.Part(MeshKind::Cube, {0, -0.2f, 0.52f}, {0.4f, 0.08f, 0.06f}, kInk);
}

void Book(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Cube, {0.02f, 0, 0}, {0.54f, 0.14f, 0.76f}, kCream);
    for (float y : {-0.4f, 0.4f}) b.Part(MeshKind::Cube, {0, y, 0}, {0.6f, 0.04f, 0.8f}, c);
    b.Part(MeshKind::Cube, {-0.47f, 0, 0}, {0.05f, 0.2f, 0.8f}, Shade(c, 0.8f));
    b.Part(MeshKind::Cube, {0.05f, 0.52f, 0.1f}, {0.3f, 0.02f, 0.08f}, kGold);
    b.Part(MeshKind::Cube, {0.05f, 0.52f, -0.1f}, {0.22f, 0.02f, 0.05f}, kGold);
}

void Bone(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Cylinder, {0, 0, 0}, {0.13f, 0.62f, 0.13f}, c,
           glm::rotate(glm::mat4(1.0f), 0.5f * kPi, glm::vec3(0, 0, 1)));
    for (float x : {-0.38f, 0.38f})
        for (float z : {-0.22f, 0.22f}) b.Part(MeshKind::Sphere, {x, 0, z}, glm::vec3(0.18f), c);
}

void Hat(Builder& b, glm::vec4 c) {
    b.Part(MeshKind::Cylinder, {0, -0.45f, 0}, {0.7f, 0.04f, 0.7f}, Shade(c, 0.85f));
    b.Part(MeshKind::Cylinder, {0, 0.02f, 0}, {0.42f, 0.44f, 0.42f}, c);
    // The band is 0.02 wider than the crown, which keeps it visible all round.
    b.Part(MeshKind::Cylinder, {0, -0.28f, 0}, {0.44f, 0.08f, 0.44f}, kInk);
    b.Part(MeshKind::Sphere, {0.3f, -0.28f, 0.3f}, glm::vec3(0.08f), kGold);
}

using Model = void (*)(Builder&, glm::vec4);
// The position in this table is the kind number, from 0 for the bicycle to 14 for the hat.
// Inserting or reordering entries changes what existing kinds look like, so new models belong at
// the end.
constexpr Model kModels[] = {Bicycle, Car, Football, Robot,  Guitar, Megaphone, Newspaper, Ghost,
                             Ring,    Bow, Shield,   Helmet, Book,   Bone,      Hat};

}  // namespace

void DrawTreasure(const engine::Renderer& r, int kind, glm::vec4 color, DrawList& list) {
    // An unknown kind draws nothing, not even a shadow.
    if (kind < 0 || kind >= static_cast<int>(std::size(kModels))) return;
    const glm::mat4 world = r.transform().toWorldMatrix();
    // The lengths of the matrix's first three columns are the scale along each axis. A box with a
    // side near zero is skipped below, since the pose is found by dividing by these lengths.
    const glm::vec3 box{glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                        glm::length(glm::vec3(world[2]))};
    if (box.x <= 1e-5f || box.y <= 1e-5f || box.z <= 1e-5f) return;
    Builder b{list, world * glm::scale(glm::mat4(1.0f), 1.0f / box), box};
    kModels[kind](b, color);
    const glm::vec3 p = glm::vec3(world[3]);
    // The shadow lies at height 0 whatever the object's own height, and its size follows the
    // longer of the two ground sides.
    list.AddShadow({p.x, 0.0f, p.z}, 0.6f * std::max(box.x, box.z));
}

}  // namespace content
