#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

std::atomic<uint64_t> nextSerial{1};
// Set once a target the filler draws into is made (see fillerCopiesWanted).
std::atomic<bool> fillerTargetMade{false};

struct SdlTextureHandle : Texture2D::BackendHandle {
    // SDL's copy of the pixels, made (or brought up to date) when SDL first
    // draws the texture: on the offscreen target most textures are only ever
    // drawn by the engine's filler, and each copy is resident memory.
    SDL_Texture* texture = nullptr;
    uint64_t uploaded = 0;  // the texture's version SDL's copy holds (0: none)
    std::weak_ptr<int> rendererAlive;
    uint64_t version = 0;  // the texture's version when last prepared
    ~SdlTextureHandle() override {
        if (texture && !rendererAlive.expired()) SDL_DestroyTexture(texture);
    }
    bool alive() const override { return !rendererAlive.expired(); }
};

// The filler's copies of a texture's texels, made when first needed and
// shared by every software target of the process (the screen's and those a
// cached picture is drawn with): the same texels, so one copy.
struct FillerCopies : Texture2D::BackendHandle {
    // The same pixels as ARGB8888 words, of the texture's version `version`
    // (0: none); new pixels of the same size (a cache drawn again) are
    // converted into the same memory.
    std::vector<uint32_t> argb;
    uint64_t version = 0;
    // argb transposed, made when a quad first walks its columns.
    std::vector<uint32_t> transposed;
    uint64_t transposedVersion = 0;
    // Where argb is clear, opaque or neither, made when a picture is first
    // blended at one texel per pixel.
    OpacityRuns runs;
    uint64_t runsVersion = 0;
};
constexpr uint64_t kFillerOwner = 0;  // (renderers' serials start at 1)

FillerCopies* fillerCopiesOf(Texture2D* texture) {
    auto* copies = static_cast<FillerCopies*>(texture->backendHandle(kFillerOwner));
    if (!copies) {
        auto fresh = std::make_unique<FillerCopies>();
        copies = fresh.get();
        texture->setBackendHandle(kFillerOwner, std::move(fresh));
    }
    return copies;
}

// The filler's ARGB copy of a texture's texels, brought to its current
// pixels; null when the texture holds no pixels of its size.
const uint32_t* fillerTexels(Texture2D* texture, FillerCopies* copies) {
    const size_t n = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh());
    if (copies->argb.size() != n || copies->version != texture->getVersion()) {
        const Image& image = texture->getImage();
        if (image.getData().size() != n * 4) return nullptr;
        const uint8_t* from = image.getData().data();
        bool converted = false;
        if (copies->argb.size() != n) {
            // New memory is made in pieces, so that it is written once (not
            // cleared first, then written).
            copies->argb.clear();
            copies->argb.shrink_to_fit();
            copies->argb.reserve(n);
            uint32_t piece[1024];
            converted = true;
            for (size_t at = 0; at < n && converted; at += 1024) {
                const size_t count = std::min<size_t>(1024, n - at);
                converted = swapRedAndBlue(from + at * 4, piece, count);
                if (converted) copies->argb.insert(copies->argb.end(), piece, piece + count);
            }
            copies->argb.resize(n);
        } else {
            converted = swapRedAndBlue(from, copies->argb.data(), n);
        }
        if (!converted)
            SDL_ConvertPixels(image.getWidth(), image.getHeight(), SDL_PIXELFORMAT_RGBA32, from, image.getWidth() * 4,
                              SDL_PIXELFORMAT_ARGB8888, copies->argb.data(), image.getWidth() * 4);
        copies->version = texture->getVersion();
    }
    return copies->argb.data();
}

// The same transposed, and the runs of the same; after fillerTexels.
const uint32_t* transposedTexels(Texture2D* texture, FillerCopies* copies) {
    if (copies->transposed.size() != copies->argb.size() || copies->transposedVersion != copies->version) {
        if (copies->transposed.size() != copies->argb.size()) copies->transposed.resize(copies->argb.size());
        transposeTexels(copies->argb.data(), texture->getPixelsWide(), texture->getPixelsHigh(),
                        copies->transposed.data());
        copies->transposedVersion = copies->version;
    }
    return copies->transposed.data();
}

const OpacityRuns& runsOf(Texture2D* texture, FillerCopies* copies) {
    if (copies->runs.empty() || copies->runsVersion != copies->version) {
        findOpacityRuns(copies->argb.data(), texture->getPixelsWide(), texture->getPixelsHigh(), copies->runs);
        copies->runsVersion = copies->version;
    }
    return copies->runs;
}

SDL_BlendFactor toSdlFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

// Exact standard equivalents; SDL_BLENDMODE_INVALID when there is none.
SDL_BlendMode standardMode(const BlendFunc& b) {
    using F = BlendFactor;
    if (b.src == F::One && b.dst == F::Zero) return SDL_BLENDMODE_NONE;
    if (b.src == F::SrcAlpha && b.dst == F::OneMinusSrcAlpha) return SDL_BLENDMODE_BLEND;
    if (b.src == F::SrcAlpha && b.dst == F::One) return SDL_BLENDMODE_ADD;
    if ((b.src == F::DstColor && b.dst == F::Zero) || (b.src == F::Zero && b.dst == F::SrcColor))
        return SDL_BLENDMODE_MOD;
    if (b.src == F::DstColor && b.dst == F::OneMinusSrcAlpha) return SDL_BLENDMODE_MUL;
    return SDL_BLENDMODE_INVALID;
}

SDL_BlendMode nearestStandardMode(const BlendFunc& b) {
    using F = BlendFactor;
    if (b.dst == F::One) return SDL_BLENDMODE_ADD;
    if (b.src == F::DstColor || b.dst == F::SrcColor) return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

// Quads SDL's own blitter draws faster than our spans: an upright quad at one
// texel per pixel, untinted and blended (a plain blit). A plain opaque copy
// is ours too: SDL copies with streaming stores, which push the target out of
// the caches just before the sprites drawn over it read it back.
constexpr float kLargeQuadPixels = 256.f * 256.f;

bool sdlDrawsBetter(const SdlRenderer::FlatQuad& q, SDL_BlendMode mode) {
    auto zero = [](float x) { return std::fabs(x) < 1e-4f; };
    auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    const bool untinted = (q.color.r & q.color.g & q.color.b & q.color.a) == 255;
    // Large pictures (a cached board, a background with clear parts) are ours:
    // the spans skip clear runs and copy opaque ones, where SDL blends every
    // pixel.
    if (std::fabs(q.ax * q.by) > kLargeQuadPixels) return false;
    return mode != SDL_BLENDMODE_NONE && untinted && zero(q.ay) && zero(q.bx) && zero(q.vA) && zero(q.uB) &&
           same(q.ax, q.uA) && same(q.by, q.vB);
}

// Which arithmetic SDL's blitter blends unscaled ARGB8888 sprites with here
// (it depends on the machine SDL was built for), found once by blitting a
// row of probe pixels; Exact when it is neither known one (SDL then keeps
// drawing those sprites).
BlitBlend sdlBlitBlend() {
    static const BlitBlend found = [] {
        constexpr int kProbes = 96;
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kProbes, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kProbes, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        BlitBlend blend = BlitBlend::Exact;
        if (src && dst && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst)) {
            // Alphas and channels where the two arithmetics part (and where
            // either parts from an exact blend).
            static const uint8_t alphas[] = {1, 7, 64, 127, 128, 200, 254, 33};
            static const uint8_t values[] = {0, 13, 128, 255, 77, 200, 1, 254, 90, 31, 160, 222};
            auto* s = static_cast<uint32_t*>(src->pixels);
            auto* d = static_cast<uint32_t*>(dst->pixels);
            std::vector<uint32_t> under(kProbes);
            for (int i = 0; i < kProbes; ++i) {
                const uint32_t a = alphas[i % 8], v = values[i % 12], w = values[(i * 5 + 3) % 12];
                s[i] = (a << 24) | (v << 16) | (w << 8) | values[(i * 7 + 1) % 12];
                d[i] = under[size_t(i)] =
                    (uint32_t(values[(i * 11 + 2) % 12]) << 24) | (w << 16) | (v << 8) | values[(i * 3 + 5) % 12];
            }
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            if (SDL_BlitSurface(src, nullptr, dst, nullptr) == 0) {
                for (BlitBlend candidate : {BlitBlend::ShiftedSum, BlitBlend::ShiftedStep}) {
                    bool all = true;
                    for (int i = 0; i < kProbes && all; ++i) all = blitPixel(s[i], under[size_t(i)], candidate) == d[i];
                    if (all) {
                        blend = candidate;
                        break;
                    }
                }
            }
        }
        if (src) SDL_FreeSurface(src);
        if (dst) SDL_FreeSurface(dst);
        return blend;
    }();
    return found;
}

// A smooth texture magnified more than kSmoothAbove times upright takes
// bilinear texels, as SDL scales such copies (nearest texels would show as
// blocks). Below that, nearest and linear texels differ by less than a
// texel's shift; turned quads keep nearest texels, as SDL's turned copies.
constexpr float kSmoothAbove = 1.5f;

bool wantsSmooth(const SdlRenderer::FlatQuad& q, const Texture2D* texture) {
    if (!texture->isAntialiased()) return false;
    auto zero = [](float x) { return std::fabs(x) < 1e-4f; };
    const bool upright = (zero(q.ay) && zero(q.bx) && zero(q.vA) && zero(q.uB)) ||
                         (zero(q.ax) && zero(q.by) && zero(q.uA) && zero(q.vB));
    if (!upright) return false;
    const float la = std::hypot(q.ax, q.ay), lb = std::hypot(q.bx, q.by);
    const float ta = std::hypot(q.uA, q.vA), tb = std::hypot(q.uB, q.vB);
    return la > kSmoothAbove * ta || lb > kSmoothAbove * tb;
}

}  // namespace

SdlRenderer::SdlRenderer() : serial_(nextSerial++) {}

bool SdlRenderer::fillerCopiesWanted() { return fillerTargetMade.load(std::memory_order_relaxed); }

std::vector<uint32_t> SdlRenderer::fillerTexelsFor(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint32_t> argb;
    if (width <= 0 || height <= 0) return argb;
    const size_t n = size_t(width) * size_t(height);
    if (rgba.size() != n * 4) return argb;
    argb.resize(n);
    if (!swapRedAndBlue(rgba.data(), argb.data(), n)) argb.clear();  // (left to the first draw)
    return argb;
}

void SdlRenderer::reserveTexelCopy(Texture2D* texture, std::vector<uint32_t>&& memory) {
    if (!copiesTexels() || !texture) return;
    const size_t n = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh());
    FillerCopies* copies = fillerCopiesOf(texture);
    if (n == 0 || memory.size() != n || copies->argb.size() == n) return;
    copies->argb = std::move(memory);
    copies->version = 0;  // (no texture's version: converted into at the next draw)
}

bool SdlRenderer::adoptFillerTexels(Texture2D* texture, std::vector<uint32_t>&& argb) {
    if (!texture || argb.empty() ||
        argb.size() != size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) ||
        texture->getImage().getData().size() != argb.size() * 4)
        return false;
    FillerCopies* copies = fillerCopiesOf(texture);
    copies->argb = std::move(argb);
    copies->version = texture->getVersion();
    return true;
}

SdlRenderer::~SdlRenderer() {
    dropBase();
    dropBatch();
    detach();
}

void SdlRenderer::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    if (directTarget()) fillerTargetMade.store(true, std::memory_order_relaxed);
    alive_ = std::make_shared<int>(0);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Probe once: the software renderer refuses composed modes.
    customBlend_ = false;
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe) {
        SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        customBlend_ = SDL_SetTextureBlendMode(probe, premultiplied) == 0;
        SDL_DestroyTexture(probe);
    }
}

void SdlRenderer::detach() {
    // Expire first: handles must not free textures the renderer takes with it.
    alive_.reset();
    white_ = nullptr;  // owned by the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

SdlRenderer::PixelMap SdlRenderer::pixelMap() const {
    const Size out = outputSize();
    PixelMap m;
    m.designWidth = design_.width > 0 ? design_.width : out.width;
    m.designHeight = design_.height > 0 ? design_.height : out.height;
    m.outWidth = out.width;
    m.outHeight = out.height;
    m.top = design_.height;
    return m;
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

int SdlRenderer::blendModeFor(const BlendFunc& blend) const {
    SDL_BlendMode mode = standardMode(blend);
    if (mode != SDL_BLENDMODE_INVALID) return mode;
    if (customBlend_) {
        return SDL_ComposeCustomBlendMode(toSdlFactor(blend.src), toSdlFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD);
    }
    return nearestStandardMode(blend);
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    stats_ = FrameStats{};
    dropBase();
    dropBatch();
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_Surface* direct = directTarget();
    if (direct && direct->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(direct)) {
        // The clear is the frame's first base (see the header).
        base_ = Base::Fill;
        basePixel_ =
            (uint32_t(clear.a) << 24) | (uint32_t(clear.r) << 16) | (uint32_t(clear.g) << 8) | uint32_t(clear.b);
        return;
    }
    SDL_RenderClear(renderer_);
}

void SdlRenderer::flushBatch() {
    if (batch_.quads.empty()) return;
    drawBaseNow();  // (nothing waits while a base is pending)
    SDL_Surface* direct = directTarget();
    Texture2D* texture = batch_.texture;
    const uint32_t* texels = fillerTexels(texture, fillerCopiesOf(texture));
    if (direct && texels) {
        SDL_RenderFlush(renderer_);  // what SDL was given before comes first
        TexelSource src;
        src.texels = texels;
        src.wide = texture->getPixelsWide();
        src.high = texture->getPixelsHigh();
        src.smooth = true;
        fillSmoothBatch(batch_.quads.data(), int(batch_.quads.size()), src, batch_.mode, direct, batch_.clip);
    }
    dropBatch();
}

void SdlRenderer::dropBatch() {
    batch_.quads.clear();
    if (batch_.texture) batch_.texture->release();
    batch_.texture = nullptr;
}

void SdlRenderer::dropBase() {
    base_ = Base::None;
    if (baseTexture_) baseTexture_->release();
    baseTexture_ = nullptr;
    forgetPainted();  // a new base: the target is painted anew
}

void SdlRenderer::forgetPainted() {
    if (paintedTexture_) paintedTexture_->release();
    paintedTexture_ = nullptr;
}

void SdlRenderer::touched(float x0, float y0, float x1, float y1) {
    if (!paintedTexture_) return;
    const int h = int(dirtyFrom_.size());
    const int r0 = std::max(0, int(std::floor(y0))), r1 = std::min(h, int(std::ceil(y1)));
    const int c0 = int(std::floor(std::max(-1e6f, x0))), c1 = int(std::ceil(std::min(1e6f, x1)));
    for (int y = r0; y < r1; ++y) {
        dirtyFrom_[size_t(y)] = std::min(dirtyFrom_[size_t(y)], c0);
        dirtyTo_[size_t(y)] = std::max(dirtyTo_[size_t(y)], c1);
    }
}

void SdlRenderer::touchedVertices() {
    if (!paintedTexture_ || scratch_.empty()) return;
    float x0 = scratch_[0].position.x, x1 = x0, y0 = scratch_[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : scratch_) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    touched(x0 - 1.f, y0 - 1.f, x1 + 1.f, y1 + 1.f);
}

bool SdlRenderer::repaintsBase(const FlatQuad& q, Texture2D* texture, const SDL_Rect& clip) const {
    if (!paintedTexture_ || texture != paintedTexture_ || texture->getVersion() != paintedVersion_ ||
        !pendingCopyFits(q) || std::memcmp(&q.color, &paintedQuad_.color, sizeof q.color) != 0)
        return false;
    // The same texel under every pixel centre: the same offset and direction
    // along both axes (both are upright copies at one texel per pixel).
    const FlatQuad& b = paintedQuad_;
    auto texel = [](double origin, double texelOrigin, double edge, double texels, double at) {
        return int(std::floor(texelOrigin + (at + 0.5 - origin) * (texels / edge)));
    };
    const double x = std::floor(std::min(q.ox, q.ox + q.ax)), y = std::floor(std::min(q.oy, q.oy + q.by));
    for (double step : {0.0, 1.0}) {
        if (texel(q.ox, q.u0, q.ax, q.uA, x + step) != texel(b.ox, b.u0, b.ax, b.uA, x + step) ||
            texel(q.oy, q.v0, q.by, q.vB, y + step) != texel(b.oy, b.v0, b.by, b.vB, y + step))
            return false;
    }
    // Nothing drawn since over the rows and columns it covers.
    const int x0 = std::max(clip.x, int(std::floor(std::min(q.ox, q.ox + q.ax))));
    const int x1 = std::min(clip.x + clip.w, int(std::ceil(std::max(q.ox, q.ox + q.ax))));
    const int y0 = std::max(clip.y, int(std::floor(std::min(q.oy, q.oy + q.by))));
    const int y1 =
        std::min(std::min(clip.y + clip.h, int(dirtyFrom_.size())), int(std::ceil(std::max(q.oy, q.oy + q.by))));
    for (int row = std::max(y0, 0); row < y1; ++row)
        if (dirtyFrom_[size_t(row)] < x1 && dirtyTo_[size_t(row)] > x0) return false;
    return true;
}

void SdlRenderer::drawBaseExcept(int r0, int r1) {
    if (base_ == Base::None) return;
    const Base base = base_;
    base_ = Base::None;
    Texture2D* texture = baseTexture_;
    baseTexture_ = nullptr;
    SDL_Surface* direct = directTarget();
    if (direct) {
        // What SDL was given before lies under the base.
        SDL_RenderFlush(renderer_);
        r0 = std::min(std::max(r0, 0), direct->h);
        r1 = std::min(std::max(r1, r0), direct->h);
        const SDL_Rect bands[2] = {{0, 0, direct->w, r0}, {0, r1, direct->w, direct->h - r1}};
        const uint32_t* texels = nullptr;
        if (base == Base::Copy && texture) texels = fillerTexels(texture, fillerCopiesOf(texture));
        if (texels) {
            // The rows it is about to show clean, the rest (a copy covers
            // them now) written.
            texture->retain();
            paintedTexture_ = texture;
            paintedVersion_ = texture->getVersion();
            paintedQuad_ = baseQuad_;
            dirtyFrom_.assign(size_t(direct->h), 0);
            dirtyTo_.assign(size_t(direct->h), direct->w);
            for (const SDL_Rect& band : bands)
                for (int y = band.y; y < band.y + band.h; ++y)
                    dirtyFrom_[size_t(y)] = INT32_MAX, dirtyTo_[size_t(y)] = INT32_MIN;
        }
        for (const SDL_Rect& band : bands) {
            if (band.h <= 0) continue;
            if (texels) {
                fillQuad(baseQuad_, texels, texture->getPixelsWide(), texture->getPixelsHigh(), SDL_BLENDMODE_NONE,
                         direct, band);
                continue;
            }
            // Ordinary stores: SDL's clear streams past the caches, and the
            // frame is read back as it is drawn.
            for (int y = band.y; y < band.y + band.h; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct->pixels) +
                                                            size_t(y) * size_t(direct->pitch));
                std::fill(row, row + direct->w, basePixel_);
            }
        }
    }
    if (texture) texture->release();
}

bool SdlRenderer::prepareTexture(Texture2D* texture) {
    const Image& image = texture->getImage();
    if (image.getWidth() <= 0 || image.getHeight() <= 0) return false;
    auto* handle = static_cast<SdlTextureHandle*>(texture->backendHandle(serial_));
    if (!handle) {
        auto fresh = std::make_unique<SdlTextureHandle>();
        fresh->rendererAlive = alive_;
        fresh->version = texture->getVersion();
        texture->setBackendHandle(serial_, std::move(fresh));
    } else if (handle->version != texture->getVersion()) {
        // New pixels (a label whose text changed, a cache drawn again): the
        // copies are made again when next needed.
        handle->version = texture->getVersion();
    }
    return true;
}

SDL_Texture* SdlRenderer::sdlTextureOf(Texture2D* texture) {
    auto* handle = static_cast<SdlTextureHandle*>(texture->backendHandle(serial_));
    if (!handle) return nullptr;
    if (handle->texture && handle->uploaded == handle->version) return handle->texture;
    const Image& image = texture->getImage();
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0) return nullptr;
    if (handle->texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(handle->texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(handle->texture);
            handle->texture = nullptr;
        }
    }
    if (!handle->texture) {
        // ARGB8888 is the layout SDL's software blitters are fastest with. On
        // the software renderer a streaming texture is its own surface, so
        // the pixels are converted straight into it with no picture-sized
        // buffer in between; elsewhere a streaming texture would keep a
        // second copy of the pixels for its whole life.
        const int access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        handle->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h);
        if (!handle->texture) {
            logLevel(LogLevel::Error, "SdlRenderer: cannot create a %d x %d texture: %s", w, h, SDL_GetError());
            return nullptr;
        }
    }
    void* pixels = nullptr;
    int pitch = 0;
    const auto* copies = static_cast<const FillerCopies*>(texture->backendHandle(kFillerOwner));
    if (copies && copies->argb.size() == size_t(w) * size_t(h) && copies->version == texture->getVersion()) {
        SDL_UpdateTexture(handle->texture, nullptr, copies->argb.data(), w * 4);
    } else if (software_ && SDL_LockTexture(handle->texture, nullptr, &pixels, &pitch) == 0) {
        bool swapped = true;
        for (int y = 0; y < h && swapped; ++y)
            swapped = swapRedAndBlue(image.getData().data() + size_t(y) * size_t(w) * 4,
                                     static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch), size_t(w));
        if (!swapped)
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.getData().data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                              pixels, pitch);
        SDL_UnlockTexture(handle->texture);
    } else {
        // Converted for the upload only: the filler makes its own copy when
        // a quad first needs it, so pictures only SDL draws are not held twice.
        std::vector<uint32_t> converted(size_t(w) * size_t(h));
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.getData().data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          converted.data(), w * 4);
        SDL_UpdateTexture(handle->texture, nullptr, converted.data(), w * 4);
    }
    handle->uploaded = handle->version;
    return handle->texture;
}

SDL_Texture* SdlRenderer::whiteTexture() {
    if (white_ || !renderer_) return white_;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const uint32_t pixel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
    }
    return white_;
}

void SdlRenderer::avoidRectShortcut(const int* indices, int indexCount, int vertexCount) {
    // Within one triangle, an edge that is upright on screen must keep u
    // constant and a level edge must keep v constant; otherwise the texture
    // is turned and a rectangle copy would draw it wrongly. One nudged
    // corner is enough to break a pair: the partner of a nudged triangle
    // (sharing a corner with it) is left alone, or the nudge could line up
    // again.
    const float eps = 1e-4f;
    int count = indices ? indexCount : vertexCount;
    int nudged[3] = {-1, -1, -1};
    for (int t = 0; t + 2 < count; t += 3) {
        int k[3];
        for (int i = 0; i < 3; ++i) {
            k[i] = indices ? indices[t + i] : t + i;
            if (k[i] < 0 || k[i] >= vertexCount) return;
        }
        bool partner = false;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) partner = partner || k[i] == nudged[j];
        }
        if (partner) {
            nudged[0] = nudged[1] = nudged[2] = -1;
            continue;
        }
        bool turned = false;
        for (int i = 0; i < 3 && !turned; ++i) {
            const SDL_Vertex& a = scratch_[size_t(k[i])];
            const SDL_Vertex& b = scratch_[size_t(k[(i + 1) % 3])];
            if (std::fabs(a.position.x - b.position.x) < eps && std::fabs(a.tex_coord.x - b.tex_coord.x) > eps)
                turned = true;
            if (std::fabs(a.position.y - b.position.y) < eps && std::fabs(a.tex_coord.y - b.tex_coord.y) > eps)
                turned = true;
        }
        if (turned) {
            scratch_[size_t(k[0])].position.x += 1.f / 512.f;
            for (int i = 0; i < 3; ++i) nudged[i] = k[i];
        } else {
            nudged[0] = nudged[1] = nudged[2] = -1;
        }
    }
}

const int* SdlRenderer::validIndices(const int* indices, int& indexCount, int vertexCount) {
    // A triangle naming a vertex that is not there is dropped on its own; SDL
    // would refuse the whole call.
    int t = 0;
    for (; t + 2 < indexCount; t += 3) {
        if (unsigned(indices[t]) >= unsigned(vertexCount) || unsigned(indices[t + 1]) >= unsigned(vertexCount) ||
            unsigned(indices[t + 2]) >= unsigned(vertexCount))
            break;
    }
    if (t + 2 >= indexCount && indexCount % 3 == 0) return indices;
    kept_.assign(indices, indices + t);
    for (; t + 2 < indexCount; t += 3) {
        bool ok = true;
        for (int i = 0; i < 3; ++i) ok = ok && unsigned(indices[t + i]) < unsigned(vertexCount);
        if (ok) kept_.insert(kept_.end(), indices + t, indices + t + 3);
    }
    if (!warnedIndex_) {
        warnedIndex_ = true;
        logLevel(LogLevel::Warn, "SdlRenderer: triangles with an index outside %d vertices skipped (reported once)",
                 vertexCount);
    }
    indexCount = int(kept_.size());
    return kept_.data();
}

bool SdlRenderer::fillUprightRect(const Vertex* v, int vertexCount, const int* indices, int indexCount,
                                  const BlendFunc& blend) {
    if (vertexCount != 4 || (indices ? indexCount : vertexCount) != 6) return false;
    for (int i = 1; i < 4; ++i) {
        if (!(v[i].color == v[0].color)) return false;
    }
    // Four corners on two x and two y values: an upright rectangle.
    float xs[2] = {v[0].pos.x, v[0].pos.x}, ys[2] = {v[0].pos.y, v[0].pos.y};
    for (int i = 1; i < 4; ++i) {
        if (v[i].pos.x != xs[0]) xs[1] = v[i].pos.x;
        if (v[i].pos.y != ys[0]) ys[1] = v[i].pos.y;
    }
    for (int i = 0; i < 4; ++i) {
        if ((v[i].pos.x != xs[0] && v[i].pos.x != xs[1]) || (v[i].pos.y != ys[0] && v[i].pos.y != ys[1])) return false;
    }
    if (indices) {
        // Must cover the rectangle: two triangles, all four corners used.
        bool used[4] = {false, false, false, false};
        for (int i = 0; i < 6; ++i) {
            if (indices[i] < 0 || indices[i] > 3) return false;
            used[indices[i]] = true;
        }
        if (!(used[0] && used[1] && used[2] && used[3])) return false;
    }
    SDL_BlendMode mode = SDL_BlendMode(blendModeFor(blend));
    const Color4B& c = v[0].color;
    if (mode == SDL_BLENDMODE_BLEND && c.a == 255) mode = SDL_BLENDMODE_NONE;
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD &&
        mode != SDL_BLENDMODE_MOD && mode != SDL_BLENDMODE_MUL)
        return false;
    const PixelMap map = pixelMap();
    float x0 = map.x(std::min(xs[0], xs[1])), x1 = map.x(std::max(xs[0], xs[1]));
    float y0 = map.y(std::max(ys[0], ys[1])), y1 = map.y(std::min(ys[0], ys[1]));
    SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_Surface* direct = directTarget();
    if (mode == SDL_BLENDMODE_NONE && direct && direct->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        !SDL_MUSTLOCK(direct) && !SDL_RenderIsClipEnabled(renderer_) && x0 <= 0.f && y0 <= 0.f &&
        x1 >= float(direct->w) && y1 >= float(direct->h)) {
        // An opaque colour over everything: the frame's new base.
        dropBase();
        dropBatch();
        base_ = Base::Fill;
        basePixel_ = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        stats_.drawCalls += 1;
        stats_.triangles += 2;
        return true;
    }
    drawPending();
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    touched(r.x, r.y, r.x + r.w, r.y + r.h);
    if (SDL_RenderFillRectF(renderer_, &r) != 0) return false;
    stats_.drawCalls += 1;
    stats_.triangles += 2;
    return true;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const BlendFunc& blend) {
    if (!renderer_ || !vertices || vertexCount <= 0) return;
    if (indices && indexCount < 3) return;
    // (fillUprightRect and drawSoftware see to the base themselves)
    if (!texture && fillUprightRect(vertices, vertexCount, indices, indexCount, blend)) return;
    if (!texture || !software_) drawPending();
    // drawSoftware asks for SDL's copy of the texture only if SDL draws it.
    SDL_Texture* sdlTexture = nullptr;
    if (texture && !prepareTexture(texture)) return;
    if (!texture || !software_) {
        sdlTexture = texture ? sdlTextureOf(texture) : whiteTexture();
        if (!sdlTexture) return;
    }

    const PixelMap map = pixelMap();
    scratch_.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& o = scratch_[size_t(i)];
        o.position.x = map.x(v.pos.x);
        o.position.y = map.y(v.pos.y);
        o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord.x = v.uv.x;
        o.tex_coord.y = v.uv.y;
        // SDL refuses a whole call when one coordinate leaves [0, 1], so a
        // sprite with a bad texture rectangle would take its batch with it:
        // it is pinned to the texture's edge instead (NaN to 0).
        if (!(v.uv.x >= 0.f && v.uv.x <= 1.f && v.uv.y >= 0.f && v.uv.y <= 1.f)) {
            o.tex_coord.x = v.uv.x >= 0.f ? std::min(v.uv.x, 1.f) : 0.f;
            o.tex_coord.y = v.uv.y >= 0.f ? std::min(v.uv.y, 1.f) : 0.f;
            if (!warnedUv_) {
                warnedUv_ = true;
                logLevel(LogLevel::Warn,
                         "SdlRenderer: texture coordinate (%g, %g) outside its %d x %d texture, drawn at the edge "
                         "(reported once)",
                         double(v.uv.x), double(v.uv.y), texture ? texture->getPixelsWide() : 0,
                         texture ? texture->getPixelsHigh() : 0);
            }
        }
    }
    if (indices) indices = validIndices(indices, indexCount, vertexCount);
    if (indices && indexCount < 3) return;
    if (!texture) {
        // Coordinates across the bounding box keep rectangles recognisable
        // as rectangles; every texel of the white texture is the same.
        float minX = scratch_[0].position.x, maxX = minX, minY = scratch_[0].position.y, maxY = minY;
        for (const SDL_Vertex& o : scratch_) {
            minX = std::min(minX, o.position.x);
            maxX = std::max(maxX, o.position.x);
            minY = std::min(minY, o.position.y);
            maxY = std::max(maxY, o.position.y);
        }
        float w = maxX - minX > 0 ? maxX - minX : 1.f, h = maxY - minY > 0 ? maxY - minY : 1.f;
        for (SDL_Vertex& o : scratch_) {
            o.tex_coord.x = (o.position.x - minX) / w;
            o.tex_coord.y = (o.position.y - minY) / h;
        }
    }

    const SDL_BlendMode requested = SDL_BlendMode(blendModeFor(blend));
    SDL_BlendMode mode = requested;
    if (mode == SDL_BLENDMODE_BLEND && texture && texture->isOpaque()) {
        bool allOpaque = true;
        for (int i = 0; i < vertexCount && allOpaque; ++i) allOpaque = vertices[i].color.a == 255;
        if (allOpaque) mode = SDL_BLENDMODE_NONE;
    }
    const SDL_ScaleMode scale = texture && texture->isAntialiased() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, mode);
        SDL_SetTextureScaleMode(sdlTexture, scale);
    }
    if (sdlTexture) touchedVertices();
    bool ok = sdlTexture ? SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), vertexCount, indices,
                                              indices ? indexCount : 0) == 0
                         : drawSoftware(texture, mode, scale, vertexCount, indices, indexCount, requested);
    if (!ok) {
        logLevel(LogLevel::Warn, "SdlRenderer: draw failed: %s", SDL_GetError());
        return;
    }
    stats_.drawCalls += 1;
    stats_.triangles += (indices ? indexCount : vertexCount) / 3;
}

namespace {

// Splits the six indices of two triangles into the corners of the quad they
// make: p and q on the shared diagonal, r and t the other two (-1 where the
// triangles do not share an edge).
void quadCorners(const int k[6], int& p, int& q, int& r, int& t) {
    p = q = r = t = -1;
    for (int i = 0; i < 3; ++i) {
        bool shared = false;
        for (int j = 3; j < 6; ++j) shared = shared || k[i] == k[j];
        if (shared) {
            (p < 0 ? p : q) = k[i];
        } else {
            r = k[i];
        }
    }
    for (int j = 3; j < 6; ++j) {
        if (k[j] != p && k[j] != q) t = k[j];
    }
}

}  // namespace

bool SdlRenderer::turnedQuad(const int k[6], Texture2D* texture, TurnedCopy& out) const {
    int p, q, r, t;
    quadCorners(k, p, q, r, t);
    if (p < 0 || q < 0 || r < 0 || t < 0 || p == q) return false;
    const SDL_Vertex &P = scratch_[size_t(p)], &Q = scratch_[size_t(q)], &R = scratch_[size_t(r)],
                     &T = scratch_[size_t(t)];
    if (std::memcmp(&P.color, &Q.color, sizeof P.color) != 0 || std::memcmp(&P.color, &R.color, sizeof P.color) != 0 ||
        std::memcmp(&P.color, &T.color, sizeof P.color) != 0)
        return false;
    // A rectangle on screen: a parallelogram with a right angle at r.
    const float e1x = P.position.x - R.position.x, e1y = P.position.y - R.position.y;
    const float e2x = Q.position.x - R.position.x, e2y = Q.position.y - R.position.y;
    const float l1 = std::sqrt(e1x * e1x + e1y * e1y), l2 = std::sqrt(e2x * e2x + e2y * e2y);
    if (l1 < 1.f || l2 < 1.f) return false;
    const float tol = 0.01f * std::max(l1, l2);
    if (std::fabs(R.position.x + T.position.x - P.position.x - Q.position.x) > tol ||
        std::fabs(R.position.y + T.position.y - P.position.y - Q.position.y) > tol)
        return false;
    if (std::fabs(e1x * e2x + e1y * e2y) > 0.01f * l1 * l2) return false;
    // The picture must be an upright rectangle of the texture: along one
    // edge only u changes, along the other only v.
    const float eps = 1e-5f;
    const float d1u = P.tex_coord.x - R.tex_coord.x, d1v = P.tex_coord.y - R.tex_coord.y;
    const float d2u = Q.tex_coord.x - R.tex_coord.x, d2v = Q.tex_coord.y - R.tex_coord.y;
    float ux, uy, vx, vy, du, dv;  // screen edges along +u and +v, and the texture spans
    if (std::fabs(d1v) < eps && std::fabs(d2u) < eps && std::fabs(d1u) > eps && std::fabs(d2v) > eps) {
        ux = e1x, uy = e1y, du = d1u, vx = e2x, vy = e2y, dv = d2v;
    } else if (std::fabs(d1u) < eps && std::fabs(d2v) < eps && std::fabs(d1v) > eps && std::fabs(d2u) > eps) {
        ux = e2x, uy = e2y, du = d2u, vx = e1x, vy = e1y, dv = d1v;
    } else {
        return false;
    }
    if (std::fabs(R.tex_coord.x + T.tex_coord.x - P.tex_coord.x - Q.tex_coord.x) > eps ||
        std::fabs(R.tex_coord.y + T.tex_coord.y - P.tex_coord.y - Q.tex_coord.y) > eps)
        return false;
    if (du < 0) ux = -ux, uy = -uy;
    if (dv < 0) vx = -vx, vy = -vy;
    // Upright and unturned: SDL's own rectangle path is exact and faster.
    if (std::fabs(uy) < eps && std::fabs(vx) < eps && ux > 0 && vy > 0) return false;

    const float w = std::sqrt(ux * ux + uy * uy), h = std::sqrt(vx * vx + vy * vy);
    const bool mirrored = ux * vy - uy * vx < 0;  // screen y grows downward
    const double degrees = mirrored ? std::atan2(-vx, vy) * 180.0 / M_PI : std::atan2(uy, ux) * 180.0 / M_PI;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    const float u0 = std::min(R.tex_coord.x, R.tex_coord.x + (std::fabs(d1u) > eps ? d1u : d2u));
    const float v0 = std::min(R.tex_coord.y, R.tex_coord.y + (std::fabs(d1v) > eps ? d1v : d2v));
    SDL_Rect src{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), int(std::lround(std::fabs(du) * tw)),
                 int(std::lround(std::fabs(dv) * th))};
    if (src.w <= 0 || src.h <= 0) return false;
    const float cx = (P.position.x + Q.position.x) * 0.5f, cy = (P.position.y + Q.position.y) * 0.5f;
    out.src = src;
    out.dst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
    out.degrees = degrees;
    out.mirrored = mirrored;
    out.color = P.color;
    return true;
}

bool SdlRenderer::drawSoftware(Texture2D* texture, SDL_BlendMode triangles, SDL_ScaleMode scale, int vertexCount,
                               const int* indices, int indexCount, SDL_BlendMode requested) {
    // Quads turned on screen go through SDL_RenderCopyEx, several times
    // faster than SDL's software triangle rasteriser; everything else stays
    // triangles. Painter's order is kept: triangles gathered so far are drawn
    // before each such quad. A turned copy covers its whole bounding box, so
    // it must blend: without blending its empty corners would show.
    const bool turnedCopies = requested != SDL_BLENDMODE_NONE;
    const int count = indices ? indexCount : vertexCount;
    pending_.clear();
    bool ok = true;
    // SDL's copy of the texture, in the modes of these triangles.
    SDL_Texture* sdlTexture = nullptr;
    auto sdlCopy = [&]() -> SDL_Texture* {
        if (!sdlTexture && (sdlTexture = sdlTextureOf(texture)) != nullptr) {
            SDL_SetTextureBlendMode(sdlTexture, triangles);
            SDL_SetTextureScaleMode(sdlTexture, scale);
        }
        return sdlTexture;
    };
    auto flush = [&] {
        if (pending_.empty()) return;
        drawPending();
        if (sdlCopy()) {
            touchedVertices();
            avoidRectShortcut(pending_.data(), int(pending_.size()), vertexCount);
            ok = SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), vertexCount, pending_.data(),
                                    int(pending_.size())) == 0 &&
                 ok;
        } else {
            ok = false;
        }
        pending_.clear();
    };
    TurnedCopy copy;
    FlatQuad flat;
    // Our own span filler handles the copy, alpha and additive modes into an
    // ARGB8888 target; anything else goes to SDL.
    SDL_Surface* direct = directTarget();
    const uint32_t* texels = nullptr;
    SdlTextureHandle* handle = nullptr;
    FillerCopies* copies = nullptr;
    if (direct) handle = static_cast<SdlTextureHandle*>(texture->backendHandle(serial_));
    if (direct && handle) copies = fillerCopiesOf(texture);
    if (direct &&
        (!handle || direct->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(direct) ||
         (triangles != SDL_BLENDMODE_NONE && triangles != SDL_BLENDMODE_BLEND && triangles != SDL_BLENDMODE_ADD)))
        direct = nullptr;
    // The filler's own ARGB copy of the texels, made when a quad first needs it.
    auto filler = [&]() -> const uint32_t* {
        if (!texels) texels = fillerTexels(texture, copies);
        return texels;
    };
    // The clip rectangle cannot change within one call.
    SDL_Rect clip{0, 0, 0, 0};
    if (direct) {
        clip = SDL_Rect{0, 0, direct->w, direct->h};
        if (SDL_RenderIsClipEnabled(renderer_)) {
            SDL_Rect r;
            SDL_RenderGetClipRect(renderer_, &r);
            if (!SDL_IntersectRect(&clip, &r, &clip)) clip = SDL_Rect{0, 0, 0, 0};
        }
    }
    bool sdlQueued = true;  // commands of earlier calls too
    for (int t = 0; t + 2 < count; t += 3) {
        int k[6];
        for (int i = 0; i < 6 && t + i < count; ++i) {
            k[i] = indices ? indices[t + i] : t + i;
            if (k[i] < 0 || k[i] >= vertexCount) return false;
        }
        const bool flat6 = direct && t + 5 < count && flatQuad(k, texture, flat);
        const bool sdlBetter = flat6 && sdlDrawsBetter(flat, triangles);
        // Such a sprite on whole pixels, upright the usual way up: its
        // texels' runs give the very pixels SDL's blitter gives, sooner.
        const bool likeSdl = sdlBetter && triangles == SDL_BLENDMODE_BLEND && uprightAtOneTexel(flat) &&
                             flat.vB * flat.by > 0.f && sdlBlitBlend() != BlitBlend::Exact;
        if (flat6 && (!sdlBetter || likeSdl) && filler()) {
            if (outsideClip(flat, clip) || (triangles == SDL_BLENDMODE_NONE && repaintsBase(flat, texture, clip))) {
                t += 3;  // it changes no pixel, not even what waits to be drawn
                continue;
            }
            const bool wholeTarget = clip.x == 0 && clip.y == 0 && clip.w == direct->w && clip.h == direct->h;
            int r0 = 0, r1 = 0;
            if (triangles == SDL_BLENDMODE_NONE && wholeTarget && coversTarget(flat, direct->w, direct->h)) {
                // Every pixel is about to be overwritten, what this call gathered for SDL too.
                dropBase();
                dropBatch();
                pending_.clear();
                if (pendingCopyFits(flat)) {
                    base_ = Base::Copy;
                    baseQuad_ = flat;
                    baseTexture_ = texture;
                    texture->retain();
                    t += 3;
                    continue;
                }
            } else if (base_ != Base::None && triangles == SDL_BLENDMODE_NONE && wholeTarget &&
                       coversRows(flat, direct->w, direct->h, r0, r1)) {
                drawBaseExcept(r0, r1);  // the rows this copy covers are its own
            } else {
                drawBaseNow();
            }
            if (sdlQueued || !pending_.empty()) {
                // What SDL was given before comes first.
                flush();
                SDL_RenderFlush(renderer_);
                sdlQueued = false;
            }
            {
                const float xs[4] = {flat.ox, flat.ox + flat.ax, flat.ox + flat.bx, flat.ox + flat.ax + flat.bx};
                const float ys[4] = {flat.oy, flat.oy + flat.ay, flat.oy + flat.by, flat.oy + flat.ay + flat.by};
                touched(std::max(float(clip.x), *std::min_element(xs, xs + 4)),
                        std::max(float(clip.y), *std::min_element(ys, ys + 4)),
                        std::min(float(clip.x + clip.w), *std::max_element(xs, xs + 4)),
                        std::min(float(clip.y + clip.h), *std::max_element(ys, ys + 4)));
            }
            TexelSource src;
            src.texels = texels;
            src.wide = texture->getPixelsWide();
            src.high = texture->getPixelsHigh();
            src.smooth = wantsSmooth(flat, texture);
            if (src.smooth) {
                // To the batch; a batch of another texture, blend or clip is filled first.
                if (!batch_.quads.empty() &&
                    (batch_.texture != texture || batch_.mode != triangles || !SDL_RectEquals(&batch_.clip, &clip)))
                    flushBatch();
                if (batch_.quads.empty()) {
                    batch_.texture = texture;
                    texture->retain();
                    batch_.mode = triangles;
                    batch_.clip = clip;
                }
                batch_.quads.push_back(flat);
                t += 3;
                continue;
            }
            flushBatch();
            if (walksTextureColumns(flat)) {
                src.transposed = transposedTexels(texture, copies);
            }
            if (likeSdl || (triangles == SDL_BLENDMODE_BLEND && std::fabs(flat.ax * flat.by) > kLargeQuadPixels &&
                            uprightAtOneTexel(flat))) {
                // At one texel per pixel: mostly clear or opaque runs, seldom
                // anything to blend (a large picture blends as the filler
                // does, a sprite SDL drew as SDL did).
                if (fillUprightRuns(flat, src, runsOf(texture, copies), direct, clip,
                                    likeSdl ? sdlBlitBlend() : BlitBlend::Exact)) {
                    t += 3;
                    continue;
                }
                if (likeSdl) {
                    // (texels past the texture's edge: SDL's, as before)
                    pending_.insert(pending_.end(), k, k + 6);
                    sdlQueued = true;
                    t += 3;
                    continue;
                }
            }
            fillQuad(flat, src, triangles, direct, clip);
            t += 3;
            continue;
        }
        sdlQueued = true;
        if (turnedCopies && t + 5 < count && turnedQuad(k, texture, copy)) {
            flush();
            drawPending();
            if (!sdlCopy()) {
                ok = false;
                t += 3;
                continue;
            }
            SDL_SetTextureBlendMode(sdlTexture, requested);
            // Nearest sampling, as SDL's triangle rasteriser samples: its
            // smooth rotation costs as much as the triangles.
            SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(sdlTexture, copy.color.r, copy.color.g, copy.color.b);
            SDL_SetTextureAlphaMod(sdlTexture, copy.color.a);
            touchedVertices();
            ok = SDL_RenderCopyExF(renderer_, sdlTexture, &copy.src, &copy.dst, copy.degrees, nullptr,
                                   copy.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0 &&
                 ok;
            SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
            SDL_SetTextureAlphaMod(sdlTexture, 255);
            SDL_SetTextureBlendMode(sdlTexture, triangles);
            SDL_SetTextureScaleMode(sdlTexture, scale);
            t += 3;
            continue;
        }
        pending_.insert(pending_.end(), k, k + 3);
    }
    flush();
    return ok;
}

bool SdlRenderer::coversTarget(const FlatQuad& q, int w, int h) {
    // Exactly upright (either way round) and reaching past every edge.
    if (!((q.ay == 0.f && q.bx == 0.f) || (q.ax == 0.f && q.by == 0.f))) return false;
    const float x0 = std::min(q.ox, q.ox + q.ax + q.bx), x1 = std::max(q.ox, q.ox + q.ax + q.bx);
    const float y0 = std::min(q.oy, q.oy + q.ay + q.by), y1 = std::max(q.oy, q.oy + q.ay + q.by);
    return x0 <= 0.f && y0 <= 0.f && x1 >= float(w) && y1 >= float(h);
}

bool SdlRenderer::outsideClip(const FlatQuad& q, const SDL_Rect& clip) {
    // The pixels fillQuad looks at.
    int x0, x1, y0, y1;
    return !quadPixelBox(q, clip, x0, x1, y0, y1);
}

bool SdlRenderer::coversRows(const FlatQuad& q, int w, int h, int& r0, int& r1) {
    auto zero = [](float x) { return std::fabs(x) < 1e-4f; };
    if (!((zero(q.ay) && zero(q.bx)) || (zero(q.ax) && zero(q.by)))) return false;
    const float x0 = std::min(q.ox, q.ox + q.ax + q.bx), x1 = std::max(q.ox, q.ox + q.ax + q.bx);
    const float y0 = std::min(q.oy, q.oy + q.ay + q.by), y1 = std::max(q.oy, q.oy + q.ay + q.by);
    // Every pixel centre a quarter pixel inside, so no rounding of the
    // filler's edges can leave one out.
    if (x0 > 0.25f || x1 < float(w) - 0.25f) return false;
    r0 = std::max(0, int(std::ceil(y0 - 0.25f)));
    r1 = std::min(h, int(std::floor(y1 - 0.75f)) + 1);
    return r0 < r1;
}

bool SdlRenderer::pendingCopyFits(const FlatQuad& q) {
    // Upright at one texel per pixel on whole pixels: every pixel centre sits
    // on a texel centre, so the copy gives the same pixels whichever rows of
    // it are drawn later.
    auto zero = [](float x) { return std::fabs(x) < 1e-4f; };
    auto whole = [](float x) { return std::fabs(x - std::round(x)) < 1e-3f; };
    return zero(q.ay) && zero(q.bx) && zero(q.vA) && zero(q.uB) &&
           std::fabs(std::fabs(q.ax) - std::fabs(q.uA)) < 1e-3f &&
           std::fabs(std::fabs(q.by) - std::fabs(q.vB)) < 1e-3f && whole(q.ox) && whole(q.oy) && whole(q.u0) &&
           whole(q.v0) && whole(q.ax) && whole(q.by);
}

bool SdlRenderer::flatQuad(const int k[6], Texture2D* texture, FlatQuad& out) const {
    int p, q, r, t;
    quadCorners(k, p, q, r, t);
    if (p < 0 || q < 0 || r < 0 || t < 0 || p == q || r == t) return false;
    const SDL_Vertex &P = scratch_[size_t(p)], &Q = scratch_[size_t(q)], &R = scratch_[size_t(r)],
                     &T = scratch_[size_t(t)];
    if (std::memcmp(&P.color, &Q.color, sizeof P.color) != 0 || std::memcmp(&P.color, &R.color, sizeof P.color) != 0 ||
        std::memcmp(&P.color, &T.color, sizeof P.color) != 0)
        return false;
    for (const SDL_Vertex* v : {&P, &Q, &R, &T}) {
        if (!std::isfinite(v->position.x) || !std::isfinite(v->position.y) || std::fabs(v->position.x) > 1e6f ||
            std::fabs(v->position.y) > 1e6f)
            return false;
    }
    // A parallelogram on screen and in the texture, so one affine map covers
    // both triangles.
    if (std::fabs(R.position.x + T.position.x - P.position.x - Q.position.x) > 0.01f ||
        std::fabs(R.position.y + T.position.y - P.position.y - Q.position.y) > 0.01f ||
        std::fabs(R.tex_coord.x + T.tex_coord.x - P.tex_coord.x - Q.tex_coord.x) > 1e-5f ||
        std::fabs(R.tex_coord.y + T.tex_coord.y - P.tex_coord.y - Q.tex_coord.y) > 1e-5f)
        return false;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    out.ox = R.position.x;
    out.oy = R.position.y;
    out.ax = P.position.x - R.position.x;
    out.ay = P.position.y - R.position.y;
    out.bx = Q.position.x - R.position.x;
    out.by = Q.position.y - R.position.y;
    out.u0 = R.tex_coord.x * tw;
    out.v0 = R.tex_coord.y * th;
    out.uA = (P.tex_coord.x - R.tex_coord.x) * tw;
    out.vA = (P.tex_coord.y - R.tex_coord.y) * th;
    out.uB = (Q.tex_coord.x - R.tex_coord.x) * tw;
    out.vB = (Q.tex_coord.y - R.tex_coord.y) * th;
    out.color = P.color;
    return true;
}

void SdlRenderer::endFrame() { drawPending(); }

void SdlRenderer::setClipRect(const Rect& design) {
    if (!renderer_) return;
    flushBatch();
    const PixelMap map = pixelMap();
    SDL_Rect r;
    r.x = int(std::floor(map.x(design.minX())));
    r.y = int(std::floor(map.y(design.maxY())));
    r.w = int(std::ceil(map.x(design.maxX()))) - r.x;
    r.h = int(std::ceil(map.y(design.minY()))) - r.y;
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::clearClipRect() {
    flushBatch();
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace eng
