// The sand grid, its colours, the readback of the dug surface and the progress display.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderTargetBrush.hpp"
#include "engine/render/ShaderGlobals.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/SandPercentage.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"
#include "tests/testkit/TestKit.hpp"

using game::ColliderSpheres;

namespace {

// Each call of the factory builds a new, unspawned cell with its own collider and record, the two
// components that the grid tests read or rely on.
engine::PrefabPtr CellPrefab() {
    return engine::MakePrefab("Cell", [](engine::World& world) -> engine::SceneObject& {
        engine::SceneObject& o = world.CreateObject("Cell");
        o.AddComponent<engine::RopeCollider>().SetBox(glm::vec3(0.5f));
        o.AddComponent<game::ResistanceCounter>();
        return o;
    });
}

struct Field {
    explicit Field(engine::World& world, int resolution) {
        engine::SceneObject& root = world.CreateObject("Field");
        spheres = &root.AddComponent<ColliderSpheres>();
        spheres->resolution = resolution;
        spheres->sphereInstance = CellPrefab();
        engine::SceneObject& ul = world.CreateObject("UpperLeft");
        ul.transform().SetWorldPosition({-10.0f, 3.0f, 10.0f});
        engine::SceneObject& br = world.CreateObject("BottomRight");
        br.transform().SetWorldPosition({9.5f, 3.0f, -9.5f});
        spheres->upperLeftCorner = &ul.transform();
        spheres->bottomRightCorner = &br.transform();
        world.Spawn(root);
    }
    // Looks the cell up by name among the field's children and returns null when there is none.
    // Tests that dereference the result directly must therefore have created the grid first.
    engine::SceneObject* Cell(int column, int row) const {
        return spheres->transform().Find(ColliderSpheres::CellName(column, row))
                   ? &spheres->transform().Find(ColliderSpheres::CellName(column, row))->sceneObject()
                   : nullptr;
    }
    ColliderSpheres* spheres;
};

TEST(SandFieldTest, CreateCollidersLaysOutNamedCellsRowByRowFromTheCorners) {
    testkit::TestWorld t;
    Field field(t.world, 40);
    ASSERT_TRUE(field.spheres->CreateColliders());
    ASSERT_EQ(field.spheres->transform().childCount(), 1600u);
    engine::SceneObject& first = field.spheres->transform().GetChild(0)->sceneObject();
    EXPECT_EQ(first.name(), "0,0");
    EXPECT_EQ(first.transform().worldPosition(), glm::vec3(-10.0f, 0.15f, -9.5f)) << "upper-left x, bottom-right z";
    // Children are stored a row at a time, so the index is row * 40 + column: 1 * 40 + 1 = 41
    // here, and 39 * 40 + 39 = 1599 for the last cell.
    EXPECT_EQ(field.spheres->transform().GetChild(41)->sceneObject().name(), "1,1");
    engine::SceneObject& last = field.spheres->transform().GetChild(1599)->sceneObject();
    EXPECT_EQ(last.name(), "39,39");
    EXPECT_NEAR(glm::distance(last.transform().worldPosition(), glm::vec3(9.5f, 0.15f, 10.0f)), 0.0f, 1e-4f);
    // The record keeps its grid coordinate as (column, row). Its worldPos stays at zero even
    // though the cell's transform has been placed.
    auto* record = field.Cell(12, 7)->Get<game::ResistanceCounter>();
    EXPECT_EQ(record->sphere.coord, glm::vec2(12, 7));
    EXPECT_EQ(record->sphere.worldPos, glm::vec3(0.0f));
    ASSERT_TRUE(field.spheres->CreateColliders());
    // The count is taken after a frame, so the old grid's cells have until then to be gone.
    // Leftovers would show up as more than 1600 children.
    t.Frames(1);
    EXPECT_EQ(field.spheres->transform().childCount(), 1600u) << "a second run leaves exactly one grid";
}

TEST(SandFieldTest, ColoursComeFromTheTextureAndTransparentPixelsTakeTheDefault) {
    testkit::TestWorld t;
    Field field(t.world, 3);
    auto tex = std::make_shared<engine::Texture>(4, 4, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    // Only an alpha of exactly zero selects defaultColor. The second pixel, at alpha 0.01, marks
    // the other side of that rule and keeps its own faint colour.
    tex->SetPixel(0, 0, {0.9f, 0.1f, 0.1f, 0.0f});   // fully transparent
    tex->SetPixel(2, 0, {0.3f, 0.3f, 0.3f, 0.01f});  // barely visible: kept as it is
    field.spheres->tex = tex;
    field.spheres->defaultColor = {1, 0, 1, 1};
    ASSERT_TRUE(field.spheres->CreateColliders());
    // Reads the colour from the cell's record, so it shows what the last colouring pass stored
    // there.
    auto colorOf = [&](int c, int r) { return field.Cell(c, r)->Get<game::ResistanceCounter>()->sphere.color; };
    EXPECT_EQ(colorOf(0, 0), glm::vec4(1, 0, 1, 1));
    EXPECT_EQ(colorOf(1, 0), glm::vec4(0.3f, 0.3f, 0.3f, 0.01f)) << "column 1 samples pixel 2 (step 4 div 2)";
    EXPECT_EQ(colorOf(2, 2), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)) << "pixel 4 is past the edge: clamped";
    // A changed texture: new colours, the same coordinates.
    auto red = std::make_shared<engine::Texture>(4, 4, glm::vec4(1, 0, 0, 1));
    field.spheres->tex = red;
    // Recolours the existing cells in place: coordinates must survive, and no new grid is built.
    ASSERT_TRUE(field.spheres->UpdateColorsWithTexture());
    EXPECT_EQ(colorOf(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(field.Cell(2, 1)->Get<game::ResistanceCounter>()->sphere.coord, glm::vec2(2, 1));
}

TEST(SandFieldTest, AResolutionBelowTwoIsRefusedWithAClearError) {
    testkit::TestWorld t;
    // One cell cannot span two corners, so the smallest grid is two by two. Both entry points must
    // return false and leave the field without children.
    Field field(t.world, 1);
    EXPECT_FALSE(field.spheres->CreateColliders());
    EXPECT_FALSE(field.spheres->UpdateColorsWithTexture());
    EXPECT_EQ(field.spheres->transform().childCount(), 0u);
    ASSERT_FALSE(engine::Log::Entries().empty());
    EXPECT_NE(engine::Log::Entries().back().text.find("resolution must be at least 2"), std::string::npos);
}

TEST(SandFieldTest, CellNamesParseOnlyAsTwoWholeNumbers) {
    struct Case {
        std::string name;
        bool ok;
        glm::ivec2 cell;
    };
    // Rejected names lack a comma, lack a number on either side of it, hold a letter, or carry
    // text after the second number. The last case matters because a plain number parser would stop
    // at the x and still succeed.
    const Case cases[] = {{"12,7", true, {12, 7}}, {"0,0", true, {0, 0}}, {"3", false, {}},   {",4", false, {}},
                          {"a,1", false, {}},      {"1,", false, {}},     {"1,2x", false, {}}};
    for (const auto& c : cases) {
        auto parsed = ColliderSpheres::ParseCellName(c.name);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.name;
        if (parsed && c.ok) {
            EXPECT_EQ(*parsed, c.cell);
        }
    }
}

// The cells are made by hand under the root before it spawns, standing for a grid that is already
// in the scene. Column 2 lies outside a resolution of 2, so the thickness is cleared on the
// children present, not on computed coordinates.
TEST(SandFieldTest, TheFieldZeroesItsCellsHoseThicknessOnCreation) {
    testkit::TestWorld t;
    engine::SceneObject& root = t.world.CreateObject("Field");
    root.AddComponent<ColliderSpheres>().resolution = 2;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& cell = t.world.CreateObject(ColliderSpheres::CellName(i, 0), &root);
        cell.AddComponent<engine::RopeCollider>().SetThickness(0.3f);
    }
    t.world.Spawn(root);
    for (engine::Transform* c : root.transform().children())
        EXPECT_EQ(c->sceneObject().Get<engine::RopeCollider>()->thickness(), 0.0f);
}

// A cell is worth 1 / resolution squared. At 40 that is 1/1600, so 16 cells make 1%; at 2 it is a
// quarter, so 3 cells make 75%. Six cells of four read 150% in the text, while the fill stops at
// its end position.
TEST(SandProgressTest, EachCellAddsItsShareAndTheFillSlides) {
    struct Case {
        int resolution, cells;
        const char* text;
        float t;
    };
    const Case cases[] = {{40, 16, "1%", 0.01f},
                          {40, 1600, "100%", 1.0f},
                          {2, 3, "75%", 0.75f},
                          {2, 6, "150%", 1.0f},
                          {40, 26, "2%", 0.01625f}};  // 1.625% is shown to the nearest whole
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testkit::TestWorld t;
        engine::SceneObject& fieldObject = t.world.CreateObject("Field");
        auto& field = fieldObject.AddComponent<ColliderSpheres>();
        field.resolution = c.resolution;
        engine::SceneObject& o = t.world.CreateObject("Progress");
        auto& progress = o.AddComponent<game::SandPercentage>();
        progress.spheresInLevel = &field;
        progress.percentageText = &o.AddComponent<engine::Text>();
        engine::SceneObject& fill = t.world.CreateObject("Fill");
        engine::SceneObject& from = t.world.CreateObject("From");
        engine::SceneObject& to = t.world.CreateObject("To");
        to.transform().SetWorldPosition({10.0f, 0.0f, 0.0f});
        progress.sandFill = &fill;
        progress.sandInitPos = &from.transform();
        progress.sandEndPos = &to.transform();
        t.world.Spawn(fieldObject);
        t.world.Spawn(o);
        // Spawning alone must write the starting text, before any cell has been counted.
        EXPECT_EQ(progress.percentageText->text, "0%");
        for (int i = 0; i < c.cells; ++i) progress.AdvancePercentage();
        EXPECT_EQ(progress.percentageText->text, c.text);
        // The fill runs from x = 0 to x = 10, so its x is ten times the fraction. With 26 cells it
        // stands at 0.1625 although the text says 2%: the fill uses the unrounded value.
        EXPECT_NEAR(fill.transform().worldPosition().x, 10.0f * c.t, 1e-4f);
    }
}

TEST(SandReadbackTest, TheCameraPublishesItsSizeAndPositionAndKeepsTheNewestPicture) {
    testkit::TestWorld t;
    engine::SceneObject& cam = t.world.CreateObject("SurfaceCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    // An orthographic size is half the view's height, so 10 shows 20 units, and the square 40 by
    // 40 target gives the same across. Pitched 90 degrees, the camera looks straight down on the
    // ground.
    camera.orthographic = true;
    camera.orthographicSize = 10.0f;
    cam.transform().SetWorldPosition({0.0f, 20.0f, 0.0f});
    cam.transform().SetWorldAngles({90.0f, 0.0f, 0.0f});
    auto target = std::make_shared<engine::RenderTexture>(40, 40);
    auto& brush = cam.AddComponent<engine::RenderTargetBrush>();
    // Brush and readback share one target, so what the brush draws is what the effects component
    // later reads.
    brush.target = target;
    auto& effects = cam.AddComponent<game::SetInteractiveShaderEffects>();
    effects.rt = target;
    t.world.Spawn(cam);
    EXPECT_EQ(game::SetInteractiveShaderEffects::instance, &effects);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::Of(t.world).GetGlobalFloat("_OrthographicCamSize"), 10.0f);
    // The picture arrives some frames after it is requested, so the buffer is empty right after
    // the spawn. Readers have to handle that state.
    EXPECT_TRUE(effects.colors.empty());
    t.Frames(1);
    EXPECT_EQ(engine::ShaderGlobals::Of(t.world).GetGlobalVector("_Position"), glm::vec4(0, 20, 0, 0));
    // Waits out the device's readback delay plus one frame. The buffer then holds 40 * 40 pixels
    // of two bytes each, 3200 in all.
    t.Frames(engine::RenderDevice::Of(t.world).readbackFrames() + 1);
    ASSERT_EQ(effects.colors.size(), 3200u);
    // Dig at the centre of pixel (3, 2) and wait for a picture that has it.
    // 20 units of view over 40 pixels: two pixels a unit, the camera over the centre of the picture.
    glm::vec3 world((3.5f - 20.0f) / 2.0f, 0.0f, (2.5f - 20.0f) / 2.0f);
    // The world point is x = -8.25, z = -8.75. Mapping it back gives 20 + 2 * -8.25 = 3.5 and 20 +
    // 2 * -8.75 = 2.5, the middle of pixel (3, 2).
    glm::vec2 pixel = engine::TargetPixelOf(camera, *target, world);
    EXPECT_NEAR(pixel.x, 3.5f, 1e-3f);
    EXPECT_NEAR(pixel.y, 2.5f, 1e-3f);
    brush.Draw(world, 0.25f, 1.0f);
    t.Frames(engine::RenderDevice::Of(t.world).readbackFrames() + 1);
    // 115 is the lowest byte that ResistanceCounter::IsDug accepts, so the stroke must be strong
    // enough at its centre to count as dug.
    EXPECT_GE(effects.colors[game::SetInteractiveShaderEffects::GreenIndex(3, 2, 80)], 115);
    // The third argument is the row length in bytes, 40 pixels times 2. Row 2 starts at 160, pixel
    // 3 adds 6, and green is the second byte of the pair: 167.
    EXPECT_EQ(game::SetInteractiveShaderEffects::GreenIndex(3, 2, 80), 167u);
}

// The limit is inclusive: 115 counts as dug and 114 does not. The two ends of the byte range guard
// against a comparison that is turned round or treats the byte as signed.
TEST(SuctionCheckTest, ByteOneHundredAndFifteenIsDugAndOneFourteenIsNot) {
    EXPECT_TRUE(game::ResistanceCounter::IsDug(115));
    EXPECT_FALSE(game::ResistanceCounter::IsDug(114));
    EXPECT_TRUE(game::ResistanceCounter::IsDug(255));
    EXPECT_FALSE(game::ResistanceCounter::IsDug(0));
}

}  // namespace
