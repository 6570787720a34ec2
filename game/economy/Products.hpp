// What a sell point can take and what each kind of product is worth there. The numbers reach authored
// data, so they are fixed: bit n of a flag set is product n.
#pragma once
#include <cstdint>

namespace game {

enum class ProductType : int { DIRT = 0 };

enum class ProductsFlags : std::uint32_t { dirt = 1u << static_cast<int>(ProductType::DIRT) };

constexpr ProductsFlags operator|(ProductsFlags a, ProductsFlags b) {
    return static_cast<ProductsFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ProductsFlags operator&(ProductsFlags a, ProductsFlags b) {
    return static_cast<ProductsFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// The bit a product stands on; types past 31 wrap round, as a 32-bit shift would.
constexpr std::uint32_t ProductBit(ProductType type) { return 1u << (static_cast<std::uint32_t>(type) % 32u); }

// One row of a sell point's price list.
struct ProductValue {
    ProductType type = ProductType::DIRT;
    int value = 0;
};

}  // namespace game
