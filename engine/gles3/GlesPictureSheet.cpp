/*
 * Renders a sheet of small scenes into the cells of one square texture, through a framebuffer with
 * its own depth buffer, and then builds the mipmaps. Bake leaves the drawing of a scene to the
 * caller's callback and only says where each cell lies. GL objects are kept between bakes, and the
 * storage is remade when the sheet's pixel size changes. Until a bake has succeeded, texture()
 * answers with the single clear texel made by the constructor.
 */
#include "engine/gles3/GlesPictureSheet.hpp"

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/Log.hpp"

namespace engine::gles3 {

namespace {

// Works on whichever texture is bound. Pass true only when the texture has its whole mipmap chain,
// or it may be incomplete and sample as black.
void Filtering(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlesPictureSheet::GlesPictureSheet() {
    GLuint t = 0;
    glGenTextures(1, &t);
    placeholder_ = t;
    glBindTexture(GL_TEXTURE_2D, t);
    const unsigned char clear[4] = {0, 0, 0, 0};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    Filtering(false);
}

GlesPictureSheet::~GlesPictureSheet() {
    // Names still 0, as on a sheet never baked, are ignored by the delete calls.
    const GLuint textures[2] = {placeholder_, texture_};
    glDeleteTextures(2, textures);
    const GLuint fb = framebuffer_, rb = depth_;
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(1, &rb);
}

unsigned GlesPictureSheet::texture() const { return bakedId_ != 0 ? texture_ : placeholder_; }

bool GlesPictureSheet::Bake(const PictureSheet& sheet, const DrawCell& draw) {
    triedId_ = sheet.id;
    const int pixels = sheet.sheetPixels();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The column check also protects the division and remainder that place the cells below.
    if (pixels <= 0 || pixels > largest || sheet.columns <= 0) {
        Log::Error("the picture sheet of " + std::to_string(pixels) + " pixels cannot be made here; icons stay blank");
        return false;
    }
    GLuint fb = framebuffer_, rb = depth_;
    if (!fb) glGenFramebuffers(1, &fb);
    if (!rb) glGenRenderbuffers(1, &rb);
    framebuffer_ = fb, depth_ = rb;
    if (pixels != pixels_) {
        // Immutable storage (its whole mipmap chain, as ES 3.0 and WebGL2 both offer) cannot be resized:
        // another size is a fresh texture.
        GLuint old = texture_;
        if (old) glDeleteTextures(1, &old);
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        texture_ = fresh;
        glBindTexture(GL_TEXTURE_2D, fresh);
        GLsizei levels = 1;
        // Counts the halvings down to one pixel: 1024 takes 10, so 11 levels; 1000 takes 9 (500,
        // 250, 125, 62, 31, 15, 7, 3, 1), so 10.
        for (int s = pixels; s > 1; s /= 2) ++levels;
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, pixels, pixels);
        Filtering(true);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, pixels, pixels);
        pixels_ = pixels;
    }
    const GLuint t = texture_;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Log::Error("the picture sheet's framebuffer is not complete; icons stay blank");
        return false;
    }
    glViewport(0, 0, pixels, pixels);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Clearing obeys the depth mask, so depth writes left off by an earlier pass would keep the
    // old depths.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < sheet.pictures.size(); ++i) {
        const int index = static_cast<int>(i);
        // The grid is as many rows as columns; pictures past its last cell are left out. With 4
        // columns of 64 pixels, picture 6 goes to column 2, row 1, at (128, 64).
        if (index >= sheet.columns * sheet.columns) break;
        draw(sheet.pictures[i], (index % sheet.columns) * sheet.cellPixels, (index / sheet.columns) * sheet.cellPixels,
             sheet.cellPixels);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, t);
    // Drawing fills level 0 alone, so the smaller levels are derived after the last cell.
    glGenerateMipmap(GL_TEXTURE_2D);
    bakedId_ = sheet.id;
    return true;
}

}  // namespace engine::gles3
