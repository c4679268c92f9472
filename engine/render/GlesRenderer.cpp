/*
 * Gathers triangles on the CPU and sends them to GL ES 2 in batches. drawTriangles turns the
 * texture into a GL name through textureFor, flushes when the name or blend pair changes, and
 * appends the expanded vertices; flush uploads them and issues one draw. beginFrame sets up the
 * program, buffer and attribute state that flush relies on, so it must come before drawing.
 * Whatever changes the target or clip, or reads pixels during a frame, flushes first, so gathered
 * triangles land under the state they were drawn with.
 */
#include "engine/render/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// Gives each renderer in the process its own serial, the key under which a texture files that
// renderer's handle. Atomic, so renderers may be constructed on different threads.
std::atomic<uint64_t> nextSerial{1u << 20};

// Ties a GL texture name to the Texture2D that holds the handle, with the picture version last
// uploaded. The name is deleted only while the renderer lives, and its context must then be
// current.
struct GlesTextureHandle : Texture2D::BackendHandle {
    GLuint name = 0;
    uint64_t version = 0;
    std::weak_ptr<int> rendererAlive;
    ~GlesTextureHandle() override {
        if (name && !rendererAlive.expired()) glDeleteTextures(1, &name);
    }
    bool alive() const override { return !rendererAlive.expired(); }
};

// Maps design space to clip space with u_scale = 2 / design size. With a 720 x 1280 design, x =
// 360 gives 360 * 2 / 720 - 1 = 0, the centre, and y = 1280 gives 1, the top edge.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Keep this in step with BlendFactor: a value without a case falls through to GL_ONE.
GLenum toGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Returns 0 on failure, with the shader object already deleted and the compiler's message logged,
// so the caller has nothing to free for it.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {0};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        logLevel(LogLevel::Error, "GlesRenderer: shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Delegates for the serial and the alive token, then builds the GL objects. The result of initGl
// is not returned here; isValid() tells it through program_.
GlesRenderer::GlesRenderer() : GlesRenderer(DeferGl{}) { initGl(); }

// Makes no GL call, so a subclass can run it before its context exists.
GlesRenderer::GlesRenderer(DeferGl) : serial_(nextSerial++), alive_(std::make_shared<int>(0)) {}

// Does nothing when the program is already built. program_ is set only after a successful link, so
// a failure leaves it 0 and the drawing methods return early.
bool GlesRenderer::initGl() {
    if (program_) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps attached shaders until the program goes, so these deletions merely hand their
    // lifetime over to the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {0};
        glGetProgramInfoLog(program, sizeof text - 1, nullptr, text);
        logLevel(LogLevel::Error, "GlesRenderer: program does not link: %s", text);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    // The linker assigns these locations, so they can be asked for only after the link.
    attrPos_ = glGetAttribLocation(program_, "a_pos");
    attrUv_ = glGetAttribLocation(program_, "a_uv");
    attrColor_ = glGetAttribLocation(program_, "a_color");
    uniScale_ = glGetUniformLocation(program_, "u_scale");
    uniTexture_ = glGetUniformLocation(program_, "u_texture");
    glGenBuffers(1, &vbo_);

    // The current viewport serves as the output size until setOutputSize or useOffscreenTarget
    // gives another.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width_ = viewport[2];
    height_ = viewport[3];
    return true;
}

GlesRenderer::~GlesRenderer() { releaseGl(); }

void GlesRenderer::releaseGl() {
    // Expire first: the handles of our textures must not free names later,
    // when the context that owned them may be gone (it takes them with it).
    alive_.reset();
    if (white_) glDeleteTextures(1, &white_);
    if (fboTexture_) glDeleteTextures(1, &fboTexture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (imageTexture_) glDeleteTextures(1, &imageTexture_);
    if (imageFbo_) glDeleteFramebuffers(1, &imageFbo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (program_) glDeleteProgram(program_);
    // Zeroing the names makes a second call harmless, as when a subclass has released early and
    // the base destructor runs afterwards. It also makes isValid() false.
    white_ = fboTexture_ = fbo_ = vbo_ = program_ = imageFbo_ = imageTexture_ = 0;
}

void GlesRenderer::setOutputSize(int width, int height) {
    if (fbo_) return;  // an offscreen target keeps its own size
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

// May be called again to resize: the framebuffer and texture names are reused and only the storage
// is replaced. If the framebuffer is incomplete both are deleted, and later frames go to
// framebuffer 0 at the unchanged size.
bool GlesRenderer::useOffscreenTarget(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logLevel(LogLevel::Error, "GlesRenderer: a %d x %d target is above this GL's %d", width, height, maxSize);
        return false;
    }
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    if (!fboTexture_) glGenTextures(1, &fboTexture_);
    glBindTexture(GL_TEXTURE_2D, fboTexture_);
    // A null pointer allocates storage with undefined contents; the clear in beginFrame fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logLevel(LogLevel::Error, "GlesRenderer: offscreen target incomplete (0x%x)", unsigned(status));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fboTexture_);
        fbo_ = fboTexture_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

// With no offscreen target fbo_ is 0, which GL takes as the context's default framebuffer.
void GlesRenderer::bindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// Starts from an empty batch, so triangles left from a frame that was never flushed are dropped.
// The statistics are reset even when there is no program.
void GlesRenderer::beginFrame(const Color4B& clear) {
    stats_ = FrameStats{};
    glDraws_ = 0;
    batch_.clear();
    batchOpen_ = false;
    if (!program_) return;
    bindTarget();
    // glClear obeys the scissor, so a clip left from the last frame would leave the area outside
    // it uncleared.
    glDisable(GL_SCISSOR_TEST);
    scissor_ = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);

    glUseProgram(program_);
    // The same scale is worked out again in renderToImage; change them together. A design side of
    // 0 or less gives scale 0 instead of a division by zero.
    const float sx = design_.width > 0 ? 2.f / design_.width : 0.f;
    const float sy = design_.height > 0 ? 2.f / design_.height : 0.f;
    glUniform2f(uniScale_, sx, sy);
    glUniform1i(uniTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // The buffer stays bound and the arrays stay enabled for the frame; flush uploads into this
    // buffer without binding it again.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(GLuint(attrPos_));
    glEnableVertexAttribArray(GLuint(attrUv_));
    glEnableVertexAttribArray(GLuint(attrColor_));
}

// Made on first use and kept until releaseGl. White multiplied by the vertex colour leaves that
// colour as it is, so untextured triangles need no second shader.
unsigned GlesRenderer::whiteTexture() {
    if (white_) return white_;
    const uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return white_;
}

// Returns the cached name while the picture's version is unchanged, and otherwise uploads the
// picture. A null texture, an empty picture or one too large for GL gets the white texel. An
// upload leaves its texture bound, so callers cannot count on the earlier binding.
unsigned GlesRenderer::textureFor(Texture2D* texture) {
    if (!texture) return whiteTexture();
    auto* handle = static_cast<GlesTextureHandle*>(texture->backendHandle(serial_));
    if (handle && handle->name && handle->version == texture->getVersion()) return handle->name;

    const Image& image = texture->getImage();
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0) return whiteTexture();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (w > maxSize || h > maxSize)) {
        logLevel(LogLevel::Warn, "GlesRenderer: a %d x %d picture is above this GL's %d; drawn blank", w, h, maxSize);
        return whiteTexture();
    }

    // A changed picture is uploaded again under its old name, so the handle stays valid and no
    // second texture is made.
    GLuint name = handle ? handle->name : 0;
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed RGBA, top row first: texture coordinate v = 0
    // is the top of the picture, as the vertices expect.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.getData().data());
    const GLint filter = texture->isAntialiased() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Coordinates outside 0..1 take the edge texel, as on the SDL backends;
    // it is also what ES 2 needs for pictures whose sides are not powers of 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (handle) {
        handle->version = texture->getVersion();
        return name;
    }
    // The first upload for this renderer: the new handle is passed to the texture under our
    // serial. It holds only a weak reference to alive_, so textures do not prolong the renderer's
    // token.
    auto fresh = std::make_unique<GlesTextureHandle>();
    fresh->name = name;
    fresh->version = texture->getVersion();
    fresh->rendererAlive = alive_;
    texture->setBackendHandle(serial_, std::move(fresh));
    return name;
}

void GlesRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount, const BlendFunc& blend) {
    // Counts requests, including those rejected below; glDraws_ counts what really goes to GL.
    ++stats_.drawCalls;
    if (!program_ || !vertices || vertexCount <= 0) return;
    // Without indices the vertices are taken in order and indexCount is ignored.
    const int count = indices ? indexCount : vertexCount;
    if (count < 3) return;
    // Leftover indices are ignored here and in the loop below: a count of 7 gives 2 triangles.
    // Triangles dropped for a bad index are still counted.
    stats_.triangles += count / 3;

    // Uploading a texture binds it, so resolve it before comparing batches.
    const unsigned name = textureFor(texture);
    // The clip is not compared, because setClipRect and clearClipRect flush by themselves.
    if (batchOpen_ && (name != batchTexture_ || blend != batchBlend_)) flush();
    batchOpen_ = true;
    batchTexture_ = name;
    batchBlend_ = blend;

    const size_t before = batch_.size();
    batch_.reserve(before + size_t(count));
    for (int t = 0; t + 2 < count; t += 3) {
        int k[3];
        bool valid = true;
        for (int j = 0; j < 3; ++j) {
            k[j] = indices ? indices[t + j] : t + j;
            // With 4 vertices the valid indices are 0 to 3. Checking before the copy keeps a bad
            // index from reading outside the caller's array.
            if (k[j] < 0 || k[j] >= vertexCount) valid = false;
        }
        if (!valid) {
            // A triangle naming a missing vertex spoils only itself.
            if (!warnedIndex_) {
                // Logged once in the renderer's life, so a broken mesh drawn each frame does not
                // flood the log.
                logLevel(LogLevel::Warn, "GlesRenderer: a triangle names vertex outside 0..%d; dropped",
                         vertexCount - 1);
                warnedIndex_ = true;
            }
            continue;
        }
        for (int j = 0; j < 3; ++j) batch_.push_back(vertices[k[j]]);
    }
    // All triangles were dropped and nothing was waiting, so the batch closes again.
    if (batch_.size() == before && before == 0) batchOpen_ = false;
}

// Sends the batch as one draw to whatever target, scale and scissor are set now, which is why
// callers flush before changing them. An empty batch costs no GL call.
void GlesRenderer::flush() {
    if (!batchOpen_ || batch_.empty()) {
        batchOpen_ = false;
        return;
    }
    // Bind again even if it seems redundant: textureFor may have just uploaded the next draw's
    // texture and left that one bound.
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // Alpha accumulates as on the SDL backends, whatever the colour pair; a
    // draw without blending copies it.
    if (batchBlend_ == BlendFunc::disable()) glBlendFunc(GL_ONE, GL_ZERO);
    else glBlendFuncSeparate(toGl(batchBlend_.src), toGl(batchBlend_.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Replaces the buffer's whole contents, so the vertices start at offset 0 and the draw below
    // starts at vertex 0.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(Vertex);
    // With a buffer bound, the last argument is a byte offset into it rather than an address. The
    // offsets and stride follow Vertex, so a change to its field types must be matched here.
    glVertexAttribPointer(GLuint(attrPos_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(GLuint(attrUv_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLuint(attrColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    ++glDraws_;
    batch_.clear();
    batchOpen_ = false;
}

void GlesRenderer::endFrame() {
    if (!program_) return;
    flush();
    // Copied after the flush so that the last batch is included; glDraws_ itself restarts at 0 in
    // beginFrame.
    glDrawsLast_ = glDraws_;
    glFlush();
}

// Draws the waiting triangles first, so a read in mid-frame includes them. The output arguments
// are written only after the read has succeeded.
bool GlesRenderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!program_ || width_ <= 0 || height_ <= 0) return false;
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(size_t(width_) * size_t(height_) * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's first row is the bottom one; callers want the top row first.
    width = width_;
    height = height_;
    rgba.resize(bottomUp.size());
    const size_t row = size_t(width_) * 4;
    // Turns the rows over: with a height of 3, output row 0 comes from GL row 2, row 1 from row 1
    // and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgba.data() + size_t(y) * row, bottomUp.data() + size_t(height_ - 1 - y) * row, row);
    return true;
}

void GlesRenderer::setClipRect(const Rect& design) {
    if (!program_) return;
    // GL applies the scissor when a draw is issued, so triangles gathered under the old clip must
    // go out before it changes.
    flush();
    const float sx = design_.width > 0 ? float(width_) / design_.width : 1.f;
    const float sy = design_.height > 0 ? float(height_) / design_.height : 1.f;
    // Design space and GL's window space both have y up.
    const int x0 = int(std::floor(design.minX() * sx));
    // Edges are rounded outwards, so partly covered pixels stay inside the clip. At a scale of
    // 0.5, a rectangle from 101 to 203 becomes 50.5 to 101.5, then 50 to 102, which is 52 pixels.
    const int y0 = int(std::floor(design.minY() * sy));
    const int x1 = int(std::ceil(design.maxX() * sx));
    const int y1 = int(std::ceil(design.maxY() * sy));
    glEnable(GL_SCISSOR_TEST);
    scissor_ = true;
    scissorBox_[0] = x0;
    scissorBox_[1] = y0;
    // glScissor rejects negative sizes, so an inverted rectangle becomes an empty clip.
    scissorBox_[2] = std::max(0, x1 - x0);
    scissorBox_[3] = std::max(0, y1 - y0);
    glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
}

void GlesRenderer::clearClipRect() {
    if (!program_) return;
    flush();
    glDisable(GL_SCISSOR_TEST);
    scissor_ = false;
}

// Sends the frame's waiting triangles to their own target, points the renderer at the image, runs
// the callback on this same renderer, reads the result back top row first, and then restores the
// frame's state.
bool GlesRenderer::renderToImage(const Size& design, int width, int height, const std::function<void(Renderer&)>& draw,
                                 std::vector<uint8_t>& rgba) {
    if (!program_ || width <= 0 || height <= 0 || !draw) return false;
    flush();
    // The image target is kept between calls; another size reallocates the texture's storage under
    // the same names.
    if (!imageFbo_ || imageWidth_ != width || imageHeight_ != height) {
        if (!imageFbo_) glGenFramebuffers(1, &imageFbo_);
        if (!imageTexture_) glGenTextures(1, &imageTexture_);
        glBindTexture(GL_TEXTURE_2D, imageTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, imageTexture_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logLevel(LogLevel::Warn, "GlesRenderer: no %d x %d image target", width, height);
            // The incomplete framebuffer is still bound here, so the frame's target must come back
            // before returning.
            bindTarget();
            return false;
        }
        imageWidth_ = width;
        imageHeight_ = height;
    }
    // Everything below draws into the image; the frame's own target, design
    // scale and clip come back afterwards.
    const Size frameDesign = design_;
    const bool frameScissor = scissor_;
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
    glViewport(0, 0, width, height);
    // Off before the clear, which would otherwise touch only the frame's clip area. The image
    // starts fully transparent, so places left undrawn have alpha 0.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Replaced along with the uniform, so designSize() gives the callback the image's design
    // space.
    design_ = design;
    glUseProgram(program_);
    glUniform2f(uniScale_, design.width > 0 ? 2.f / design.width : 0.f, design.height > 0 ? 2.f / design.height : 0.f);
    draw(*this);
    // The callback's last triangles may still be in the batch; they must be drawn before the
    // pixels are read and before the frame's target returns.
    flush();
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * row, bottomUp.data() + size_t(height - 1 - y) * row, row);

    // Restored before the uniform below, which is worked out from it. bindTarget brings back the
    // viewport as well as the framebuffer.
    design_ = frameDesign;
    bindTarget();
    glUniform2f(uniScale_, design_.width > 0 ? 2.f / design_.width : 0.f,
                design_.height > 0 ? 2.f / design_.height : 0.f);
    if (frameScissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
    }
    // By now rgba has been overwritten whatever the outcome, so callers must go by the return
    // value.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
