/*
 * Draws the benchmark scenes with OpenGL in an off-screen Mesa context, into an RGB565 buffer in
 * ordinary memory that can be compared with our pixels. The constructor sets up the context and a
 * projection that leaves screen coordinates unchanged. Prepare turns a scene into GL arrays,
 * texture and state, and RenderFrame clears and draws it, so Prepare must come first. GL reads the
 * vertex arrays at draw time, and the scene is kept by pointer, so both must stay alive and
 * unchanged between the two.
 */
#include "reference_renderer.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>

namespace platform::raster::bench {

namespace {

using SecondaryColorPointerFn = void (*)(GLint, GLenum, GLsizei, const void*);

// Factors without a case of their own fall back to GL_ONE.
GLenum GlBlend(Blend b) {
    switch (b) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

GLenum GlPrimitive(Primitive p) {
    switch (p) {
        case Primitive::PointList:
            return GL_POINTS;
        case Primitive::LineList:
            return GL_LINES;
        case Primitive::LineStrip:
            return GL_LINE_STRIP;
        case Primitive::TriangleList:
            return GL_TRIANGLES;
        case Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

}  // namespace

ReferenceRenderer::ReferenceRenderer() : pixels_(static_cast<size_t>(kWidth) * kHeight) {
    setenv("LP_NUM_THREADS", "1", 1);  // read when the context is created
    // 16 depth bits, the same precision as our depth buffer, and no stencil or accumulation
    // buffer.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    if (context == nullptr) return;
    // Mesa renders straight into pixels_, so the vector must not be resized while the context is
    // in use.
    if (!OSMesaMakeCurrent(context, pixels_.data(), GL_UNSIGNED_SHORT_5_6_5, kWidth, kHeight)) {
        OSMesaDestroyContext(context);
        return;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 at the top, as in our target
    // Set only once the context is current; after a failure it stays unset and the destructor has
    // nothing to destroy.
    context_ = context;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Screen coordinates map 1:1, y down; window depth = sz.
    glOrtho(0, kWidth, kHeight, 0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glGenTextures(1, &texture_);
}

ReferenceRenderer::~ReferenceRenderer() {
    if (context_ != nullptr) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

void ReferenceRenderer::Prepare(const Scene& scene) {
    scene_ = &scene;
    arrays_ = GlArrays{};
    for (const Vertex& v : scene.vertices) {
        // Positions are multiplied by w so that GL's own division restores them while w drives
        // perspective-correct interpolation. With sx = 100 and rhw = 0.5, w is 2, x is sent as 200
        // and lands on 100 again. rhw must not be 0.
        const float w = 1.0f / v.rhw;
        arrays_.positions.insert(arrays_.positions.end(), {v.sx * w, v.sy * w, v.sz * w, w});
        // Reorders packed ARGB into the RGBA bytes GL expects: 0xFF804020 becomes 80 40 20 FF.
        arrays_.colors.insert(arrays_.colors.end(),
                              {static_cast<uint8_t>(v.diffuse >> 16), static_cast<uint8_t>(v.diffuse >> 8),
                               static_cast<uint8_t>(v.diffuse), static_cast<uint8_t>(v.diffuse >> 24)});
        arrays_.secondary.insert(arrays_.secondary.end(),
                                 {static_cast<uint8_t>(v.specular >> 16),
                                  static_cast<uint8_t>(v.specular >> 8), static_cast<uint8_t>(v.specular)});
        arrays_.texCoords.insert(arrays_.texCoords.end(), {v.tu, v.tv});
    }
    const State& s = scene.state;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows of 16-bit texels are tightly packed; the default alignment of 4 would assume padding
    // after rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, scene.texture.width, scene.texture.height, 0, GL_RGB,
                 GL_UNSIGNED_SHORT_5_6_5, scene.texture.texels.data());
    const GLint mag = s.magFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    const GLint min = s.minFilter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    // GL's default minifying filter needs mipmaps, and only level 0 is uploaded, so a filter
    // without them must be set for the texture to work.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Wrapping, modulation, no culling and the less-or-equal depth test are fixed here instead of
    // read from the state. They match what MeshState gives every scene.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, s.perspective ? GL_NICEST : GL_FASTEST);
    glShadeModel(s.shade == Shade::Flat ? GL_FLAT : GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    // Dithering would vary the 565 values from pixel to pixel and disturb the comparison.
    glDisable(GL_DITHER);
    if (s.zEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.alphaBlend) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(s.srcBlend), GlBlend(s.destBlend));
    } else {
        glDisable(GL_BLEND);
    }
    // The specular colour is GL's secondary colour, added after texturing.
    if (s.specular) {
        glEnable(GL_COLOR_SUM);
    } else {
        glDisable(GL_COLOR_SUM);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, arrays_.positions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, arrays_.colors.data());
    glTexCoordPointer(2, GL_FLOAT, 0, arrays_.texCoords.data());
    auto secondaryPointer =
        reinterpret_cast<SecondaryColorPointerFn>(OSMesaGetProcAddress("glSecondaryColorPointer"));
    // The entry point is looked up at run time and may be missing, in which case no per-vertex
    // secondary colours are supplied.
    if (secondaryPointer != nullptr) {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        secondaryPointer(3, GL_UNSIGNED_BYTE, 0, arrays_.secondary.data());
    }
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
}

void ReferenceRenderer::RenderFrame() {
    // glClear obeys the depth mask, so writing is switched on for the clear and then set back to
    // what the scene asks for.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(scene_->state.zWrite ? GL_TRUE : GL_FALSE);
    const GLenum mode = GlPrimitive(scene_->primitive);
    for (const DrawCall& d : scene_->draws) glDrawArrays(mode, d.first, d.count);
    // GL may still have work queued after the draw calls; waiting here puts all of it inside the
    // measured time and leaves pixels_ complete for reading.
    glFinish();
}

}  // namespace platform::raster::bench
