// Property override blocks: values by name or by interned id read the same, blocks copy whole, and
// a cleared block is empty.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.hpp"

namespace {

using engine::PropertyBlock;
using engine::ShaderProperty;

TEST(PropertyBlockTest, NamesAndIdsAreTheSameProperty) {
    const ShaderProperty power = ShaderProperty::Of("_FresnelPower");
    EXPECT_EQ(ShaderProperty::Of("_FresnelPower"), power);
    EXPECT_NE(ShaderProperty::Of("_TintFresnel"), power);
    EXPECT_EQ(power.name(), "_FresnelPower");

    PropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat(power, 2.5f);
    block.SetColor("_TintFresnel", {1, 0, 0, 1});
    EXPECT_EQ(block.GetFloat("_FresnelPower"), 2.5f);
    EXPECT_TRUE(block.HasFloat(power));
    EXPECT_FALSE(block.HasColor(power)) << "floats and colours are kept apart";
    EXPECT_EQ(block.GetColor(ShaderProperty::Of("_TintFresnel")), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(block.GetFloat("_Missing", -1.0f), -1.0f);
    block.SetFloat("_FresnelPower", 3.0f);
    EXPECT_EQ(block.GetFloat(power), 3.0f) << "set again, not added twice";
    EXPECT_EQ(block.floats().size(), 1u);
}

TEST(PropertyBlockTest, CopiesCarryEveryValueAndClearEmpties) {
    PropertyBlock a;
    a.SetFloat("_OpenValue", 0.5f);
    a.SetVector("_Offset", {1, 2, 3, 4});
    PropertyBlock b;
    b.SetFloat("_Other", 9.0f);
    b = a;
    EXPECT_EQ(b.GetFloat("_OpenValue"), 0.5f);
    EXPECT_EQ(b.GetColor("_Offset"), glm::vec4(1, 2, 3, 4));
    EXPECT_FALSE(b.HasFloat("_Other")) << "a copy replaces what was there";
    b.Clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(a.GetFloat("_OpenValue"), 0.5f);
}

// A block holds its first few values in place and the rest on the heap: past that point every value
// still reads back, is set again rather than added twice, and copies; a cleared block starts over.
TEST(PropertyBlockTest, MoreValuesThanItHoldsInPlaceAllKeepTheirPlace) {
    PropertyBlock a;
    const int count = 7;
    for (int i = 0; i < count; ++i) {
        a.SetFloat("_F" + std::to_string(i), static_cast<float>(i));
        a.SetColor("_C" + std::to_string(i), glm::vec4(static_cast<float>(i)));
    }
    a.SetFloat("_F1", 10.0f);
    a.SetColor("_C6", glm::vec4(60.0f));
    ASSERT_EQ(a.floats().size(), static_cast<std::size_t>(count));
    ASSERT_EQ(a.colors().size(), static_cast<std::size_t>(count));
    int order = 0;
    for (const auto& [id, value] : a.floats()) {
        EXPECT_EQ(ShaderProperty{id}.name(), "_F" + std::to_string(order)) << "kept in the order first set";
        ++order;
    }

    PropertyBlock b;
    b.SetFloat("_Other", 1.0f);
    b = a;
    a.Clear();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.GetFloat("_F" + std::to_string(i)), i == 1 ? 10.0f : static_cast<float>(i));
        EXPECT_EQ(b.GetColor("_C" + std::to_string(i)), glm::vec4(i == 6 ? 60.0f : static_cast<float>(i)));
        EXPECT_FALSE(a.HasFloat("_F" + std::to_string(i)));
    }
    EXPECT_FALSE(b.HasFloat("_Other"));

    a.SetFloat("_F3", 3.5f);
    EXPECT_EQ(a.floats().size(), 1u);
    EXPECT_EQ(a.GetFloat("_F3"), 3.5f);
    EXPECT_FALSE(a.HasFloat("_F0")) << "nothing of the values before the clear comes back";
}

}  // namespace
