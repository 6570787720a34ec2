// A texture whose pixels the game can read: RGBA colours, row 0 at the bottom of the image, and a wrap
// mode for reads past the edge.
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    Texture(int width, int height, glm::vec4 fill = glm::vec4(1.0f), TextureWrap wrap = TextureWrap::Clamp)
        : width_(width > 0 ? width : 1),
          height_(height > 0 ? height : 1),
          wrap_(wrap),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    TextureWrap wrap() const { return wrap_; }

    glm::vec4 GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, glm::vec4 color) { pixels_[Index(x, y)] = color; }

private:
    static int Wrap(int v, int size, TextureWrap wrap) {
        if (wrap == TextureWrap::Repeat) {
            int r = v % size;
            return r < 0 ? r + size : r;
        }
        return v < 0 ? 0 : (v >= size ? size - 1 : v);
    }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(Wrap(y, height_, wrap_)) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(Wrap(x, width_, wrap_));
    }

    int width_;
    int height_;
    TextureWrap wrap_;
    std::vector<glm::vec4> pixels_;
};

}  // namespace engine
