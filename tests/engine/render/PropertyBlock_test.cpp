// Property override blocks: values by name or by interned id read the same, blocks copy whole, and
// a cleared block is empty.
#include <gtest/gtest.h>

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

}  // namespace
